// The page's whole runtime: loads the show's module, turns its waits into timeouts, draws the
// newest frame at each animation frame, and hands keys to the show.
"use strict";
const canvas = document.getElementById("c"), note = document.getElementById("m"), again = document.getElementById("a");
const native = document.createElement("canvas");
const nativeContext = native.getContext("2d"), viewContext = canvas.getContext("2d");
const ASYNC_BYTES = 16384;
let X, asyncData, started = 0, status = null, firstFrame = null, showMs = null, closing = "";

function tell(text) {
  note.textContent = text;
  note.className = "now";
}
const int32 = () => new Int32Array(X.memory.buffer);
function cString(at) {
  const bytes = new Uint8Array(X.memory.buffer, at);
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
}
function stopped(error) {
  tell(`The show stopped: ${error.message}. Reload the page to play it again.`);
}

// A wait unwinds the show's stack into asyncData and returns to the page (Asyncify); the
// timeout rewinds it by calling play again, and the sleep returns where it was called.
function sleep(untilMs) {
  if (X.asyncify_get_state() === 2) {
    X.asyncify_stop_rewind();
    return;
  }
  int32().set([asyncData + 8, asyncData + ASYNC_BYTES], asyncData >> 2);
  X.asyncify_start_unwind(asyncData);
  setTimeout(() => {
    X.asyncify_start_rewind(asyncData);
    go();
  }, untilMs - performance.now());
}
function go() {
  try {
    const result = X.play();
    if (X.asyncify_get_state() === 1) {
      X.asyncify_stop_unwind();
      return;
    }
    status = result;
    showMs = performance.now() - started;
    closing = cString(X.closing_text());
    canvas.setAttribute("aria-label", closing);
    again.hidden = false;
    again.focus();
  } catch (error) {
    stopped(error);
  }
}
again.onclick = () => {
  again.hidden = true;
  status = showMs = null;
  closing = "";
  started = performance.now();
  go();
};

function picture(at) {
  const [width, height, rgba] = int32().subarray(at >> 2, (at >> 2) + 3);
  return new ImageData(new Uint8ClampedArray(X.memory.buffer, rgba, width * height * 4), width, height);
}
function draw() {
  requestAnimationFrame(draw);
  const at = X.present();
  if (!at) return;
  const image = picture(at);
  if (native.width !== image.width || native.height !== image.height) {
    native.width = image.width;
    native.height = image.height;
  }
  nativeContext.putImageData(image, 0, 0);
  if (firstFrame === null) firstFrame = performance.now();
  paint();
}
// The largest 4:3 area of the viewport, in device pixels: the canvas holds the picture scaled
// nearest-neighbour to the largest whole multiple that fits, and the browser smooths it to the
// final size as it composes the page (off the page's thread), as the window player scales.
function paint() {
  if (!native.width) return;
  const ratio = devicePixelRatio || 1, W = Math.round(innerWidth * ratio), H = Math.round(innerHeight * ratio);
  const w = Math.min(W, Math.floor((H * 4) / 3)), h = Math.min(H, Math.floor((W * 3) / 4));
  const sw = native.width * Math.max(1, Math.floor(w / native.width));
  const sh = native.height * Math.max(1, Math.floor(h / native.height));
  if (canvas.width !== sw || canvas.height !== sh) {
    canvas.width = sw;
    canvas.height = sh;
  }
  canvas.style.width = `${w / ratio}px`;
  canvas.style.height = `${h / ratio}px`;
  viewContext.imageSmoothingEnabled = false;
  viewContext.drawImage(native, 0, 0, sw, sh);
}
addEventListener("resize", paint);

// F2 saves the frame as the window player's F12 does (browsers keep F12 for themselves).
function screenshot() {
  const at = X.screenshot();
  if (!at) return;
  const image = picture(at), page = document.createElement("canvas");
  page.width = image.width;
  page.height = image.height;
  page.getContext("2d").putImageData(image, 0, 0);
  const name = `varnok64k-${String(X.shown_frame()).padStart(6, "0")}.png`;
  page.toBlob((blob) => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });
}
// The browser keeps its own keys: Tab, Escape, the function keys but F2, and any key with Ctrl,
// Alt or Meta (zoom, find, tabs). Modifier and lock keys never reach a PC's keyboard buffer.
const browsers = /^(Tab|Escape|F([13-9]|1[0-2])|Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock|ScrollLock|ContextMenu|Dead|Process|Unidentified)$/;
addEventListener("keydown", (e) => {
  if (!X || e.ctrlKey || e.altKey || e.metaKey || browsers.test(e.key)) return;
  if (e.key === "F2") {
    e.preventDefault();
    if (!e.repeat) screenshot();
  } else if (status === null) {
    e.preventDefault();
    X.key();
  }
});
// Fullscreen where the browser has it (older Safari only under its prefix), else the page's own
// full window (iPhone Safari has none).
function fullscreen() {
  const d = document, root = d.documentElement;
  if (d.fullscreenElement || d.webkitFullscreenElement) return (d.exitFullscreen || d.webkitExitFullscreen).call(d);
  if (root.classList.contains("full")) return root.classList.remove("full");
  const ask = root.requestFullscreen || root.webkitRequestFullscreen;
  const fallback = () => root.classList.add("full");
  if (!ask) return fallback();
  try {
    Promise.resolve(ask.call(root)).catch(fallback);
  } catch {
    fallback();
  }
}
addEventListener("dblclick", fullscreen);

// Read-only facts for tests and measurements. `frame` is the frame on the canvas, numbered
// as the capture tool numbers the show's frames; `skipped` counts the retraces the page was
// too late for.
Object.defineProperty(window, "varnok64k", {
  value: Object.freeze({
    get frame() { return firstFrame === null ? -1 : X.shown_frame(); },
    get skipped() { return X ? X.skipped() : 0; },
    get firstFrameMs() { return firstFrame; },
    get status() { return status; },
    get showMs() { return showMs; },
    get closing() { return closing; },
  }),
});

async function start() {
  if (typeof WebAssembly !== "object" || typeof DecompressionStream !== "function") {
    tell("This browser cannot play the show: it lacks WebAssembly or DecompressionStream. A current Chromium, Firefox or Safari plays it.");
    return;
  }
  try {
    const text = atob(WASM), packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    const { instance } = await WebAssembly.instantiate(await new Response(unpacked).arrayBuffer(), {
      page: { now: () => performance.now(), sleep_until: sleep },
      env: { emscripten_notify_memory_growth: () => {} },
      wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`its program ended with status ${code}`); } },
    });
    X = instance.exports;
    X._initialize();
    asyncData = X.malloc(ASYNC_BYTES);
  } catch (error) {
    tell(`The show could not start: its program did not load (${error.message}).`);
    return;
  }
  note.hidden = true;
  requestAnimationFrame(draw);
  started = performance.now();
  go();
}
start();
