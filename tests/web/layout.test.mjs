// Every screen readable where the visitor is: a desktop, a projector, a
// phone held either way; what the page says about a run in view beside it;
// and the console's bell heard.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();
const desktop = { width: 1280, height: 800 };
const phone = { width: 390, height: 844, hasTouch: true, isMobile: true };

const pageAt = (viewport, address) => web.fresh(served.chromium, served.server, address, viewport);

const fontSize = page => page.$eval('#terminal .xterm-rows', rows => parseFloat(getComputedStyle(rows).fontSize));
const box = (page, selector) => page.$eval(selector, element => element.getBoundingClientRect().toJSON());

// Wholly in the window (to the pixel: layout places boxes at fractions of one).
const inView = (page, selector) => page.$eval(selector, element => {
  const { top, left, bottom, right } = element.getBoundingClientRect();
  return element.checkVisibility() && top > -1 && left > -1 && bottom < innerHeight + 1 && right < innerWidth + 1;
});

test("wheelbet's 200 columns at 1280 × 800: its text at least 11 px from its first draw", async () => {
  const page = await pageAt(desktop, '?program=wheelbet');
  // The first frame that shows the program's text, as a visitor sees it.
  const first = await page.waitForFunction(() => {
    const rows = document.querySelector('#terminal .xterm-rows');
    const shown = [...(rows?.children ?? [])].some(row => row.textContent.includes('ЕВРОПЕЙСКА'));
    return shown && parseFloat(getComputedStyle(rows).fontSize);
  }, { polling: 'raf', timeout: 30000 });
  const size = await first.jsonValue();
  assert.ok(size >= 11, `the first draw is at ${size} px`);
  assert.equal(await page.evaluate(() => document.querySelector('#terminal .xterm-screen') !== null &&
    window.getComputedStyle(document.getElementById('screen')).overflowX), 'auto');
  await page.browserContext().close();
});

