// SPDX-License-Identifier: GPL-3.0-or-later
// The whole show in varnok64k.html in headless chromium, whose animation frames come at 60 Hz:
// every one of the show's one-frame white flashes reaches the canvas.
// Usage: node flashes.test.mjs PAGE
import assert from "node:assert/strict";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserOrSkip, engines } from "./browsers.mjs";
import { oneFrameFlashes, recordShown } from "./flashes.mjs";

const [pagePath] = process.argv.slice(2);
const chromium = browserOrSkip("chromium", pagePath);

test("every one-frame flash of the whole show reaches a 60 Hz page", async () => {
  const browser = await engines.chromium.launch(chromium);
  try {
    await browser.viewport(640, 480);
    await browser.open(pathToFileURL(pagePath).href);
    await browser.evaluate(recordShown);
    await browser.waitFor("varnok64k.status !== null", 200000);
    const shown = new Set(await browser.evaluate("[...shownFrames]"));
    const flashes = oneFrameFlashes();
    assert.equal(flashes.length, 45);
    assert.deepEqual(flashes.filter((frame) => !shown.has(frame)), [], "flashes not shown");
  } finally {
    await browser.close();
  }
});
