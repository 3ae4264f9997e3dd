// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the one-file page: page.html with boot.js, and the module and page.js compressed
// together by xz and packed in printable characters for boot.js to unpack; the icon (SVG) inlined.
// The viewer's key table for the browser comes from a small module of its own, run here.
// Usage: node make_page.mjs page.html boot.js page.js module.wasm keys.wasm icon.svg HOMEPAGE out.html
// HOMEPAGE, where the source is published, replaces /*HOMEPAGE*/ in the page and its script.
import { execFileSync } from "node:child_process";
import { readFileSync, renameSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { basename } from "node:path";

const [html, bootJs, js, wasm, keysWasm, icon, homepage, out] = process.argv.slice(2);
const module = readFileSync(wasm);
// page.js provides these and no others: anything else would fail only once the page is opened.
const provided = ["page.now", "page.sleep_until", "page.leave", "page.wake", "page.kept", "env.emscripten_notify_memory_growth", "wasi_snapshot_preview1.proc_exit"];
const unknown = WebAssembly.Module.imports(new WebAssembly.Module(module))
  .map((i) => `${i.module}.${i.name}`)
  .filter((name) => !provided.includes(name));
if (unknown.length) {
  console.error(`${wasm}: imports that page.js does not provide: ${unknown.join(", ")}`);
  process.exit(1);
}
// What the keys' module imports is never called: it only formats a table.
const keysModule = new WebAssembly.Module(readFileSync(keysWasm));
const stubs = {};
for (const { module: m, name } of WebAssembly.Module.imports(keysModule)) (stubs[m] ??= {})[name] = () => 0;
const keysExports = new WebAssembly.Instance(keysModule, stubs).exports;
keysExports._initialize?.();
const keysAt = keysExports.browser_keys(), memory = new Uint8Array(keysExports.memory.buffer);
const keys = Buffer.from(memory.subarray(keysAt, memory.indexOf(0, keysAt))).toString();
JSON.parse(keys);
// The page's script, minified by Debian's terser (node-terser, on NODE_PATH as Debian's modules
// are): the page counts its bytes. The key table goes in with it.
const { minify } = createRequire(import.meta.url)("terser");
const terse = async (file, options = {}) =>
  (await minify(readFileSync(file, "utf8"), { toplevel: true, compress: { passes: 3, unsafe: true, unsafe_arrows: true, pure_getters: true }, ecma: 2020, ...options })).code;
const script = `const KEYS=${keys};\n${(await terse(js)).replaceAll("/*HOMEPAGE*/", homepage)}`;
// The module's size, the module and the script, in xz's LZMA, raw, for boot.js's decoder of that
// one form (no literal position bits, no position state bits: the smallest for this module),
// after the size of the whole: a tenth smaller than the deflate of zopfli (the best deflate),
// which is more than the decoder's bytes; the script in it is a third of its own size.
const payload = Buffer.concat([Buffer.from(new Uint32Array([module.length]).buffer), module, Buffer.from(script)]);
const lzma = execFileSync("xz", ["--format=raw", "--lzma1=preset=9e,lc=3,lp=0,pb=0", "-c"], { input: payload, maxBuffer: 1 << 24 });
const compressed = Buffer.concat([Buffer.from(new Uint32Array([payload.length]).buffer), lzma]);
// boot.js's names stay in a block of their own but MODULE, which the script reads.
const boot = await terse(bootJs, { mangle: { reserved: ["MODULE"] } });
// 13 bits in two characters of 91: the printable ASCII but ", \ and < (the last would let the
// text end its element). 23% more than the bytes, where base64 is 33%. The first character says
// how many bits of the last pair are padding. boot.js's unpack reads it.
function pack(bytes) {
  const character = (d) => String.fromCharCode(d + 33 + (d > 0) + (d > 25) + (d > 56));
  let out = "", bits = 0, n = 0;
  for (const byte of bytes) {
    bits |= byte << n;
    for (n += 8; n >= 13; n -= 13, bits >>= 13) out += character((bits & 8191) % 91) + character(Math.floor((bits & 8191) / 91));
  }
  if (n) out += character(bits % 91) + character(Math.floor(bits / 91));
  return character(n ? 13 - n : 0) + out;
}
const packed = pack(compressed);
const iconUrl = `data:image/svg+xml,${readFileSync(icon, "utf8").trim().replaceAll("#", "%23")}`;
// The markup's attribute values that HTML reads the same without quotes lose them, and the line
// breaks between its tags and its style's rules go (every element that holds a line break between
// two of its children lays them out in flex, where it shows nothing): two hundred bytes. The packed
// text and the script go in after.
const page = readFileSync(html, "utf8")
  .replaceAll("/*ICON*/", iconUrl)
  .replaceAll("/*HOMEPAGE*/", homepage)
  .replace(/(?<=\s[\w-]+=)"([^\s"'=<>`]+)"/g, "$1")
  .replace(/([>}])\n+(?=[<#\w@.\[])/g, "$1")
  .replace("/*PACKED*/", () => packed)
  .replace("/*SCRIPT*/", () => boot);
writeFileSync(`${out}.tmp`, page);
renameSync(`${out}.tmp`, out);
const size = Buffer.byteLength(page);
console.log(`${basename(out)}: ${size} bytes: module ${module.length} bytes, compressed ${compressed.length}, packed ${packed.length}; ` +
            `script ${script.length}; boot and markup ${size - packed.length}`);
