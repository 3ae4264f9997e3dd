// The page's whole runtime: loads the show's module, turns its waits into timeouts, draws the
// newest frame at each animation frame, and maps keys, the control bar and the address's moment
// to the viewer's commands.
"use strict";
const $ = (id) => document.getElementById(id);
const canvas = $("c"), note = $("m"), again = $("a"), bar = $("b"), timeline = $("t"), line = $("o"), help = $("h");
const native = document.createElement("canvas");
const nativeContext = native.getContext("2d"), viewContext = canvas.getContext("2d");
const ASYNC_BYTES = 16384, FRAME_MS = 359200 / 25175;
// Where each scene begins when no key is given, as the capture tool numbers the frames.
const SCENES = [["Presentacion", 0], ["LogoAscii", 939], ["LaCona", 1496], ["ZoomVarnok", 2612], ["PixelTunnel", 2892],
                ["Diamante", 3183], ["Fallo", 3613], ["RotaSinus", 3991], ["Respects", 5153], ["FractalRPal", 6572],
                ["FractalRazed", 7326], ["FractalTirel", 7526], ["PlasmaDuVo", 7885], ["Fin", 8487], ["Apagado", 9260],
                ["main", 9291]];
const LAST = 9430, SPEEDS = [0.125, 0.25, 0.5, 1, 2];
let X, asyncData, sleeper = null, started = 0, status = null, firstFrame = null, showMs = null, closing = "";
let firstShown = null, speed = 3, seekMs = null, dragTo = null, lineTimer = 0, barTimer = 0;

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

// A wait unwinds the show's stack into asyncData and returns to the page (Asyncify); waking
// rewinds it by calling play again, and the sleep returns where it was called. A sleep until
// infinity (paused) lasts until a command wakes the show.
function sleep(untilMs) {
  if (X.asyncify_get_state() === 2) {
    X.asyncify_stop_rewind();
    return;
  }
  int32().set([asyncData + 8, asyncData + ASYNC_BYTES], asyncData >> 2);
  X.asyncify_start_unwind(asyncData);
  const wake = () => {
    clearTimeout(sleeper.timer);
    sleeper = null;
    X.asyncify_start_rewind(asyncData);
    go();
  };
  sleeper = { wake, timer: untilMs < Infinity && setTimeout(wake, untilMs - performance.now()) };
}
const wake = () => sleeper?.wake();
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
    // Read as words: the console's frame and shade characters are no words.
    canvas.setAttribute("aria-label", closing.replace(/[^\p{L}\p{N}\s.,!-]/gu, "").replace(/\s+/g, " ").trim());
    again.textContent = "Play again";
    again.hidden = false;
    again.focus();
  } catch (error) {
    stopped(error);
  }
}
function run() {
  clearTimeout(sleeper?.timer);
  sleeper = null;
  again.hidden = true;
  status = showMs = null;
  closing = "";
  canvas.setAttribute("aria-label", "Varnok 64K");
  started = performance.now();
  go();
}
again.onclick = () => {
  if (status !== null) seek(0);
  pause(false);
};

