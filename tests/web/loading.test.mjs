// What shows while the page loads: the list before the terminal's script
// has come, and a program's loading line in its terminal's place until its
// first text.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// A page whose requests for the terminal's script are held until `release`.
async function holdingTheTerminal() {
  const page = await served.chromium.newPage();
  const held = [];
  let released = false;
  await page.setRequestInterception(true);
  page.on('request', request => {
    if (/\/xterm\.js(\.gz)?$/.test(new URL(request.url()).pathname) && !released) held.push(request);
    else request.continue();
  });
  page.release = () => {
    released = true;
    for (const request of held) request.continue();
  };
  page.held = held;
  return page;
}

test("the list shows before the terminal's script has loaded", async () => {
  const page = await holdingTheTerminal();
  await page.goto(served.server.url);
  assert.equal((await web.listed(page)).filter(item => item.shown).length, 28);
  assert.ok(await page.$eval('#run', run => run.hidden));
  page.release();
  await page.close();
});

test('a program shows "Loading NAME…" in its terminal\'s place until its first text', async () => {
  const page = await holdingTheTerminal();
  await page.goto(`${served.server.url}?program=tallyscan`);
  await page.waitForFunction(() => !document.querySelector('#loading').hidden);
  assert.equal(await page.$eval('#loading', line => line.textContent), 'Loading tallyscan…');
  assert.ok(page.held.length > 0);
  assert.equal(await page.$eval('#terminal', box => getComputedStyle(box).visibility), 'hidden');
  page.release();
  await web.waitForText(page, 'Enter a integer number');
  assert.ok(await page.$eval('#loading', line => line.hidden));
  assert.equal(await page.$eval('#terminal', box => getComputedStyle(box).visibility), 'visible');
  await page.close();
});

// pulsemon run to its end on a server without `missing` (nothing: with
// every file); the addresses the page asked for.
async function askedByARun(missing) {
  const page = await served.chromium.newPage();
  const asked = [];
  await page.setRequestInterception(true);
  page.on('request', request => {
    const { pathname } = new URL(request.url());
    asked.push(pathname);
    if (pathname === missing) request.respond({ status: 404, body: '' });
    else request.continue();
  });
  await page.goto(`${served.server.url}?program=pulsemon`);
  await web.waitForText(page, ' Choice:');
  await web.type(page, '8\n');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  await page.close();
  return asked;
}

// The page's scripts come as one precompressed file; where a server has none,
// the modules themselves run the page.
test('the page runs from its one precompressed script, and from its modules where that is missing', async () => {
  for (const bundled of [true, false]) {
    const asked = await askedByARun(bundled ? null : '/page.js.gz');
    assert.equal(asked.includes('/app.js'), !bundled, JSON.stringify(asked));
  }
});

// The program's worker comes precompressed too, unpacked by the page; where a
// server has no such file, from its own address.
test("the program's worker comes from its precompressed file, and from its own where that is missing", async () => {
  for (const packed of [true, false]) {
    const asked = await askedByARun(packed ? null : '/worker.js.gz');
    assert.equal(asked.includes('/worker.js.gz'), true, JSON.stringify(asked));
    assert.equal(asked.includes('/worker.js'), !packed, JSON.stringify(asked));
  }
});
