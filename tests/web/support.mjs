// What the page's tests share: the site served from build-web/site, a
// headless Chromium driven by puppeteer-core, and what a person at the page
// sees and hears: the terminal's rows, the status line, the tones.
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

export const site = process.env.SUITE_SITE;
export const traceDir = process.env.SUITE_TRACE;
const puppeteer = createRequire(path.join(process.env.SUITE_NPM, 'package.json'))('puppeteer-core');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
};

// The site on a free port of this machine, as `python3 -m http.server` serves it.
export async function serve() {
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.join(site, decodeURIComponent(url.pathname));
    if (!file.startsWith(site)) file = site;
    try {
      if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// The site served and a browser for the tests of one file: started before
// its first test, closed after its last; `server` and `chromium` are set
// once the first test runs.
export function forTheseTests() {
  const served = {};
  before(async () => {
    served.server = await serve();
    served.chromium = await browser();
  });
  after(async () => {
    await served.chromium?.close();
    served.server?.close();
  });
  return served;
}

// Records every tone and wave sound the page starts, for the tests to hear.
function listen() {
  window.sounds = { tones: [], waves: [] };
  const oscillator = OscillatorNode.prototype;
  const { start: startTone, stop: stopTone } = oscillator;
  oscillator.start = function (when = 0) {
    this.heard = { hz: this.frequency.value, start: when, stop: null, at: performance.now() };
    window.sounds.tones.push(this.heard);
    return startTone.apply(this, arguments);
  };
  oscillator.stop = function (when = 0) {
    this.heard.stop = when;
    return stopTone.apply(this, arguments);
  };
  const source = AudioBufferSourceNode.prototype;
  const { start: startWave, stop: stopWave } = source;
  source.start = function () {
    this.heard = { seconds: this.buffer.duration, stopped: false, at: performance.now() };
    window.sounds.waves.push(this.heard);
    return startWave.apply(this, arguments);
  };
  source.stop = function () {
    if (this.heard) this.heard.stopped = true;
    return stopWave.apply(this, arguments);
  };
}

// Chromium as the tests drive it: sound allowed from the start unless
// `autoplay` is false, when it waits for a click or a key as for a person.
export async function browser({ autoplay = true } = {}) {
  const args = ['--no-sandbox', '--mute-audio'];
  if (autoplay) args.push('--autoplay-policy=no-user-gesture-required');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
}

// A page in a browser profile of its own, and so with storage and settings
// of its own.
export async function fresh(chromium, server, address = '', viewport = { width: 1280, height: 800 }) {
  const context = await chromium.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', error => page.errors.push(error.message));
  await page.setViewport(viewport);
  await page.goto(server.url + address);
  return page;
}

// A fresh page at `address` (relative to the site), listening to its sounds;
// `prepare(page)` runs before it is opened, which is done at `waitUntil`.
export async function open(chromium, server, address = '', prepare = async () => {}, waitUntil = 'load') {
  const page = await chromium.newPage();
  page.errors = [];
  page.on('pageerror', error => page.errors.push(error.message));
  await page.evaluateOnNewDocument(listen);
  await prepare(page);
  await page.goto(server.url + address, { waitUntil });
  return page;
}

// The terminal's rows as a person sees them, blanks at the end cut off.
export function screen(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('#terminal .xterm-rows > div')].map(row =>
      row.textContent.replace(/\u00a0/g, ' ').trimEnd()));
}

// Waits until some row of the screen holds `text`; the last screen is in
// the failure when it never does.
export async function waitForText(page, text, timeout = 30000) {
  try {
    await page.waitForFunction(
      wanted => [...document.querySelectorAll('#terminal .xterm-rows > div')].some(row =>
        row.textContent.replace(/\u00a0/g, ' ').includes(wanted)),
      { timeout, polling: 50 }, text);
  } catch {
    throw new Error(`"${text}" never appeared; the screen:\n${(await screen(page)).join('\n')}`);
  }
}