// The viewer's commands. A seek runs the show without waiting up to the frame, from the nearest
// kept scene start or on from where it is.
const position = () => X.position();
function seek(frame) {
  const at = performance.now();
  if (X.seek(Math.max(0, Math.min(LAST, Math.round(frame))))) run();
  else wake();
  seekMs = performance.now() - at;
}
function sceneAt(frame) {
  let k = 0;
  while (k + 1 < SCENES.length && SCENES[k + 1][1] <= frame) ++k;
  return k;
}
function pause(paused) {
  if (!X || paused === !!X.paused()) return;
  X.pause(paused);
  wake();
  if (paused) {
    document.body.classList.add("ui");
    // At once, the frame the show stopped at: the one that steps count from.
    if (firstFrame !== null) {
      show();
      pausedLine();
    }
  } else {
    history.replaceState(null, "", location.pathname + location.search);
    say("playing");
  }
  $("p").textContent = paused ? "▶" : "❚❚";
  $("p").setAttribute("aria-label", paused ? "Play" : "Pause");
  again.hidden = status === null;
}
function setSpeed(k) {
  speed = Math.max(0, Math.min(SPEEDS.length - 1, k));
  X.speed(SPEEDS[speed]);
  wake();
  $("v").textContent = speedText();
  say(`speed ${speedText()}`);
}
const speedText = () => ["1/8", "1/4", "1/2", "1", "2"][speed] + "×";
function timeText(frame) {
  const tenths = Math.floor(((frame + 1) * FRAME_MS) / 100);
  return `${Math.floor(tenths / 600)}:${String(Math.floor(tenths / 10) % 60).padStart(2, "0")}.${tenths % 10}`;
}
const stepTo = (frame) => X.paused() && seek(frame);
// What the viewer's commands do here; the page has no quit (a tab is the browser's to close).
const commands = {
  pause: () => pause(!X.paused()),
  stepOn: () => stepTo(position() + 1),
  stepBack: () => stepTo(position() - 1),
  on: () => seek(position() + 701),
  back: () => seek(position() - 701),
  nextScene: () => seek(SCENES[Math.min(SCENES.length - 1, sceneAt(position()) + 1)][1]),
  previousScene: () => {
    const k = sceneAt(position());
    seek(SCENES[position() - SCENES[k][1] < 70 ? Math.max(0, k - 1) : k][1]);
  },
  restart: () => seek(0),
  slower: () => setSpeed(speed - 1),
  faster: () => setSpeed(speed + 1),
  help: () => (help.hidden = !help.hidden),
  screenshot: () => screenshot(),
  fullscreen: () => fullscreen(),
};
// KEYS is the viewer's key table for the browser, as make_page.mjs writes it in: rows of
// [chords, command, paused only, description]. Every other key without Ctrl, Alt or Meta is the
// show's, but those the browser keeps (Tab, Escape, the function keys the table leaves).
const rows = KEYS.filter(([, command]) => commands[command]);
const browsers = /^(Tab|Escape|F\d+|Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock|ScrollLock|ContextMenu|Dead|Process|Unidentified)$/;
help.textContent = rows.map(([chords, , , what]) => `${chords.replaceAll(" ", " / ")}: ${what}`)
  .concat(["double-click: fullscreen", "any other key is the show's: it rushes on"]).join("\n");
const keyNames = { " ": "Space", ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down" };
addEventListener("keydown", (e) => {
  if (!X || e.metaKey || bar.contains(e.target instanceof Node ? e.target : null)) return;
  const chord = `${e.ctrlKey ? "Ctrl+" : ""}${e.altKey ? "Alt+" : ""}${keyNames[e.key] ?? e.key}`.toLowerCase();
  const row = rows.find(([chords, , pausedOnly]) => (!pausedOnly || X.paused()) && chords.toLowerCase().split(" ").includes(chord));
  if (row) {
    e.preventDefault();
    if (!e.repeat || row[1] !== "screenshot") commands[row[1]]();
  } else if (!e.ctrlKey && !e.altKey && !browsers.test(e.key) && status === null && !X.paused()) {
    e.preventDefault();
    X.key();
  }
});

// The on-screen line: what a command did, for two seconds; while paused, where the show stands.
function say(text) {
  line.textContent = text;
  line.hidden = !text;
  clearTimeout(lineTimer);
  lineTimer = setTimeout(() => (line.hidden = !X.paused()), 2000);
}

// The control bar shows on pointer movement, a tap or focus, and hides after 2 s of stillness
// unless paused or in use.
function showBar() {
  document.body.classList.add("ui");
  clearTimeout(barTimer);
  barTimer = setTimeout(() => {
    if (!X?.paused() && !bar.contains(document.activeElement) && !bar.matches(":hover")) document.body.classList.remove("ui");
  }, 2000);
}
for (const event of ["pointermove", "pointerdown", "focusin"]) addEventListener(event, showBar);
$("p").onclick = commands.pause;
$("v").onclick = () => setSpeed((speed + 1) % SPEEDS.length);
$("k").onclick = () => status === null && X.key();
$("s").onclick = () => screenshot();
$("f").onclick = () => fullscreen();
$("q").onclick = commands.help;
$("g").onchange = (e) => X.gentle(e.target.checked);
timeline.max = LAST;
// Dragging shows the frames under the finger (one seek an animation frame) and lands exactly on release.
timeline.oninput = () => (dragTo = Number(timeline.value));
timeline.onchange = () => {
  dragTo = null;
  seek(Number(timeline.value));
};
timeline.onpointermove = (e) => {
  const box = timeline.getBoundingClientRect(), frame = Math.round(((e.clientX - box.left) / box.width) * LAST);
  timeline.title = `${SCENES[sceneAt(frame)][0]} ${timeText(Math.max(0, frame))}`;
};
$("r").append(...SCENES.map(([name, frame]) => {
  const mark = document.createElement("i");
  mark.style.left = `${(frame / LAST) * 100}%`;
  mark.title = name;
  return mark;
}));

function picture(at) {
  const [width, height, rgba] = int32().subarray(at >> 2, (at >> 2) + 3);
  return new ImageData(new Uint8ClampedArray(X.memory.buffer, rgba, width * height * 4), width, height);
}
function draw() {
  requestAnimationFrame(draw);
  show();
}
// The frame due now onto the canvas.
function show() {
  if (dragTo !== null && dragTo !== position()) seek(dragTo);
  const at = X.present();
  if (!at) return;
  const image = picture(at);
  if (native.width !== image.width || native.height !== image.height) {
    native.width = image.width;
    native.height = image.height;
  }
  nativeContext.putImageData(image, 0, 0);
  if (firstFrame === null) {
    firstFrame = performance.now();
    firstShown = X.shown_frame();
  }
  paint();
  const frame = X.shown_frame(), time = timeText(frame);
  if (document.body.classList.contains("ui")) {
    $("n").textContent = time;
    if (dragTo === null) timeline.value = frame;
    timeline.setAttribute("aria-valuetext", `${time}, ${SCENES[sceneAt(frame)][0]}`);
  }
  if (X.paused() && status === null) pausedLine();
}
// While paused the line says where the show stands, and the address links to that frame.
function pausedLine() {
  const frame = X.shown_frame();
  line.textContent = `paused — frame ${frame}, ${cString(X.shown_scene())}, ${timeText(frame)}`;
  line.hidden = false;
  history.replaceState(null, "", `#frame=${frame}`);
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
  say(name);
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
    Promise.resolve(ask.call(root)).catch(fallback);
  } catch {
    fallback();
  }
}
addEventListener("dblclick", (e) => bar.contains(e.target) || fullscreen());

