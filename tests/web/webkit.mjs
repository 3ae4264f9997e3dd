// SPDX-License-Identifier: GPL-3.0-or-later
// WebKitGTK's MiniBrowser, driven by webkit2gtk-driver's WebKitWebDriver over plain HTTP WebDriver,
// on a virtual X screen of its own (xvfb-run). WebKitGTK takes its touch screen from the system's
// devices, which the virtual screen has none of: the page sees a mouse (pointer: fine), and the
// driver moves that mouse for a touch pointer's actions.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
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
    // A settings folder of its own, where GTK's style lets the toolbar's buttons and address shrink:
    // the window, and with it the page, can then be as narrow as a phone (else 447 px at least).
    const config = mkdtempSync(join(tmpdir(), "varnok64k-webkit-"));
    mkdirSync(join(config, "gtk-3.0"));
    writeFileSync(join(config, "gtk-3.0", "gtk.css"), "entry, button { min-width: 0; padding: 0; }\n");
    // Its own process group, so that closing ends the X server and the browser with it.
    const child = spawn("xvfb-run", ["-a", "-s", "-screen 0 1600x1200x24", driver, `--port=${port}`],
                        { stdio: ["ignore", "ignore", "pipe"], detached: true, env: { ...process.env, XDG_CONFIG_HOME: config } });
    const browser = new WebKit(child, `http://127.0.0.1:${port}`, config);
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

  constructor(child, base, config) {
    super(child);
    this.base = base;
    this.config = config;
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

  async finger(actions) {
    await this.call("POST", "/actions", { actions: [{ type: "pointer", id: "finger", parameters: { pointerType: "touch" }, actions }] });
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
    rmSync(this.config, { recursive: true, force: true, maxRetries: 10 });
  }
}
