// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k.html in headless chromium, opened from disk: the canvas shows the native picture
// of the frame the page says it shows, a double-click toggles fullscreen, a key sends the show
// to its closing console, seeks leave no memory behind, the speed button goes round the speeds,
// nothing is logged as an error, and a page that cannot start says so.
// Usage: node page.test.mjs PAGE NATIVE_CAPTURE
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserOrSkip, engines } from "./browsers.mjs";
import { differingChannels, nativePng, shown } from "./pictures.mjs";
import { seekOnTimeline } from "./timeline.mjs";

const [pagePath, capture] = process.argv.slice(2);
const chromium = browserOrSkip("chromium", pagePath);
const work = mkdtempSync(join(tmpdir(), "varnok64k-page-test-"));
let browser;

before(async () => {
  browser = await engines.chromium.launch(chromium);
});
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

const viewport = (width, height) => browser.viewport(width, height);
const open = (path) => browser.open(pathToFileURL(path).href);
// The page with a query of its own (a load of its own) and a link.
const openAt = (suffix) => browser.open(`${pathToFileURL(pagePath).href}${suffix}`);

// The name of the first file to land complete in dir (chromium writes it under another name first).
async function downloaded(dir, timeoutMs) {
  for (const until = Date.now() + timeoutMs; Date.now() < until; await new Promise((r) => setTimeout(r, 50))) {
    const done = existsSync(dir) ? readdirSync(dir).filter((name) => name.endsWith(".png")) : [];
    if (done.length) return done[0];
  }
  throw new Error(`nothing downloaded into ${dir} within ${timeoutMs} ms`);
}

// The page's thread kept busy for 300 ms, as a hidden tab or a slow machine would keep it.
function holdUp() {
  return browser.evaluate("for (const until = performance.now() + 300; performance.now() < until;);");
}

// The canvas holds the frame at its own size, which must be the native tool's picture byte for
// byte; the browser scales it sharp into `box`, the viewport's 4:3 area.
async function assertNativePicture(box) {
  const { frame, url, box: onPage } = await shown(browser);
  assert.deepEqual(onPage, box, `frame ${frame}: the picture's box on the page`);
  assert.equal(await differingChannels(browser, url, nativePng(capture, work, frame, 1)), 0, `frame ${frame}: channels unlike the native picture`);
}

test("a text-mode frame on the canvas is the native picture", async () => {
  await viewport(720, 540);
  await open(pagePath);
  await browser.waitFor("varnok64k.frame >= 100", 30000);
  await assertNativePicture([0, 0, 720, 540]);
  // Held up among the loading screen's waits in milliseconds: the frames after stay those of
  // the native tool (a retrace skipped keeps the show's place between two retraces).
  await holdUp();
  await browser.waitFor("varnok64k.frame >= 200", 30000);
  await assertNativePicture([0, 0, 720, 540]);
});

test("a graphics frame on the canvas is the native picture, letterboxed, also after the page was held up", async () => {
  await viewport(800, 480);
  await browser.waitFor("varnok64k.frame >= 2750", 90000);
  await assertNativePicture([80, 0, 640, 480]);
  // A page held up (a hidden tab, a busy thread) in a scene's frame loop skips the retraces it
  // missed, as a slow PC would: the show goes on from where it was, slower, never faster, and
  // its frames stay right.
  const before = await browser.evaluate("varnok64k.skipped");
  await holdUp();
  await browser.waitFor(`varnok64k.skipped >= ${before} + 19`, 10000);
  await assertNativePicture([80, 0, 640, 480]);
});

test("F2 downloads the frame as the window player saves it", async () => {
  const downloads = join(work, "downloads");
  await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  for (const type of ["keyDown", "keyUp"])
    await browser.page("Input.dispatchKeyEvent", { type, key: "F2", code: "F2", windowsVirtualKeyCode: 113 });
  const name = await downloaded(downloads, 20000);
  const frame = Number(name.match(/^varnok64k-(\d{6})\.png$/)?.[1]);
  assert.ok(Number.isInteger(frame), `downloaded ${name}`);
  // The player's picture: 4:3, four times the graphics mode's width.
  const saved = `data:image/png;base64,${readFileSync(join(downloads, name)).toString("base64")}`;
  assert.equal(await differingChannels(browser, saved, nativePng(capture, work, frame, 4, ["--aspect"])), 0);
});

