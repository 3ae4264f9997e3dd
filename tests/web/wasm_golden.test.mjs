// SPDX-License-Identifier: GPL-3.0-or-later
// The show built for the web gives the native frames: the whole show against the golden (also
// when played again in the same module), and with a key at moments where a wrong float or a wrong poll would show (mid-fade, mid-flash, the
// fractal scenes) against the native capture tool.
// Usage: node wasm_golden.test.mjs TRACE_WASM NATIVE_CAPTURE
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { test } from "node:test";
import { wasmTraces } from "./wasm_trace.mjs";

const [wasm, capture] = process.argv.slice(2);
if (!existsSync(wasm)) {
  console.log(`skipped: ${wasm} is not built (the web build needs emscripten: scripts/install-deps --test)`);
  process.exit(77);
}
const golden = readFileSync(new URL("../golden/full_show.txt", import.meta.url), "utf8").trimEnd().split("\n");

// The first line where two traces part, with its scene, or null.
function firstDifference(wasmLines, nativeLines) {
  for (let k = 0; k < Math.max(wasmLines.length, nativeLines.length); ++k)
    if (wasmLines[k] !== nativeLines[k]) return `frame ${k}\n  native: ${nativeLines[k]}\n  wasm:   ${wasmLines[k]}`;
  return null;
}

function nativeTrace(keyAtFrame) {
  const out = execFileSync(capture, ["--trace", "-", "--key-at-frame", String(keyAtFrame)], { maxBuffer: 1 << 26 });
  return out.toString().trimEnd().split("\n").map((json) => {
    const r = JSON.parse(json);
    return `${r.frame} ${r.scene} ${r.screen} ${r.palette}`;
  });
}

const moments = [
  { name: "the logo's fade-in", frame: 1000 },
  { name: "the logo's flash", frame: 1065 },
  { name: "the palette-rotation fractal", frame: 7000 },
  { name: "the still fractal", frame: 7420 },
  { name: "the rotozoomed fractal", frame: 7700 },
];
// One module plays the show, then once for each key moment, then again with no key.
const [first, ...rest] = await wasmTraces(wasm, [-1, ...moments.map((m) => m.frame), -1]);
const again = rest.pop();

test("the whole show matches the golden frame for frame, and again after runs with a key", () => {
  assert.equal(firstDifference(first, golden), null);
  assert.equal(firstDifference(again, golden), null, "the show played again in the same module");
});

moments.forEach(({ name, frame }, k) => {
  test(`a key in ${name} (frame ${frame}) gives the native frames`, () => {
    const native = nativeTrace(frame);
    assert.ok(native.length < golden.length, "the key shortens the show");
    assert.equal(firstDifference(rest[k], native), null);
  });
});
