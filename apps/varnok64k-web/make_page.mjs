// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the one-file page: page.html with page.js, the gzipped module and the icon inlined as base64.
// Usage: node make_page.mjs page.html page.js module.wasm icon.png out.html
import { readFileSync, renameSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { basename } from "node:path";
import { gzipSync } from "node:zlib";

const [html, js, wasm, icon, out] = process.argv.slice(2);
const module = readFileSync(wasm);
// page.js provides these and no others: anything else would fail only once the page is opened.
const provided = ["page.now", "page.sleep_until", "env.emscripten_notify_memory_growth", "wasi_snapshot_preview1.proc_exit"];
const unknown = WebAssembly.Module.imports(new WebAssembly.Module(module))
  .map((i) => `${i.module}.${i.name}`)
  .filter((name) => !provided.includes(name));
if (unknown.length) {
  console.error(`${wasm}: imports that page.js does not provide: ${unknown.join(", ")}`);
  process.exit(1);
}
const packed = gzipSync(module, { level: 9 }).toString("base64");
// The script minified by Debian's terser (node-terser, on NODE_PATH as Debian's modules are): the
// page counts its bytes.
const { minify } = createRequire(import.meta.url)("terser");
const script = (await minify(readFileSync(js, "utf8"), { toplevel: true, compress: { passes: 2 }, ecma: 2020 })).code;
const iconUrl = `data:image/png;base64,${readFileSync(icon).toString("base64")}`;
const page = readFileSync(html, "utf8")
  .replaceAll("/*ICON*/", iconUrl)
  .replace("/*SCRIPT*/", () => `const WASM="${packed}";\n${script}`);
writeFileSync(`${out}.tmp`, page);
renameSync(`${out}.tmp`, out);
const size = Buffer.byteLength(page);
console.log(`${basename(out)}: ${size} bytes: module ${module.length} bytes, gzipped and in base64 ${packed.length}; ` +
            `script and markup ${size - packed.length}`);
