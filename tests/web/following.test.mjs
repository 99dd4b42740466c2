// Following the program: its source marks the line of the program's own
// file where it waits or reads, with the calls that led there, keeps that
// line in view, and the switch "Follow the program" turns it all off. The
// lines expected are found in the sources by their text.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as web from './support.mjs';

const served = web.forTheseTests();

// The number of the line of NAME/NAME.cpp that is `text` (or, where no
// line is, that holds it), the first after the line holding `after`; there
// must be one such line only, unless `after` picks the first.
function lineOf(name, text, after = null) {
  const lines = readFileSync(path.join(process.env.SUITE_SOURCE, name, `${name}.cpp`), 'utf8').split('\n');
  const from = after === null ? 0 : lines.findIndex(line => line.includes(after)) + 1;
  assert.ok(from >= 0, `${name}.cpp holds no "${after}"`);
  const numbered = lines.map((line, i) => ({ line, number: i + 1 })).slice(from);
  let found = numbered.filter(({ line }) => line.trim() === text);
  if (found.length === 0) found = numbered.filter(({ line }) => line.includes(text));
  if (after === null) assert.equal(found.length, 1, `${name}.cpp holds "${text}" on lines ${found.map(f => f.number)}`);
  assert.ok(found.length > 0, `${name}.cpp holds no "${text}"`);
  return found[0].number;
}

// What the source view shows of the program's place: the lines marked (with
// their aria-current), the list of calls, whether the marked line is within
// the view, and how far the view and the page are scrolled.
function place(page) {
  return page.evaluate(() => {
    const view = document.getElementById('source-view');
    const marked = [...document.querySelectorAll('#source-code .line.current, #source-code [aria-current]')];
    const box = view.getBoundingClientRect(), at = marked[0]?.getBoundingClientRect();
    const calls = document.getElementById('source-calls');
    return {
      lines: marked.map(line => Number(line.dataset.line)),
      current: marked.map(line => line.getAttribute('aria-current')),
      calls: calls.hidden ? '' : calls.textContent,
      links: [...calls.querySelectorAll('a')].map(a => a.textContent),
      inView: at ? at.top >= box.top && at.bottom <= box.bottom : null,
      scrolled: [view.scrollTop, window.scrollY],
    };
  });
}

// Waits until the page marks a read (not a delay), and returns the place.
async function firstRead(page, timeout = 60000) {
  await page.waitForFunction(
    () => document.getElementById('source-calls').textContent.startsWith('The program reads'),
    { timeout, polling: 50 });
  return place(page);
}

// Each program's first read of a key or a line, by the text of its line.
const firstReads = [
  ['shapecalc', 'const int choice = console::read_number<int>().value_or(0);'],
  ['handgame', 'return console::ask<int>("", [last](int entry)'],
  ['pulsemon', 'opt = console::ask<int>("\\n Choice: ", accepted_choice);'],
  ['wheelbet', 'int choise = console::read_number<int>().value_or(0);'],
  ['fxconvert', 'console::read_key();'],
  ['loandesk', 'console::pause_for_key();', 'Продължаване към главното меню'],
  ['buddylist', 'brfr = console::ask<int>('],
  ['clientdesk', 'auto m = console::read_number<int>();'],
  ['weekreport', 'console::copy_to_field(field, console::read_word());'],
  ['fruitcount', 'console::pause_for_key();'],
  ['scorematrix', 'ma[r][c] = console::ask<float>(prompt, is_mark);'],
  ['squarecopy', 'console::pause_for_key();'],
  ['squareref', 'console::pause_for_key();'],
  ['gradetable', 'int status = console::pause_for_key();'],
  ['leastrec', 'console::pause_for_key();'],
  ['leastloop', 'console::pause_for_key();'],
  ['spreadcalc', 'console::pause_for_key();'],
  ['tallyscan', 'console::ask<long long>('],
  ['quotrem', 'int m = console::ask<int>('],
  ['rangecheck', 'std::optional<int> first = console::read_number<int>();'],
  ['stopwatch', 'console::pause_for_key();', 'Natisnete klawish za kraj'],
  ['dateprint', 'console::pause_for_key();'],
  ['lesserof', 'console::pause_for_key();'],
  ['magnitude', 'console::pause_for_key();'],
  ['deckdeal', 'console::pause_for_key();'],
  ['triduel', 'you = console::read_char();'],
  ['areamenu', 'char ch = console::read_char();'],
  ['tagmaker', 'ose = console::read_char();'],
];

