// The page's whole runtime: loads the show's module, turns its waits into timeouts, draws the
// frame due at each animation frame, and maps keys, the control bar and the address's moment
// to the viewer's commands, which the module carries out.
"use strict";
const byId = (id) => document.getElementById(id);
const canvas = byId("screen"), note = byId("message"), again = byId("again"), bar = byId("bar"), timeline = byId("timeline"), line = byId("line"), help = byId("help");
// A canvas kept in memory: WebKitGTK without a GPU drew each picture through GL on the CPU as
// well as compositing it, a sixth of its CPU while playing; the others are as fast either way.
const context = canvas.getContext("2d", { willReadFrequently: true });
const ASYNC_BYTES = 16384;
// Where each scene begins when no key is given, as the capture tool numbers the frames.
const SCENES = [["Presentacion", 0], ["LogoAscii", 939], ["LaCona", 1496], ["ZoomVarnok", 2612], ["PixelTunnel", 2892],
                ["Diamante", 3183], ["Fallo", 3613], ["RotaSinus", 3991], ["Respects", 5153], ["FractalRPal", 6572],
                ["FractalRazed", 7326], ["FractalTirel", 7526], ["PlasmaDuVo", 7885], ["Fin", 8487], ["Apagado", 9260],
                ["main", 9291]];
const LAST = 9430;
let wasm, asyncData, stackTop, sleeping = false, leaving = false, timer = 0, started = 0, status = null, firstFrame = null;
let showMs = null, closing = "", firstShown = null, seekMs = null, dragTo = null, dragged = null, barTimer = 0;
let written = null, hiddenPause = false;
// The first of the show's one-frame flashes: the notice stays on screen until it has passed.
const FIRST_FLASH = 2712;

function tell(text) {
  note.textContent = text;
  note.className = "now";
}
// A word of the page's own beside the picture (a link refused, a link copied), for a few seconds
// or, when `stays`, until the viewer plays.
let noticeTimer = 0, noticeStays = false;
function notify(text, stays = false) {
  const notice = byId("notice");
  notice.textContent = text;
  notice.hidden = false;
  noticeStays = stays;
  clearTimeout(noticeTimer);
  if (!stays) noticeTimer = setTimeout(() => (notice.hidden = true), 6000);
}
const int32 = () => new Int32Array(wasm.memory.buffer);
function cString(at) {
  const bytes = new Uint8Array(wasm.memory.buffer, at);
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
}
function stopped(error) {
  tell(`The show stopped: ${error.message}. Reload the page to play it again.`);
}

// A wait unwinds the show's stack into asyncData and returns to the page (Asyncify); waking
// rewinds it by calling play again, and the sleep returns where it was called. A sleep until
// infinity (paused) lasts until the module wakes the show, once its call is over. A leave drops
// the stack, and play starts afresh from the stack's top.
function unwind() {
  int32().set([asyncData + 8, asyncData + ASYNC_BYTES], asyncData >> 2);
  wasm.asyncify_start_unwind(asyncData);
}
function sleep(untilMs) {
  if (wasm.asyncify_get_state() === 2) {
    wasm.asyncify_stop_rewind();
    return;
  }
  unwind();
  timer = untilMs < Infinity && setTimeout(resume, untilMs - performance.now());
}
function leave() {
  unwind();
  leaving = true;
}
function resume() {
  if (!sleeping) return;
  clearTimeout(timer);
  sleeping = false;
  wasm.asyncify_start_rewind(asyncData);
  go();
}
function go() {
  try {
    wasm.play();
    wasm.asyncify_stop_unwind();
    if (!leaving) return (sleeping = true);
    leaving = false;
    wasm.stackRestore(stackTop);
    go();
  } catch (error) {
    stopped(error);
  }
}
// The show is over (its closing screen stays), or a seek took it back.
function ended(code) {
  status = code;
  if (code === null) {
    again.hidden = true;
    canvas.setAttribute("aria-label", "Varnok 64K");
    return;
  }
  showMs ??= performance.now() - started;
  closing = cString(wasm.closing_text());
  // Read as words: the console's frame and shade characters are no words.
  canvas.setAttribute("aria-label", closing.replace(/[^\p{L}\p{N}\s.,!-]/gu, "").replace(/\s+/g, " ").trim());
  again.textContent = "Play again";
  again.hidden = false;
  again.focus();
}
again.onclick = () => {
  if (status !== null) run("restart");
  if (wasm.paused()) run("pause");
  again.hidden = status === null;
};

