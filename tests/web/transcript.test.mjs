// The page shows what the recording build records: the same program, run
// once by Node.js with the recording console and once on the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

test("fruitcount's screen on the page is its recording's, up to its pause and its status", async () => {
  const recording = web.record('fruitcount', 'x');
  assert.equal(recording.status, 0);
  const markers = recording.output.match(/\u27e6[^\u27e7]*\u27e7/g);
  assert.deepEqual(markers, ['⟦codepage 1251 report⟧', '⟦cls⟧', '⟦pause⟧']);
  const upToPause = recording.output.slice(0, recording.output.indexOf('⟦pause⟧') + '⟦pause⟧'.length);

  const page = await web.open(served.chromium, served.server, '?program=fruitcount');
  await web.waitForText(page, 'Press any key to continue . . .');
  assert.deepEqual(await web.screen(page), web.terminalScreen(web.shownText(upToPause)));
  await web.type(page, 'x');
  assert.equal(await web.waitForStatus(page), `exit status ${recording.status}`);
});
