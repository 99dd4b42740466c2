#!/usr/bin/env node
// The programs on the web page, in headless Chromium:
//
// - first text: a program's address opened on Chromium's "Slow 4G" profile
//   with a cold cache, timed from the navigation to the program's first text
//   on its terminal (goal: at most 3 s), with the bytes that visit
//   transferred, compressed as they came;
// - tallyscan's count for N = 10^8 on the page against the terminal build's
//   (goal: at most 2 times); each side's time for N = 0 (its start, key and
//   report) is taken off, so that what is compared is the count;
// - pulsemon's 40-beats-a-minute animation, 27 000 ms of tones and pauses,
//   timed from the Enter that starts it to its menu drawn again (goal:
//   measured / asked at most 1.02), with the source following the program;
// - the time the source view takes to mark a wait, in pulsemon's
//   200-beats-a-minute animation (goal: under 1 ms at the median), and the
//   first text without the table of lines (its fetch refused): the code is
//   the same either way, the table comes after the first text;
// - what each program's table of lines costs, as served and compressed;
// - what each program costs to download, as served and compressed.
//
//     bench/web.mjs [--build build-web] [--native build] [--runs N]
//
// About a minute a run. Needs the browser build with its tests' npm
// packages, Debian's chromium (or CHROMIUM naming another), and for the
// comparison the terminal build's tallyscan (cmake --build build --target
// tallyscan_trace).
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { brotliCompressSync, gzipSync } from 'node:zlib';

const root = path.dirname(path.dirname(new URL(import.meta.url).pathname));
const { values } = parseArgs({
  options: {
    build: { type: 'string', default: 'build-web' },
    native: { type: 'string', default: 'build' },
    runs: { type: 'string', default: '1' },
    // The programs whose first text is timed, each the median of three visits.
    first: { type: 'string', default: 'tallyscan,pulsemon,loandesk,handgame,fxconvert' },
    'first-only': { type: 'boolean', default: false },
  },
});
const build = path.resolve(values.build);
process.env.SUITE_SITE = path.join(build, 'site');
process.env.SUITE_NPM = path.join(build, 'npm');
const web = await import(path.join(root, 'tests/web/support.mjs'));
const { PredefinedNetworkConditions } = await import(
  path.join(process.env.SUITE_NPM, 'node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'));
const runs = Number(values.runs);

// The first text of `name` on Slow 4G in a fresh profile: milliseconds from
// the navigation, and the bytes received for the whole visit.
async function firstText(chromium, server, name, withoutLines = false) {
  const context = await chromium.createBrowserContext();
  const page = await context.newPage();
  if (withoutLines) {
    await page.setRequestInterception(true);
    page.on('request', request =>
      request.url().includes('.lines.json') ? request.abort() : request.continue());
  }
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0;
  session.on('Network.loadingFinished', event => (bytes += event.encodedDataLength));
  await page.emulateNetworkConditions(PredefinedNetworkConditions['Slow 4G']);
  await page.goto(`${server.url}?program=${name}`, { waitUntil: 'domcontentloaded' });
  const ms = await page.waitForFunction(
    () => [...document.querySelectorAll('#terminal .xterm-rows > div')].some(row => row.textContent.trim()) &&
      performance.now(),
    { polling: 'raf', timeout: 60000 });
  const shown = await ms.jsonValue();
  await new Promise(resolve => setTimeout(resolve, 1000));  // what is still on its way counts too
  await context.close();
  return { ms: shown, bytes };
}

// tallyscan counting to `n` on the page: milliseconds from the Enter to its report.
async function pageCount(chromium, server, n) {
  const page = await web.open(chromium, server, '?program=tallyscan');
  await web.waitForText(page, 'Enter a integer number');
  await page.keyboard.type(String(n));
  const started = await page.evaluate(() => performance.now());
  await page.keyboard.press('Enter');
  const ended = await page.waitForFunction(
    () => [...document.querySelectorAll('#terminal .xterm-rows > div')]
      .some(row => row.textContent.includes('Elapsed time')) && performance.now(),
    { polling: 'raf', timeout: 120000 });
  const ms = (await ended.jsonValue()) - started;
  await page.close();
  return ms;
}

// The terminal build's tallyscan counting to `n`: wall milliseconds.
function nativeCount(program, n) {
  const started = process.hrtime.bigint();
  execFileSync(program, { input: `${n}\n\n`, stdio: ['pipe', 'ignore', 'ignore'] });
  return Number(process.hrtime.bigint() - started) / 1e6;
}

const least = async (count, measure) => {
  let best = Infinity;
  for (let i = 0; i < count; ++i) best = Math.min(best, await measure());
  return best;
};

