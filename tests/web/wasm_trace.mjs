// Runs varnok64k-trace.wasm (the show built for the web, on a clock that never waits) under
// node and returns its frames as the golden's lines.
import { readFileSync } from "node:fs";

export async function wasmTrace(wasmPath, keyAtFrame = -1) {
  let exports;
  const { instance } = await WebAssembly.instantiate(readFileSync(wasmPath), {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`the show ended with status ${code}`); } },
  });
  exports = instance.exports;
  exports._initialize();
  const at = exports.varnok_trace(keyAtFrame);
  const bytes = new Uint8Array(exports.memory.buffer, at);
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0))).trimEnd().split("\n");
}