test("a double-click toggles fullscreen", async () => {
  const doubleClick = async () => {
    for (const clickCount of [1, 2])
      for (const type of ["mousePressed", "mouseReleased"])
        await browser.page("Input.dispatchMouseEvent", { type, x: 320, y: 240, button: "left", clickCount });
  };
  await doubleClick();
  await browser.waitFor("document.fullscreenElement !== null", 10000);
  await doubleClick();
  await browser.waitFor("document.fullscreenElement === null", 10000);
});

test("Enter, the show's key, sends the show to its closing console, and nothing is logged as an error", async () => {
  for (const type of ["keyDown", "keyUp"])
    await browser.page("Input.dispatchKeyEvent", { type, key: "Enter", code: "Enter", text: "\r", windowsVirtualKeyCode: 13 });
  await browser.waitFor("varnok64k.status !== null", 120000);
  assert.equal(await browser.evaluate("varnok64k.status"), 0);
  assert.equal(await browser.evaluate("varnok64k.closing"), "■ Varnok 64K - by Brumaris\n  Thanks for watching! ╕\n");
  // The closing console stays on the canvas (from the next animation frame on): the text
  // mode's raster, its top rows lit (the closing line) and the rest dark; its cursor blinking,
  // frames go on after the show.
  const lit = await browser.waitFor(`(() => {
    const canvas = document.querySelector("canvas"), context = canvas.getContext("2d");
    if (canvas.width / canvas.height !== 720 / 400) return null;
    const litIn = (y0, y1) => {
      const { data } = context.getImageData(0, y0, canvas.width, y1 - y0);
      return data.some((v, i) => i % 4 !== 3 && v > 64);
    };
    const cell = canvas.height / 25;
    return [litIn(0, 2 * cell), litIn(4 * cell, canvas.height)];
  })()`, 5000);
  assert.deepEqual(lit, [true, false], "[closing line lit, rows below lit]");
  // A screen reader reads the closing line as words.
  assert.equal(await browser.evaluate('document.querySelector("canvas").getAttribute("aria-label")'),
               "Varnok 64K - by Brumaris Thanks for watching!");
  const last = await browser.evaluate("varnok64k.frame");
  await browser.waitFor(`varnok64k.frame > ${last + 20}`, 10000);
  assert.deepEqual(browser.errors, []);
});

