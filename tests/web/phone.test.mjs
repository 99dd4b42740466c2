// The page on a phone: the terminal's whole width on a 390-pixel screen, the
// source under it, and a row of keys that a touch screen's keyboard lacks.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();
const phone = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

async function phonePage(address) {
  const page = await served.chromium.newPage();
  await page.setViewport(phone);
  await page.goto(served.server.url + address);
  return page;
}

const tapKey = async (page, label) => {
  const [button] = await page.$$(`xpath/.//*[@id="key-row"]/button[text()="${label}"]`);
  assert.ok(button, `no key ${label}`);
  await button.tap();
};

const box = (page, selector) =>
  page.$eval(selector, element => element.getBoundingClientRect().toJSON());

test("at 390 × 844 the terminal's whole width, when chosen, is on the screen, the source under it", async () => {
  const page = await phonePage('?program=clientdesk');
  await web.waitForText(page, 'Your choice:');
  await page.waitForSelector('#source-code .line');
  if ((await page.$eval('#whole-width', button => button.getAttribute('aria-pressed'))) !== 'true')
    await page.tap('#whole-width');
  await page.waitForFunction(() => document.querySelector('#terminal').getBoundingClientRect().right <= innerWidth);
  const screen = await box(page, '#terminal .xterm-screen');
  assert.ok(screen.left >= 0 && screen.right <= phone.width,
    `the terminal spans ${screen.left} to ${screen.right}`);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= phone.width);
  const source = await box(page, '#source');
  assert.ok(source.top >= screen.bottom, 'the source is under the terminal');
  await page.close();
});

test("the key row sends each key's own bytes, and its Ctrl-C ends a program", async () => {
  const page = await phonePage('?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  assert.ok(await page.$eval('#key-row', row => row.checkVisibility()));
  // The key row's hint stands where a keyboard's would.
  assert.deepEqual(await page.evaluate(() => ['leave-hint', 'touch-hint'].map(id =>
    document.getElementById(id).checkVisibility())), [false, true]);
  for (const label of ['Esc', 'Tab', '←', '↑', '↓', '→', '⌫']) await tapKey(page, label);
  // A tap leaves the focus, and the phone's keyboard, in the terminal.
  assert.ok(await page.evaluate(() => document.getElementById('terminal').contains(document.activeElement)));
  await page.click('#transcript summary');
  await page.waitForFunction(() => document.getElementById('transcript-text').textContent
    .includes('Typed: [Esc][Tab][Left][Up][Down][Right][Backspace]'), { timeout: 5000 });

  await tapKey(page, 'Ctrl-C');
  assert.equal(await web.waitForStatus(page), 'exit status 130');
  await web.waitForText(page, '^C');
  await page.close();
});

test("the key row's Enter and Backspace edit and send a line, its Ctrl-D ends the input", async () => {
  const page = await phonePage('?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await web.type(page, '9');
  await tapKey(page, '⌫');
  await web.type(page, '8');
  await web.waitForText(page, ' Choice: 8');
  assert.deepEqual((await web.screen(page)).filter(row => row.includes('Choice:')), [' Choice: 8']);
  await tapKey(page, 'Enter');
  assert.equal(await web.waitForStatus(page), 'exit status 0');

  await page.goto(`${served.server.url}?program=pulsemon`);
  await web.waitForText(page, ' Choice:');
  await tapKey(page, 'Ctrl-D');
  await web.waitForStatus(page);
  await page.close();
});

test('a screen without touch has no key row', async () => {
  const page = await served.chromium.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(`${served.server.url}?program=pulsemon`);
  await web.waitForText(page, ' Choice:');
  assert.equal(await page.$eval('#key-row', row => row.checkVisibility()), false);
  assert.deepEqual(await page.evaluate(() => ['leave-hint', 'touch-hint'].map(id =>
    document.getElementById(id).checkVisibility())), [true, false]);
  await page.close();
});
