// SPDX-License-Identifier: GPL-3.0-or-later
// Runs varnok64k-trace.wasm (the show built for the web, on a clock that never waits) under
// node and returns its frames as the golden's lines: one run for each key moment (-1: no key),
// one after another in the same module, as a page plays the show again.
import { readFileSync } from "node:fs";

export async function wasmTraces(wasmPath, keyAtFrames) {
  const { instance } = await WebAssembly.instantiate(readFileSync(wasmPath), {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`the show ended with status ${code}`); } },
  });
  const exports = instance.exports;
  exports._initialize();
  return keyAtFrames.map((keyAtFrame) => {
    const at = exports.varnok_trace(keyAtFrame);
    const bytes = new Uint8Array(exports.memory.buffer, at);
    return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0))).trimEnd().split("\n");
  });
}