// The viewer's commands, by the command table's names; fullscreen is the page's to do.
function run(name) {
  wakeUp();
  if (wasm.command(KEYS.commands.indexOf(name)) === 1) fullscreen();
}
const speedText = (s) => `${s < 1 ? `1/${1 / s}` : s}×`;
const timeText = (frame) => cString(wasm.time_of(frame));
function sceneAt(frame) {
  let k = 0;
  while (k + 1 < SCENES.length && SCENES[k + 1][1] <= frame) ++k;
  return k;
}
// A control of the bar keeps the keys it works with (Space and Enter on a button, the arrows
// and the like on the timeline and the scenes' list); every other key is the page's.
function ownKey(e) {
  const target = e.target instanceof Element && bar.contains(e.target) ? e.target.tagName : "";
  return target && (target === "BUTTON" ? /^( |Enter)$/ : /^(Arrow|Page|Home$|End$| $|Enter$)/).test(e.key);
}
// KEYS is the command table's data for the browser, as make_page.mjs writes it in: the commands'
// names by number, the help's keys and words, and its note. What a key does the module says: the
// page takes the key, or leaves it to the browser (its chords, Tab, Escape, F5, F12).
const keysWidth = Math.max(...KEYS.help.map(([keys]) => keys.length)) + 2;
help.textContent = [...KEYS.help.map(([keys, words]) => keys.padEnd(keysWidth) + words), "double-click: fullscreen", KEYS.note, "",
                    "© 2026-2027 the authors of the Varnok 64K port", "GPL-3.0-or-later, ROM tables LGPL-3.0-only",
                    "source: /*HOMEPAGE*/"].join("\n");
addEventListener("keydown", (e) => {
  if (!wasm || ownKey(e) || write(e.key) < 0) return;
  const taken = wasm.key_down(e.ctrlKey | (e.altKey << 1) | (e.metaKey << 2) | (e.repeat << 3));
  if (!taken) return;
  e.preventDefault();
  wakeUp();
  if (taken === 2) fullscreen();
});

