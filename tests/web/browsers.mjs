// SPDX-License-Identifier: GPL-3.0-or-later
// The engines the page is tested in, each found among the installed programs or skipped.
import { existsSync } from "node:fs";
import { delimiter, join } from "node:path";
import { Chromium } from "./chromium.mjs";
import { Firefox } from "./firefox.mjs";
import { miniBrowsers, WebKit } from "./webkit.mjs";

const onPath = (name) => (process.env.PATH ?? "").split(delimiter).map((dir) => join(dir, name)).find((path) => existsSync(path));

// The engine's program, or the test skips (status 77) where it or the page is missing.
export function browserOrSkip(engine, pagePath) {
  const executable = engines[engine].find();
  for (const [missing, what] of [[!existsSync(pagePath), `${pagePath} is not built (the web build needs emscripten)`],
                                 [!executable, `${engines[engine].package} is not installed`]]) {
    if (missing) {
      console.log(`skipped: ${what}; scripts/install-deps --test installs it`);
      process.exit(77);
    }
  }
  return executable;
}

export const engines = {
  chromium: { find: () => process.env.CHROMIUM || onPath("chromium"), launch: (path, options) => Chromium.launch(path, options), package: "chromium" },
  firefox: { find: () => onPath("firefox-esr"), launch: (path, options) => Firefox.launch(path, options), package: "firefox-esr" },
  webkit: {
    find: () => (miniBrowsers.some((path) => existsSync(path)) && onPath("xvfb-run") ? onPath("WebKitWebDriver") : undefined),
    launch: (path) => WebKit.launch(path),  // no touch screen to emulate
    package: "webkit2gtk-driver",
  },
};