test("play again starts the show afresh", async () => {
  const [x, y] = await browser.evaluate(`(() => {
    const box = document.getElementById("again").getBoundingClientRect();
    return [box.left + box.width / 2, box.top + box.height / 2];
  })()`);
  for (const type of ["mousePressed", "mouseReleased"])
    await browser.page("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
  await browser.waitFor("varnok64k.status === null && varnok64k.frame >= 100", 30000);
  await assertNativePicture([80, 0, 640, 480]);
  assert.deepEqual(browser.errors, []);
});

test("the timeline's scenes are the show's, and every control has a name", async () => {
  const golden = readFileSync(new URL("../golden/full_show.txt", import.meta.url), "utf8").trimEnd().split("\n");
  const starts = golden.map((line) => line.split(" ")).filter(([, scene], k, all) => k === 0 || scene !== all[k - 1][1]);
  assert.deepEqual(await browser.evaluate("varnok64k.scenes"), starts.map(([frame, scene]) => [scene, Number(frame)]));
  const unnamed = await browser.evaluate(`[...document.querySelectorAll("#bar button, #bar input")]
    .filter((e) => !(e.getAttribute("aria-label") || /[a-z]/i.test(e.textContent) || e.closest("label")?.textContent.trim()))
    .map((e) => e.id)`);
  assert.deepEqual(unnamed, []);
});

const press = async (key, code, windowsVirtualKeyCode) => {
  for (const type of ["keyDown", "keyUp"]) await browser.page("Input.dispatchKeyEvent", { type, key, code, windowsVirtualKeyCode, text: type === "keyDown" ? key : undefined });
};
const click = async (id) => {
  const [x, y] = await browser.evaluate(`(() => {
    const box = document.getElementById("${id}").getBoundingClientRect();
    return [box.left + box.width / 2, box.top + box.height / 2];
  })()`);
  // The pointer moves there first: that shows the bar.
  await browser.page("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
  for (const type of ["mousePressed", "mouseReleased"]) await browser.page("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
};
const notice = 'document.getElementById("notice")';

test("a link that is not exactly a moment is refused with a word naming it, the show paused at its start", async () => {
  const refused = [["#frame=3183%00junk", "frame=3183\\u0000junk"], ["#t=1:23.5%00evil", "t=1:23.5\\u0000evil"],
                   ["#scene=Pr%C3%A9sentation", "scene=Présentation"], ["#frame=1000000000", "frame=1000000000"],
                   ["#frame=12x", "frame=12x"], ["#t=83.5&frame=4", "frame=4"], ["#start=1", "start=1"], ["#t=20,10", "t=20,10"]];
  for (const [k, [hash, named]] of refused.entries()) {
    await openAt(`?refused${k}${hash}`);
    await browser.waitFor(`!${notice}.hidden && location.hash === "#frame=0"`, 30000);
    assert.equal(await browser.evaluate(`${notice}.textContent`), `Not understood in the link: "${named}". The show waits at its start.`, hash);
    assert.deepEqual(await browser.evaluate("[varnok64k.frame, varnok64k.paused]"), [0, true], hash);
  }
  // Past the show's end is a moment all the same: its closing console.
  for (const [k, hash] of ["#frame=999999999", "#t=5200"].entries()) {
    await openAt(`?past${k}${hash}`);
    await browser.waitFor("varnok64k.status === 0", 30000);
    assert.equal(await browser.evaluate(`${notice}.hidden`), true, hash);
  }
});

test("after a click on a bar button the keys work: '.' steps; paused, a text frame stays the captured one", async () => {
  await viewport(800, 600);
  await openAt(`?click#frame=300`);
  await browser.waitFor("varnok64k.frame >= 300", 30000);
  await browser.page("Input.dispatchMouseEvent", { type: "mouseMoved", x: 400, y: 300 });
  await click("play");
  await browser.waitFor("varnok64k.paused", 5000);
  const paused = await browser.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(varnok64k.frame))))");
  await press(".", "Period", 190);
  await browser.waitFor(`varnok64k.frame === ${paused + 1}`, 5000);
  // Paused on a text frame, the picture is that frame's as captured, its cursor in the frame's own
  // phase, and stays so: a second is several of the cursor's blinks.
  await new Promise((done) => setTimeout(done, 1000));
  await assertNativePicture([0, 0, 800, 600]);
});

test("a hidden page pauses, and says so when seen again", async () => {
  await click("play");
  await browser.waitFor("!varnok64k.paused", 5000);
  const seen = (hidden) => browser.evaluate(`Object.defineProperty(document, "hidden", { value: ${hidden}, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"))`);
  await seen(true);
  assert.equal(await browser.evaluate("varnok64k.paused"), true);
  await seen(false);
  assert.match(await browser.evaluate(`${notice}.textContent`), /^Paused while the page was hidden/);
  await click("play");
  await browser.waitFor(`!varnok64k.paused && ${notice}.hidden`, 5000);
});

test("a canvas the browser cleared and gave back gets its whole picture again, paused", async () => {
  await viewport(720, 540);
  await openAt("?restored");
  await browser.waitFor("varnok64k.frame >= 100", 30000);
  await click("play");
  await browser.waitFor("varnok64k.paused", 5000);
  await browser.evaluate(`(() => {
    const canvas = document.getElementById("screen");
    canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
    canvas.dispatchEvent(new Event("contextrestored"));
  })()`);
  await assertNativePicture([0, 0, 720, 540]);
});

test("Share copies the link of the frame on screen and says so", async () => {
  await browser.send("Browser.grantPermissions", { permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"] });
  await openAt("?share#frame=500");
  await browser.waitFor("varnok64k.paused || varnok64k.frame >= 500", 30000);
  await click("play");
  await browser.waitFor("varnok64k.paused", 5000);
  // Paused, the picture catches up with the newest frame the show had made, at the next refresh.
  const frame = await browser.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(varnok64k.frame))))");
  // Headless chromium on Linux has no system sharing: the link is copied.
  assert.equal(await browser.evaluate("typeof navigator.share"), "undefined");
  await click("share");
  await browser.waitFor(`!${notice}.hidden`, 5000);
  assert.equal(await browser.evaluate(`${notice}.textContent`), `Link copied: frame=${frame}`);
  assert.match(await browser.evaluate("navigator.clipboard.readText()"), new RegExp(`varnok64k\\.html\\?share#frame=${frame}$`));
});

