// Every program of the list starts on the page, draws its first screen and
// ends as a program does, without an error of the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

test('each program runs on the page until Ctrl-C or its own end', async () => {
  const list = await web.open(served.chromium, served.server);
  const names = (await web.listed(list)).map(item => item.name);
  assert.equal(names.length, 28);
  await list.close();
  for (const name of names) {
    const page = await web.open(served.chromium, served.server, `?program=${name}`);
    await page.waitForFunction(
      () => document.querySelector('#terminal .xterm-rows')?.textContent.trim() ||
            !document.querySelector('#status').hidden,
      { timeout: 30000, polling: 50 });
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    assert.match(await web.waitForStatus(page), /^exit status (0|130)$/, name);
    assert.deepEqual(page.errors, [], name);
    await page.close();
  }
});