async function stable40(chromium, server) {
  const page = await web.open(chromium, server, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await page.keyboard.type('1');
  const started = await page.evaluate(() => performance.now());
  await page.keyboard.press('Enter');
  await web.waitForText(page, '   40 BPM   ');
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

// pulsemon's 200 beats a minute: each mark of the source view, in ms.
async function markTimes(chromium, server) {
  const page = await web.open(chromium, server, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await web.type(page, '4\n');
  await web.waitForText(page, '  200 BPM   ');
  await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')];
    return rows[0].textContent.includes('HEART  MONITOR') && rows[18].textContent.includes('Choice:');
  }, { timeout: 30000, polling: 50 });
  const times = await page.evaluate(async () => (await import('./follow.js')).markTimes);
  await page.close();
  return times.slice(1);
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await web.serve();
const chromium = await web.browser();
try {
  console.log('first text on Slow 4G, cold cache, median of three (goal: at most 3000 ms)');
  for (const name of values.first.split(',')) {
    const visits = [], withoutTable = [];
    for (let run = 1; run <= Math.max(runs, 3); ++run) {
      visits.push(await firstText(chromium, server, name));
      withoutTable.push(await firstText(chromium, server, name, true));
    }
    const middle = list => [...list].sort((a, b) => a.ms - b.ms)[Math.floor(list.length / 2)];
    const { ms, bytes } = middle(visits);
    const without = middle(withoutTable);
    console.log(`  ${name.padEnd(10)} ${ms.toFixed(0)} ms (${visits.map(v => v.ms.toFixed(0)).join(', ')}), ` +
      `${(bytes / 1024).toFixed(1)} KB transferred; without its table of lines ${without.ms.toFixed(0)} ms`);
  }
  if (!values['first-only']) {
    console.log('\nmarking a wait in pulsemon at 200 beats a minute (goal: median under 1 ms)');
    for (let run = 1; run <= runs; ++run) {
      const times = await markTimes(chromium, server);
      console.log(`  run ${run}: ${times.length} marks, median ${median(times).toFixed(3)} ms, ` +
        `slowest ${Math.max(...times).toFixed(3)} ms`);
    }

    const n = 100000000;
    const tallyscan = path.join(path.resolve(values.native), 'trace', 'tallyscan');
    const onPage = (await least(runs, () => pageCount(chromium, server, n))) -
      (await least(runs, () => pageCount(chromium, server, 0)));
    if (existsSync(tallyscan)) {
      const native = (await least(Math.max(runs, 3), () => nativeCount(tallyscan, n))) -
        (await least(Math.max(runs, 3), () => nativeCount(tallyscan, 0)));
      console.log(`\ntallyscan's count for N = ${n}: page ${onPage.toFixed(0)} ms, terminal build ` +
        `${native.toFixed(0)} ms: ratio ${(onPage / native).toFixed(2)} (goal: at most 2)`);
    } else {
      console.log(`\ntallyscan's count for N = ${n}: page ${onPage.toFixed(0)} ms ` +
        `(no ${tallyscan} to compare with)`);
    }

    const asked = 27000;
    console.log(`\npulsemon stable40: asked ${asked} ms (goal: ratio at most 1.02)`);
    for (let run = 1; run <= runs; ++run) {
      const { ms, tones } = await stable40(chromium, server);
      console.log(`  run ${run}: ${ms.toFixed(1)} ms, ratio ${(ms / asked).toFixed(4)}, ${tones} tones`);
    }
  }
} finally {
  await chromium.close();
  server.close();
}

if (values['first-only']) process.exit(0);

const kb = bytes => `${(bytes / 1024).toFixed(1)} KB`.padStart(10);
const sizes = files => {
  const bytes = files.map(file => readFileSync(file));
  const sum = f => bytes.reduce((total, b) => total + f(b), 0);
  return [sum(b => b.length), sum(b => gzipSync(b, { level: 9 }).length), sum(b => brotliCompressSync(b).length)];
};
const programs = path.join(process.env.SUITE_SITE, 'programs');
const own = readdirSync(programs).filter(file => /\.(js|wasm|data)$/.test(file) && !file.includes('.lines.'));
const names = [...new Set(own.map(file => file.replace(/\..*/, '')))].sort();
console.log(`\n${'download'.padEnd(12)} ${'files'.padEnd(16)} ${'served'.padStart(10)} ${'gzip'.padStart(10)} ${'brotli'.padStart(10)}`);
for (const name of names) {
  const files = own.filter(file => file.startsWith(`${name}.`)).sort();
  const [served, gzip, brotli] = sizes(files.map(file => path.join(programs, file)));
  console.log(`${name.padEnd(12)} ${files.map(f => path.extname(f)).join(' ').padEnd(16)} ${kb(served)} ${kb(gzip)} ${kb(brotli)}`);
}
console.log(`\n${'table of lines'.padEnd(29)} ${'served'.padStart(10)} ${'gzip'.padStart(10)} ${'brotli'.padStart(10)}`);
for (const name of names) {
  const table = path.join(programs, `${name}.lines.json`);
  if (!existsSync(table)) continue;
  const [served, gzip, brotli] = sizes([table]);
  const bytes = value => `${value} B`.padStart(10);
  console.log(`${name.padEnd(29)} ${bytes(served)} ${bytes(gzip)} ${bytes(brotli)}`);
}
const page = ['index.html', 'page.js', 'worker.js', 'style.css', 'xterm.js', 'xterm.css']
  .filter(file => existsSync(path.join(process.env.SUITE_SITE, file)));
const [served, gzip, brotli] = sizes(page.map(file => path.join(process.env.SUITE_SITE, file)));
console.log(`${'the page'.padEnd(12)} ${'(shared)'.padEnd(16)} ${kb(served)} ${kb(gzip)} ${kb(brotli)}`);
