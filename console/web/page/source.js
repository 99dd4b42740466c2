// The running program's C++ source beside its terminal: the very file it
// was built from, highlighted with line numbers at build time (source.mjs),
// and the console library's public headers it includes, one click away.

const byId = id => document.getElementById(id);

let shown = 0;  // the newest request; an older one that answers later gives way

async function fetched(file) {
  const response = await fetch(`source/${file}.json`);
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  return response.json();
}

// A link to `href` that opens it in the view instead.
function link(text, href, open) {
  const a = document.createElement('a');
  a.textContent = text;
  a.href = href;
  a.addEventListener('click', event => {
    event.preventDefault();
    open();
  });
  return a;
}

// Shows `file` (its view is source/FILE.json); `back` is the program's own
// file ({ name, file }) when `file` is one of its headers.
async function showFile(file, back = null) {
  const mine = ++shown;
  const code = byId('source-code');
  const links = byId('source-links');
  let view;
  try {
    view = await fetched(file);
  } catch (error) {
    if (mine !== shown) return;
    byId('source-name').textContent = file;
    links.replaceChildren(`The source could not be loaded: ${error.message}`);
    code.replaceChildren();
    return;
  }
  if (mine !== shown) return;
  byId('source-name').textContent = view.name;
  const plain = document.createElement('a');
  plain.href = `source/${file}`;
  plain.textContent = `${view.name.split('/').pop()} as plain text`;
  links.replaceChildren(plain);
  if (back) {
    links.append(' · ', link(`Back to ${back.name}`, `source/${back.file}`, () => showFile(back.file)));
  } else if (view.headers.length > 0) {
    links.append(view.headers.length > 1 ? ' · It includes the console library’s headers '
      : ' · It includes the console library’s header ');
    view.headers.forEach((header, i) => {
      if (i > 0) links.append(i === view.headers.length - 1 ? ' and ' : ', ');
      links.append(link(header, `source/${header}`, () => showFile(header, { name: view.name, file })));
    });
    links.append('.');
  }
  // The markup is the build's own, made from the file by highlight.js.
  code.innerHTML = view.html;
  code.parentElement.scrollTop = 0;
  marked = null;
  geometry = null;
  viewOf = back ? -1 : mine;
  lineElements = back ? [] : [...code.querySelectorAll('.line')];
  if (!back) sourceLines = lineElements.map(line => line.textContent);
  if (!back && last && following()) mark(last.frames, last.key);
  else if (back) unmark();
}

// The source of program `name` (its file is source/NAME.cpp).
export function showSource(name) {
  return showFile(`${name}.cpp`);
}

// Where the program stands. Each wait and read of the program comes with the
// WebAssembly frames of its stack (worker.js); the program's table of lines
// (programs/NAME.lines.json, made by lines.mjs) turns those of its own file
// into lines, innermost first. The innermost is marked in the view and kept
// in sight, unless the visitor scrolls the view, or turns following off.

let table = null;      // the running program's table: { file, functions, calls }
let sourceLines = [];  // the text of each line of its file
let program = null;    // its name
let last = null;       // the last wait: { frames, key }, marked again when the table comes
let marked = null;     // the line marked
let shownCalls = '';   // what the list of calls says now
let visitorScrolled = false;
let onRead = () => {};
export const markTimes = [];  // milliseconds each mark took, for bench/web.mjs

const followKey = 'console-suite.follow';
function followRemembered() {
  try {
    return localStorage.getItem(followKey) !== 'off';
  } catch {
    return true;
  }
}

export function following() {
  return byId('follow').checked;
}

// The table, from its lists of steps to lookups by function.
function readTable({ file, functions, calls }) {
  const byIndex = new Map();
  for (const [index, name, steps] of functions) {
    const offsets = [], lines = [];
    for (let i = 0, offset = 0; i < steps.length; i += 2) {
      offset += steps[i];
      offsets.push(offset);
      lines.push(steps[i + 1]);
    }
    byIndex.set(index, { name, offsets, lines });
  }
  return { file, functions: byIndex, calls: new Map(Object.entries(calls).map(([i, n]) => [Number(i), n])) };
}

