// SPDX-License-Identifier: GPL-3.0-or-later
// Reports varnok64k.html's figures: its size and parts; in each engine installed the time to the
// first frame and the CPU share of its processes playing (a quiet scene and a busy one), paused and
// on a blank page; in chromium the long tasks of 10 s of play under a 4x CPU slowdown and seeks on
// fresh pages (cold); and from the whole show played in headless chromium its length against the
// emulated one, the retraces skipped, the CPU share while it plays and the one-frame flashes that
// reached its screen; then the time of 20 seeks to random frames once every scene has been played
// (warm), and the scene of the worst; and the machine's load as it began and ended, for the
// figures to be read against.
// Usage: node --experimental-websocket measure.mjs PAGE
import { readdirSync, readFileSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { pathToFileURL } from "node:url";
import { engines } from "./browsers.mjs";
import { oneFrameFlashes, recordShown } from "./flashes.mjs";
import { seekOnTimeline } from "./timeline.mjs";

const [pagePath] = process.argv.slice(2);
// The golden holds a line per frame, its scene second.
const golden = readFileSync(new URL("../golden/full_show.txt", import.meta.url), "utf8").trimEnd().split("\n");
const FRAMES = golden.length;
const loadAtStart = loadavg()[0];
const EMULATED_MS = (FRAMES * 359200) / 25175;
const TICKS_PER_SECOND = 100;  // /proc's clock ticks on Linux

// CPU seconds of a process and all its descendants.
function cpuSeconds(root) {
  const stats = readdirSync("/proc").filter((d) => /^\d+$/.test(d)).flatMap((pid) => {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
      return [{ pid: Number(pid), ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) }];
    } catch {
      return [];
    }
  });
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const s of stats) if (!tree.has(s.pid) && tree.has(s.ppid)) grew = tree.add(s.pid);
  }
  return stats.filter((s) => tree.has(s.pid)).reduce((sum, s) => sum + s.ticks, 0) / TICKS_PER_SECOND;
}

const page = readFileSync(pagePath, "utf8");
const packed = page.match(/<script id=packed type=text\/plain>([^<]*)</)[1];
// The first frame of five loads (a busy machine makes single loads vary), as [median, least, most].
async function firstFrame(browser) {
  const times = [];
  for (let load = 0; load < 5; ++load) {
    await browser.open(`${pathToFileURL(pagePath).href}?${load}`);
    await browser.waitFor("varnok64k.frame >= 0", 30000);
    times.push(await browser.evaluate("varnok64k.firstFrameMs"));
  }
  times.sort((a, b) => a - b);
  return [times[2], times[0], times[4]].map((t) => t.toFixed(0));
}
// The CPU share of the engine's processes over `seconds`.
async function cpuShare(browser, seconds) {
  const start = cpuSeconds(browser.child.pid), wallStart = performance.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  return (cpuSeconds(browser.child.pid) - start) / ((performance.now() - wallStart) / 1000);
}
// Playing (from frame 100 on, a picture changing 12 times a second; then from frame 4000 on,
// one at every refresh), paused (once its line has faded) and on a blank page; each once the
// background has kept every scene's state.
const allKept = "varnok64k.statesKept === varnok64k.scenes.length - 3";
async function cpuShares(browser) {
  await browser.open(`${pathToFileURL(pagePath).href}?busy#frame=4000`);
  await browser.waitFor(`varnok64k.frame >= 4100 && ${allKept}`, 30000);
  const busy = await cpuShare(browser, 10);
  await browser.open(`${pathToFileURL(pagePath).href}?cpu`);
  await browser.waitFor(`varnok64k.frame >= 100 && ${allKept}`, 30000);
  const playing = await cpuShare(browser, 10);
  await browser.evaluate('document.getElementById("play").click()');
  await new Promise((done) => setTimeout(done, 3500));
  const paused = await cpuShare(browser, 5);
  await browser.open("about:blank");
  await new Promise((done) => setTimeout(done, 1000));
  return [playing, busy, paused, await cpuShare(browser, 5)].map((share) => `${(share * 100).toFixed(0)}%`);
}
const firstFrames = [], cpus = [];
for (const [name, engine] of Object.entries(engines)) {
  const executable = engine.find();
  if (!executable || name === "chromium") continue;
  const browser = await engine.launch(executable);
  await browser.viewport(1280, 960);
  firstFrames.push([name, await firstFrame(browser)]);
  cpus.push([name, await cpuShares(browser)]);
  await browser.close();
}
// Then the whole show in chromium.
const browser = await engines.chromium.launch(engines.chromium.find());
await browser.viewport(1280, 960);
firstFrames.unshift(["chromium", await firstFrame(browser)]);
cpus.unshift(["chromium", await cpuShares(browser)]);
// 10 s of play from the page's load under a 4x CPU slowdown, no debugger attached: its long tasks.
await browser.page("Emulation.setCPUThrottlingRate", { rate: 4 });
await browser.page("Page.addScriptToEvaluateOnNewDocument", { source: `window.longTasks = [];
  new PerformanceObserver((l) => l.getEntries().forEach((e) => longTasks.push(e.duration))).observe({ type: "longtask", buffered: true });` });
