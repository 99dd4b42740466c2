// The programs' files on the page: kept in the browser across a reload,
// downloaded and uploaded by the person at the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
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
  return page.$$eval('#files tbody tr', rows => Promise.all(rows.map(async row => {
    const link = row.querySelector('a');
    return [link.download, await (await fetch(link.href)).text()];
  }))).then(Object.fromEntries);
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
  await web.upload(page, rates);
  await page.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 2);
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
  await web.upload(list, rates);
  await list.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 2);

  // clientdesk saves: the other tab's list shows the file without a reload.
  await desk.bringToFront();
  await addClient(desk, 1001);
  await answer(desk, 'Your choice:', '5\n');
  await web.waitForText(desk, 'File is saved!');
  await list.bringToFront();
  await list.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 3);
  const saved = '1\n1001 Ivan Petrov 500\n';
  assert.deepEqual(await storedFiles(list), { ...rates, 'clients.txt': saved });

  // A reload in the middle of the program keeps what it saved.
  await desk.bringToFront();
  await desk.reload();
  await web.waitForText(desk, `Length of the file: ${Buffer.byteLength(saved)} bytes.`);

  // The list's tab deletes clients.txt; the program then ends in the other.
  await list.bringToFront();
  list.on('dialog', dialog => dialog.accept());
  await list.$$eval('#files tbody tr', rows =>
    rows.find(row => row.cells[0].textContent === 'clients.txt').querySelector('button').click());
  await list.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 2);
  await desk.bringToFront();
  await answer(desk, 'Your choice:', '6\n');
  await answer(desk, 'Press any key to continue . . .', 'x');
  assert.equal(await web.waitForStatus(desk), 'exit status 0');
  assert.deepEqual(await storedFiles(desk), rates);
  assert.deepEqual(await storedFiles(list), rates);
  await context.close();
});

// Two tabs of clientdesk on one register: the second save, or a save after
// an upload, finds the file changed since its tab read it and keeps its
// register as clients.txt.unsaved, as a second saver does at a terminal.
test('two tabs of clientdesk: the later save keeps the earlier one and goes to clients.txt.unsaved', async () => {
  const context = await served.chromium.createBrowserContext();
  const [a, b] = [await context.newPage(), await context.newPage()];
  const two = '2\n1001 Ana Ilieva 500\n1002 Boris Petrov 700\n';
  await a.bringToFront();
  await a.goto(served.server.url);
  await web.upload(a, { 'clients.txt': two });
  await a.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 1);
  for (const tab of [a, b]) {
    await tab.bringToFront();
    await tab.goto(`${served.server.url}?program=clientdesk`);
    await web.waitForText(tab, 'Clients loaded: 2 clients.');
  }
  await b.bringToFront();
  await addClient(b, 3001);
  await answer(b, 'Your choice:', '5\n');
  await web.waitForText(b, 'Saved information for 3 clients.');
  await a.bringToFront();
  await addClient(a, 4001);
  await answer(a, 'Your choice:', '5\n');
  await web.waitForText(a, 'File is not saved: another program has saved clients.txt since it was loaded');
  await web.waitForText(a, 'This register is kept as clients.txt.unsaved.');
  const stored = await storedFiles(a);
  assert.equal(stored['clients.txt'], `3\n1001 Ana Ilieva 500\n1002 Boris Petrov 700\n3001 Ivan Petrov 500\n`);
  assert.equal(stored['clients.txt.unsaved'], `3\n1001 Ana Ilieva 500\n1002 Boris Petrov 700\n4001 Ivan Petrov 500\n`);

  // An upload in B while A runs: A's next save leaves the upload as it is.
  await b.bringToFront();
  await answer(b, 'Your choice:', '6\n');
  await answer(b, 'Press any key to continue . . .', 'x');
  await web.waitForStatus(b);
  // The upload over the kept file asks first.
  const asked = [];
  b.on('dialog', dialog => {
    asked.push(dialog.message());
    dialog.accept();
  });
  await web.upload(b, { 'clients.txt': '1\n5001 Vera Koleva 100\n' });
  await b.waitForFunction(() => document.getElementById('file-message').textContent === 'clients.txt is uploaded.');
  assert.deepEqual(asked, ['Replace the clients.txt kept in this browser with the one uploaded?']);
  await a.bringToFront();
  await answer(a, 'Your choice:', '5\n');
  await web.waitForText(a, 'This register is kept as clients.txt.unsaved.');
  assert.equal((await storedFiles(a))['clients.txt'], '1\n5001 Vera Koleva 100\n');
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
  await web.upload(page, rates);
  await page.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 2);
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

