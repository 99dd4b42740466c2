// tallyscan's count on the page, whose build gives its loops functions of
// their own: the same counts as the plain loop of its source gives.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// The digits of every written number from 0 to n, counted from their texts.
function bruteForce(n) {
  const counts = Array(10).fill(0);
  for (let i = 0; i <= n; ++i) for (const digit of String(i)) ++counts[digit];
  return counts;
}

const cases = [
  { n: 0, counts: [1, 0, 0, 0, 0, 0, 0, 0, 0, 0] },
  { n: 12, counts: [2, 5, 2, 1, 1, 1, 1, 1, 1, 1] },
  { n: 100, counts: [12, 21, 20, 20, 20, 20, 20, 20, 20, 20] },
  { n: 1234567, counts: bruteForce(1234567) },
];

for (const { n, counts } of cases) {
  test(`tallyscan on the page counts the digits from 0 to ${n}`, async () => {
    const page = await web.open(served.chromium, served.server, '?program=tallyscan');
    await web.waitForText(page, 'till 9:');
    await web.type(page, `${n}\n`);
    await web.waitForText(page, 'Press any key to continue . . .');
    const shown = [];
    for (const row of await web.screen(page)) {
      const line = row.match(/^ The quantity of digit (\d) in the numbers from 0 to (\d+) is (\d+)$/);
      if (line) shown.push([Number(line[1]), Number(line[2]), Number(line[3])]);
    }
    assert.deepEqual(shown, counts.map((count, digit) => [digit, n, count]));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
