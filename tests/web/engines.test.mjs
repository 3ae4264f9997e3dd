// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k.html in one engine (chromium, firefox or webkit), opened from disk: the canvas holds the
// native picture of the frame the page says it shows, at a linked moment, after pause and a step,
// after a timeline seek, and after a fresh page's seek from a state its worker kept; served over HTTP it asks for nothing but itself; and the browser keeps
// its own keys.
// Usage: node --experimental-websocket engines.test.mjs ENGINE PAGE NATIVE_CAPTURE
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserOrSkip, engines } from "./browsers.mjs";
import { differingChannels, nativePng, shown } from "./pictures.mjs";
import { seekOnTimeline } from "./timeline.mjs";

const [engine, pagePath, capture] = process.argv.slice(2);
const executable = browserOrSkip(engine, pagePath);
const work = mkdtempSync(join(tmpdir(), `varnok64k-${engine}-test-`));
let browser;

before(async () => {
  browser = await engines[engine].launch(executable);
  // Both modes at whole and equal factors: graphics 3 times, text once.
  await browser.viewport(960, 720);
});
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

// The canvas holds the frame scaled nearest-neighbour by a whole factor: the native tool's picture.
async function assertNativePicture() {
  const { frame, url, width, height } = await shown(browser);
  const text = width / height > 1.7;  // text mode is 720x400, graphics 320x200
  const scale = height / (text ? 400 : 200);
  assert.ok(Number.isInteger(scale) && width === scale * (text ? 720 : 320), `frame ${frame}: canvas ${width}x${height}`);
  assert.equal(await differingChannels(browser, url, nativePng(capture, work, frame, scale)), 0, `frame ${frame}: channels unlike the native picture`);
}

test("a frame on the canvas is the native picture", async () => {
  await browser.open(pathToFileURL(pagePath).href);
  await browser.waitFor("varnok64k.frame >= 100", 30000);
  await assertNativePicture();
});

const press = (init) => browser.evaluate(`dispatchEvent(new KeyboardEvent("keydown", { ...${JSON.stringify(init)}, bubbles: true, cancelable: true }))`);

test("a link to a moment opens there, exactly", async () => {
  // A moment the grammar does not read is refused: the show waits at its start. A time may be
  // plain seconds, as in Media Fragments. The last link leaves the show in a graphics scene.
  const links = [["#scene=nada", 0], ["#frame=5200", 5200], ["#scene=respects", 5153], ["#t=83.5", 5851],
                 ["#t=1:23.5", 5851], ["#t=83.5s", 5851]];
  for (const [k, [hash, frame]] of links.entries()) {
    await browser.open(`${pathToFileURL(pagePath).href}?${k}${hash}`);  // a load of its own, not a move within the page
    await browser.waitFor("varnok64k.firstShown !== null", 30000);
    assert.equal(await browser.evaluate("varnok64k.firstShown"), frame, hash);
  }
});

test("paused and stepped, the canvas holds the native picture of the frame, and the address links to it", async () => {
  await press({ key: " ", ctrlKey: true });
  // Paused, the picture catches up with the newest frame the show had made, at the next refresh.
  await browser.waitFor("varnok64k.paused", 5000);
  const paused = await browser.evaluate(`new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done(varnok64k.frame))))`);
  await press({ key: "." });
  await browser.waitFor(`varnok64k.frame === ${paused + 1}`, 5000);
  await assertNativePicture();
  assert.equal(await browser.evaluate("location.hash"), `#frame=${paused + 1}`);
});

test("a seek on the timeline lands on its frame exactly", async () => {
  await seekOnTimeline(browser, 2700);
  await assertNativePicture();
});

test("a fresh page keeps every scene's state in the background, and a seek near the end lands exactly", async () => {
  await browser.open(`${pathToFileURL(pagePath).href}?cold`);
  // The scenes of the show's table: all but the start-up's two and the closing wait.
  await browser.waitFor("varnok64k.statesKept === varnok64k.scenes.length - 3", 30000);
  const ms = await seekOnTimeline(browser, 9400);
  console.log(`# ${engine}: a fresh page's seek to frame 9400 once its states are kept: ${ms.toFixed(0)} ms`);
  await assertNativePicture();
});

test("served over HTTP, the page asks for nothing beyond itself", async () => {
  const asked = [], page = readFileSync(pagePath);
  const server = createServer((request, response) => {
    asked.push(request.url);
    response.writeHead(request.url === "/varnok64k.html" ? 200 : 404, { "Content-Type": "text/html" });
    response.end(request.url === "/varnok64k.html" ? page : "");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    await browser.open(`http://127.0.0.1:${server.address().port}/varnok64k.html`);
    await browser.waitFor("varnok64k.frame >= 100", 30000);
  } finally {
    server.close();
  }
  assert.deepEqual(asked, ["/varnok64k.html"]);
});

test("the browser keeps its keys: none is prevented", async () => {
  const keys = [{ key: "F5" }, { key: "F12" }, { key: "Tab" }, { key: "Escape" }, { key: "F3" }, { key: "r", ctrlKey: true },
                { key: "f", ctrlKey: true }, { key: "s", ctrlKey: true }, { key: "k", ctrlKey: true },
                { key: "+", ctrlKey: true }, { key: "l", altKey: true }];
  const prevented = await browser.evaluate(`${JSON.stringify(keys)}.filter((k) =>
    !dispatchEvent(new KeyboardEvent("keydown", { ...k, bubbles: true, cancelable: true })))`);
  assert.deepEqual(prevented, []);
  assert.equal(await browser.evaluate("varnok64k.status"), null, "the show is on");
  assert.deepEqual(browser.errors, []);
});