const fileMessage = page => page.waitForSelector('#file-message:not([hidden])', { timeout: 10000 })
  .then(message => message.evaluate(element => element.textContent));

// The README's example rate files, as its section on them shows them.
function readmeRates() {
  const readme = readFileSync(path.join(process.env.SUITE_SOURCE, 'README.md'), 'utf8');
  return ['currency1.txt', 'currency2.txt'].map(name => {
    const block = readme.split(`\`${name}\`\n\n`)[1].split('\n\n')[0];
    return block.split('\n').map(line => line.trim());
  });
}

// Wholly in view: the element's box inside the window's.
const inView = (page, selector) => page.$eval(selector, element => {
  const box = element.getBoundingClientRect();
  return element.checkVisibility() && box.top >= 0 && box.left >= 0 &&
    box.bottom <= innerHeight && box.right <= innerWidth;
});

test("fxconvert without its rate files says so beside the terminal, in view on a desktop and a phone", async () => {
  for (const viewport of [{ width: 1280, height: 800 },
    { width: 390, height: 844, hasTouch: true, isMobile: true }]) {
    const context = await served.chromium.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.goto(`${served.server.url}?program=fxconvert`);
    await web.waitForText(page, 'Error opening file1');
    await page.waitForSelector('#file-help:not([hidden])', { timeout: 5000 });
    assert.equal(await page.$eval('#file-help-text', text => text.textContent),
      'fxconvert reads currency1.txt and currency2.txt, which this browser does not hold yet: without ' +
      'them fxconvert can only say that it could not open the file. Put the example rates in place, ' +
      'or upload your own; it starts again on them.');
    for (const part of ['#file-help', '#file-help-examples', '#file-help-upload', '#screen'])
      assert.ok(await inView(page, part), `${part} is out of view at ${viewport.width} × ${viewport.height}`);
    await context.close();
  }
});

test("one click puts the README's example rates in place, and fxconvert's listing shows them", async () => {
  const page = await freshPage('?program=fxconvert');
  await web.waitForText(page, 'Error opening file1');
  const panel = () => page.$$eval('#program-files-list li', items => items.map(item => item.textContent));
  assert.deepEqual(await panel(), [
    'fxconvert reads currency1.txt, how many units of each foreign currency 1 BGN buys: not in this browser yet.',
    'fxconvert reads currency2.txt, how many BGN 1 unit of each foreign currency buys: not in this browser yet.',
  ]);
  await page.click('#file-help-examples');
  assert.equal(await fileMessage(page), 'The README’s example rates are in place: currency1.txt and ' +
    'currency2.txt. fxconvert starts again on them.');
  await page.waitForFunction(() => document.querySelectorAll('#files tbody tr').length === 2);
  assert.ok(await page.$eval('#file-help', help => help.hidden));
  await answer(page, 'Your choice is:', '3\n');
  await web.waitForText(page, 'Press 1 to go back to main menu');
  const [toForeign, toBgn] = readmeRates();
  assert.equal(toForeign.length, 5);
  const row = numbers => numbers.map(number => number.padStart(10)).join('');
  const screen = await web.screen(page);
  assert.equal(screen[4], row(toForeign));
  assert.equal(screen[9], row(toBgn));
  assert.match((await panel())[0], /: in this browser, \d+ bytes\.$/);
  await page.close();
});

test('an upload whose name no program reads is questioned: renamed to a name a program reads, or not kept', async () => {
  const page = await freshPage('');
  await web.upload(page, { 'Currency2.TXT': '1.95583 0.142136 0.0484838 1 0.298164\n' });
  const dialog = await page.waitForSelector('#rename[open]', { timeout: 10000 });
  assert.equal(await dialog.$eval('h2', h => h.textContent), 'No program reads Currency2.TXT');
  const choices = await dialog.$$eval('.choices button', buttons => buttons.map(b => b.textContent));
  assert.deepEqual(choices, ['Upload as currency2.txt', 'Upload as currency1.txt', 'Upload as clients.txt']);
  // The likeliest name has the focus: Enter takes it.
  await page.keyboard.press('Enter');
  assert.equal(await fileMessage(page), 'Currency2.TXT is uploaded as currency2.txt.');
  assert.deepEqual(await storedFiles(page), { 'currency2.txt': '1.95583 0.142136 0.0484838 1 0.298164\n' });

  for (const cancel of [() => page.click('#rename button[value=""]'), () => page.keyboard.press('Escape')]) {
    await web.upload(page, { 'notes.txt': 'hello\n' });
    await page.waitForSelector('#rename[open]', { timeout: 10000 });
    await cancel();
    await page.waitForSelector('#rename:not([open])');
    assert.equal(await fileMessage(page), 'notes.txt is not uploaded.');
    assert.deepEqual(Object.keys(await storedFiles(page)), ['currency2.txt']);
  }
  await page.close();
});

