// SPDX-License-Identifier: GPL-3.0-or-later
// Lighthouse (pinned in this folder's lock file) on varnok64k.html served over local HTTP, in
// chromium: the Performance score and its metrics, mobile (simulated 4x slower CPU) and desktop.
// Lighthouse turns the DevTools Debugger on for every page it loads (async stacks), and under it
// chromium compiles WebAssembly for debugging: its blocking time is the show's frames made slow.
// Usage: node lighthouse.mjs PAGE
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";

const page = readFileSync(process.argv[2]);
const server = createServer((request, response) => {
  const found = request.url.split("?")[0] === "/varnok64k.html";
  response.writeHead(found ? 200 : 404, { "Content-Type": "text/html" });
  response.end(found ? page : "");
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const url = `http://127.0.0.1:${server.address().port}/varnok64k.html`;
const flags = ["--headless=new", "--disable-gpu", ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])];
console.log("| Lighthouse 12.2.3 | Performance | TBT | FCP | LCP | CLS | SI | TTI |\n|---|---|---|---|---|---|---|---|");
for (const formFactor of ["mobile", "desktop"]) {
  const chrome = await chromeLauncher.launch({ chromePath: process.env.CHROMIUM || "/usr/bin/chromium", chromeFlags: flags });
  try {
    const config = formFactor === "desktop" ? (await import("lighthouse/core/config/desktop-config.js")).default : undefined;
    const { lhr } = await lighthouse(url, { port: chrome.port, onlyCategories: ["performance"], logLevel: "error" }, config);
    const ms = (id) => `${lhr.audits[id].numericValue.toFixed(0)} ms`;
    console.log(`| ${formFactor} | ${Math.round(lhr.categories.performance.score * 100)} | ${ms("total-blocking-time")} | ` +
                `${ms("first-contentful-paint")} | ${ms("largest-contentful-paint")} | ` +
                `${lhr.audits["cumulative-layout-shift"].numericValue.toFixed(3)} | ${ms("speed-index")} | ${ms("interactive")} |`);
  } finally {
    await chrome.kill();
  }
}
server.close();
