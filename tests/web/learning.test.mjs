// The page for learning: the running program's own source beside its
// terminal, the console library's headers it includes, and a run's
// transcript as plain text.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();
const sourceFile = file => readFileSync(path.join(process.env.SUITE_SOURCE, file), 'utf8');
// The number of the one line of `file` that holds `text`.
function lineOf(file, text) {
  const numbers = sourceFile(file).split('\n').flatMap((line, i) => (line.includes(text) ? [i + 1] : []));
  assert.equal(numbers.length, 1, `${file} holds "${text}" on lines ${numbers}`);
  return numbers[0];
}

// The source view as shown: its file's name, its code's text, its lines'
// numbers, the words marked as C++ keywords, and its links.
function sourceView(page) {
  return page.evaluate(() => {
    const lines = [...document.querySelectorAll('#source-code .line')];
    return {
      name: document.getElementById('source-name').textContent,
      text: document.getElementById('source-code').textContent,
      numbers: lines.map(line => getComputedStyle(line, '::before').content),
      keywords: [...document.querySelectorAll('#source-code .hljs-keyword')].map(k => k.textContent),
      links: [...document.querySelectorAll('#source-links a')].map(a => a.textContent),
    };
  });
}

async function waitForSource(page, name) {
  await page.waitForFunction(wanted =>
    document.getElementById('source-name').textContent === wanted &&
    document.querySelector('#source-code .line'), { timeout: 30000 }, name);
}

test("shapecalc's source beside its terminal is shapecalc's own file, numbered and highlighted", async () => {
  const page = await web.open(served.chromium, served.server, '?program=shapecalc');
  await page.setViewport({ width: 1280, height: 800 });
  await waitForSource(page, 'shapecalc/shapecalc.cpp');
  const file = sourceFile('shapecalc/shapecalc.cpp');
  const view = await sourceView(page);
  assert.equal(view.text, file);
  const count = file.split('\n').length - 1;
  assert.deepEqual(view.numbers, Array.from({ length: count }, (_, i) => `"${i + 1}"`));
  for (const keyword of ['namespace', 'constexpr', 'for', 'return']) assert.ok(view.keywords.includes(keyword), keyword);

  // Beside the terminal on a 1280-pixel screen, on the same rows of the page.
  const [terminal, source] = await Promise.all(['#terminal', '#source-view'].map(selector =>
    page.$eval(selector, element => element.getBoundingClientRect().toJSON())));
  assert.ok(source.left >= terminal.right, `the source at ${source.left}, the terminal ends at ${terminal.right}`);
  assert.ok(source.top < terminal.bottom);

  // Its plain text is the file too.
  const plain = await page.$eval('#source-links a', a => fetch(a.href).then(r => r.text()));
  assert.equal(plain, file);
  await page.close();
});

test("the console library's headers a program includes are one click from its source", async () => {
  const page = await web.open(served.chromium, served.server, '?program=fxconvert');
  await waitForSource(page, 'fxconvert/fxconvert.cpp');
  const included = [...sourceFile('fxconvert/fxconvert.cpp').matchAll(/^#include <(console\/.*)>$/gm)]
    .map(match => match[1]);
  assert.ok(included.length >= 2);
  assert.deepEqual((await sourceView(page)).links, ['fxconvert.cpp as plain text', ...included]);

  const [link] = await page.$$(`xpath/.//*[@id="source-links"]/a[text()="${included[0]}"]`);
  await link.click();
  await waitForSource(page, `console/include/${included[0]}`);
  assert.equal((await sourceView(page)).text, sourceFile(`console/include/${included[0]}`));

  const [back] = await page.$$('xpath/.//*[@id="source-links"]/a[text()="Back to fxconvert/fxconvert.cpp"]');
  await back.click();
  await waitForSource(page, 'fxconvert/fxconvert.cpp');
  assert.equal((await sourceView(page)).text, sourceFile('fxconvert/fxconvert.cpp'));
  await page.close();
});

test("a fruitcount run's transcript holds each screen it showed, the key typed with the line that read it, and its end", async () => {
  const recording = web.record('fruitcount', 'x');
  const screens = web.shownText(recording.output).split('\f').map(screen => {
    const rows = web.terminalScreen(screen, 80, 1000);
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    return rows.join('\n');
  });
  // The code page's report, which the page shows as a Windows console does.
  assert.deepEqual(screens.slice(0, 1), ['']);
  assert.equal(screens.length, 2);

  // The table of the program's lines comes late, as on a slow network.
  const page = await web.open(served.chromium, served.server, '?program=fruitcount', async page => {
    await page.setRequestInterception(true);
    page.on('request', request => {
      if (new URL(request.url()).pathname.startsWith('/programs/fruitcount.lines.json'))
        setTimeout(() => request.continue(), 2000);
      else request.continue();
    });
  });
  await web.waitForText(page, 'Press any key to continue . . .');
  await web.type(page, 'x');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  await page.click('#transcript summary');
  // The transcript names the line as soon as the table is there.
  await page.waitForFunction(() => document.getElementById('transcript-text').textContent.includes(' at line '),
    { timeout: 30000, polling: 50 });
  const shown = await page.$eval('#transcript-text', element => element.textContent);
  assert.equal(shown, [
    "fruitcount, a run on the console suite's page",
    'Active code page: 1251',
    '――― the screen is cleared ―――',
    `${screens[1]}\nTyped: x at line ${lineOf('fruitcount/fruitcount.cpp', 'console::pause_for_key();')}`,
    'exit status 0',
  ].join('\n\n') + '\n');

  // Downloaded, it is the same text, named after the program.
  const saved = await page.evaluate(async () => {
    let link = null;
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      link = this;
    };
    document.getElementById('transcript-download').click();
    HTMLAnchorElement.prototype.click = click;
    return [link.download, await (await fetch(link.href)).text()];
  });
  assert.deepEqual(saved, ['fruitcount-transcript.txt', shown]);
  await page.close();
});

test('the transcript names the keys that are not text', async () => {
  const page = await web.open(served.chromium, served.server);
  const written = await page.evaluate(async () => {
    const { keysTyped } = await import('./transcript.js');
    return ['12\r', '\x1b[A\x1bOB\t', '\x7f\x03\x04', 'Иван\x1b', '\x1b[15~'].map(keysTyped);
  });
  assert.deepEqual(written, ['12[Enter]', '[Up][Down][Tab]', '[Backspace][Ctrl-C][Ctrl-D]', 'Иван[Esc]', '[key]']);
  await page.close();
});
