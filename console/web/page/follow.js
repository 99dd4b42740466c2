// Marks the line of the program's own file where it waits, with the calls
// that led there, from the WebAssembly frames of its stack (worker.js) and
// the program's table of lines (programs/NAME.lines.json, made by lines.mjs).
// Loaded by source.js once the program's first text is shown.

const byId = id => document.getElementById(id);

export const markTimes = [];  // milliseconds each mark took, for bench/web.mjs

// The table's lists of steps as lookups by function.
function readTable({ functions, calls }) {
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
  return { functions: byIndex, calls: new Map(Object.entries(calls).map(([i, n]) => [Number(i), n])) };
}

// The follower of one run: `file` is the view shown (source.js), `name` the
// program's.
export function follower(json, file, name) {
  const table = readTable(json);
  let marked = null;     // the line marked
  let shownCalls = '';   // what the list of calls says now
  let readOpen = null;   // the frames of the read under way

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
  // lost the call's own line to an optimization and gives the line before
  // it: the one line of that function's span that names the callee, if
  // there is exactly one.
  function lineCalling(index, line, callee) {
    const named = text => new RegExp(`\\b${callee}\\s*[(<]`).test(text ?? '');
    if (!callee || named(file.texts[line - 1])) return line;
    const lines = table.functions.get(index).lines.filter(n => n > 0);
    const found = [];
    for (let n = Math.min(...lines); n <= Math.max(...lines); ++n) if (named(file.texts[n - 1])) found.push(n);
    return found.length === 1 ? found[0] : line;
  }

  // The calls of the program's own file that led to `frames`, innermost
  // first: { waits: the operation it called, calls: [{ name, line }] }. The
  // library's frames are left out; null where none is the program's.
  function whereIs(frames) {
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

  // Where the lines lie in the view, measured once a view (and again when
  // the view's size changes), so that a mark reads no layout: the marks of
  // an animation would each wait for the terminal's new frame to be laid out.
  const view = byId('source-view');
  let geometry = null;  // each line's top and height in the view's content
  let viewHeight = 0, viewTop = view.scrollTop;
  const scrolled = () => (viewTop = view.scrollTop);
  view.addEventListener('scroll', scrolled, { passive: true });
  const resized = new ResizeObserver(() => (geometry = null));
  resized.observe(view);

  // A long line wraps under its number, so lines differ in height: each is
  // measured, all at once.
  function measure() {
    if (file.lines.length === 0) return null;
    const top = view.getBoundingClientRect().top - view.scrollTop;
    viewHeight = view.clientHeight;
    viewTop = view.scrollTop;
    return file.lines.map(element => {
      const box = element.getBoundingClientRect();
      return { top: box.top - top, height: box.height };
    });
  }

  // Scrolls the view, and only the view, so that line `line` is in it.
  function keepInView(line, always = false) {
    geometry ??= measure();
    const at = geometry?.[line - 1];
    if (!at) return;
    if (!always && at.top >= viewTop && at.top + at.height <= viewTop + viewHeight) return;
    viewTop = Math.max(0, at.top - viewHeight / 3);
    view.scrollTop = viewTop;
  }

  // The list of calls: the operation waited for, then each function of the
  // program's file with its line, as a link to that line.
  function showCalls(where, key) {
    const text = JSON.stringify([where, key]);
    if (text === shownCalls) return;
    shownCalls = text;
    const list = byId('source-calls');
    const parts = where.waits ? [Object.assign(document.createElement('code'), { textContent: where.waits })] : [];
    for (const { name: caller, line } of where.calls) {
      if (parts.length > 0) parts.push(' ← ');
      const a = document.createElement('a');
      a.href = `source/${name}.cpp`;
      a.append(Object.assign(document.createElement('code'), { textContent: caller }), ` line ${line}`);
      a.addEventListener('click', event => {
        event.preventDefault();
        keepInView(line, true);
      });
      parts.push(a);
    }
    list.replaceChildren(key ? 'The program reads in ' : 'The program waits in ', ...parts);
    list.hidden = false;
  }

  function unmark() {
    marked?.classList.remove('current');
    marked?.removeAttribute('aria-current');
    marked = null;
    shownCalls = '';
    readOpen = null;
    byId('source-calls').replaceChildren();
    byId('source-calls').hidden = true;
  }

  // Marks the wait of `frames` (for a key when `key`); scrolls only when
  // `scroll`; `reads(where)` hears of a read as it begins.
  function mark(frames, key, { scroll, reads }) {
    const started = performance.now();
    const where = whereIs(frames);
    if (!where) return;
    const element = file.lines[where.calls[0].line - 1] ?? null;
    if (element !== marked) {
      marked?.classList.remove('current');
      marked?.removeAttribute('aria-current');
      element?.classList.add('current');
      element?.setAttribute('aria-current', 'step');
      marked = element;
    }
    showCalls(where, key);
    if (element && scroll) keepInView(where.calls[0].line);
    markTimes.push(performance.now() - started);
    // A screen reader hears of a read once as it begins, not at every key
    // of the line it reads nor at every frame of an animation.
    if (!key) {
      readOpen = null;
    } else if (readOpen !== frames.join()) {
      readOpen = frames.join();
      reads(where);
    }
  }

  // A byte the program took; a key read or a line's end ends its read.
  function read(frames, byte) {
    const waits = whereIs(frames)?.waits;
    if (byte === 10 || byte === 13 || waits === 'read_key' || waits === 'pause_for_key') readOpen = null;
  }

  return {
    whereIs, mark, unmark, reads: read,
    // The run is over and another comes: this follower lets the view be.
    dispose: () => {
      unmark();
      view.removeEventListener('scroll', scrolled);
      resized.disconnect();
    },
    viewChanged: () => {
      marked = null;
      geometry = null;
      if (!file.ofProgram) unmark();
    },
  };
}
