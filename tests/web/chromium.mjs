// Headless Chromium driven over the DevTools protocol on its own pipe
// (--remote-debugging-pipe: requests out on fd 3, answers and events in on
// fd 4, each message JSON ended by a NUL byte). No port is opened, and the
// browser goes when its pipe closes.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// What keeps a headless Chromium off the network and its first-run screens:
// a closed network refuses the connections it would otherwise make.
const kQuietFlags = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-extensions', '--mute-audio', '--hide-scrollbars',
];

export class Chromium {
  static async Launch({ executable = '/usr/bin/chromium', width = 1000, height = 800 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'kb-chromium-'));
    const child = spawn(executable,
                        [...kQuietFlags, `--user-data-dir=${profile}`,
                         `--window-size=${width},${height}`, '--remote-debugging-pipe',
                         'about:blank'],
                        { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Chromium(child, profile);
    await browser.Send('Target.getTargets');  // answers once the browser is up
    return browser;
  }

  constructor(child, profile) {
    this.child_ = child;
    this.profile_ = profile;
    this.next_id_ = 1;
    this.pending_ = new Map();   // id -> {resolve, reject, method}
    this.listeners_ = new Set(); // (message) => void, for events
    this.stderr_ = '';
    this.exited_ = new Promise((resolve) => child.on('exit', (code, signal) => {
      for (const { reject, method } of this.pending_.values()) {
        reject(new Error(`chromium exited (${code ?? signal}) before answering ${method}\n${this.stderr_}`));
      }
      this.pending_.clear();
      resolve();
    }));
    child.stderr.on('data', (chunk) => { this.stderr_ = (this.stderr_ + chunk).slice(-4000); });
    let buffered = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
        this.Receive(JSON.parse(buffered.subarray(0, end).toString('utf8')));
        buffered = buffered.subarray(end + 1);
      }
    });
  }

  Receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending_.get(message.id);
      if (!waiting) return;
      this.pending_.delete(message.id);
      if (message.error) {
        waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      } else {
        waiting.resolve(message.result);
      }
      return;
    }
    for (const listener of this.listeners_) listener(message);
  }

  // A command to the browser, or to a page's session; resolves with its result.
  Send(method, params = {}, sessionId = undefined) {
    const id = this.next_id_++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending_.set(id, { resolve, reject, method });
      this.child_.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Resolves with the first event named method (of the session, if given)
  // for which accept is true.
  WaitForEvent(method, sessionId = undefined, accept = () => true) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method !== method) return;
        if (sessionId && message.sessionId !== sessionId) return;
        if (!accept(message.params)) return;
        this.listeners_.delete(listener);
        resolve(message.params);
      };
      this.listeners_.add(listener);
    });
  }

  // A new tab, attached: its session id.
  async NewPage() {
    const { targetId } = await this.Send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.Send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  async Close() {
    this.child_.stdio[3].end();
    const timer = setTimeout(() => this.child_.kill('SIGKILL'), 5000);
    await this.exited_;
    clearTimeout(timer);
    rmSync(this.profile_, { recursive: true, force: true });
  }
}

// One tab: commands go to its session.
export class Page {
  constructor(browser, sessionId) {
    this.browser_ = browser;
    this.session_ = sessionId;
  }

  Send(method, params = {}) { return this.browser_.Send(method, params, this.session_); }
  WaitForEvent(method, accept) { return this.browser_.WaitForEvent(method, this.session_, accept); }

  // Loads url and resolves once its load event fired.
  async Navigate(url) {
    await this.Send('Page.enable');
    const loaded = this.WaitForEvent('Page.loadEventFired');
    const { errorText } = await this.Send('Page.navigate', { url });
    if (errorText) throw new Error(`cannot load ${url}: ${errorText}`);
    await loaded;
  }

  // The value of an expression in the page, awaited if it is a promise.
  async Evaluate(expression) {
    const { result, exceptionDetails } = await this.Send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) {
      const why = exceptionDetails.exception?.description ?? exceptionDetails.text;
      throw new Error(`in the page: ${why}`);
    }
    return result.value;
  }
}
