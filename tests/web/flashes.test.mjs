// SPDX-License-Identifier: GPL-3.0-or-later
// The whole show in varnok64k.html in headless chromium, whose animation frames come at 60 Hz:
// every one of the show's one-frame white flashes reaches the canvas.
// Usage: node flashes.test.mjs PAGE NATIVE_CAPTURE
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserOrSkip, engines } from "./browsers.mjs";
import { oneFrameFlashes, recordShown } from "./flashes.mjs";
import { nativePng } from "./pictures.mjs";

const [pagePath, capture] = process.argv.slice(2);
const chromium = browserOrSkip("chromium", pagePath);

test("every one-frame flash of the whole show reaches a 60 Hz page", async () => {
  const work = mkdtempSync(join(tmpdir(), "varnok64k-flashes-test-"));
  const browser = await engines.chromium.launch(chromium);
  try {
    await browser.viewport(640, 480);
    await browser.open(pathToFileURL(pagePath).href);
    // The page's script runs once it is unpacked, long before the first flash.
    await browser.waitFor("varnok64k.frame >= 0", 30000);
    await browser.evaluate(recordShown);
    await browser.waitFor("varnok64k.status !== null", 200000);
    const shown = new Set(await browser.evaluate("[...shownFrames]"));
    const flashes = oneFrameFlashes();
    assert.equal(flashes.length, 45);
    // A flash whose picture is its neighbour's (its palette differs only in colours the screen
    // does not use: frame 9261 is as white as 9260) is seen in that neighbour, and the pacing may
    // leave either of the two out.
    const picture = (frame) => nativePng(capture, work, frame, 1);
    const unseen = flashes.filter((f) => !shown.has(f) && ![f - 1, f + 1].some((n) => shown.has(n) && picture(n) === picture(f)));
    assert.deepEqual(unseen, [], "flashes not shown");
  } finally {
    await browser.close();
    rmSync(work, { recursive: true, force: true });
  }
});
