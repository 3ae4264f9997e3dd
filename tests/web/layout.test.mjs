// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k.html laid out in one engine (chromium, firefox or webkit), opened from disk: from a
// 320 px phone to a 4K screen the line, the notices, the keys and the bar never overlap and every
// control is at least 44 px in both sides; on a phone's touch screen the same holds, the scenes'
// list is within reach and a finger dragging the timeline sees the scene under it; and the
// picture's box stays as laid out from the load to the first frame and after.
// Touch is each engine's own: chromium's DevTools emulation and firefox's touch prefs give touch
// events and pointer: coarse; WebKitGTK has no touch screen without a device, so its driver
// drags with the mouse there (see webkit.mjs).
// Usage: node --experimental-websocket layout.test.mjs ENGINE PAGE
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserOrSkip, engines } from "./browsers.mjs";

const [engine, pagePath] = process.argv.slice(2);
const executable = browserOrSkip(engine, pagePath);
const work = mkdtempSync(join(tmpdir(), `varnok64k-layout-${engine}-`));
let browser;

before(async () => {
  browser = await engines[engine].launch(executable);
});
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

// Phones upright and on their side, a tablet, a laptop, a 4K screen.
const sizes = [[320, 480, "phone"], [480, 320, "phone"], [390, 844, "phone"], [844, 390, "phone"], [1024, 768], [1280, 720], [3840, 2160]];
const notice = 'document.getElementById("notice")';
// The boxes of the line, the notices, the help and the bar, each with every control's size.
const layout = `(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const shown = ["line", "flashes", "notice", "help", "bar"].map((id) => [id, document.getElementById(id)]).filter(([, e]) => e.getClientRects().length);
  const controls = [...document.querySelectorAll("#bar button, #bar select, #timeline, #flashes button")].map((e) => [e.id || e.className, ...box(e)]);
  return { boxes: shown.map(([id, e]) => [id, ...box(e)]), controls };
})()`;

// A refused link leaves everything on screen at once: the paused line, the flash notice, the
// refusal and the bar; the help button adds the keys.
async function assertLaidOut(browser, width, height) {
  const size = `${width}x${height}`;
  await browser.viewport(width, height);
  await browser.open(`${pathToFileURL(pagePath).href}?${size}#nothing`);
  await browser.waitFor(`!${notice}.hidden && location.hash === "#frame=0"`, 30000);
  assert.deepEqual(await browser.evaluate("[innerWidth, innerHeight]"), [width, height], "the viewport");
  await browser.evaluate('document.getElementById("help-button").click()');
  const { boxes, controls } = await browser.waitFor(`!document.getElementById("help").hidden && ${layout}`, 5000);
  assert.deepEqual(boxes.map(([id]) => id), ["line", "flashes", "notice", "help", "bar"], size);
  for (const [k, [a, ...p]] of boxes.entries())
    for (const [b, ...q] of boxes.slice(k + 1))
      assert.ok(p[2] <= q[0] || q[2] <= p[0] || p[3] <= q[1] || q[3] <= p[1], `${size}: ${a} ${p} overlaps ${b} ${q}`);
  for (const [id, left, top, right, bottom] of controls)
    assert.ok(right - left >= 44 && bottom - top >= 44, `${size}: ${id} is ${right - left}x${bottom - top}`);
}

test("from a 320 px phone to a 4K screen, the line, the notices, the help and the bar never overlap, and controls are 44 px", async () => {
  for (const [width, height] of sizes) await assertLaidOut(browser, width, height);
});

