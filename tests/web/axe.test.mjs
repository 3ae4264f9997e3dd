// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k.html in headless chromium, checked by axe-core (pinned in tests/web/audit) with all its
// rules, experimental ones too: while it plays, paused with the bar, a notice and the keys shown,
// and on its closing console. Skipped where the audit's packages are not installed.
// Usage: node axe.test.mjs PAGE
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserOrSkip, engines } from "./browsers.mjs";

const [pagePath] = process.argv.slice(2);
const executable = browserOrSkip("chromium", pagePath);
const axePath = new URL("audit/node_modules/axe-core/axe.min.js", import.meta.url);
if (!existsSync(axePath)) {
  console.log("skipped: axe-core is not installed; scripts/install-deps --test installs it (npm ci in tests/web/audit)");
  process.exit(77);
}
let browser;

before(async () => {
  browser = await engines.chromium.launch(executable);
  await browser.viewport(1280, 720);
});
after(() => browser?.close());

const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice", "experimental"];
// Once the bar's and the notices' fades are over: axe reads colours as they stand.
async function violations() {
  await new Promise((done) => setTimeout(done, 1500));
  if (!(await browser.evaluate("typeof axe"))?.startsWith("object")) await browser.evaluate(readFileSync(axePath, "utf8"));
  return browser.evaluate(`axe.run(document, { runOnly: { type: "tag", values: ${JSON.stringify(tags)} } })
    .then((r) => r.violations.map((v) => \`\${v.id}: \${v.nodes.map((n) => n.target.join(" ")).join(", ")}\`))`);
}

test("playing, the page has no violation", async () => {
  await browser.open(pathToFileURL(pagePath).href);
  await browser.waitFor("varnok64k.frame >= 100", 30000);
  assert.deepEqual(await violations(), []);
});

test("paused with the bar, a notice and the keys shown, none", async () => {
  await browser.open(`${pathToFileURL(pagePath).href}?paused#frame=12x`);
  await browser.waitFor('varnok64k.paused && !document.getElementById("notice").hidden', 30000);
  await browser.evaluate('document.getElementById("help-button").click()');
  await browser.waitFor('!document.getElementById("help").hidden', 5000);
  assert.deepEqual(await violations(), []);
});

test("on the closing console, none", async () => {
  await browser.open(`${pathToFileURL(pagePath).href}?end#frame=9400`);
  await browser.waitFor('varnok64k.status !== null && !document.getElementById("again").hidden', 30000);
  assert.deepEqual(await violations(), []);
});
