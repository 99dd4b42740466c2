// The console operations on the page that no other test sees: wave files,
// the title and width, and the keys that end a program.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// How long a wave file of the suite plays, from its own header.
function seconds(name) {
  const wave = readFileSync(path.join(process.env.SUITE_SOURCE, 'sounds', name));
  const rate = wave.readUInt32LE(24), blockAlign = wave.readUInt16LE(32);
  let at = 12;
  while (wave.toString('latin1', at, at + 4) !== 'data') at += 8 + wave.readUInt32LE(at + 4);
  return wave.readUInt32LE(at + 4) / blockAlign / rate;
}

test("handgame's welcome sound plays with its menu, and its farewell cuts it off", async () => {
  const page = await web.open(served.chromium, served.server, '?program=handgame');
  await web.waitForText(page, 'Vuvedete svoq izbor:');
  await page.waitForFunction(() => window.sounds.waves.length === 1);
  await web.type(page, '5\n');
  await page.waitForFunction(() => window.sounds.waves.length === 2);
  const [welcome, farewell] = await page.evaluate(() => window.sounds.waves);
  assert.ok(Math.abs(welcome.seconds - seconds('welcome.wav')) < 0.001, `${welcome.seconds} s`);
  assert.ok(Math.abs(farewell.seconds - seconds('byebye.wav')) < 0.001, `${farewell.seconds} s`);
  assert.equal(welcome.stopped, true);
  assert.equal(farewell.stopped, false);
  await web.type(page, 'x');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
});

test("on a slow network handgame's menu comes before its sounds, which play once they are there", async () => {
  let arrived = false;
  const page = await web.open(served.chromium, served.server, '?program=handgame', async page => {
    await page.setRequestInterception(true);
    page.on('request', request => {
      if (request.url().includes('handgame.data')) setTimeout(() => request.continue(), 2000);
      else request.continue();
    });
    page.on('requestfinished', request => {
      if (request.url().includes('handgame.data')) arrived = true;
    });
  });
  await web.waitForText(page, 'Vuvedete svoq izbor:');
  assert.equal(arrived, false, 'the menu waited for the sounds');
  assert.equal(await page.evaluate(() => window.sounds.waves.length), 0);
  while (!arrived) await new Promise(resolve => setTimeout(resolve, 100));
  await new Promise(resolve => setTimeout(resolve, 300));
  // The menu again, after the rules: its welcome sound is heard, whole.
  await web.type(page, '2\n');
  await web.waitForText(page, 'Press any key to continue . . .');
  await web.type(page, 'x');
  await page.waitForFunction(() => window.sounds.waves.length === 1, { timeout: 5000 });
  const [welcome] = await page.evaluate(() => window.sounds.waves);
  assert.ok(Math.abs(welcome.seconds - seconds('welcome.wav')) < 0.001, `${welcome.seconds} s`);
  await page.close();
});

test("wheelbet's title becomes the page's and its width the terminal's, until it ends", async () => {
  const page = await web.open(served.chromium, served.server, '?program=wheelbet');
  await web.waitForText(page, 'ВИДОВЕ ЗАЛОЗИ');
  assert.equal(await page.title(), 'Програма за моделиране вариант на игра - ВИРТУАЛНА РУЛЕТКА');
  // Every row with text is drawn as wide as the terminal.
  const widths = await page.$$eval('#terminal .xterm-rows > div', rows =>
    rows.filter(row => row.textContent.trim()).map(row => row.textContent.length));
  assert.ok(widths.length > 20 && widths.every(width => width === 76), `${widths}`);
  await web.ctrl(page, 'KeyC');
  assert.equal(await web.waitForStatus(page), 'exit status 130');
  assert.equal(await page.title(), 'Console suite');
});

test('Ctrl-C ends a program in the middle of its animation, as SIGINT does', async () => {
  const page = await web.open(served.chromium, served.server, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await web.type(page, '1\n');
  await web.waitForText(page, '   40 BPM   ');
  await web.ctrl(page, 'KeyC');
  assert.equal(await web.waitForStatus(page), 'exit status 130');
  assert.ok((await web.screen(page)).includes('^C'));
  assert.ok((await page.evaluate(() => window.sounds.tones.length)) < 18);
});

test('Ctrl-D at a line read is the end of input: the program ends with status 0', async () => {
  const page = await web.open(served.chromium, served.server, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await web.ctrl(page, 'KeyD');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
});

test('at a prompt an arrow key types nothing, Esc erases the line, Enter takes what stands', async () => {
  const page = await web.open(served.chromium, served.server, '?program=pulsemon');
  await web.waitForText(page, ' Choice:');
  await page.keyboard.type('5');
  await web.waitForText(page, ' Choice: 5');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Escape');
  // Esc alone is told from the start of a sequence by the pause after it.
  await page.waitForFunction(() =>
    document.querySelectorAll('#terminal .xterm-rows > div')[18].textContent.trimEnd() === ' Choice:');
  await page.keyboard.type('8');
  await page.keyboard.press('ArrowUp');
  await web.waitForText(page, ' Choice: 8');
  await page.keyboard.press('Enter');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  assert.equal((await web.screen(page))[18], ' Choice: 8');
});

test('until the page is typed into, the browser keeps the sound off and the page says so', async () => {
  const quiet = await web.browser({ autoplay: false });
  try {
    // Every look into the page counts as a gesture for the browser: the first
    // comes once the program has started.
    const page = await web.open(quiet, served.server, '?program=handgame', async () => {}, 'networkidle0');
    await web.waitForText(page, 'Vuvedete svoq izbor:');
    assert.equal(await page.$eval('#sound-hint', hint => hint.hidden), false);
    assert.equal(await page.evaluate(() => window.sounds.waves.length), 0);
    await web.type(page, '5\n');
    await page.waitForFunction(() => window.sounds.waves.length === 1);
    assert.equal(await page.$eval('#sound-hint', hint => hint.hidden), true);
    assert.ok(Math.abs((await page.evaluate(() => window.sounds.waves[0].seconds)) -
      seconds('byebye.wav')) < 0.001);
  } finally {
    await quiet.close();
  }
});
