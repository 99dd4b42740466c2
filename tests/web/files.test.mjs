// The programs' files on the page: kept in the browser across a reload,
// downloaded and uploaded by the person at the page.
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// Each test has a browser profile of its own, and so storage of its own.
async function freshPage(address) {
  const context = await served.chromium.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', error => console.error('page error:', error.message));
  await page.goto(served.server.url + address);
  return page;
}

async function answer(page, prompt, text) {
  await web.waitForText(page, prompt);
  await web.type(page, text);
}

// The files the page lists: { name: text } with each file's contents.
function storedFiles(page) {
  return page.$$eval('#files tr', rows => Promise.all(rows.map(async row => {
    const link = row.querySelector('a');
    return [link.download, await (await fetch(link.href)).text()];
  }))).then(Object.fromEntries);
}

// Rate files written into a fresh folder, for the upload field.
function rateFiles(rates) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'rates-'));
  return Object.entries(rates).map(([name, text]) => {
    writeFileSync(path.join(folder, name), text);
    return path.join(folder, name);
  });
}

test('a client saved in clientdesk is there after a reload, and downloads as it is kept', async () => {
  const page = await freshPage('?program=clientdesk');
  await web.waitForText(page, 'Length of the file: -1 bytes.');
  await answer(page, 'Your choice:', '1\n');
  await answer(page, 'Account:', '1001\n');
  await answer(page, 'First name:', 'Иван\n');
  await answer(page, 'Last name:', 'Petrov\n');
  await answer(page, 'Ballance:', '500\n');
  await answer(page, 'Your choice:', '5\n');
  await answer(page, 'File is saved!', '6\n');
  await answer(page, 'Press any key to continue . . .', 'x');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  const saved = '1\n1001 Иван Petrov 500\n';
  assert.deepEqual(await storedFiles(page), { 'clients.txt': saved });

  await page.reload();
  await web.waitForText(page, `Length of the file: ${Buffer.byteLength(saved)} bytes.`);
  await web.waitForText(page, 'Clients loaded: 1 clients.');
  await answer(page, 'Your choice:', '4\n');
  await web.waitForText(page, '1001 Иван Petrov 500');
  await page.close();
});

test('uploaded rate files are the ones fxconvert reads', async () => {
  const page = await freshPage('');
  const rates = {
    'currency1.txt': '0.511292\n7.03553\n20.6255\n1\n3.35385\n',
    'currency2.txt': '1.95583 0.142136 0.0484838 1 0.298164\n',
  };
  await (await page.$('#upload')).uploadFile(...rateFiles(rates));
  await page.waitForFunction(() => document.querySelectorAll('#files tr').length === 2);
  assert.deepEqual(await storedFiles(page), rates);

  await page.click('#programs li[data-program="fxconvert"] a');
  await answer(page, 'Your choice is:', '3\n');
  await web.waitForText(page, 'Press 1 to go back to main menu');
  const screen = await web.screen(page);
  const codes = '       EUR       ATS       BEF       DEM       FRF';
  assert.deepEqual(screen.slice(1, 10), [
    '',
    'The exchange rate from BGN to foreign currency.',
    codes,
    '  0.511292   7.03553   20.6255         1   3.35385',
    '',
    '',
    'The exchange rate from foreign currency to BGN.',
    codes,
    '   1.95583  0.142136 0.0484838         1  0.298164',
  ]);
  await answer(page, 'Press 1 to go back to main menu', '1\n');
  await answer(page, 'Your choice is:', '0\n');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  await page.close();
});

async function addClient(page, account) {
  await answer(page, 'Your choice:', '1\n');
  await answer(page, 'Account:', `${account}\n`);
  await answer(page, 'First name:', 'Ivan\n');
  await answer(page, 'Last name:', 'Petrov\n');
  await answer(page, 'Ballance:', '500\n');
}

test('two tabs: uploads in one, a program saving and ending in the other, a deletion; nothing is lost or revived', async () => {
  const context = await served.chromium.createBrowserContext();
  const [desk, list] = [await context.newPage(), await context.newPage()];
  await desk.goto(`${served.server.url}?program=clientdesk`);
  await list.goto(served.server.url);
  // A tab out of view draws nothing: each is brought to the front to be used.
  await desk.bringToFront();
  await web.waitForText(desk, 'Length of the file: -1 bytes.');

  // One tab uploads the rate files while clientdesk runs in the other.
  const rates = { 'currency1.txt': '1\n2\n3\n4\n5\n', 'currency2.txt': '1 2 3 4 5\n' };
  await list.bringToFront();
  await (await list.$('#upload')).uploadFile(...rateFiles(rates));
  await list.waitForFunction(() => document.querySelectorAll('#files tr').length === 2);

  // clientdesk saves: the other tab's list shows the file without a reload.
  await desk.bringToFront();
  await addClient(desk, 1001);
  await answer(desk, 'Your choice:', '5\n');
  await web.waitForText(desk, 'File is saved!');
  await list.bringToFront();
  await list.waitForFunction(() => document.querySelectorAll('#files tr').length === 3);
  const saved = '1\n1001 Ivan Petrov 500\n';
  assert.deepEqual(await storedFiles(list), { ...rates, 'clients.txt': saved });

  // A reload in the middle of the program keeps what it saved.
  await desk.bringToFront();
  await desk.reload();
  await web.waitForText(desk, `Length of the file: ${Buffer.byteLength(saved)} bytes.`);

  // The list's tab deletes clients.txt; the program then ends in the other.
  await list.bringToFront();
  list.on('dialog', dialog => dialog.accept());
  await list.$$eval('#files tr', rows =>
    rows.find(row => row.cells[0].textContent === 'clients.txt').querySelector('button').click());
  await list.waitForFunction(() => document.querySelectorAll('#files tr').length === 2);
  await desk.bringToFront();
  await answer(desk, 'Your choice:', '6\n');
  await answer(desk, 'Press any key to continue . . .', 'x');
  assert.equal(await web.waitForStatus(desk), 'exit status 0');
  assert.deepEqual(await storedFiles(desk), rates);
  assert.deepEqual(await storedFiles(list), rates);
  await context.close();
});

test("without the browser's storage the page says so, and uploaded rate files last the visit", async () => {
  const context = await served.chromium.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {
      get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
    });
  });
  await page.goto(served.server.url);
  await page.waitForSelector('#no-storage:not([hidden])');
  assert.equal(await page.$eval('#no-storage', line => line.textContent),
    'This browser keeps no files for this page: your files last only until you leave it.');
  const rates = {
    'currency1.txt': '0.511292\n7.03553\n20.6255\n1\n3.35385\n',
    'currency2.txt': '1.95583 0.142136 0.0484838 1 0.298164\n',
  };
  await (await page.$('#upload')).uploadFile(...rateFiles(rates));
  await page.waitForFunction(() => document.querySelectorAll('#files tr').length === 2);
  await page.click('#programs li[data-program="fxconvert"] a');
  await answer(page, 'Your choice is:', '3\n');
  await web.waitForText(page, '  0.511292   7.03553   20.6255         1   3.35385');
  await answer(page, 'Press 1 to go back to main menu', '1\n');
  await answer(page, 'Your choice is:', '0\n');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  assert.deepEqual(await storedFiles(page), rates);
  assert.deepEqual(errors, []);
  await context.close();
});