export async function waitForStatus(page, timeout = 30000) {
  await page.waitForSelector('#status:not([hidden])', { timeout });
  return page.$eval('#status', element => element.textContent);
}

// Uploads `files` ({ name: text }) through the page's file chooser, as a
// person picks them on the computer.
export async function upload(page, files) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 30000 });
  const folder = mkdtempSync(path.join(os.tmpdir(), 'upload-'));
  const paths = Object.entries(files).map(([name, text]) => {
    writeFileSync(path.join(folder, name), text);
    return path.join(folder, name);
  });
  await (await page.$('#upload')).uploadFile(...paths);
}

// Typing into the terminal, as a person types: Enter is "\n".
export async function type(page, text) {
  for (const part of text.split(/(\n)/)) {
    if (part === '\n') await page.keyboard.press('Enter');
    else if (part) await page.keyboard.type(part);
  }
}

// A key pressed with Ctrl held, as `KeyC` for Ctrl-C.
export async function ctrl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// Runs a recording build (build-web/trace/NAME.js) with the input piped in.
export function record(name, input) {
  const run = spawnSync(process.execPath, [path.join(traceDir, `${name}.js`)],
    { input, encoding: 'utf8', timeout: 30000 });
  return { output: run.stdout, status: run.status };
}

// What a terminal of `columns` × `rows` shows after `text`: line feeds that
// return the carriage (as the page's terminal takes them), tabs to every
// eighth column, lines that wrap at the edge and scroll at the bottom. The
// rows come with their blanks at the end cut off.
export function terminalScreen(text, columns = 80, rows = 25) {
  let screen = [], row = 0, col = 0, wrapPending = false;
  const blank = () => Array(columns).fill(' ');
  const clear = () => {
    screen = Array.from({ length: rows }, blank);
    row = col = 0;
    wrapPending = false;
  };
  const newLine = () => {
    col = 0;
    wrapPending = false;
    if (row < rows - 1) ++row;
    else screen = [...screen.slice(1), blank()];
  };
  clear();
  for (const ch of text) {
    if (ch === '\f') clear();
    else if (ch === '\n') newLine();
    else if (ch === '\r') [col, wrapPending] = [0, false];
    else if (ch === '\b') [col, wrapPending] = [Math.max(0, col - 1), false];
    else if (ch === '\t') col = Math.min(columns - 1, (Math.floor(col / 8) + 1) * 8);
    else {
      if (wrapPending) newLine();
      screen[row][col] = ch;
      if (col === columns - 1) wrapPending = true;
      else ++col;
    }
  }
  return screen.map(cells => cells.join('').trimEnd());
}

// A recording's text as the page's terminal shows it: each clear a fresh
// screen, each pause its press-any-key line, every other marker nothing.
export function shownText(recording) {
  return recording
    .replace(/\u27e6cls\u27e7/g, '\f')
    .replace(/\u27e6pause\u27e7/g, 'Press any key to continue . . . ')
    .replace(/\u27e6[^\u27e7]*\u27e7/g, '');
}

// The page's list of programs: [{ name, description, href }].
export function listed(page) {
  return page.$$eval('#programs li', items => items.map(item => ({
    name: item.dataset.program,
    description: item.querySelector('.description').textContent,
    href: item.querySelector('a').getAttribute('href'),
    shown: item.checkVisibility(),
  })));
}

// What axe-core (from npm, with the page's other packages) finds wrong with
// the page as it stands: [{ id, help, nodes: [selector…] }].
export async function accessibilityViolations(page) {
  await page.addScriptTag({ path: path.join(process.env.SUITE_NPM, 'node_modules/axe-core/axe.min.js') });
  return page.evaluate(async () => {
    const { violations } = await window.axe.run(document);
    return violations.map(({ id, help, nodes }) => ({ id, help, nodes: nodes.map(node => node.target.join(' ')) }));
  });
}
