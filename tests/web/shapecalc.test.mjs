// shapecalc on the page: its slowly typed menu in its colours, and its exit.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

const menu = [
  '\n\t\t\t\t    Добре дошли!',
  '\n\n\t\t Програма за намиране на лице и периметър на фигури.',
  '\n \n\n',
  '\n\t\t\t\t      МЕНЮ',
  '\n\t\t\t--------------------------------',
  '\n\t\t\t| 1. Триъгълник.                |',
  '\n\t\t\t| 2. Правоъгълник.              |',
  '\n\t\t\t| 3. Успоредник.                |',
  '\n\t\t\t| 4. Равнобедрен трапец.        |',
  '\n\t\t\t| 5  Информация за автора.      |',
  '\n\t\t\t| 6. Изход.                     |',
  '\n\t\t\t--------------------------------',
  '\n\t\t\t Системата очаква вашия избор: ',
].join('');

test('the typed menu appears in bright white on green, and 6 Enter ends the program', async () => {
  const page = await web.open(served.chromium, served.server, '?program=shapecalc');
  await web.waitForText(page, 'Системата очаква вашия избор:', 30000);
  assert.deepEqual(await web.screen(page), web.terminalScreen(menu));

  // The whole window in the program's colours: every cell green behind,
  // every letter bright white.
  const cells = await page.$$eval('#terminal .xterm-rows span', spans => spans.map(span => ({
    text: span.textContent.trim(), classes: [...span.classList],
  })));
  assert.ok(cells.some(({ text }) => text));
  for (const { text, classes } of cells) {
    assert.ok(classes.includes('xterm-bg-2'), `"${text}" is not on green`);
    if (text) assert.ok(classes.includes('xterm-fg-15'), `"${text}" is not bright white`);
  }

  await web.type(page, '6\n');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  assert.equal((await web.listed(page)).filter(item => item.shown).length, 28);
  assert.equal(await page.title(), 'Console suite');
});
