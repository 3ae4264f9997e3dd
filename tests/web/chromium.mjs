// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's chromium, headless, driven over the DevTools protocol on a pipe (no package needed).
// A touch screen is DevTools' emulation of one: touch events, pointer: coarse, a mobile viewport.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Driver } from "./driver.mjs";

export class Chromium extends Driver {
  static async launch(executable, { touch = false } = {}) {
    const profile = mkdtempSync(join(tmpdir(), "varnok64k-chromium-"));
    // No background connections: this machine may have no network, and the test needs none.
    const args = ["--headless", "--remote-debugging-pipe", "--disable-gpu", "--no-first-run", "--disable-sync",
                  "--disable-background-networking", "--disable-component-update", "--disable-quic",
                  `--user-data-dir=${profile}`, "about:blank"];
    // Chromium refuses to start as root with its sandbox on; a user's run keeps it.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const child = spawn(executable, args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const browser = new Chromium(child, profile);
    const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
    browser.session = (await browser.send("Target.attachToTarget", { targetId, flatten: true })).sessionId;
    browser.on(({ method, params }) => {
      if (method === "Runtime.exceptionThrown") browser.errors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
      if (method === "Runtime.consoleAPICalled" && ["error", "assert", "warning"].includes(params.type))
        browser.errors.push(params.args.map((a) => a.value ?? a.description).join(" "));
      if (method === "Log.entryAdded" && params.entry.level === "error") browser.errors.push(params.entry.text);
    });
    for (const domain of ["Runtime", "Log", "Page"]) await browser.page(`${domain}.enable`);
    if (touch) await browser.page("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    browser.touch = touch;
    return browser;
  }

  constructor(child, profile) {
    super(child);
    this.profile = profile;
    this.listeners = [];
    this.stderr = "";
    child.stdio[2].on("data", (d) => { this.stderr += d; });
    let buffered = "";
    child.stdio[4].on("data", (data) => {
      buffered += data;
      for (let end; (end = buffered.indexOf("\0")) >= 0; buffered = buffered.slice(end + 1)) this.receive(JSON.parse(buffered.slice(0, end)));
    });
    child.on("exit", (code) => {
      for (const { reject } of this.pending.values()) reject(new Error(`chromium ended (${code}): ${this.stderr}`));
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id === undefined) {
      for (const listener of this.listeners) listener(message);
      return;
    }
    const call = this.pending.get(message.id);
    this.pending.delete(message.id);
    if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
    else call.resolve(message.result);
  }

  // A command to the browser, or with `page` to the page's session.
  send(method, params = {}, page = false) {
    const id = this.next++;
    const message = { id, method, params, ...(page ? { sessionId: this.session } : {}) };
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(`${JSON.stringify(message)}\0`);
    });
  }

  page(method, params = {}) { return this.send(method, params, true); }
  on(listener) { this.listeners.push(listener); }

  // The value of an expression in the page, awaited if it is a promise.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.page("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  async open(url) { await this.page("Page.navigate", { url }); }
  async viewport(width, height) {
    await this.page("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: this.touch });
  }

  // WebDriver's pointer actions as DevTools' touch points: a finger moves only while down.
  async finger(actions) {
    const types = { pointerDown: "touchStart", pointerMove: "touchMove", pointerUp: "touchEnd" };
    for (const { type, x = this.at?.x, y = this.at?.y } of actions) {
      this.at = { x, y };
      if (type === "pointerMove" && !this.down) continue;
      this.down = type !== "pointerUp";
      await this.page("Input.dispatchTouchEvent", { type: types[type], touchPoints: this.down ? [{ x, y }] : [] });
    }
  }

  // Browser.close lets chromium end its helper processes too, which may write to the profile
  // until they do; a kill only if it does not.
  async close() {
    if (this.child.exitCode === null) {
      const ended = new Promise((resolve) => this.child.once("exit", resolve));
      const killing = setTimeout(() => this.child.kill(), 10000);
      this.send("Browser.close").catch(() => {});
      await ended;
      clearTimeout(killing);
    }
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 10 });
  }
}