// A moment in the address, in the grammar of the player's --start: #frame=4321, #t=1:23.5
// (or 83.5s, or 1:02:03.5) and #scene=Diamante (any case). Null when it is none of these.
function moment() {
  let hash = location.hash;
  try {
    hash = decodeURIComponent(hash);
  } catch {}
  const [, kind, value] = hash.match(/^#(frame|t|scene)=(.+)$/) || [];
  if (kind === "frame" && /^\d{1,9}$/.test(value)) return Number(value);
  if (kind === "scene") return SCENES.find(([name]) => name.toLowerCase() === value.toLowerCase())?.[1] ?? null;
  const time = value?.match(/^(?:(?:(\d{1,4}):)?(\d{1,4}):)?(\d*\.?\d+)(s?)$/);
  if (kind !== "t" || !time || (time[4] ? time[2] : !time[2]) || (time[2] && Number(time[3]) >= 60)) return null;
  const ticks = Math.floor((((Number(time[1] ?? 0) * 60 + Number(time[2] ?? 0)) * 60 + Number(time[3])) * 25175000));
  return ticks < 2 * 359200 ? 0 : Math.floor(ticks / 359200) - 1;
}
addEventListener("hashchange", () => moment() !== null && moment() !== position() && seek(moment()));

// Read-only facts for tests and measurements. `frame` is the frame on the canvas, numbered
// as the capture tool numbers the show's frames; `skipped` counts the retraces the page was
// too late for; `seekMs` is how long the last seek took.
Object.defineProperty(window, "varnok64k", {
  value: Object.freeze({
    get frame() { return firstFrame === null ? -1 : X.shown_frame(); },
    get skipped() { return X ? X.skipped() : 0; },
    get firstFrameMs() { return firstFrame; },
    get firstShown() { return firstShown; },
    get status() { return status; },
    get showMs() { return showMs; },
    get closing() { return closing; },
    get seekMs() { return seekMs; },
    get paused() { return !!X?.paused(); },
    scenes: SCENES,
  }),
});

// The gzipped module from WASM, as make_page.mjs packs it: 13 bits in two characters of 91.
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
async function start() {
  if (typeof WebAssembly !== "object" || typeof DecompressionStream !== "function") {
    tell("This browser cannot play the show: it lacks WebAssembly or DecompressionStream.");
    return;
  }
  try {
    const unpacked = new Blob([unpack(WASM)]).stream().pipeThrough(new DecompressionStream("gzip"));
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
  // A viewer who asked for less motion gets the first frame, the flash notice and a play button.
  const still = matchMedia("(prefers-reduced-motion: reduce)").matches;
  if (still) pause(true);
  X.seek(moment() ?? 0);
  run();
  if (still) {
    $("w").className = "stay";
    again.textContent = "Play";
    again.hidden = false;
  }
}
start();