test('a rate file without its five numbers is not uploaded, and the message says why', async () => {
  const five = 'fxconvert reads five numbers from it (EUR, ATS, BEF, DEM, FRF)';
  const cases = [
    ['0.511292\n7.03553\n20.6255\n', `it holds only 3 numbers, and ${five}.`],
    ['', `it holds no numbers, and ${five}.`],
    ['0.51 7.03 rate 1 3.35', `${five}, and its number 3 (BEF) is "rate".`],
    ['0,511292 7 20 1 3', `${five}, and its number 2 (ATS) is ",511292" (a point separates the decimals).`],
    ['1 2 3 4 5e', `${five}, and its number 5 (FRF) is "5e".`],
  ];
  const page = await freshPage('');
  for (const [text, why] of cases) {
    await web.upload(page, { 'currency1.txt': text });
    assert.equal(await fileMessage(page), `currency1.txt is not uploaded: ${why}`, JSON.stringify(text));
    await page.$eval('#file-message', element => (element.hidden = true));
  }
  await web.upload(page, { 'currency1.txt': '+.5 1. 2e-3 4E+1 5 and a note after them\n' });
  assert.equal(await fileMessage(page), 'currency1.txt is uploaded.');
  assert.deepEqual(Object.keys(await storedFiles(page)), ['currency1.txt']);
  await page.close();
});

test("the panel says which files the chosen program reads and writes, and a screen reader hears it saved", async () => {
  const page = await freshPage('?program=clientdesk');
  await web.waitForText(page, 'Your choice:');
  const panel = () => page.$$eval('#program-files-list li', items => items.map(item => item.textContent));
  const others = [
    'clientdesk writes clients.txt.damaged, a damaged register, kept aside at the next save: not in this browser.',
    'clientdesk writes clients.txt.unsaved, its register, where another program saved clients.txt first: ' +
      'not in this browser.',
  ];
  assert.deepEqual(await panel(),
    ['clientdesk reads and writes clients.txt, the client register: not in this browser yet.', ...others]);
  await web.type(page, '5\n');
  await answer(page, 'File is saved!', '6\n');
  await answer(page, 'Press any key to continue . . .', 'x');
  await web.waitForStatus(page);
  await page.waitForFunction(() => document.getElementById('announcer').textContent.includes('Saved'));
  assert.equal(await page.$eval('#announcer', region => region.textContent),
    'clientdesk ended: exit status 0. Saved in this browser: clients.txt.');
  assert.deepEqual(await panel(),
    ['clientdesk reads and writes clients.txt, the client register: in this browser, 2 bytes.', ...others]);

  // The files' table: what uses each, and buttons that say what they act on.
  assert.deepEqual(await page.$$eval('#files tbody td:nth-child(3)', cells => cells.map(c => c.textContent)),
    ['read and written by clientdesk']);
  assert.ok(await page.$('aria/Download clients.txt'));
  assert.ok(await page.$('aria/Delete clients.txt'));

  await page.click('#programs li[data-program="shapecalc"] a');
  await page.waitForFunction(() => document.getElementById('program-files-heading').textContent === 'Files of shapecalc');
  assert.equal(await page.$eval('#program-files-text', p => p.textContent), 'shapecalc reads and writes no files.');
  assert.deepEqual(await panel(), []);
  await page.close();
});

test('the page knows every file a program of its list names', async () => {
  const page = await freshPage('');
  const programs = (await web.listed(page)).map(item => item.name);
  assert.equal(programs.length, 28);
  // A file's name in a program's source: "clients.txt". A file saved through
  // console::data_file may be kept beside it, as "clients.txt.damaged" or
  // "clients.txt.unsaved".
  const named = {};
  for (const program of programs) {
    const source = readFileSync(path.join(process.env.SUITE_SOURCE, program, `${program}.cpp`), 'utf8');
    const files = new Set([...source.matchAll(/"([A-Za-z0-9_]+\.txt(?:\.[a-z]+)?)"/g)].map(match => match[1]));
    // A file saved through the console library's data_file has its damaged
    // and unsaved copies beside it.
    if (source.includes('console::data_file'))
      for (const file of [...files]) files.add(`${file}.damaged`).add(`${file}.unsaved`);
    if (files.size) named[program] = [...files].sort();
  }
  const known = await page.evaluate(async () => {
    const { programFiles } = await import('./programfiles.js');
    return Object.fromEntries(Object.entries(programFiles).map(([program, files]) =>
      [program, files.map(file => file.name).sort()]));
  });
  assert.deepEqual(known, named);
  await page.close();
});
