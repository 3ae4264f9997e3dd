// SPDX-License-Identifier: GPL-3.0-or-later
// The page's first script: unpacks the text of the element #packed, where make_page.mjs packed
// the show's module and the page's script compressed together, and runs that script, which plays
// the module as MODULE.
"use strict";
let MODULE;
// A function of its own, so that none of its names meets one of the page's script.
(() => {
  // #packed's bytes, as make_page.mjs packs them: 13 bits in two characters of 91.
  function unpack(text) {
    const digit = (i) => {
      const c = text.charCodeAt(i);
      return c - 33 - (c > 34) - (c > 60) - (c > 92);
    };
    const out = new Uint8Array((13 * (text.length - 1) / 2 - digit(0)) / 8);
    for (let i = 1, k = 0, bits = 0, n = 0; i < text.length; i += 2)
      for (bits |= (digit(i) + 91 * digit(i + 1)) << n, n += 13; n >= 8 && k < out.length; n -= 8, bits >>= 8) out[k++] = bits;
    return out;
  }
  // What #packed holds, from its bytes: its size (4 bytes, little-endian), then LZMA (raw, lc=3,
  // lp=0, pb=0, as xz writes it), decoded by the format's range decoder and its models.
  function lzma(input) {
    const size = input[0] | (input[1] << 8) | (input[2] << 16) | (input[3] << 24);
    if (size < 8 || size > 1 << 24) throw new Error("its module is damaged");
    const out = new Uint8Array(size), probs = new Uint16Array(7151).fill(1024);
    let at = 9, range = 2 ** 32 - 1, code = ((input[5] << 24) | (input[6] << 16) | (input[7] << 8) | input[8]) >>> 0;
    let written = 0, state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
    const normalize = () => {
      if (range < 2 ** 24) {
        range = (range * 256) >>> 0;
        code = ((code * 256) | input[at++]) >>> 0;
      }
    };
    const bit = (k) => {
      const bound = (range >>> 11) * probs[k];
      let one = 0;
      if (code < bound) {
        range = bound;
        probs[k] += (2048 - probs[k]) >> 5;
      } else {
        range -= bound;
        code -= bound;
        probs[k] -= probs[k] >> 5;
        one = 1;
      }
      normalize();
      return one;
    };
    const tree = (base, bits) => {
      let m = 1;
      for (let k = 0; k < bits; ++k) m = (m << 1) | bit(base + m);
      return m - (1 << bits);
    };
    const reverse = (base, bits) => {
      let m = 1, symbol = 0;
      for (let k = 0; k < bits; ++k) {
        const b = bit(base + m);
        m = (m << 1) | b;
        symbol |= b << k;
      }
      return symbol;
    };
    // A length, 0 to 271 (the match is 2 longer): its choice bits, then a tree of 3, 3 or 8 bits.
    const length = (base) => (!bit(base) ? tree(base + 2, 3) : !bit(base + 1) ? 8 + tree(base + 10, 3) : 16 + tree(base + 18, 8));
    while (written < size) {
      if (!bit(state)) {
        const base = 1007 + 0x300 * ((written && out[written - 1]) >> 5);
        let symbol = 1;
        if (state >= 7) {
          let match = out[written - rep0 - 1];
          for (; symbol < 0x100; match <<= 1) {
            const matchBit = (match >> 7) & 1, b = bit(base + ((1 + matchBit) << 8) + symbol);
            symbol = (symbol << 1) | b;
            if (b !== matchBit) break;
          }
        }
        while (symbol < 0x100) symbol = (symbol << 1) | bit(base + symbol);
        out[written++] = symbol;
        state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
        continue;
      }
      let len;
      if (bit(12 + state)) {
        if (!bit(24 + state)) {
          if (!bit(60 + state)) {
            state = state < 7 ? 9 : 11;
            out[written] = out[written++ - rep0 - 1];
            continue;
          }
        } else {
          let distance;
          if (!bit(36 + state)) distance = rep1;
          else {
            if (!bit(48 + state)) distance = rep2;
            else {
              distance = rep3;
              rep3 = rep2;
            }
            rep2 = rep1;
          }
          rep1 = rep0;
          rep0 = distance;
        }
        len = length(733);
        state = state < 7 ? 8 : 11;
      } else {
        rep3 = rep2;
        rep2 = rep1;
        rep1 = rep0;
        len = length(459);
        state = state < 7 ? 7 : 10;
        const slot = tree(72 + 64 * Math.min(len, 3), 6);
        if (slot < 4) rep0 = slot;
        else {
          const direct = (slot >> 1) - 1;
          rep0 = (2 | (slot & 1)) << direct;
          if (slot < 14) rep0 += reverse(328 + rep0 - slot, direct);
          else {
            for (let k = direct - 4; k > 0; --k) {
              range >>>= 1;
              const one = code >= range;
              if (one) code -= range;
              rep0 += one << (k + 3);
              normalize();
            }
            rep0 += reverse(443, 4);
          }
        }
      }
      for (len += 2; len-- && written < size; ++written) out[written] = out[written - rep0 - 1];
    }
    return out;
  }
  // The worker's script, given the two above: unpacks what it gets and hands back the bytes, or
  // what went wrong.
  const unpacker = (unpack, lzma) => {
    onmessage = ({ data }) => {
      try {
        const bytes = lzma(unpack(data));
        postMessage(bytes, [bytes.buffer]);
      } catch (error) {
        postMessage(error.message);
      }
    };
  };
  // In a worker where there is one, so that the page's thread stays free for the page: on a slow
  // phone the unpacking alone would hold it up longer than a frame.
  const unpacked = (text) =>
    new Promise((done) => {
      try {
        const worker = new Worker(URL.createObjectURL(new Blob([`(${unpacker})(${unpack}, ${lzma})`])));
        worker.onmessage = ({ data }) => done(data);
        worker.postMessage(text);
      } catch {
        done(lzma(unpack(text)));
      }
    });
  unpacked(document.getElementById("packed").text)
    .then((bytes) => {
      if (typeof bytes === "string") throw new Error(bytes);
      const moduleSize = new DataView(bytes.buffer).getUint32(0, true);
      if (moduleSize > bytes.length - 4) throw new Error("its module is damaged");
      MODULE = bytes.subarray(4, 4 + moduleSize);
      const script = document.createElement("script");
      script.text = new TextDecoder().decode(bytes.subarray(4 + moduleSize));
      document.body.append(script);
      if (!window.varnok64k) throw new Error("its script is damaged");
    })
    .catch((error) => {
      const message = document.getElementById("message");
      message.textContent = `The show could not start: its program did not load (${error.message}).`;
      message.className = "now";
    });
})();