// The control bar shows on pointer movement, a tap or focus, and hides after 2 s of stillness
// unless paused or in use.
function showBar() {
  document.body.classList.add("ui");
  clearTimeout(barTimer);
  barTimer = setTimeout(() => {
    if (!wasm?.paused() && !bar.contains(document.activeElement) && !bar.matches(":hover")) document.body.classList.remove("ui");
  }, 2000);
}
for (const event of ["pointermove", "pointerdown", "focusin"]) addEventListener(event, showBar);
// The bar's height as laid out, for what stands above it (offsetHeight rounds it, maybe down).
new ResizeObserver(() => document.body.style.setProperty("--bar", `${bar.getBoundingClientRect().height}px`)).observe(bar);
byId("play").onclick = () => run("pause");
// Faster, and from the fastest back to the slowest.
byId("speed").onclick = () => {
  const faster = wasm.speed() < 2;
  for (let k = faster ? 1 : 4; k > 0; --k) run(faster ? "faster" : "slower");
};
byId("skip").onclick = () => status === null && wasm.key();
// The PC's keys: every key the table leaves to the page goes to the show, as on the PC.
byId("pc-keys").onclick = ({ target }) => {
  const on = target.getAttribute("aria-pressed") !== "true";
  wasm.pc_keys(on);
  target.setAttribute("aria-pressed", on);
};
byId("shot").onclick = () => run("screenshot");
byId("full").onclick = () => run("fullscreen");
byId("help-button").onclick = () => run("help");
// Gentle flashes, set by the viewer and remembered: from a link, else as last set, else on where
// the system asks for less motion.
let gentle = false;
function setGentle(on, remember = true) {
  gentle = on;
  wasm.gentle_flashes(on);
  for (const button of document.querySelectorAll(".gentle")) button.setAttribute("aria-pressed", on);
  try {
    if (remember) localStorage.setItem("varnok64k.gentle", on ? "1" : "0");
  } catch {}
}
for (const button of document.querySelectorAll(".gentle")) button.onclick = () => setGentle(!gentle);
// A click leaves no focus in the bar, so that the keys go on working; the keyboard's focus stays.
bar.addEventListener("click", (e) => e.detail && e.target.closest("button")?.blur());
byId("share").onclick = share;
timeline.max = LAST;
// Dragging shows the frames under the finger (one seek an animation frame) and lands exactly on
// release; the scene and time under the finger or the pointer show above it.
const tip = byId("tip");
function tipAt(frame) {
  tip.hidden = false;
  tip.style.left = `${(frame / LAST) * 100}%`;
  setText(tip, `${SCENES[sceneAt(frame)][0]} ${timeText(frame)}`);
}
timeline.oninput = () => tipAt((dragTo = Number(timeline.value)));
timeline.onchange = () => {
  dragTo = dragged = null;
  tip.hidden = true;
  wasm.go_to_frame(Number(timeline.value));
};
timeline.onpointermove = (e) => {
  if (!wasm || e.pointerType !== "mouse") return;
  const box = timeline.getBoundingClientRect();
  tipAt(Math.max(0, Math.min(LAST, Math.round(((e.clientX - box.left) / box.width) * LAST))));
};
timeline.onpointerleave = () => dragTo === null && (tip.hidden = true);
// The scenes as chapters: picking one goes to its start.
const scenes = byId("scenes");
scenes.append(...SCENES.slice(0, -1).map(([name]) => new Option(name, name)));
scenes.onchange = () => {
  write(scenes.value);
  wasm.go_to_scene();
  scenes.blur();
};
byId("marks").append(...SCENES.map(([name, frame]) => {
  const mark = document.createElement("i");
  mark.style.left = `${(frame / LAST) * 100}%`;
  return mark;
}));

