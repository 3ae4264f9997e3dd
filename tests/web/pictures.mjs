// SPDX-License-Identifier: GPL-3.0-or-later
// The native capture tool's pictures, and pictures compared channel by channel in the page.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";

// The capture tool's PNG of one frame as a data URL, scaled nearest-neighbour (extra: more of its options).
export function nativePng(capture, work, frame, scale, extra = []) {
  const dir = join(work, `native-${frame}-${scale}${extra.join("")}`);
  execFileSync(capture, ["--png", dir, "--frames", String(frame), "--until-frame", String(frame), "--scale", String(scale), ...extra]);
  return `data:image/png;base64,${readFileSync(join(dir, `${String(frame).padStart(6, "0")}.png`)).toString("base64")}`;
}

// The channels in which two pictures differ, counted in the page (its decoder reads the PNG);
// null when their sizes differ.
export function differingChannels(browser, pageUrl, nativeUrl) {
  return browser.evaluate(`(async () => {
    const pixels = async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const c = document.createElement("canvas");
      c.width = image.width;
      c.height = image.height;
      const context = c.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, c.width, c.height);
    };
    const [a, b] = [await pixels(${JSON.stringify(pageUrl)}), await pixels(${JSON.stringify(nativeUrl)})];
    if (a.width !== b.width || a.height !== b.height) return null;
    let differing = 0;
    for (let i = 0; i < a.data.length; ++i) if (i % 4 !== 3 && a.data[i] !== b.data[i]) ++differing;
    return differing;
  })()`);
}

// The frame the page shows and its canvas, read in one task so that no animation frame falls between.
export function shown(browser) {
  return browser.evaluate(`(() => {
    const canvas = document.querySelector("canvas"), box = canvas.getBoundingClientRect();
    return { frame: varnok64k.frame, url: canvas.toDataURL(), width: canvas.width, height: canvas.height, box: [box.left, box.top, box.width, box.height] };
  })()`);
}
