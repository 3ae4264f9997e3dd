// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's firefox-esr, headless, driven over WebDriver BiDi on its remote debugging port (node's
// own WebSocket client: run node with --experimental-websocket). A touch screen is its testing
// prefs: touch events, five touch points, a coarse pointer without hover.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { asJson, Driver } from "./driver.mjs";

// No connection leaves the machine: every proxied request goes to a closed local port, and the
// services that would call home are off.
const prefs = {
  "network.proxy.type": 1, "network.proxy.http": "127.0.0.1", "network.proxy.http_port": 9,
  "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": 9, "app.normandy.enabled": false,
  "messaging-system.rsexperimentloader.enabled": false, "services.settings.server": "data:,",
  "browser.safebrowsing.malware.enabled": false, "browser.safebrowsing.phishing.enabled": false,
  "datareporting.policy.dataSubmissionEnabled": false, "toolkit.telemetry.enabled": false,
};
const touchPrefs = { "dom.w3c_touch_events.enabled": 1, "dom.maxtouchpoints.testing.value": 5, "ui.primaryPointerCapabilities": 1,
                     "ui.allPointerCapabilities": 1 };

export class Firefox extends Driver {
  static async launch(executable, { touch = false } = {}) {
    const profile = mkdtempSync(join(tmpdir(), "varnok64k-firefox-"));
    writeFileSync(join(profile, "user.js"),
                  Object.entries({ ...prefs, ...(touch ? touchPrefs : {}) }).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(""));
    const child = spawn(executable, ["--headless", "--no-remote", "--profile", profile, "--remote-debugging-port=0", "about:blank"],
                        { stdio: ["ignore", "ignore", "pipe"] });
    const browser = new Firefox(child, profile);
    const url = await new Promise((resolve, reject) => {
      let said = "";
      child.stderr.on("data", (d) => {
        said += d;
        const found = said.match(/WebDriver BiDi listening on (ws:\/\/\S+)/);
        if (found) resolve(found[1]);
      });
      child.on("exit", (code) => reject(new Error(`firefox ended (${code}): ${said}`)));
    });
    await browser.connect(`${url}/session`);
    await browser.send("session.new", { capabilities: {} });
    browser.context = (await browser.send("browsingContext.getTree", {})).contexts[0].context;
    await browser.send("session.subscribe", { events: ["log.entryAdded"] });
    browser.touch = touch;
    return browser;
  }

  constructor(child, profile) {
    super(child);
    this.profile = profile;
  }

  connect(url) {
    this.socket = new WebSocket(url);
    this.socket.onmessage = ({ data }) => {
      const message = JSON.parse(data);
      if (message.type === "event") {
        if (message.method === "log.entryAdded" && message.params.level === "error") this.errors.push(message.params.text);
        return;
      }
      const call = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.type === "error") call.reject(new Error(`${call.method}: ${message.error}: ${message.message}`));
      else call.resolve(message.result);
    };
    return new Promise((resolve, reject) => {
      this.socket.onopen = resolve;
      this.socket.onerror = () => reject(new Error(`no WebDriver BiDi at ${url}`));
    });
  }

  send(method, params) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }

  async open(url) { await this.send("browsingContext.navigate", { context: this.context, url, wait: "complete" }); }
  async viewport(width, height) { await this.send("browsingContext.setViewport", { context: this.context, viewport: { width, height } }); }

  async finger(actions) {
    await this.send("input.performActions", { context: this.context, actions: [{ type: "pointer", id: "finger", parameters: { pointerType: "touch" }, actions }] });
  }

  async evaluate(expression) {
    const reply = await this.send("script.evaluate", { expression: asJson(expression), target: { context: this.context }, awaitPromise: true });
    if (reply.type === "exception") throw new Error(`${expression}: ${reply.exceptionDetails.text}`);
    return JSON.parse(reply.result.value);
  }

  async close() {
    if (this.child.exitCode === null) {
      const ended = new Promise((resolve) => this.child.once("exit", resolve));
      this.child.kill();
      await ended;
    }
    this.socket?.close();
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 10 });
  }
}