// The module's picture, and the rows of it that changed.
function picture(at) {
  const [width, height, rgba, top, rows] = int32().subarray(at >> 2, (at >> 2) + 5);
  return [new ImageData(new Uint8ClampedArray(wasm.memory.buffer, rgba, width * height * 4), width, height), top, rows];
}
// Animation frames run while the picture may change: while playing, and for a few seconds after
// anything the viewer did (a line fades, a seek lands). Paused and still, the page does nothing.
let drawing = false, busyUntil = 0;
function wakeUp() {
  busyUntil = performance.now() + 3000;
  if (drawing || !wasm) return;
  drawing = true;
  requestAnimationFrame(draw);
}
function draw(now) {
  show();
  drawing = !wasm.paused() || wasm.seeking() || saving || dragTo !== null || now < busyUntil;
  if (drawing) requestAnimationFrame(draw);
}
for (const event of ["keydown", "pointerdown", "pointermove", "input", "focusin", "hashchange"]) addEventListener(event, wakeUp, true);
// The page's text changes only when what it says does: an element written at each animation
// frame would make the browser lay it out, and a screen reader read it, again and again.
function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}
function setAttribute(element, name, value) {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}
// At each animation frame: the frame due onto the canvas, and beside it what the viewer says.
// The module's picture on the canvas: the rows of it that changed.
function paint(at) {
  const [image, top, rows] = picture(at);
  if (canvas.width !== image.width || canvas.height !== image.height) {
    canvas.width = image.width;
    canvas.height = image.height;
  }
  context.putImageData(image, 0, 0, 0, top, image.width, rows);
}
// A canvas the browser cleared to save memory (a phone's hidden tab, say) gets its picture back.
canvas.addEventListener("contextrestored", () => {
  const at = wasm?.whole_picture();
  if (at) paint(at);
});
function show() {
  if (dragTo !== null && dragTo !== dragged) wasm.go_to_frame((dragged = dragTo));
  const at = wasm.present(), code = wasm.show_status(), took = wasm.seek_ms(), paused = !!wasm.paused();
  if ((code < 0 ? null : code) !== status) ended(code < 0 ? null : code);
  if (took >= 0) seekMs = took;
  if (at) {
    paint(at);
    if (firstFrame === null) {
      firstFrame = performance.now();
      firstShown = wasm.frame();
    }
  }
  screenshot();
  const lineAt = wasm.line() >> 2, [text, alpha] = int32().subarray(lineAt, lineAt + 2);
  setText(line, cString(text));
  line.hidden = !line.textContent;
  line.style.opacity = alpha / 255;
  help.hidden = !wasm.help();
  setText(byId("play"), paused ? "▶" : "❚❚");
  setAttribute(byId("play"), "aria-label", paused ? "Play" : "Pause");
  setText(byId("speed"), speedText(wasm.speed()));
  if (!paused && status === null) again.hidden = true;
  const frame = wasm.frame();
  if (paused) document.body.classList.add("ui");
  if (document.body.classList.contains("ui")) {
    const time = timeText(frame);
    setText(byId("time"), time);
    if (dragTo === null) timeline.value = frame;
    setAttribute(timeline, "aria-valuetext", `${time}, ${cString(wasm.scene())}`);
  }
  if (!!wasm.gentle_on() !== gentle) setGentle(!gentle);
  const flashes = byId("flashes");
  flashes.classList.toggle("gone", frame > FIRST_FLASH);
  if (!paused && noticeStays) byId("notice").hidden = !(noticeStays = false);
  setAddress(paused, frame);
}

// F2 saves the frame as the window player's F12 does (browsers keep F12 for themselves), once the
// viewer has it due, and says how that went.
let saving = false;
function screenshot() {
  const at = !saving && wasm.screenshot();
  if (!at) return;
  saving = true;
  const [image] = picture(at), page = document.createElement("canvas");
  page.width = image.width;
  page.height = image.height;
  page.getContext("2d").putImageData(image, 0, 0);
  page.toBlob((blob) => {
    saving = false;
    if (blob) {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = cString(wasm.screenshot_name());
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }
    wasm.screenshot_saved(!!blob);
    wakeUp();
  });
}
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
    // A phone turns to landscape where the engine lets a page ask.
    Promise.resolve(ask.call(root)).then(() => screen.orientation?.lock?.("landscape").catch(() => {}), fallback);
  } catch {
    fallback();
  }
}
addEventListener("dblclick", (e) => bar.contains(e.target) || fullscreen());

// Text for the module at moment_buffer, NUL-terminated; its length in bytes, or -1 when it does
// not fit.
function write(text) {
  const buffer = new Uint8Array(wasm.memory.buffer, wasm.moment_buffer(), 256);
  const { read, written: bytes } = new TextEncoder().encodeInto(text, buffer.subarray(0, 255));
  buffer[bytes] = 0;
  return read === text.length ? bytes : -1;
}
// The frame of a moment in the grammar of the players' --start (a frame number, or a time as
// M:SS.s, H:MM:SS.s or Ns), or -1. A time of Media Fragments may also be plain seconds (83.5).
function frameOf(text, time) {
  if (time) text = text.replace(/^npt:/, "").replace(/^(\d+|\d*\.\d+)$/, "$1s");
  const bytes = write(text);
  return bytes < 0 ? -1 : wasm.moment_frame(time, bytes);
}
// A frame as Media Fragments' seconds: the middle of its time on screen, to the millisecond.
const secondsOf = (frame) => String(+(((frame + 1.5) * 359200) / 25175000).toFixed(3));

