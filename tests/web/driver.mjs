// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's tests ask of a browser, whichever engine it is: open(url), viewport(width,
// height) of the page, evaluate(expression) to its value (awaited if a promise), finger(actions)
// (WebDriver's pointer actions of a touch pointer), close(); `errors`, what the page logged as
// errors where the engine tells; and `touch`, whether the page sees a touch screen (launched with
// { touch: true } where the engine can emulate one).
export class Driver {
  errors = [];
  touch = false;
  pending = new Map();  // of the protocol's calls under way, by id
  next = 1;

  constructor(child) {
    this.child = child;
  }

  // Polls the expression until it is true-ish; its value, or an error after timeoutMs. While a
  // page loads, the expression may not make sense yet: an error counts as false until then.
  async waitFor(expression, timeoutMs) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      let value, error;
      try {
        value = await this.evaluate(expression);
      } catch (e) {
        error = e;
      }
      if (value) return value;
      if (Date.now() > until) throw new Error(`not true within ${timeoutMs} ms: ${expression}${error ? ` (${error.message})` : ""}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }
}

// The expression evaluated as a script of the page's, its value as JSON: the engines differ in
// how they hand values back, never in JSON.
export function asJson(expression) {
  return `Promise.resolve().then(() => (0, eval)(${JSON.stringify(expression)})).then((v) => JSON.stringify(v ?? null))`;
}