test("at each program's first key or line read, its source marks that read's line", async () => {
  // Seven programs at a time: the slowest type their first screens for seconds.
  const failures = [];
  for (let from = 0; from < firstReads.length; from += 7) {
    await Promise.all(firstReads.slice(from, from + 7).map(async ([name, text, after]) => {
      const expected = lineOf(name, text, after);
      const page = await web.open(served.chromium, served.server, `?program=${name}`);
      try {
        const shown = await firstRead(page);
        if (shown.lines.join() !== String(expected) || shown.current.join() !== 'step')
          failures.push(`${name}: marked ${shown.lines} (${shown.current}), expected ${expected}; ${shown.calls}`);
        else if (!/ line \d+$/.test(shown.calls) || !shown.links[shown.links.length - 1].startsWith('main line'))
          failures.push(`${name}: the calls end elsewhere than in main: ${shown.calls}`);
      } finally {
        await page.close();
      }
    }));
  }
  assert.deepEqual(failures, []);
});

test("pulsemon's stable40 marks its tone and its delay in turn, through stable40 and main, in view", async () => {
  const page = await web.open(served.chromium, served.server, '?program=pulsemon');
  await page.setViewport({ width: 1280, height: 900 });
  await firstRead(page);
  const tone = lineOf('pulsemon', 'console::beep(r.frequency_hz, r.tone_ms);');
  const delay = lineOf('pulsemon', 'if (c < cells - 1) console::sleep_ms(r.pause_ms);');
  const flat = lineOf('pulsemon', 'console::sleep_ms(r.pause_ms);');
  const stable40 = lineOf('pulsemon', 'void stable40() { steady(bpm40); }');
  const fromMain = lineOf('pulsemon', 'case 1: stable40(); break;');
  await web.type(page, '1\n');
  await web.waitForText(page, '   40 BPM   ');
  const seen = [];
  for (let i = 0; i < 100; ++i) {
    const shown = await place(page);
    if (shown.lines.length > 0 && seen[seen.length - 1]?.lines[0] !== shown.lines[0]) seen.push(shown);
    await new Promise(resolve => setTimeout(resolve, 40));
  }
  await page.close();
  const lines = seen.map(shown => shown.lines[0]);
  assert.ok(lines.every(line => [tone, delay, flat].includes(line)), `marked ${lines}`);
  // The tone, then its delay, beat after beat.
  const beats = lines.filter(line => line !== flat);
  assert.ok(beats.length >= 4, `marked ${lines}`);
  for (let i = 1; i < beats.length; ++i) assert.notEqual(beats[i], beats[i - 1], `marked ${lines}`);
  for (const shown of seen) {
    assert.match(shown.calls, /^The program waits in (beep|sleep_ms) ← /);
    assert.ok(shown.links.includes(`stable40 line ${stable40}`), shown.calls);
    assert.equal(shown.links[shown.links.length - 1], `main line ${fromMain}`);
    assert.equal(shown.inView, true, `line ${shown.lines[0]} out of view`);
  }
});

test("shapecalc's menu marks its typing function's delay, then its read", async () => {
  const page = await web.open(served.chromium, served.server, '?program=shapecalc');
  const typing = lineOf('shapecalc', 'void type_text(std::string text) { console::typewrite(text, 30); }');
  const read = lineOf('shapecalc', 'const int choice = console::read_number<int>().value_or(0);');
  const seen = [];
  await page.exposeFunction('marked', shown => seen.push(shown));
  await page.evaluate(() => {
    const calls = document.getElementById('source-calls');
    new MutationObserver(() => window.marked(calls.textContent)).observe(calls, { childList: true, subtree: true });
  });
  const shown = await firstRead(page, 40000);
  await page.close();
  assert.deepEqual(shown.lines, [read]);
  const typed = seen.findIndex(text => text.startsWith(`The program waits in typewrite ← type_text line ${typing} ← show_menu line`));
  assert.ok(typed >= 0, seen.join('\n'));
  assert.ok(seen.slice(0, typed).every(text => !text.startsWith('The program reads')), seen.join('\n'));
  assert.match(seen[seen.length - 1], new RegExp(`^The program reads in read_number ← main line ${read}$`));
});