// The address: items joined by "&": frame=4321, t=1:23.5 (or 83.5, 83.5s, 1:02:03.5) or
// scene=Diamante (any case), where the show opens; t=10,20 a loop between two times (Media
// Fragments), which opens at its start unless a frame is given; key=3000, the frame the show's
// key came at; gentle for gentle flashes. Anything else is refused with a word beside the
// picture, the show waiting at its start. Read once, as the page loads: a new address loads the
// page afresh.
function readAddress() {
  const link = {};
  for (const item of location.hash.slice(1).split("&").filter(Boolean)) {
    let text = item;
    try {
      text = decodeURIComponent(item);
    } catch {}
    let [, name, value] = text.match(/^(frame|t|scene|key|gentle)(?:=(.*))?$/s) || [];
    if (name === "t" && value?.includes(",")) name = "loop";
    const moments = ["frame", "t", "scene"].filter((m) => m in link).length;
    if (!name || name in link || (value === undefined) !== (name === "gentle") || (moments && /^(frame|t|scene)$/.test(name)))
      return refuse(text);
    link[name] = value ?? true;
  }
  if (link.gentle) setGentle(true, false);
  const key = link.key === undefined ? -1 : frameOf(link.key, 0);
  if (key < 0 && link.key !== undefined) return refuse(`key=${link.key}`);
  const [from, to, ...more] = link.loop?.split(",") ?? [];
  const loopFrom = from === "" ? 0 : from === undefined ? -1 : frameOf(from, 1), loopTo = to === undefined ? -1 : frameOf(to, 1);
  if (link.loop !== undefined && (loopFrom < 0 || loopTo <= loopFrom || more.length)) return refuse(`t=${link.loop}`);
  let frame = loopTo < 0 ? null : loopFrom;
  if (link.scene !== undefined) {
    const scene = SCENES.find(([name]) => name.toLowerCase() === link.scene.toLowerCase());
    if (!scene) return refuse(`scene=${link.scene}`);
    frame = scene[1];
  } else if (link.frame !== undefined || link.t !== undefined) {
    frame = link.t === undefined ? frameOf(link.frame, 0) : frameOf(link.t, 1);
    if (frame < 0) return refuse(link.t === undefined ? `frame=${link.frame}` : `t=${link.t}`);
  }
  if (key >= 0) wasm.go_to_frame_with_key(frame ?? 0, key);
  else if (frame !== null) wasm.go_to_frame(frame);
  if (loopTo >= 0) wasm.loop(loopFrom, loopTo);
}
// Names what was not understood (control characters escaped), and waits paused at the start.
function refuse(text) {
  notify(`Not understood in the link: ${JSON.stringify(text.slice(0, 60))}. The show waits at its start.`, true);
  if (!wasm.paused()) run("pause");
  wasm.go_to_frame(0);
}
addEventListener("hashchange", () => location.reload());

// The address follows the moment on screen: the show's key once it came, the frame while paused,
// the A-B loop and gentle flashes while set.
function addressOf(frame) {
  const key = wasm.key_frame(), from = wasm.loop_from();
  return [key < 0 ? "" : `key=${key}`, frame === null ? "" : `frame=${frame}`,
          from < 0 ? "" : `t=${secondsOf(from)},${secondsOf(wasm.loop_to())}`, gentle ? "gentle" : ""].filter(Boolean).join("&");
}
function setAddress(paused, frame) {
  if (firstFrame === null) return;
  const hash = addressOf(paused ? frame : null);
  if (hash === written) return;
  written = hash;
  history.replaceState(null, "", hash ? `#${hash}` : location.pathname + location.search);
}
// Shares the moment on screen: the system's sharing where there is one (phones), else the link
// copied.
function share() {
  const url = `${location.href.split("#")[0]}#${addressOf(wasm.frame())}`;
  if (navigator.share) return navigator.share({ title: document.title, url }).catch(() => {});
  navigator.clipboard.writeText(url).then(() => notify(`Link copied: ${url.split("#")[1]}`),
                                          () => notify("The link could not be copied."));
}