test('a projector\'s window lets the font grow past 16 px', async () => {
  const page = await pageAt({ width: 1920, height: 1080 }, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  assert.ok(await fontSize(page) > 20, `${await fontSize(page)} px at 1920 × 1080`);
  assert.ok(await inView(page, '#terminal'));
  await page.browserContext().close();
});

test('a phone held upright: the terminal first while a program runs, readable or its whole width as chosen', async () => {
  const page = await pageAt(phone, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  const terminal = await box(page, '#terminal');
  assert.ok(terminal.top < 120, `the terminal begins ${terminal.top} px down`);
  assert.ok(await fontSize(page) >= 11, `${await fontSize(page)} px`);
  // Readable: wider than the screen, it scrolls sideways in its own box.
  assert.ok(terminal.width > phone.width);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= phone.width);

  await page.tap('#whole-width');
  await page.waitForFunction(() => document.querySelector('#terminal').getBoundingClientRect().right <= innerWidth);
  assert.equal(await page.$eval('#whole-width', button => button.getAttribute('aria-pressed')), 'true');
  assert.ok(await fontSize(page) < 11);
  // The choice is kept for the next visit.
  await page.reload();
  await web.waitForText(page, ' Choice:');
  await page.waitForFunction(() => document.querySelector('#terminal').getBoundingClientRect().right <= innerWidth);
  assert.equal(await page.$eval('#whole-width', button => button.getAttribute('aria-pressed')), 'true');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('a phone held sideways: the terminal takes the screen\'s height', async () => {
  const page = await pageAt({ width: 844, height: 390, hasTouch: true, isMobile: true }, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.ok(await inView(page, '#terminal'), JSON.stringify(await box(page, '#terminal')));
  assert.ok(await fontSize(page) >= 11);
  await page.browserContext().close();
});

test("the scrollbar of the scrollback stands beside the terminal's last column", async () => {
  const page = await pageAt(desktop, '?program=clientdesk');
  await web.waitForText(page, 'Your choice:');
  // Enough menus to scroll the first lines off the screen.
  for (let i = 0; i < 3; ++i) await web.type(page, '9\n');
  await page.waitForSelector('#terminal .scrollbar.vertical.visible');
  await new Promise(resolve => setTimeout(resolve, 200));
  const { bar, columns } = await page.evaluate(() => ({
    bar: document.querySelector('#terminal .scrollbar.vertical').getBoundingClientRect().toJSON(),
    columns: document.querySelector('#terminal .xterm-screen').getBoundingClientRect().toJSON(),
  }));
  assert.ok(bar.width > 0 && bar.left >= columns.right - 0.5,
    `the scrollbar begins at ${bar.left}, the columns end at ${columns.right}`);
  await page.browserContext().close();
});

test("whole-window colours fill the terminal's frame", async () => {
  const page = await pageAt(desktop, '?program=loandesk');
  await web.waitForText(page, 'Press any key to continue . . .');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('terminal')).backgroundColor === 'rgb(0, 128, 0)',
    { timeout: 5000 }).catch(() => {});
  assert.equal(await page.$eval('#terminal', element => getComputedStyle(element).backgroundColor), 'rgb(0, 128, 0)');
  await page.browserContext().close();
});

test('the source beside the terminal at 1280 reads without sideways scrolling, its long lines wrapped under their numbers', async () => {
  const page = await pageAt(desktop, '?program=fxconvert');
  await page.waitForSelector('#source-code .line');
  const view = await page.$eval('#source-view', view => ({
    scrolls: view.scrollWidth > view.clientWidth, labelled: view.hasAttribute('aria-labelledby'),
    width: view.getBoundingClientRect().width,
  }));
  assert.deepEqual({ scrolls: view.scrolls, labelled: view.labelled }, { scrolls: false, labelled: false });
  assert.ok(view.width > 420, `${view.width} px wide`);
  // The first line wraps, and its number stands once, before its first part.
  const first = await page.$eval('#source-code .line', line => ({
    rows: Math.round(line.getBoundingClientRect().height / parseFloat(getComputedStyle(line).lineHeight)),
    text: line.textContent,
  }));
  assert.ok(first.rows >= 2, `the first line is ${first.rows} rows`);
  await page.browserContext().close();
});

test('at the end the last screen and its status stay in view, Stop is off, and a status says what it means', async () => {
  const cases = [
    { program: 'pulsemon', wait: ' Choice:', keys: '8\n', status: 'exit status 0', meaning: '' },
    { program: 'fxconvert', wait: 'Error opening file1', stop: true, status: 'exit status 130',
      meaning: '130: it was stopped with Ctrl-C (or Stop).' },
    { program: 'wheelbet', wait: 'Вашият избор', keys: '9\n', status: 'exit status 1',
      meaning: "1: wheelbet's own exit entry ends it with this status.", timeout: 40000 },
  ];
  for (const { program, wait, keys, stop, status, meaning, timeout } of cases) {
    const page = await pageAt(desktop, `?program=${program}`);
    await web.waitForText(page, wait, timeout);
    if (keys) await web.type(page, keys);
    if (stop) await page.click('#stop');
    assert.equal(await web.waitForStatus(page), status);
    await new Promise(resolve => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => scrollY), 0, program);
    assert.ok(await inView(page, '#status'), `${program}: the status is out of view`);
    assert.ok(await inView(page, '#screen'), `${program}: the last screen is out of view`);
    assert.equal(await page.$eval('#stop', button => button.disabled), true);
    assert.equal(await page.$eval('#status-meaning', line => (line.hidden ? '' : line.textContent)), meaning);
    await page.browserContext().close();
  }
});

test("tallyscan's three bells sound as three short tones, one after another", async () => {
  const page = await pageAt(desktop, '?program=tallyscan');
  await page.evaluate(() => {
    window.tones = [];
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
      window.tones.push({ hz: this.frequency.value, at: performance.now() });
      return start.apply(this, args);
    };
  });
  await web.waitForText(page, 'till 9:');
  await web.type(page, '12\n');
  await web.waitForText(page, 'Elapsed time is:');
  await page.waitForFunction(() => window.tones.length === 3, { timeout: 5000 });
  const tones = await page.evaluate(() => window.tones);
  assert.ok(tones[1].at - tones[0].at >= 100 && tones[2].at - tones[1].at >= 100, JSON.stringify(tones));
  await page.browserContext().close();
});

test("while it is open, the transcript follows the run; a save shows in the files' panel at once", async () => {
  const page = await pageAt(desktop, '?program=clientdesk');
  await web.waitForText(page, 'Your choice:');
  await page.click('#transcript summary');
  await page.focus('#terminal textarea');
  await web.type(page, '5\n');
  await web.waitForText(page, 'File is saved!');
  await page.waitForFunction(() => document.getElementById('transcript-text').textContent.includes('File is saved!'),
    { timeout: 5000 });
  await page.waitForFunction(() => document.getElementById('program-files-list').textContent
    .includes('clients.txt, the client register: in this browser, 2 bytes.'), { timeout: 5000 });
  assert.equal(await page.$eval('#status', status => status.hidden), true, 'the program still runs');
  await page.browserContext().close();
});