// The line of the program's file at `offset` in function `index`, or 0.
function lineAt(index, offset) {
  const f = table.functions.get(index);
  if (!f) return 0;
  let low = 0, high = f.offsets.length - 1, found = -1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (f.offsets[middle] <= offset) {
      found = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return found < 0 ? 0 : f.lines[found];
}

// The line of a call of `callee` in function `index`, where the table has
// lost the call's own line to an optimization and gives the line before it:
// the one line of that function's span that names the callee, if there is
// exactly one.
function lineCalling(index, line, callee) {
  const named = text => new RegExp(`\\b${callee}\\s*[(<]`).test(text ?? '');
  if (!callee || named(sourceLines[line - 1])) return line;
  const lines = table.functions.get(index).lines.filter(n => n > 0);
  const found = [];
  for (let n = Math.min(...lines); n <= Math.max(...lines); ++n) if (named(sourceLines[n - 1])) found.push(n);
  return found.length === 1 ? found[0] : line;
}

// The calls of the program's own file that led to `frames`, innermost first:
// { waits: the library's operation it called, calls: [{ name, line }] }.
// The library's frames are left out; null where none is the program's.
export function whereIs(frames) {
  if (!table) return null;
  const calls = [];
  let waits = null;
  for (let i = 0; i < frames.length; i += 2) {
    const line = lineAt(frames[i], frames[i + 1]);
    if (line === 0) continue;
    const callee = i > 0 ? table.calls.get(frames[i - 2]) ?? table.functions.get(frames[i - 2])?.name : null;
    if (calls.length === 0) waits = callee ?? null;
    calls.push({ name: table.functions.get(frames[i]).name, line: lineCalling(frames[i], line, callee) });
  }
  return calls.length > 0 ? { waits, calls } : null;
}

let lineElements = [];  // the view's lines, the first at 0

function lineElement(line) {
  return lineElements[line - 1] ?? null;
}

// Where the lines lie in the view, measured once a view (and again when the
// view's size changes), so that a mark reads no layout: the marks of an
// animation would each wait for the terminal's new frame to be laid out.
let geometry = null;  // { first: the first line's top in the view's content, height: a line's }
let viewHeight = 0, viewTop = 0;

function measure() {
  const view = byId('source-view');
  const [one, two] = byId('source-code').querySelectorAll('.line');
  if (!one) return null;
  const top = view.getBoundingClientRect().top - view.scrollTop;
  const first = one.getBoundingClientRect().top - top;
  viewHeight = view.clientHeight;
  viewTop = view.scrollTop;
  return { first, height: two ? two.getBoundingClientRect().top - top - first : one.offsetHeight };
}

// Scrolls the view, and only the view, so that line `line` is in it.
function keepInView(line, always = false) {
  geometry ??= measure();
  if (!geometry) return;
  const top = geometry.first + (line - 1) * geometry.height;
  if (!always && top >= viewTop && top + geometry.height <= viewTop + viewHeight) return;
  viewTop = Math.max(0, top - viewHeight / 3);
  byId('source-view').scrollTop = viewTop;
}

function unmark() {
  marked?.classList.remove('current');
  marked?.removeAttribute('aria-current');
  marked = null;
  shownCalls = '';
  byId('source-calls').replaceChildren();
  byId('source-calls').hidden = true;
}

// The list of calls: the operation waited for, then each function of the
// program's file with its line, as a link to that line.
function showCalls(where, key) {
  const text = JSON.stringify([where, key]);
  if (text === shownCalls) return;
  shownCalls = text;
  const list = byId('source-calls');
  const parts = where.waits ? [Object.assign(document.createElement('code'), { textContent: where.waits })] : [];
  for (const { name, line } of where.calls) {
    if (parts.length > 0) parts.push(' ← ');
    const a = document.createElement('a');
    a.href = `source/${program}.cpp`;
    a.append(Object.assign(document.createElement('code'), { textContent: name }), ` line ${line}`);
    a.addEventListener('click', event => {
      event.preventDefault();
      visitorScrolled = true;
      keepInView(line, true);
    });
    parts.push(a);
  }
  list.replaceChildren(key ? 'The program reads in ' : 'The program waits in ', ...parts);
  list.hidden = false;
}

function mark(frames, key) {
  const started = performance.now();
  const where = whereIs(frames);
  if (!where || shown !== viewOf) return;
  const element = lineElement(where.calls[0].line);
  if (element !== marked) {
    marked?.classList.remove('current');
    marked?.removeAttribute('aria-current');
    element?.classList.add('current');
    element?.setAttribute('aria-current', 'step');
    marked = element;
  }
  showCalls(where, key);
  if (element && !visitorScrolled) keepInView(where.calls[0].line);
  markTimes.push(performance.now() - started);
  // A screen reader hears of a read once as it begins, not at every key of
  // the line it reads nor at every frame of an animation.
  if (!key) {
    readOpen = null;
  } else if (readOpen !== frames.join()) {
    readOpen = frames.join();
    onRead(where);
  }
}

let readOpen = null;  // the frames of the read under way

// A byte the program took; a key read or a line's end ends its read.
export function programReads(frames, byte) {
  const waits = whereIs(frames)?.waits;
  if (byte === 10 || byte === 13 || waits === 'read_key' || waits === 'pause_for_key') readOpen = null;
}

let viewOf = -1;  // the request whose view shows the program's own file

// A wait of the program, with the frames of its stack.
export function programWaits(frames, key) {
  last = { frames, key };
  if (following()) mark(frames, key);
}

// A new run of `name`; `reads(where)` hears of each read as it begins.
export function followProgram(name, reads = () => {}) {
  program = name;
  table = null;
  last = null;
  readOpen = null;
  visitorScrolled = false;
  onRead = reads;
  unmark();
}

// The table of `name`'s lines, once its first text is shown: the page waits
// for nothing else.
export async function loadLines(name) {
  try {
    const { fetchPacked } = await import('./console.js');
    const bytes = await fetchPacked(`programs/${name}.lines.json`);
    if (program !== name) return;
    table = readTable(JSON.parse(new TextDecoder().decode(bytes)));
    if (last && following()) mark(last.frames, last.key);
  } catch {
    // Without its table, the program runs unmarked.
  }
}

// The run is over: nothing is marked.
export function programEnded() {
  last = null;
  unmark();
}

// The switch "Follow the program", remembered, on unless turned off; and
// the visitor's own scrolling of the view, which the marking then leaves be.
export function bindFollow() {
  const box = byId('follow');
  box.checked = followRemembered();
  box.addEventListener('change', () => {
    try {
      localStorage.setItem(followKey, box.checked ? 'on' : 'off');
    } catch {
      // it holds for this visit
    }
    visitorScrolled = false;
    if (box.checked && last) mark(last.frames, last.key);
    else unmark();
  });
  const view = byId('source-view');
  view.addEventListener('scroll', () => (viewTop = view.scrollTop), { passive: true });
  new ResizeObserver(() => (geometry = null)).observe(view);
  const scrolled = () => (visitorScrolled = true);
  for (const event of ['wheel', 'touchmove', 'pointerdown']) view.addEventListener(event, scrolled, { passive: true });
  view.addEventListener('keydown', event => {
    if (/^(Arrow|Page|Home|End| )/.test(event.key)) scrolled();
  });
}
