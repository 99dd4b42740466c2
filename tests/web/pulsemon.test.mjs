// pulsemon on the page: its tones through Web Audio, and keys typed while
// it animates.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// The menu is printed again at the top of a cleared screen when an
// animation has ended.
function menuAgain(page) {
  return page.waitForFunction(() => {
    const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')];
    return rows[0].textContent.includes('HEART  MONITOR') && rows[18].textContent.includes('Choice:');
  }, { timeout: 30000, polling: 50 });
}

test("the adrenaline shot sounds 18 tones of 1500 Hz, each for exactly 200 ms", async () => {
  const page = await web.open(served.chromium, served.server, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await web.type(page, '4\n');
  await web.waitForText(page, '  200 BPM   ');
  await menuAgain(page);
  const tones = await page.evaluate(() => window.sounds.tones);
  assert.equal(tones.length, 18);
  for (const tone of tones) {
    assert.equal(tone.hz, 1500);
    assert.ok(Math.abs(tone.stop - tone.start - 0.2) < 1e-9, `${tone.stop - tone.start} s`);
  }
  await web.type(page, '8\n');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
});

test('keys typed during the animation appear at the next prompt, Backspace takes a whole letter back', async () => {
  const page = await web.open(served.chromium, served.server, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await web.type(page, '4\n');
  await web.waitForText(page, '  200 BPM   ');
  await page.keyboard.type('ж');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('8');
  // Nothing of it shows in the frames.
  assert.ok((await web.screen(page)).every(row => !row.includes('8') && !row.includes('ж')));
  await menuAgain(page);
  await web.waitForText(page, ' Choice: 8');
  assert.equal((await web.screen(page))[18], ' Choice: 8');
  await page.keyboard.press('Enter');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
});
