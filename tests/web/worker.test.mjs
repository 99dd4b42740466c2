// A program runs beside the page, not in it: the page answers while a
// program computes, Stop and Ctrl-C end it at once, the list is one click
// (or Back) away; and what the page's terminal and C library give the
// programs: widths, copying, temporary names.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// How long the page takes to run a task of its own, in milliseconds.
function answerTime(page) {
  return page.evaluate(() => new Promise(resolve => {
    const asked = performance.now();
    setTimeout(() => resolve(performance.now() - asked), 0);
  }));
}

const ends = [
  { how: 'the Stop button', stop: page => page.click('#stop') },
  { how: 'Ctrl-C', stop: page => web.ctrl(page, 'KeyC') },
];

for (const { how, stop } of ends) {
  test(`tallyscan's longest count: its wait line shows, the page answers, ${how} ends it at once`, async () => {
    const page = await web.open(served.chromium, served.server, '?program=tallyscan');
    await web.waitForText(page, 'Enter a integer number');
    await web.type(page, '999999999\n');
    await web.waitForText(page, 'Please wait for results!', 2000);
    for (let i = 0; i < 5; ++i) {
      const ms = await answerTime(page);
      assert.ok(ms < 1000, `the page took ${ms} ms to answer`);
      await new Promise(resolve => setTimeout(resolve, 200));
    }
    assert.ok((await web.screen(page)).every(row => !row.includes('Elapsed time')));
    const asked = Date.now();
    await stop(page);
    assert.equal(await web.waitForStatus(page, 1000), 'exit status 130');
    assert.ok(Date.now() - asked < 1000, `${Date.now() - asked} ms`);
    assert.ok((await web.screen(page)).some(row => row.endsWith('^C')));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the running program is named, Restart runs it again, the list is a click or Back away', async () => {
  const page = await web.open(served.chromium, served.server);
  await page.click('#programs li[data-program="pulsemon"] a');
  await web.waitForText(page, ' Choice:');
  assert.equal(await page.$eval('#program-name', name => name.textContent), 'pulsemon');
  await web.type(page, '1\n');
  await web.waitForText(page, '   40 BPM   ');
  await page.click('#restart');
  await page.waitForFunction(() =>
    document.querySelector('#terminal .xterm-rows').textContent.includes('Choice:') &&
    !document.querySelector('#terminal .xterm-rows').textContent.includes('40 BPM'));
  assert.ok(await page.$eval('#choose', list => list.hidden));

  await page.click('#to-list');
  await page.waitForSelector('#choose:not([hidden])');
  assert.ok(await page.$eval('#run', run => run.hidden));
  assert.equal(new URL(page.url()).search, '');

  await page.click('#programs li[data-program="fruitcount"] a');
  await web.waitForText(page, 'Press any key to continue');
  await page.goBack();
  await page.waitForSelector('#choose:not([hidden])');
  assert.ok(await page.$eval('#run', run => run.hidden));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Ctrl+C with text selected copies it and the program goes on; without, it ends the program', async () => {
  const page = await served.chromium.newPage();
  await page.evaluateOnNewDocument(() => {
    window.copied = [];
    navigator.clipboard.writeText = async text => void window.copied.push(text);
  });
  await page.goto(`${served.server.url}?program=pulsemon`);
  await web.waitForText(page, ' Choice:');
  const word = await page.$$eval('#terminal .xterm-rows > div', rows => {
    // The terminal's 80 columns share the row's width.
    const row = rows.find(r => r.textContent.includes('HEART RATE'));
    const box = row.getBoundingClientRect();
    const at = row.textContent.indexOf('HEART RATE') + 'HEART '.length + 1;
    return { x: box.left + (at + 0.5) * (box.width / 80), y: box.top + box.height / 2 };
  });
  await page.mouse.click(word.x, word.y, { clickCount: 2 });
  await page.waitForSelector('#terminal .xterm-selection div');
  await web.ctrl(page, 'KeyC');
  await page.waitForFunction(() => window.copied.length === 1);
  assert.deepEqual(await page.evaluate(() => window.copied), ['RATE']);
  await new Promise(resolve => setTimeout(resolve, 500));
  assert.ok(await page.$eval('#status', status => status.hidden));
  await web.ctrl(page, 'KeyC');
  assert.equal(await web.waitForStatus(page), 'exit status 130');
  await page.close();
});

test("tagmaker's names, before and after a new batch, are all different", async () => {
  const page = await web.open(served.chromium, served.server, '?program=tagmaker');
  const names = async () => (await web.screen(page))
    .map(row => row.match(/^Generirano ime \d: (\S+); Izbrano ime (\S+)$/))
    .filter(Boolean);
  await web.waitForText(page, 'Velaete li nowi 10 imena <y/n>:');
  const screen = await web.screen(page);
  const first = screen[screen.findIndex(row => row.startsWith('programa se izwevdat')) + 1];
  const batch = await names();
  await web.type(page, 'y\n');
  await page.waitForFunction(() => [...document.querySelectorAll('#terminal .xterm-rows > div')]
    .filter(row => row.textContent.includes('Velaete li nowi')).length === 2);
  const next = (await names()).slice(-10);
  assert.equal(batch.length, 10);
  assert.equal(next.length, 10);
  for (const [, generated, chosen] of [...batch, ...next]) assert.equal(chosen, generated.slice(1));
  const all = [first, ...batch.map(m => m[1]), ...next.map(m => m[1])];
  assert.equal(new Set(all).size, 21, all.join(' '));
  await web.type(page, 'n\n');
  await web.type(page, 'x');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  await page.close();
});

test("wheelbet's 200 columns: its bet screen has no wrapped row, and the text it uses fits the page", async () => {
  const page = await web.open(served.chromium, served.server, '?program=wheelbet');
  await page.setViewport({ width: 1280, height: 900 });
  await web.waitForText(page, 'ВИДОВЕ ЗАЛОЗИ', 40000);
  await web.type(page, '1\n');
  await web.waitForText(page, 'Моля въведете избранo число между 1 и 36:');
  const screen = await web.screen(page);
  const tab = ' '.repeat(8);
  assert.ok(screen.includes(`${tab}***********************************  ВИРТУАЛНА РУЛЕТКА  *********************************`),
    screen.join('\n'));
  assert.ok(screen.includes(`${tab}*${' '.repeat(87)}*`), screen.join('\n'));
  assert.ok(screen.every(row => row.length <= 200));
  // The 97 columns its text uses fit the window at 1280; on a narrow window
  // the text stays readable and scrolls sideways in its box, not the page.
  await page.setViewport({ width: 1280, height: 900 });
  await page.waitForFunction(() => {
    const cells = document.querySelector('#terminal .xterm-screen').getBoundingClientRect().width / 200;
    const box = document.getElementById('screen').getBoundingClientRect();
    return box.left >= 0 && box.right <= innerWidth && box.left + 6 + 97 * cells <= box.right + 0.5;
  }, { timeout: 5000 });
  await page.setViewport({ width: 390, height: 900 });
  await page.waitForFunction(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const size = parseFloat(getComputedStyle(document.querySelector('#terminal .xterm-rows')).fontSize);
    return box.left >= 0 && box.right <= innerWidth && size >= 11 &&
      document.documentElement.scrollWidth <= innerWidth;
  }, { timeout: 5000 });
  await web.ctrl(page, 'KeyC');
  assert.equal(await web.waitForStatus(page), 'exit status 130');
  await page.close();
});