test('with "Follow the program" off, nothing is marked and nothing scrolls; the switch is remembered', async () => {
  let page = await web.open(served.chromium, served.server, '?program=pulsemon');
  // The source, and its switch with it, comes after the program's first text.
  await web.waitForText(page, ' Choice:');
  assert.equal(await page.$eval('#follow', box => box.checked), true);
  await page.click('#follow');
  await page.close();
  page = await web.open(served.chromium, served.server, '?program=pulsemon');
  assert.equal(await page.$eval('#follow', box => box.checked), false);
  await web.waitForText(page, ' Choice:');
  await web.type(page, '1\n');
  await web.waitForText(page, '   40 BPM   ');
  for (let i = 0; i < 20; ++i) {
    const shown = await place(page);
    assert.deepEqual([shown.lines, shown.calls, shown.scrolled], [[], '', [0, 0]]);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  // On again, the program's place is marked at once.
  await page.click('#follow');
  assert.equal((await place(page)).lines.length, 1);
  await page.close();
});

test('the marking leaves a view the visitor scrolled where the visitor left it', async () => {
  const page = await web.open(served.chromium, served.server, '?program=pulsemon');
  await page.setViewport({ width: 1280, height: 900 });
  await firstRead(page);
  await page.$eval('#source-view', view => {
    view.dispatchEvent(new WheelEvent('wheel', { deltaY: -100 }));
    view.scrollTop = 0;
  });
  await web.type(page, '1\n');
  await web.waitForText(page, '   40 BPM   ');
  await new Promise(resolve => setTimeout(resolve, 2000));
  const shown = await place(page);
  assert.equal(shown.lines.length, 1);
  assert.deepEqual([shown.inView, shown.scrolled[0]], [false, 0]);
  await page.close();
});

test('with the screen reader switch on, each read is said once, not each key or frame', async () => {
  // The switch is turned on from the list, and remembered for the program.
  const page = await web.open(served.chromium, served.server);
  await page.click('#screen-reader');
  const said = [];
  await page.exposeFunction('said', text => said.push(text.replace(/\u00a0$/, '')));
  await page.evaluateOnNewDocument(() => document.addEventListener('DOMContentLoaded', () => {
    const region = document.getElementById('announcer');
    new MutationObserver(() => window.said(region.textContent))
      .observe(region, { childList: true, subtree: true, characterData: true });
  }));
  await page.goto(`${served.server.url}?program=pulsemon`);
  const read = lineOf('pulsemon', 'opt = console::ask<int>("\\n Choice: ", accepted_choice);');
  const reads = () => said.filter(text => text.includes(' reads at line '));
  const saidRead = `pulsemon reads at line ${read}, in main.`;
  await firstRead(page);
  await page.waitForFunction(() => document.getElementById('announcer').textContent.includes('reads at line'),
    { timeout: 10000 });
  assert.deepEqual(reads(), [saidRead]);
  await page.keyboard.type('4');
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.deepEqual(reads(), [saidRead]);
  await page.keyboard.press('Enter');
  await web.waitForText(page, '  200 BPM   ');
  await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')];
    return rows[0].textContent.includes('HEART  MONITOR') && rows[18].textContent.includes('Choice:');
  }, { timeout: 30000, polling: 50 });
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.deepEqual(reads(), [saidRead, saidRead]);
  await page.close();
});

test("a run's transcript gives each line and key typed with the line of the program that read it", async () => {
  const page = await web.open(served.chromium, served.server, '?program=quotrem');
  await web.waitForText(page, 'Wywedete chislitel m [3..103]:');
  // Typed ahead of the second prompt: the second read takes it.
  await web.type(page, '10\n5\n');
  await web.waitForText(page, 'Press any key to continue . . .');
  await web.type(page, 'x');
  assert.equal(await web.waitForStatus(page), 'exit status 0');
  await page.click('#transcript summary');
  const typed = (await page.$eval('#transcript-text', element => element.textContent))
    .split('\n').filter(line => line.startsWith('Typed: '));
  assert.deepEqual(typed, [
    `Typed: 10[Enter] at line ${lineOf('quotrem', 'int m = console::ask<int>(')}`,
    `Typed: 5[Enter] at line ${lineOf('quotrem', 'int n = console::ask<int>(')}`,
    `Typed: x at line ${lineOf('quotrem', 'console::pause_for_key();')}`,
  ]);
  await page.close();
});