test("gentle flashes stick: a reload keeps them, a link sets them, the address carries them", async () => {
  const pressed = 'document.querySelector("#bar .gentle").getAttribute("aria-pressed")';
  await browser.evaluate("localStorage.clear()");
  await openAt(`?gentle0`);
  await browser.waitFor("varnok64k.frame >= 0", 30000);
  assert.equal(await browser.evaluate(pressed), "false");
  await browser.evaluate('document.querySelector("#flashes .gentle").click()');
  await openAt(`?gentle1`);
  await browser.waitFor("varnok64k.frame >= 0", 30000);
  assert.equal(await browser.evaluate(pressed), "true");
  await browser.evaluate('document.getElementById("play").click()');
  await browser.waitFor('location.hash.endsWith("&gentle")', 5000);
  await browser.evaluate('document.querySelector("#bar .gentle").click()');
  await browser.evaluate("localStorage.clear()");
  await openAt(`?gentle2#frame=10&gentle`);
  await browser.waitFor("varnok64k.frame >= 10", 30000);
  assert.equal(await browser.evaluate(pressed), "true");
});

test("after the show's key the address opens the same picture in a fresh page", async () => {
  await viewport(800, 600);
  await openAt("?key#frame=3000");
  // Playing on from there: a key while the seek is under way is not the show's.
  await browser.waitFor("varnok64k.frame >= 3020", 30000);
  await click("skip");
  await browser.waitFor("varnok64k.frame >= 3200", 30000);
  await click("play");
  await browser.waitFor("varnok64k.paused", 5000);
  const frame = await browser.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(varnok64k.frame))))");
  const [hash, before] = await browser.evaluate('[location.hash, document.querySelector("canvas").toDataURL()]');
  assert.match(hash, new RegExp(`^#key=30\\d\\d&frame=${frame}$`));
  await openAt(`?key2${hash}`);
  await browser.waitFor(`varnok64k.firstShown === ${frame}`, 30000);
  // A link opens playing: paused, the timeline takes the page back to the linked frame.
  await click("play");
  await browser.waitFor("varnok64k.paused", 5000);
  await seekOnTimeline(browser, frame);
  const { url } = await shown(browser);
  assert.equal(await differingChannels(browser, url, before), 0);
});

test("with the PC's keys on, a key the table leaves is the show's: the address then carries it", async () => {
  await viewport(800, 600);
  await openAt("?pc#frame=3000");
  await browser.waitFor("varnok64k.frame >= 3020", 30000);
  await click("pc-keys");
  assert.equal(await browser.evaluate('document.getElementById("pc-keys").getAttribute("aria-pressed")'), "true");
  await press("x", "KeyX", 88);
  await browser.waitFor("varnok64k.frame >= 3200", 30000);
  await click("play");
  await browser.waitFor("varnok64k.paused", 5000);
  // The show had its key within a few frames of the press, and the address says so once paused.
  await browser.waitFor("/^#key=30\\d\\d&frame=\\d+$/.test(location.hash)", 5000);
});

test("a Media Fragments range is an A-B loop: the show stays between its frames, and the address says so", async () => {
  await openAt("?loop#t=10,12");
  const [from, to] = [699, 840];  // the frames on screen at 10 s and at 12 s
  await browser.waitFor(`varnok64k.frame >= ${from}`, 30000);
  const seen = await browser.evaluate(`new Promise((done) => {
    const frames = [], until = performance.now() + 5000;
    const look = () => (frames.push(varnok64k.frame), performance.now() < until ? requestAnimationFrame(look) : done(frames));
    look();
  })`);
  assert.ok(seen.every((f) => f >= from && f <= to), `frames ${Math.min(...seen)} to ${Math.max(...seen)}`);
  assert.ok(seen.some((f, k) => k && f < seen[k - 1]), "the loop went round");
  assert.equal(await browser.evaluate("location.hash"), "#t=9.995,12.007");
});

