// SPDX-License-Identifier: GPL-3.0-or-later
// WebKitGTK's MiniBrowser, driven by webkit2gtk-driver's WebKitWebDriver over plain HTTP WebDriver,
// on a virtual X screen of its own (xvfb-run).
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createServer } from "node:net";
import { asJson, Driver } from "./driver.mjs";

export const miniBrowsers = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser"];

function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export class WebKit extends Driver {
  static async launch(driver) {
    const port = await freePort();
    // Its own process group, so that closing ends the X server and the browser with it.
    const child = spawn("xvfb-run", ["-a", "-s", "-screen 0 1600x1200x24", driver, `--port=${port}`],
                        { stdio: ["ignore", "ignore", "pipe"], detached: true });
    const browser = new WebKit(child, `http://127.0.0.1:${port}`);
    for (const until = Date.now() + 20000; ; await new Promise((r) => setTimeout(r, 100))) {
      try {
        if ((await (await fetch(`${browser.base}/status`)).json()).value.ready) break;
      } catch {}
      if (Date.now() > until || child.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${browser.stderr}`);
    }
    const binary = miniBrowsers.find((path) => existsSync(path));
    const { sessionId } = await browser.call("POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation"] } } },
    });
    browser.base += `/session/${sessionId}`;
    await browser.call("POST", "/timeouts", { script: 300000 });
    return browser;
  }

  constructor(child, base) {
    super(child);
    this.base = base;
    this.stderr = "";
    child.stderr.on("data", (d) => { this.stderr += d; });
  }

  async call(method, path, body) {
    const reply = await fetch(`${this.base}${path}`, { method, headers: { "Content-Type": "application/json" },
                                                       body: body && JSON.stringify(body) });
    const { value } = await reply.json();
    if (!reply.ok) throw new Error(`${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  async open(url) { await this.call("POST", "/url", { url }); }
  // The window's size less what the browser's own frame takes.
  async viewport(width, height) {
    await this.call("POST", "/window/rect", { width, height });
    const [w, h] = await this.evaluate("[innerWidth, innerHeight]");
    await this.call("POST", "/window/rect", { width: 2 * width - w, height: 2 * height - h });
  }

  async evaluate(expression) {
    const script = `const done = arguments[0]; ${asJson(expression)}.then((v) => done({ v }), (e) => done({ e: String(e) }));`;
    const { v, e } = await this.call("POST", "/execute/async", { script, args: [] });
    if (e !== undefined) throw new Error(`${expression}: ${e}`);
    return JSON.parse(v);
  }

  async close() {
    try {
      await this.call("DELETE", "");
    } catch {}
    if (this.child.exitCode === null) {
      const ended = new Promise((resolve) => this.child.once("exit", resolve));
      process.kill(-this.child.pid);
      await ended;
    }
  }
}
