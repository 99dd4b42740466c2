// The running program's C++ source beside its terminal: the very file it
// was built from, highlighted with line numbers at build time (source.mjs),
// and the console library's public headers it includes, one click away.
import { fetchPacked } from './console.js';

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
  // The marks are the program's file's: a header's view has none.
  shownFile.ofProgram = !back;
  shownFile.lines = back ? [] : [...code.querySelectorAll('.line')];
  shownFile.texts = shownFile.lines.map(line => line.textContent);
  follower?.viewChanged();
  if (!back) markLast();
}

// The source of program `name` (its file is source/NAME.cpp).
export function showSource(name) {
  return showFile(`${name}.cpp`);
}

// Where the program stands. Each wait and read of the program comes with the
// WebAssembly frames of its stack (worker.js); once its first text is shown,
// the page fetches the program's table of lines and the code that marks them
// (follow.js), which the first text need not wait for.

// The view shown: whether it is the program's own file, its lines and their text.
const shownFile = { ofProgram: false, lines: [], texts: [] };
let follower = null;  // follow.js, once loaded for the program running
let program = null;   // its name
let last = null;      // its last wait: { frames, key }
let visitorScrolled = false;
let onRead = () => {};

const followKey = 'console-suite.follow';
function followRemembered() {
  try {
    return localStorage.getItem(followKey) !== 'off';
  } catch {
    return true;
  }
}

function following() {
  return byId('follow').checked;
}

function markLast() {
  if (follower && last && following() && shownFile.ofProgram)
    follower.mark(last.frames, last.key, { scroll: !visitorScrolled, reads: onRead });
}

// A wait of the program, with the frames of its stack.
export function programWaits(frames, key) {
  last = { frames, key };
  markLast();
}

// A byte the program took, in the read of `frames`.
export function programReads(frames, byte) {
  follower?.reads(frames, byte);
}

// The program's own calls that led to `frames` (follow.js), once known.
export function whereIs(frames) {
  return follower?.whereIs(frames) ?? null;
}

// A new run of `name`; `reads(where)` hears of each read as it begins.
export function followProgram(name, reads = () => {}) {
  program = name;
  follower?.dispose();
  follower = null;
  last = null;
  visitorScrolled = false;
  onRead = reads;
}

// The table of `name`'s lines and the code that marks them, once its first
// text is shown.
export async function loadLines(name) {
  try {
    // From the page's own folder: the page's scripts may run as one file from
    // an address of their own (index.html).
    const follow = await import(new URL('follow.js', document.baseURI).href);
    const bytes = await fetchPacked(`programs/${name}.lines.json`);
    if (program !== name) return;
    follower = follow.follower(JSON.parse(new TextDecoder().decode(bytes)), shownFile, name);
    markLast();
  } catch {
    // Without its table, the program runs unmarked.
  }
}

// The run is over: nothing is marked.
export function programEnded() {
  last = null;
  follower?.unmark();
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
    if (box.checked) markLast();
    else follower?.unmark();
  });
  const view = byId('source-view');
  const scrolled = () => (visitorScrolled = true);
  for (const event of ['wheel', 'touchmove', 'pointerdown']) view.addEventListener(event, scrolled, { passive: true });
  view.addEventListener('keydown', event => {
    if (/^(Arrow|Page|Home|End| )/.test(event.key)) scrolled();
  });
  // A link of the list of calls shows its line: the visitor looks there now.
  byId('source-calls').addEventListener('click', event => {
    if (event.target.closest('a')) scrolled();
  });
}
