// SPDX-License-Identifier: GPL-3.0-or-later
// The show's one-frame white flashes, from the golden, and a recorder of the frames a page presents.
import { readFileSync } from "node:fs";

const table = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) c = table[(c ^ b) & 255] ^ (c >>> 8);
  return ((~c) >>> 0).toString(16).padStart(8, "0");
}

// The frames whose palette is all white while the frames on either side are not.
export function oneFrameFlashes() {
  const white = crc32(Buffer.alloc(768, 63));
  const lines = readFileSync(new URL("../golden/full_show.txt", import.meta.url), "utf8").trimEnd().split("\n");
  const isWhite = lines.map((line) => line.split(" ")[3] === white);
  return isWhite.flatMap((w, k) => (w && !isWhite[k - 1] && !isWhite[k + 1] ? [k] : []));
}

// Evaluated in the page: from the next animation frame on, window.shownFrames holds the number of
// every frame on the canvas at an animation frame, and window.refreshes counts the refreshes (the
// page's own callback runs first, having drawn).
export const recordShown = `(() => {
  window.shownFrames = new Set();
  window.refreshes = 0;
  const record = () => {
    shownFrames.add(varnok64k.frame);
    ++refreshes;
    requestAnimationFrame(record);
  };
  requestAnimationFrame(record);
})()`;
