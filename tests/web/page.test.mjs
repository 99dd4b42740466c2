// The page itself: its list of programs, and what an address opens.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// The README's table of programs, each line as text: code marks and
// emphasis are the page's markup, not its words.
function readmeTable() {
  const readme = readFileSync(path.join(process.env.SUITE_SOURCE, 'README.md'), 'utf8');
  return [...readme.matchAll(/^\| `([a-z0-9]+)` \| (.*) \|$/gm)].map(([, name, text]) => ({
    name, description: text.replace(/[`*]/g, ''),
  }));
}

test('the list shows all 28 programs, each with its line from the README', async () => {
  const page = await web.open(served.chromium, served.server);
  const expected = readmeTable();
  assert.equal(expected.length, 28);
  const shown = await web.listed(page);
  assert.deepEqual(shown.map(({ name, description }) => ({ name, description })), expected);
  for (const item of shown) {
    assert.equal(item.href, `?program=${item.name}`);
    assert.ok(item.shown, `${item.name} is not visible`);
  }
  assert.ok(await page.$eval('#run', element => element.hidden));
});

test('a program picked from the list runs at its own address', async () => {
  const page = await web.open(served.chromium, served.server);
  await page.click('#programs li[data-program="pulsemon"] a');
  await web.waitForText(page, ' Choice:');
  assert.equal(new URL(page.url()).search, '?program=pulsemon');
  assert.ok(await page.$eval('#choose', element => element.hidden));
  await web.type(page, '8\n');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
});

test('an address naming no program shows the list and says so', async () => {
  const page = await web.open(served.chromium, served.server, '?program=../app');
  assert.equal((await web.listed(page)).length, 28);
  assert.equal(await page.$eval('#notice', element => element.textContent),
    'There is no program "../app" here: pick one from the list.');
  assert.ok(await page.$eval('#run', element => element.hidden));
});
