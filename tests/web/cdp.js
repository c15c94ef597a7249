// A small client of Chromium's DevTools protocol: starts a headless Chromium with a profile
// folder of its own, connects to its first page and sends commands, with every wait bounded.
'use strict';
const { spawn } = require('child_process');
const http = require('http');
const WebSocket = require('ws');

function getJson(port, path) {
  return new Promise((resolve, reject) => {
    const req = http.get({ host: '127.0.0.1', port, path, timeout: 5000 }, (res) => {
      let body = '';
      res.on('data', (c) => (body += c));
      res.on('end', () => {
        try {
          resolve(JSON.parse(body));
        } catch (e) {
          reject(e);
        }
      });
    });
    req.on('error', reject);
    req.on('timeout', () => req.destroy(new Error('DevTools did not answer')));
  });
}

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms} ms`)), ms);
    }),
  ]).finally(() => clearTimeout(timer));
}

class Browser {
  // Starts Chromium on `profileDir` (kept between launches: a restart of the browser keeps what
  // the page stored) with a phone-sized window.
  static async launch({ profileDir, width = 540, height = 960, executable = 'chromium' }) {
    const args = [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--mute-audio',
      '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profileDir}`,
      `--window-size=${width},${height}`, '--remote-debugging-port=0', 'about:blank',
    ];
    const proc = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    const port = await withTimeout(new Promise((resolve, reject) => {
      let text = '';
      proc.stderr.on('data', (c) => {
        text += c;
        const m = text.match(/DevTools listening on ws:\/\/[^:]+:(\d+)\//);
        if (m) resolve(Number(m[1]));
      });
      proc.on('exit', (code) => reject(new Error(`chromium exited (${code}): ${text.slice(-2000)}`)));
    }), 30000, 'chromium start');
    proc.stderr.resume();
    let pages = [];
    for (let i = 0; i < 50 && !pages.length; ++i) {
      pages = (await getJson(port, '/json/list')).filter((t) => t.type === 'page');
      if (!pages.length) await new Promise((r) => setTimeout(r, 100));
    }
    if (!pages.length) throw new Error('chromium shows no page');
    const b = new Browser(proc, port);
    await b.connect(pages[0].webSocketDebuggerUrl);
    return b;
  }

  constructor(proc, port) {
    this.proc = proc;
    this.port = port;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
  }

  connect(url) {
    this.ws = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
    this.ws.on('message', (data) => {
      const msg = JSON.parse(data.toString());
      if (msg.id && this.waiting.has(msg.id)) {
        const { resolve, reject } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} (${msg.error.code})`));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg.method, msg.params);
      }
    });
    return withTimeout(new Promise((resolve, reject) => {
      this.ws.on('open', resolve);
      this.ws.on('error', reject);
    }), 10000, 'DevTools connection');
  }

  on(listener) {
    this.listeners.push(listener);
  }

  send(method, params = {}, ms = 30000) {
    const id = this.nextId++;
    const p = new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
    this.ws.send(JSON.stringify({ id, method, params }));
    return withTimeout(p, ms, method);
  }

  // The value of a JavaScript expression in the page (awaited when it is a promise).
  async evaluate(expression, ms = 30000) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, ms);
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Waits until the expression is true, polling; fails after `ms`.
  async waitFor(expression, ms, what) {
    const until = Date.now() + ms;
    for (;;) {
      if (await this.evaluate(`!!(${expression})`)) return;
      if (Date.now() > until) throw new Error(`${what || expression}: not so after ${ms} ms`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async close() {
    try {
      await this.send('Browser.close', {}, 5000);
    } catch (e) {
      // already gone
    }
    if (this.ws) this.ws.terminate();
    await withTimeout(new Promise((resolve) => {
      if (this.proc.exitCode !== null || this.proc.signalCode !== null) resolve();
      else this.proc.on('exit', resolve);
    }), 10000, 'chromium exit').catch(() => this.proc.kill('SIGKILL'));
  }
}

module.exports = { Browser, withTimeout };
