// The page for every visitor: axe-core finds nothing wrong with it, the
// keyboard alone reaches everything and is never trapped in the terminal,
// a screen reader hears what happens, and the terminal's switches for
// screen readers and for contrast hold for the next visit.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

const freshPage = (address, viewport) => web.fresh(served.chromium, served.server, address, viewport);

async function upload(page, files) {
  await web.upload(page, files);
  await page.waitForFunction(count => document.querySelectorAll('#files tbody tr').length === count,
    { timeout: 10000 }, Object.keys(files).length);
}

const noViolations = async (page, where) =>
  assert.deepEqual(await web.accessibilityViolations(page), [], where);

// What has the keyboard's focus: its tag, id and text, or the terminal.
const focused = page => page.evaluate(() => {
  const element = document.activeElement;
  if (document.getElementById('terminal').contains(element)) return 'terminal';
  return `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''} ${element.textContent.trim()}`.trim();
});

test('axe-core finds no violation on the list, the files panel, a running program and its panels', async () => {
  const page = await freshPage();
  await noViolations(page, 'the list, no files');
  await upload(page, {
    'clients.txt': '1\n1001 Ana Ilieva 500\n',
    'currency1.txt': '0.511292 7.03553 20.6255 1 3.35385\n',
    'currency2.txt': '1.95583 0.142136 0.0484838 1 0.298164\n',
  });
  await noViolations(page, 'the files panel with three files');

  await page.click('#programs li[data-program="fxconvert"] a');
  await web.waitForText(page, 'Your choice is:');
  await page.waitForSelector('#source-code .line');
  await page.click('#transcript summary');
  await noViolations(page, 'fxconvert running, its source and transcript shown');

  for (const name of ['Stop fxconvert', 'Restart fxconvert', 'Download the transcript'])
    assert.ok(await page.$(`aria/${name}`), name);

  await page.click('#screen-reader');
  await page.waitForSelector('#terminal .xterm-accessibility');
  await noViolations(page, 'fxconvert running in screen reader mode');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test("the contrast switch raises the terminal's dark colours to 4.5:1, and is off by default", async () => {
  // handgame's pink theme: bright white on light purple, 3.1:1.
  const page = await freshPage('?program=handgame');
  const pink = async () => {
    await web.waitForText(page, 'Vuvedete svoq izbor:');
    await web.type(page, '3\n');
    await web.waitForText(page, 'Your choice:');
    await web.type(page, '4\n');
    await page.waitForFunction(() => [...document.querySelectorAll('#terminal .xterm-rows span')]
      .some(span => getComputedStyle(span).backgroundColor === 'rgb(255, 0, 255)'), { timeout: 10000 });
  };
  const contrastFaults = async () => (await web.accessibilityViolations(page))
    .filter(violation => violation.id === 'color-contrast')
    .flatMap(violation => violation.nodes)
    .filter(node => node.includes('xterm'));

  await pink();
  assert.equal(await page.$eval('#contrast', box => box.checked), false);
  assert.notDeepEqual(await contrastFaults(), [], 'the console colours as they are');

  await page.click('#contrast');
  await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.deepEqual(await contrastFaults(), []);

  // Remembered: on at the next visit, from the first screen on.
  await page.reload();
  assert.equal(await page.$eval('#contrast', box => box.checked), true);
  await pink();
  assert.deepEqual(await contrastFaults(), []);
  await page.browserContext().close();
});

test("the screen reader switch turns on xterm.js's screen-reader mode, and is remembered", async () => {
  const page = await freshPage('?program=fruitcount');
  await web.waitForText(page, 'Press any key to continue . . .');
  assert.equal(await page.$('#terminal .xterm-accessibility'), null);
  await page.click('#screen-reader');
  // The terminal's rows are text a screen reader reads.
  await page.waitForFunction(() => [...document.querySelectorAll('#terminal .xterm-accessibility-tree div')]
    .some(row => row.textContent.includes('Press any key to continue')), { timeout: 10000 });

  await page.reload();
  assert.equal(await page.$eval('#screen-reader', box => box.checked), true);
  await page.waitForFunction(() => [...document.querySelectorAll('#terminal .xterm-accessibility-tree div')]
    .some(row => row.textContent.includes('Press any key to continue')), { timeout: 30000 });
  await page.browserContext().close();
});

test('the keyboard alone: from the list into a program, out of the terminal and back, and to the list at its end', async () => {
  const page = await freshPage();
  await upload(page, { 'clients.txt': '0\n' });
  await page.focus('body');

  // Every control of the list and the files panel comes in Tab's order.
  const order = [];
  for (let i = 0; i < 60 && !order.includes('input#upload'); ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused(page));
  }
  for (const control of ['input#screen-reader', 'input#contrast', 'a pulsemon', 'a tagmaker',
    'a Download clients.txt', 'button Delete clients.txt', 'input#upload'])
    assert.ok(order.includes(control), `${control} is not in ${JSON.stringify(order)}`);

  // Into pulsemon with Enter from its place in the list.
  await page.focus('#programs li[data-program="pulsemon"] a');
  await page.keyboard.press('Enter');
  await web.waitForText(page, ' Choice:');
  assert.equal(await focused(page), 'terminal');

  // Tab is the program's while it runs; the page's key leaves the terminal
  // for the run's controls, and Tab from the last of them goes back in.
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'terminal');
  const key = await page.$eval('#leave-hint kbd', kbd => kbd.textContent);
  await page.keyboard.press(key);
  assert.equal(await focused(page), 'button#stop Stop');
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.ok(await page.$eval('#status', status => status.hidden), 'the program went on');
  const presses = [];
  for (let i = 0; i < 4 && (await focused(page)) !== 'terminal'; ++i) {
    await page.keyboard.press('Tab');
    presses.push(await focused(page));
  }
  assert.deepEqual(presses, ['button#restart Restart', 'a#to-list All programs', 'terminal']);
  // The terminal shows that it has the focus.
  assert.notEqual(await page.$eval('#screen', screen => getComputedStyle(screen).outlineStyle), 'none');

  // The program's end leaves its last screen in view and gives the focus to
  // Restart beside it; Stop is off.
  await web.type(page, '8\n');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  await page.waitForFunction(() => document.activeElement?.id === 'restart');
  assert.equal(await page.$eval('#stop', button => button.disabled), true);

  // A terminal with no program in it lets Tab through.
  await page.click('#terminal');
  assert.equal(await focused(page), 'terminal');
  await page.keyboard.press('Tab');
  assert.notEqual(await focused(page), 'terminal');
  await page.browserContext().close();
});

