// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k.html in one engine (chromium, firefox or webkit), opened from disk: the canvas holds the
// native picture of the frame the page says it shows, and the browser keeps its own keys.
// Usage: node --experimental-websocket engines.test.mjs ENGINE PAGE NATIVE_CAPTURE
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { engines } from "./browsers.mjs";
import { differingChannels, nativePng, shown } from "./pictures.mjs";

const [engine, pagePath, capture] = process.argv.slice(2);
const executable = engines[engine].find();
for (const [missing, what] of [[!existsSync(pagePath), `${pagePath} is not built (the web build needs emscripten)`],
                               [!executable, `${engines[engine].package} is not installed`]]) {
  if (missing) {
    console.log(`skipped: ${what}; scripts/install-deps --test installs it`);
    process.exit(77);
  }
}
const work = mkdtempSync(join(tmpdir(), `varnok64k-${engine}-test-`));
let browser;

before(async () => {
  browser = await engines[engine].launch(executable);
  await browser.viewport(800, 600);
});
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

// The canvas holds the frame scaled nearest-neighbour by a whole factor: the native tool's picture.
async function assertNativePicture() {
  const { frame, url, width, height } = await shown(browser);
  const scale = height / (width / height > 1.7 ? 400 : 200);  // text mode is 720x400, graphics 320x200
  assert.ok(Number.isInteger(scale), `frame ${frame}: canvas ${width}x${height}`);
  assert.equal(await differingChannels(browser, url, nativePng(capture, work, frame, scale)), 0, `frame ${frame}: channels unlike the native picture`);
}

test("a frame on the canvas is the native picture", async () => {
  await browser.open(pathToFileURL(pagePath).href);
  await browser.waitFor("varnok64k.frame >= 100", 30000);
  await assertNativePicture();
});

test("the browser keeps its keys: none is prevented", async () => {
  const keys = [{ key: "F5" }, { key: "F12" }, { key: "Tab" }, { key: "Escape" }, { key: "F11" }, { key: "r", ctrlKey: true },
                { key: "+", ctrlKey: true }, { key: "l", altKey: true }];
  const prevented = await browser.evaluate(`${JSON.stringify(keys)}.filter((k) =>
    !dispatchEvent(new KeyboardEvent("keydown", { ...k, bubbles: true, cancelable: true })))`);
  assert.deepEqual(prevented, []);
  assert.equal(await browser.evaluate("varnok64k.status"), null, "the show goes on");
  assert.deepEqual(browser.errors, []);
});