test("seeks behind the show, again and again, do not grow its memory", async () => {
  const seek = (frame) => seekOnTimeline(browser, frame);
  // Once through, so that every scene on the way has its state kept.
  for (const frame of [5300, 3000, 5300]) await seek(frame);
  const before = await browser.evaluate("varnok64k.memoryBytes");
  // Each seek leaves the run under way: what it held must not stay behind (a kept state is 200 KB).
  for (let k = 0; k < 40; ++k) await seek(k % 2 ? 5300 : 3000);
  const grown = (await browser.evaluate("varnok64k.memoryBytes")) - before;
  assert.ok(grown <= 2 << 20, `the module's memory grew by ${grown} bytes`);
});

test("the speed button goes faster up to 2x, then round from the slowest", async () => {
  const speeds = [];
  for (let k = 0; k < 5; ++k) {
    // The bar says the speed from the next animation frame on.
    speeds.push(await browser.evaluate(`new Promise((done) => {
      document.getElementById("speed").click();
      requestAnimationFrame(() => requestAnimationFrame(() => done(document.getElementById("speed").textContent)));
    })`));
  }
  assert.deepEqual(speeds, ["2×", "1/8×", "1/4×", "1/2×", "1×"]);
});

test("paused and still, the page asks for no animation frame and no timer; play wakes it", async () => {
  await browser.evaluate('document.getElementById("play").click()');
  await browser.waitFor("varnok64k.paused", 5000);
  // A line said on pausing fades within three seconds; then nothing is left to draw.
  await new Promise((done) => setTimeout(done, 3500));
  const asked = await browser.evaluate(`new Promise((done) => {
    const count = { frames: 0, timers: 0 }, frame = requestAnimationFrame, timer = setTimeout;
    window.requestAnimationFrame = (f) => (++count.frames, frame(f));
    window.setTimeout = (f, ms) => (++count.timers, timer(f, ms));
    timer(() => {
      Object.assign(window, { requestAnimationFrame: frame, setTimeout: timer });
      done(count);
    }, 2000);
  })`);
  assert.deepEqual(asked, { frames: 0, timers: 0 });
  const paused = await browser.evaluate("varnok64k.frame");
  await browser.evaluate('document.getElementById("play").click()');
  await browser.waitFor(`varnok64k.frame > ${paused + 10}`, 5000);
});

test("with less motion asked for, the page starts paused on frame 0 with the flash notice and a play button", async () => {
  await browser.page("Emulation.setEmulatedMedia", { features: [{ name: "prefers-reduced-motion", value: "reduce" }] });
  await open(pagePath);
  await browser.waitFor("varnok64k.frame === 0", 30000);
  const still = await browser.evaluate(`[varnok64k.frame, varnok64k.paused, getComputedStyle(document.getElementById("flashes")).visibility,
                                          document.getElementById("again").hidden, document.getElementById("again").textContent]`);
  assert.deepEqual(still, [0, true, "visible", false, "Play"]);
  await browser.evaluate('document.getElementById("again").click()');
  await browser.waitFor("varnok64k.frame > 30 && !varnok64k.paused", 10000);
  await browser.page("Emulation.setEmulatedMedia", { features: [] });
});

test("the page is one file of at most 64 KiB", () => {
  assert.ok(readFileSync(pagePath).length <= 65536, `${readFileSync(pagePath).length} bytes`);
});

test("a page that cannot start says so in words", async () => {
  const damaged = join(work, "damaged.html");
  writeFileSync(damaged, readFileSync(pagePath, "utf8").replace(/(<script id=packed type=text\/plain>)[^<]{64}/, `$1${"A".repeat(64)}`));
  const noWasm = await browser.page("Page.addScriptToEvaluateOnNewDocument", { source: "delete window.WebAssembly;" });
  await open(pagePath);
  const notice = 'document.getElementById("message").className === "now" && document.getElementById("message").textContent';
  assert.match(await browser.waitFor(notice, 10000), /cannot play the show: it lacks WebAssembly/);
  await browser.page("Page.removeScriptToEvaluateOnNewDocument", noWasm);
  await open(damaged);
  assert.match(await browser.waitFor(notice, 10000), /could not start/);
});