test('every control of the list and the panels is at least 24 by 24 CSS pixels', async () => {
  const small = page => page.evaluate(() =>
    [...document.querySelectorAll('main a, main button, main input, main summary, header a, header input')]
      .filter(control => control.checkVisibility())
      .map(control => ({ control: control.outerHTML.slice(0, 60), box: control.getBoundingClientRect() }))
      .filter(({ box }) => box.width < 24 || box.height < 24)
      .map(({ control, box }) => `${control}: ${box.width} × ${box.height}`));
  for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844, hasTouch: true, isMobile: true }]) {
    const page = await freshPage('', viewport);
    await upload(page, { 'clients.txt': '0\n' });
    assert.deepEqual(await small(page), [], `the list at ${viewport.width}`);
    await page.click('#programs li[data-program="clientdesk"] a');
    await page.waitForSelector('#source-links a');
    await page.click('#transcript summary');
    assert.deepEqual(await small(page), [], `clientdesk at ${viewport.width}`);
    await page.browserContext().close();
  }
});

// A browser that keeps sound off until a click or a key, whatever the
// browser under test grants: every audio context stays suspended.
function soundKeptOff() {
  Object.defineProperty(BaseAudioContext.prototype, 'state', { get: () => 'suspended' });
  AudioContext.prototype.resume = () => new Promise(() => {});
}

test("a screen reader hears that sound waits for a click, and a program's end", async () => {
  const context = await served.chromium.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(soundKeptOff);
  await page.goto(`${served.server.url}?program=fruitcount`);
  await web.waitForText(page, 'Press any key to continue . . .');
  const said = () => page.$eval('#announcer', region => region.textContent);
  assert.equal(await page.$eval('#announcer', region => region.getAttribute('role')), 'status');
  assert.equal(await said(), 'Sound starts at your first click or key press on the page.');
  await web.type(page, 'x');
  await web.waitForStatus(page);
  await page.waitForFunction(() => document.getElementById('announcer').textContent.includes('ended'));
  assert.equal(await said(), 'fruitcount ended: exit status 0.');
  await context.close();
});

test('the page has its landmarks and headings', async () => {
  const page = await freshPage('?program=shapecalc');
  await page.waitForSelector('#source-code .line');
  // The program's files are named once the browser's storage has answered.
  await page.waitForFunction(() => document.getElementById('program-files-heading').textContent !== 'Files');
  const outline = await page.evaluate(() => ({
    landmarks: ['header', 'main', 'footer'].map(tag => document.querySelectorAll(`body > ${tag}`).length),
    headings: [...document.querySelectorAll('h1, h2, h3')].filter(h => h.checkVisibility())
      .map(h => `${h.tagName} ${h.textContent}`),
  }));
  assert.deepEqual(outline.landmarks, [1, 1, 1]);
  assert.deepEqual(outline.headings, [
    'H1 Console suite', 'H2 shapecalc', 'H3 Files of shapecalc',
    'H3 Its source: shapecalc/shapecalc.cpp',
  ]);
  await page.browserContext().close();
});