await browser.open(`${pathToFileURL(pagePath).href}?slow`);
await new Promise((done) => setTimeout(done, 10000));
const longTasks = await browser.evaluate("longTasks");
await browser.page("Emulation.setCPUThrottlingRate", { rate: 1 });
// Seeks on freshly loaded pages, the first to frame 9400 (the cold seek the issue names).
const coldSeeks = [], statesKeptMs = [];
for (const [k, frame] of [9400, 8000, 6000, 5900, 4000].entries()) {
  await browser.open(`${pathToFileURL(pagePath).href}?cold${k}`);
  await browser.waitFor("varnok64k.frame >= 10", 30000);
  // Once the worker has kept the state of every scene of the show's table (all but the start-up's
  // two and the closing wait): when that was, from the page's start.
  await browser.waitFor("varnok64k.statesKept === varnok64k.scenes.length - 3", 30000);
  statesKeptMs.push(await browser.evaluate("performance.now()"));
  coldSeeks.push(await seekOnTimeline(browser, frame));
}
await browser.open(`${pathToFileURL(pagePath).href}?whole`);
await browser.waitFor("varnok64k.frame >= 0", 30000);
await browser.evaluate(recordShown);
const cpuStart = cpuSeconds(browser.child.pid), wallStart = performance.now();
await browser.waitFor("varnok64k.status !== null", 200000);
const cpu = cpuSeconds(browser.child.pid) - cpuStart, wall = (performance.now() - wallStart) / 1000;
const showMs = await browser.evaluate("varnok64k.showMs"), skipped = await browser.evaluate("varnok64k.skipped");
const flashes = oneFrameFlashes(), shown = new Set(await browser.evaluate("[...shownFrames]"));
const refreshHz = (await browser.evaluate("refreshes")) / wall;
// Seeks on the timeline once the show has kept every scene's start; the order is fixed.
const seeks = [];
for (let k = 1, x = 12345; k <= 20; ++k) {
  x = (x * 1103515245 + 12345) % 2147483648;
  // The viewer times a seek from its command to the refresh that shows its frame.
  seeks.push([await seekOnTimeline(browser, x % (FRAMES - 1)), x % (FRAMES - 1)]);
}
seeks.sort(([a], [b]) => a - b);
const [worstMs, worstFrame] = seeks[19];
await browser.close();

const rows = [
  ["page", `${Buffer.byteLength(page)} bytes (limit 65,536)`],
  ["of it the module, compressed and packed in printable characters", `${packed.length} bytes`],
  ["of it script and markup", `${Buffer.byteLength(page) - packed.length} bytes`],
  ...firstFrames.map(([name, [median, least, most]]) => [`first frame after the page began to load, ${name}`,
                                                         `median ${median} ms of five loads (${least} to ${most} ms)`]),
  ["whole show in the page", `${(showMs / 1000).toFixed(3)} s against the emulated ${(EMULATED_MS / 1000).toFixed(3)} s ` +
                             `(${((showMs / EMULATED_MS - 1) * 100).toFixed(2)}% longer), ${skipped} retraces skipped`],
  ["CPU while it plays", `${((cpu / wall) * 100).toFixed(0)}% of one core (chromium's processes, 1280x960 viewport)`],
  ...cpus.map(([name, [playing, busy, paused, blank]]) => [`CPU of ${name}'s processes, 1280x960`,
                                                           `playing ${playing} (from frame 4000 ${busy}), paused ${paused}, ` +
                                                           `a blank page ${blank} of one core`]),
  ["long tasks in 10 s of play from the load, 4x CPU slowdown (chromium)",
   `${longTasks.length}, the longest ${Math.max(0, ...longTasks).toFixed(0)} ms`],
  ["every scene's state kept in the background, from the page's start", statesKeptMs.map((ms) => `${ms.toFixed(0)} ms`).join(", ")],
  ["seek on a freshly loaded page (cold) to frames 9400, 8000, 6000, 5900, 4000", coldSeeks.map((ms) => `${ms.toFixed(0)} ms`).join(", ")],
  ["one-frame flashes shown", `${flashes.filter((f) => shown.has(f)).length} of ${flashes.length} at ${refreshHz.toFixed(1)} Hz`],
  ["seek on the timeline to a random frame, 20 of them", `median ${((seeks[9][0] + seeks[10][0]) / 2).toFixed(0)} ms, ` +
                                                         `worst ${worstMs.toFixed(0)} ms (frame ${worstFrame}, ${golden[worstFrame].split(" ")[1]})`],
  ["machine load, 1-minute average", `${loadAtStart.toFixed(1)} at the start, ${loadavg()[0].toFixed(1)} at the end, on ${availableParallelism()} cores`],
];
console.log("| web page | figure |\n|---|---|");
for (const [what, figure] of rows) console.log(`| ${what} | ${figure} |`);
