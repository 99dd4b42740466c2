// A run as plain text: each screen as the terminal showed it (a clear starts
// the next), the keys typed while it was shown, and how the run ended. To
// read at one's own pace, to copy, or to download.

// The names of the keys that are not text, as the transcript writes them.
const keyNames = {
  '\r': 'Enter', '\n': 'Enter', '\t': 'Tab', '\x7f': 'Backspace', '\b': 'Backspace',
  '\x1b': 'Esc', '\x1b[A': 'Up', '\x1b[B': 'Down', '\x1b[C': 'Right', '\x1b[D': 'Left',
  '\x1bOA': 'Up', '\x1bOB': 'Down', '\x1bOC': 'Right', '\x1bOD': 'Left',
  '\x1b[H': 'Home', '\x1b[F': 'End', '\x1b[3~': 'Delete', '\x1b[Z': 'Shift-Tab',
};

// What `data` from the terminal was, as a person would write the keys down:
// text as it is, every other key by its name in brackets.
export function keysTyped(data) {
  let written = '';
  const parts = data.match(/\x1b\[[0-9;]*[~A-Za-z]|\x1bO[A-Za-z]|[\x00-\x1f\x7f]|[^\x00-\x1f\x7f]+/g);
  for (const part of parts ?? []) {
    const name = keyNames[part];
    if (name) written += `[${name}]`;
    else if (part.length === 1 && part < ' ') written += `[Ctrl-${String.fromCharCode(part.charCodeAt(0) + 64)}]`;
    else if (part.startsWith('\x1b')) written += '[key]';
    else written += part;
  }
  return written;
}

// Keys as typed, each with the frames of the read that took its first byte,
// where the program has read it: `lineOf(frames)` gives the line.
function typedText(typed, lineOf) {
  const groups = [];
  for (const { keys, frames } of typed) {
    const line = frames ? lineOf(frames) : null;
    const group = groups[groups.length - 1];
    if (group && group.line === line) group.keys += keys;
    else groups.push({ keys, line });
  }
  return groups.map(({ keys, line }) => `Typed: ${keys}${line ? ` at line ${line}` : ''}`).join('\n');
}

export class Transcript {
  constructor(term, { lineOf = () => null } = {}) {
    this.term = term;
    this.lineOf = lineOf;
    this.name = '';
    this.screens = [];   // the screens before the one shown: { lines, typed }
    this.typed = [];     // the keys typed on the screen shown: { keys, bytes, taken, frames }
    this.unread = [];    // the keys typed that the program has not read whole
    this.top = null;     // the first line of the screen shown
    this.ending = null;  // how the run ended, once it has
    // A clear of the whole screen: what it shows is kept first.
    term.parser.registerCsiHandler({ final: 'J' }, params => {
      if (params[0] === 2 || params[0] === 3) this.nextScreen();
      return false;
    });
    term.onData(data => {
      if (this.ending !== null) return;
      const piece = { keys: keysTyped(data), bytes: new TextEncoder().encode(data).length, taken: 0, frames: null };
      this.typed.push(piece);
      // Ctrl-C ends the program instead of reaching it (console.js).
      if (!data.includes('\x03')) this.unread.push(piece);
    });
  }

  // The program took a byte typed, in the read of `frames`.
  read(frames) {
    const piece = this.unread[0];
    if (!piece) return;
    if (piece.taken === 0) piece.frames = frames;
    if (++piece.taken >= piece.bytes) this.unread.shift();
  }

  // A new run of program `name`, on a terminal just reset.
  start(name) {
    this.name = name;
    this.screens = [];
    this.typed = [];
    this.unread = [];
    this.ending = null;
    this.top?.dispose();
    this.top = this.markTop();
  }

  end(line) {
    if (this.ending === null) this.ending = line;
  }

  markTop() {
    const buffer = this.term.buffer.active;
    return this.term.registerMarker(-buffer.cursorY);
  }

  // The lines from the top of the screen shown to its last written line,
  // wrapped lines joined, without the blanks at their ends.
  shownLines() {
    const buffer = this.term.buffer.active;
    const from = Math.max(0, this.top?.line ?? 0);
    const lines = [];
    for (let i = from; i < buffer.length; ++i) {
      const line = buffer.getLine(i);
      const text = line.translateToString();
      if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
      else lines.push(text);
    }
    const trimmed = lines.map(line => line.trimEnd());
    while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') trimmed.pop();
    return trimmed;
  }

  nextScreen() {
    this.screens.push({ lines: this.shownLines(), typed: this.typed });
    this.typed = [];
    this.top?.dispose();
    this.top = this.markTop();
  }

  text() {
    const screens = [...this.screens, { lines: this.shownLines(), typed: this.typed }];
    const parts = [`${this.name}, a run on the console suite's page`];
    screens.forEach(({ lines, typed }, i) => {
      if (i > 0) parts.push('――― the screen is cleared ―――');
      let part = lines.join('\n');
      if (typed.length > 0) part += `${part ? '\n' : ''}${typedText(typed, this.lineOf)}`;
      if (part) parts.push(part);
    });
    if (this.ending !== null) parts.push(this.ending);
    return parts.join('\n\n') + '\n';
  }
}

// The transcript's controls: shown in `pre` when opened, copied, downloaded.
export function bindTranscript(transcript, { details, pre, copy, download, said }) {
  const refresh = () => {
    pre.textContent = transcript.text();
  };
  details.addEventListener('toggle', () => {
    if (details.open) refresh();
  });
  // While open, it follows the run, kept at its end if it was there.
  let queued = false;
  transcript.term.onWriteParsed(() => {
    if (!details.open || queued) return;
    queued = true;
    requestAnimationFrame(() => {
      queued = false;
      const atEnd = pre.scrollTop + pre.clientHeight >= pre.scrollHeight - 4;
      refresh();
      if (atEnd) pre.scrollTop = pre.scrollHeight;
    });
  });
  copy.addEventListener('click', async () => {
    refresh();
    try {
      await navigator.clipboard.writeText(pre.textContent);
      said('The transcript is copied.');
    } catch {
      // Without the clipboard, the text is selected for the visitor to copy.
      details.open = true;
      getSelection().selectAllChildren(pre);
      said('The transcript is selected: copy it with the keyboard or the menu.');
    }
  });
  download.addEventListener('click', () => {
    refresh();
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([pre.textContent], { type: 'text/plain;charset=utf-8' }));
    a.download = `${transcript.name || 'console'}-transcript.txt`;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
  });
  return refresh;
}