// A hidden page pauses, and says so when seen again.
document.addEventListener("visibilitychange", () => {
  if (!wasm) return;
  if (document.hidden && !wasm.paused() && status === null) {
    run("pause");
    hiddenPause = true;
  } else if (!document.hidden && hiddenPause) {
    hiddenPause = false;
    notify("Paused while the page was hidden: Space or Play goes on.", true);
    again.textContent = "Play";
    again.hidden = false;
  }
});

// Read-only facts for tests and measurements. `frame` is the frame on the canvas, numbered
// as the capture tool numbers the show's frames; `skipped` counts the retraces the page was
// too late for; `seekMs` is how long the last seek took; `showMs` is the time from the start to
// the show's first end; `memoryBytes` is the module's memory.
Object.defineProperty(window, "varnok64k", {
  value: Object.freeze({
    get frame() { return firstFrame === null ? -1 : wasm.frame(); },
    get skipped() { return wasm ? wasm.skipped() : 0; },
    get firstFrameMs() { return firstFrame; },
    get firstShown() { return firstShown; },
    get status() { return status; },
    get showMs() { return showMs; },
    get closing() { return closing; },
    get seekMs() { return seekMs; },
    get paused() { return !!wasm?.paused(); },
    get memoryBytes() { return wasm?.memory.buffer.byteLength; },
    get statesKept() { return statesKept; },
    scenes: SCENES,
  }),
});

// Every scene's state, kept in the background by a second instance of the module in a worker,
// so that a fresh page seeks anywhere as fast as one that has played. Where there is no worker,
// the page keeps the states as it plays.
function keeper() {
  onmessage = async ({ data }) => {
    const none = () => 0, kept = (at, size) => postMessage(new Uint8Array(exports.memory.buffer, at, size).slice());
    const { exports } = await WebAssembly.instantiate(data, new Proxy({}, { get: () => new Proxy({}, { get: (_, name) => (name === "kept" ? kept : none) }) }));
    exports._initialize();
    exports.keep_states();
    close();
  };
}
let statesKept = 0;
function keepStates(module) {
  try {
    const worker = new Worker(URL.createObjectURL(new Blob([`(${keeper})()`])));
    worker.onmessage = ({ data }) => {
      new Uint8Array(wasm.memory.buffer).set(data, wasm.offer_buffer(data.length));
      statesKept += wasm.offer_state();
    };
    worker.postMessage(module);
  } catch {}
}
async function start() {
  if (typeof WebAssembly !== "object") {
    tell("This browser cannot play the show: it lacks WebAssembly.");
    return;
  }
  let module;
  try {
    const made = await WebAssembly.instantiate(MODULE, {
      page: { now: () => performance.now(), sleep_until: sleep, leave, wake: () => sleeping && queueMicrotask(resume), kept() {} },
      env: { emscripten_notify_memory_growth: () => {} },
      wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`its program ended with status ${code}`); } },
    });
    ({ module } = made);
    wasm = made.instance.exports;
    wasm._initialize();
    asyncData = wasm.malloc(ASYNC_BYTES);
  } catch (error) {
    tell(`The show could not start: its program did not load (${error.message}).`);
    return;
  }
  note.hidden = true;
  wakeUp();
  // A viewer who asked for less motion gets gentle flashes and the first frame, with the flash
  // notice and a play button.
  const still = matchMedia("(prefers-reduced-motion: reduce)").matches;
  let stored = null;
  try {
    stored = localStorage.getItem("varnok64k.gentle");
  } catch {}
  setGentle(stored === null ? still : stored === "1", false);
  if (still) run("pause");
  readAddress();
  started = performance.now();
  stackTop = wasm.stackSave();
  go();
  keepStates(module);
  if (still) {
    again.textContent = "Play";
    again.hidden = false;
  }
}
start();
