#!/usr/bin/env node
// The programs on the web page: pulsemon's 40-beats-a-minute animation timed
// in headless Chromium, and what each program costs to download.
//
// stable40 asks for 27 000 ms of tones and pauses; the time from the Enter
// that starts it to its menu drawn again (the animation's printing and the
// page's drawing included) is measured on the page, and the ratio measured /
// asked printed for each run (goal: at most 1.02). The sizes are of the
// program's own files, as served and as gzip would send them; every program
// shares the page, the terminal and their styles besides.
//
//     bench/web.mjs [--build DIR] [--runs N]      (defaults: build-web, 1)
//
// About 28 s a run. Needs the browser build with its tests' npm packages and
// Debian's chromium (or CHROMIUM naming another).
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

const root = path.dirname(path.dirname(new URL(import.meta.url).pathname));
const { values } = parseArgs({
  options: { build: { type: 'string', default: 'build-web' }, runs: { type: 'string', default: '1' } },
});
const build = path.resolve(values.build);
process.env.SUITE_SITE = path.join(build, 'site');
process.env.SUITE_NPM = path.join(build, 'npm');
const web = await import(path.join(root, 'tests/web/support.mjs'));

const asked = 27000;

async function stable40(chromium, server) {
  const page = await web.open(chromium, server, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await page.keyboard.type('1');
  const started = await page.evaluate(() => performance.now());
  await page.keyboard.press('Enter');
  // Timed in the page, at the first frame that shows the menu again.
  const ended = await page.evaluate(() => new Promise(resolve => {
    const check = () => {
      const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')];
      if (rows[0].textContent.includes('HEART  MONITOR') && rows[18].textContent.includes('Choice:'))
        resolve(performance.now());
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }));
  const tones = await page.evaluate(() => window.sounds.tones.length);
  await page.close();
  return { ms: ended - started, tones };
}

const server = await web.serve();
const chromium = await web.browser();
try {
  console.log(`pulsemon stable40: asked ${asked} ms`);
  for (let run = 1; run <= Number(values.runs); ++run) {
    const { ms, tones } = await stable40(chromium, server);
    console.log(`  run ${run}: ${ms.toFixed(1)} ms, ratio ${(ms / asked).toFixed(4)}, ${tones} tones`);
  }
} finally {
  await chromium.close();
  server.close();
}

const kb = bytes => `${(bytes / 1024).toFixed(1)} KB`.padStart(10);
const sizes = files => {
  const bytes = files.map(file => readFileSync(file));
  return [bytes.reduce((sum, b) => sum + b.length, 0), bytes.reduce((sum, b) => sum + gzipSync(b, { level: 9 }).length, 0)];
};
const programs = path.join(process.env.SUITE_SITE, 'programs');
const names = [...new Set(readdirSync(programs).map(file => file.replace(/\..*/, '')))].sort();
console.log(`\n${'download'.padEnd(12)} ${'files'.padEnd(16)} ${'served'.padStart(10)} ${'gzip'.padStart(10)}`);
for (const name of names) {
  const files = readdirSync(programs).filter(file => file.startsWith(`${name}.`)).sort();
  const [served, gzip] = sizes(files.map(file => path.join(programs, file)));
  console.log(`${name.padEnd(12)} ${files.map(f => path.extname(f)).join(' ').padEnd(16)} ${kb(served)} ${kb(gzip)}`);
}
const page = ['index.html', 'app.js', 'console.js', 'storage.js', 'style.css', 'xterm.js', 'xterm.css'];
const [served, gzip] = sizes(page.map(file => path.join(process.env.SUITE_SITE, file)));
console.log(`${'the page'.padEnd(12)} ${'(shared)'.padEnd(16)} ${kb(served)} ${kb(gzip)}`);
