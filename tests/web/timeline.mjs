// SPDX-License-Identifier: GPL-3.0-or-later
// A seek on the page's timeline as a viewer's drag and release make it.
// Resolves once the canvas shows the frame, with how long the viewer says the seek took. The
// frame is looked for at each animation frame in the page: a playing show stays on it for one
// refresh only.
export function seekOnTimeline(browser, frame, timeoutMs = 10000) {
  return browser.evaluate(`(async () => {
    const timeline = document.getElementById("timeline");
    timeline.value = ${frame};
    timeline.dispatchEvent(new Event("input"));
    timeline.dispatchEvent(new Event("change"));
    for (const until = performance.now() + ${timeoutMs}; varnok64k.frame !== ${frame};) {
      if (performance.now() > until) throw new Error("the timeline's seek to ${frame} did not land within ${timeoutMs} ms");
      await new Promise((done) => requestAnimationFrame(done));
    }
    return varnok64k.seekMs;
  })()`);
}
