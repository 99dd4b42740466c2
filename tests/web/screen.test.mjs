// Whole-window colours on the page: the same model of the screen as at a
// POSIX terminal draws every cell it knows again in the new colours.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// Each row from `first` on as its runs of cells: their text and the colour
// classes the terminal drew them with.
function runs(page, first = 0) {
  return page.$$eval('#terminal .xterm-rows > div', (rows, first) =>
    rows.slice(first).map(row => [...row.childNodes].map(node => ({
      text: node.textContent.replace(/\u00a0/g, ' '),
      classes: node.nodeType === Node.ELEMENT_NODE ? [...node.classList] : [],
    }))), first);
}

// Every cell on `background`, every character in `text` (xterm.js numbers).
function everyCell(rows, text, background) {
  rows.forEach((row, r) => row.forEach(run => {
    assert.ok(run.classes.includes(`xterm-bg-${background}`), `row ${r}: ${JSON.stringify(run)}`);
    if (run.text.trim()) {
      assert.ok(run.classes.includes(`xterm-fg-${text}`), `row ${r}: ${JSON.stringify(run)}`);
    }
  }));
}

test("loandesk's main menu is light yellow on black in every cell", async () => {
  const page = await web.open(served.chromium, served.server, '?program=loandesk');
  await web.waitForText(page, 'Press any key to continue . . .');
  await web.type(page, ' ');
  await web.waitForText(page, 'Въведете вашия избор:');
  everyCell(await runs(page), 11, 0);
});

test("tallyscan's last colours take every line it wrote", async () => {
  const page = await web.open(served.chromium, served.server, '?program=tallyscan');
  await web.waitForText(page, 'till 9:');
  await web.type(page, '12\n');
  await web.waitForText(page, 'Press any key to continue . . .');
  // The row the program started on is not known to be its own.
  everyCell(await runs(page, 1), 15, 0);
});