test("on a phone's touch screen the same holds, the scenes' list is in reach, and a finger on the timeline sees its scene", async () => {
  const phone = await engines[engine].launch(executable, { touch: true });
  try {
    for (const [width, height] of sizes.filter(([, , kind]) => kind === "phone")) {
      const size = `${width}x${height}`;
      await assertLaidOut(phone, width, height);
      assert.equal(await phone.evaluate('matchMedia("(pointer: coarse)").matches'), phone.touch, `${size}: pointer: coarse`);
      // Nothing stands over the list's middle, and all of it is on screen.
      const reach = `(() => {
        const list = document.getElementById("scenes"), r = list.getBoundingClientRect();
        return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === list &&
               r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
      })()`;
      assert.equal(await phone.evaluate(reach), true, `${size}: the scenes' list`);
      // A finger down at a fifth of the timeline, then to the middle of Respects (frames 5153 to
      // 6571 of 9430), held there: the tip above the finger names that scene, all of it on screen.
      const [left, top, trackWidth, trackHeight] = await phone.evaluate(`(() => {
        const r = document.getElementById("timeline").getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      })()`);
      const y = Math.round(top + trackHeight / 2), at = (share) => Math.round(left + share * trackWidth);
      await phone.evaluate('document.getElementById("timeline").addEventListener("pointerdown", (e) => (window.pressedBy = e.pointerType), { once: true })');
      await phone.finger([{ type: "pointerMove", x: at(0.2), y }, { type: "pointerDown", button: 0 },
                          ...[0.3, 0.4, 0.5, 0.6, 0.62, 0.62].map((share) => ({ type: "pointerMove", x: at(share), y, duration: 20 }))]);
      const tip = await phone.waitFor(`(() => {
        const tip = document.getElementById("tip"), r = tip.getBoundingClientRect();
        return !tip.hidden && tip.textContent.startsWith("Respects ") && [r.left >= 0 && r.right <= innerWidth, r.bottom <= ${top}, pressedBy];
      })()`, 5000);
      assert.deepEqual(tip, [true, true, phone.touch ? "touch" : "mouse"], `${size}: [the tip on screen, above the finger, pressed by]`);
      await phone.finger([{ type: "pointerUp", button: 0 }]);
      await phone.waitFor('document.getElementById("tip").hidden && varnok64k.frame >= 5153 && varnok64k.frame < 6572', 10000);
    }
    assert.deepEqual(phone.errors, []);
  } finally {
    await phone.close();
  }
});

test("the picture's box is laid out before the first frame, and stays: no layout shift", async () => {
  // A copy of the page with a recorder ahead of it: the canvas's box when the document is read and
  // at every animation frame up to the third after the first frame, and the layout shifts where
  // the engine measures them (chromium).
  const recorder = `<script>(() => {
    const boxes = [], shifts = PerformanceObserver.supportedEntryTypes.includes("layout-shift") ? [] : null;
    shifts && new PerformanceObserver((list) => shifts.push(...list.getEntries().map((e) => e.value))).observe({ type: "layout-shift", buffered: true });
    const look = () => {
      const r = document.getElementById("screen").getBoundingClientRect(), box = [r.left, r.top, r.width, r.height];
      if (String(box) !== String(boxes.at(-1))) boxes.push(box);
    };
    let afterFirst = 0;
    addEventListener("DOMContentLoaded", () => {
      look();
      requestAnimationFrame(function frame() {
        look();
        if ((window.varnok64k?.firstFrameMs ?? null) === null || ++afterFirst < 3) requestAnimationFrame(frame);
        else window.laidOut = { boxes, shifts };
      });
    });
  })()</script>`;
  const recorded = join(work, "recorded.html");
  writeFileSync(recorded, readFileSync(pagePath, "utf8").replace("<meta charset=utf-8>", (meta) => meta + recorder));
  await browser.viewport(1280, 720);
  await browser.open(pathToFileURL(recorded).href);
  const { boxes, shifts } = await browser.waitFor("window.laidOut", 30000);
  assert.deepEqual(boxes, [[160, 0, 960, 720]]);
  assert.ok(shifts === null || shifts.every((shift) => shift === 0), `layout shifts ${shifts}`);
  assert.deepEqual(browser.errors, []);
});
