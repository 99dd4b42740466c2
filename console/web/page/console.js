// The page's side of the console platform (console/web/platform.cpp): the
// terminal a program writes to and types from, its waits, its tones and
// wave sounds, and its files.
import * as storage from './storage.js';

// The Windows console's sixteen colours, for which the programs were drawn.
const palette = {
  foreground: '#c0c0c0', background: '#000000', cursor: '#c0c0c0',
  black: '#000000', blue: '#000080', green: '#008000', cyan: '#008080',
  red: '#800000', magenta: '#800080', yellow: '#808000', white: '#c0c0c0',
  brightBlack: '#808080', brightBlue: '#0000ff', brightGreen: '#00ff00', brightCyan: '#00ffff',
  brightRed: '#ff0000', brightMagenta: '#ff00ff', brightYellow: '#ffff00', brightWhite: '#ffffff',
};

export const columns = 80;
export const rows = 25;

const fontFamily = '"DejaVu Sans Mono", Consolas, "Liberation Mono", monospace';
// A phone's reader is offered at least this size; a projector's window lets
// the font grow up to the largest.
export const readableFont = 11;
const largestFont = 40;

// The console's sixteen colours by their number, as a cell's background
// gives it.
const numbered = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white',
  'brightBlack', 'brightRed', 'brightGreen', 'brightYellow', 'brightBlue', 'brightMagenta',
  'brightCyan', 'brightWhite'].map(name => palette[name]);

// The font size at which `cols` columns fill at most `width` pixels: a cell
// is as wide as the font's advance, measured once.
let advance = null;
function fittingFont(cols, width) {
  if (advance === null) {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `100px ${fontFamily}`;
    advance = context.measureText('W'.repeat(10)).width / 1000;
  }
  return Math.max(1, Math.floor((width / cols / advance) * 4) / 4);
}

// The terminal, its font fitted to the width its text uses (at least 80
// columns) in `element`'s container, and to the window's height. A line
// wider than that scrolls sideways, with the cursor, rather than shrinking
// every line below a readable size; on a narrow screen the visitor chooses
// between a readable size and the whole width (`wholeWidth`).
export function createTerminal(element, room = element.parentElement) {
  const term = new Terminal({
    cols: columns, rows, convertEol: true, cursorBlink: true, scrollback: 1000,
    fontFamily, fontSize: 16, theme: palette,
    // Lets a program's width request through (CSI 8 ; rows ; columns t).
    windowOptions: { setWinSizeChars: true },
  });
  term.open(element);
  const box = element.parentElement;  // scrolls sideways what is wider than `room`
  const viewport = element.querySelector('.xterm-viewport');
  const bar = () => element.querySelector('.scrollbar.vertical')?.offsetWidth ?? 0;
  let widest = 0;  // the widest line written since the last reset
  term.wholeWidth = false;
  term.narrow = false;
  term.onnarrow = () => {};
  const frame = () => {
    const style = getComputedStyle(element);
    return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight) + bar();
  };
  const fit = () => {
    const width = room.clientWidth - frame() - 2;
    if (width <= 0) return;
    const eighty = fittingFont(columns, width);
    const narrow = eighty < readableFont;
    if (narrow !== term.narrow) {
      term.narrow = narrow;
      term.onnarrow(narrow);
    }
    const whole = fittingFont(Math.max(columns, Math.min(widest, term.cols)), width);
    const floor = narrow && !term.wholeWidth ? readableFont : Math.min(eighty, readableFont);
    let size = Math.min(Math.max(whole, floor), largestFont);
    // All its rows in the window's height, where that leaves them readable.
    const screen = element.querySelector('.xterm-screen');
    const lineRatio = screen?.offsetHeight > 0 ? screen.offsetHeight / term.rows / term.options.fontSize : 1.2;
    const tall = Math.floor(((window.innerHeight - 32) / term.rows / lineRatio) * 4) / 4;
    size = Math.min(size, Math.max(tall, Math.min(size, readableFont)));
    if (term.options.fontSize !== size) term.options.fontSize = size;
  };
  // The scrollbar of the scrollback stands beside the columns, where room
  // is kept for it from the start.
  const scrollbar = () => element.style.setProperty('--scrollbar', `${bar()}px`);
  // Whole-window colours fill the terminal's frame too: the background of
  // the last cell of the screen, which a clear in the window's colours fills.
  const frameColour = () => {
    const buffer = term.buffer.active;
    const cell = buffer.getLine(buffer.viewportY + term.rows - 1)?.getCell(term.cols - 1);
    let colour = palette.background;
    if (cell?.isBgPalette() && cell.getBgColor() < 16) colour = numbered[cell.getBgColor()];
    else if (cell?.isBgRGB()) colour = `#${cell.getBgColor().toString(16).padStart(6, '0')}`;
    element.style.background = colour;
    viewport.style.backgroundColor = colour;
  };
  // A cursor out of the part shown is brought into it.
  const followCursor = () => {
    if (box.scrollWidth <= box.clientWidth) return;
    const cell = term.options.fontSize * advance;
    const x = parseFloat(getComputedStyle(element).paddingLeft) + term.buffer.active.cursorX * cell;
    if (x < box.scrollLeft || x + cell > box.scrollLeft + box.clientWidth)
      box.scrollLeft = Math.max(0, x - box.clientWidth / 2);
  };
  let pending = false;
  const written = () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      const buffer = term.buffer.active;
      let used = buffer.cursorX + 1;
      for (let y = buffer.viewportY; y < buffer.viewportY + term.rows; ++y)
        used = Math.max(used, buffer.getLine(y)?.translateToString(true).length ?? 0);
      if (used > widest) {
        widest = used;
        fit();
      }
      scrollbar();
      frameColour();
      followCursor();
    });
  };
  // A width request: as xterm grants it, the rows kept.
  term.parser.registerCsiHandler({ final: 't' }, params => {
    if (params[0] !== 8) return false;
    const wanted = Number(params[2]);
    if (wanted > 0) term.resize(Math.min(wanted, 1000), term.rows);
    return true;
  });
  term.onWriteParsed(written);
  term.onResize(fit);
  // Whatever moves the layout (the source arriving beside the terminal, a
  // panel opening, the window turned) refits it once the layout has settled.
  new ResizeObserver(() => fit()).observe(room);
  window.addEventListener('resize', fit);
  term.fitToPage = fit;
  scrollbar();
  // A new run: its text's width is measured again.
  term.restart = () => {
    widest = 0;
    term.resize(columns, rows);
    term.reset();
    frameColour();
    fit();
  };
  return term;
}

// Web Audio. Until the page's first click or key press a browser may keep
// it off; tones are then silences of their length, and wave files do not
// play.
export class Sound {
  constructor() {
    this.context = null;
    this.resuming = null;    // the start a click or key press asked for
    this.tones = new Set();  // the tones sounding now
    this.wave = null;        // the wave sound playing now
    this.waveCount = 0;      // which request is the newest
    this.onchange = () => {};
  }

  // At the start of a program, and again at every click or key press
  // (`gesture`), which lets the sound start where it could not before.
  unlock(gesture = false) {
    if (!this.context) {
      this.context = new AudioContext();
      this.context.onstatechange = () => this.onchange();
    }
    if (this.context.state !== 'suspended') return;
    const resumed = this.context.resume();
    if (!gesture) return;
    // The sound the key press itself causes is heard: it waits for the start.
    this.resuming = resumed;
    const done = () => {
      if (this.resuming === resumed) this.resuming = null;
    };
    resumed.then(done, done);
  }

  get running() {
    return this.context !== null && this.context.state === 'running';
  }

  // Sound about to be allowed counts as allowed; before a click or key
  // press, none is, and nothing is kept to sound all at once later.
  get allowed() {
    return this.running || this.resuming !== null;
  }

  // A sine tone of exactly `ms`, with 2 ms ramps at its ends against clicks.
  // Scheduled on the audio clock, it starts when the audio does.
  tone(hz, ms) {
    if (!this.allowed || hz <= 0 || ms <= 0) return;
    const c = this.context;
    const start = c.currentTime, length = ms / 1000, end = start + length;
    const ramp = Math.min(0.002, length / 2);
    const oscillator = c.createOscillator();
    const gain = c.createGain();
    oscillator.frequency.value = Math.min(hz, c.sampleRate / 2);
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(0.3, start + ramp);
    gain.gain.setValueAtTime(0.3, end - ramp);
    gain.gain.linearRampToValueAtTime(0, end);
    oscillator.connect(gain).connect(c.destination);
    oscillator.onended = () => this.tones.delete(oscillator);
    this.tones.add(oscillator);
    oscillator.start(start);
    oscillator.stop(end);
  }

  // A program's sounds end with it, as its process's would.
  silence() {
    ++this.waveCount;
    if (this.wave) this.wave.stop();
    this.wave = null;
    for (const tone of this.tones) tone.stop();
    this.tones.clear();
  }

  // Plays the bytes of a wave file in place of the one playing; a sound
  // asked for later than this one wins even if it decodes sooner.
  async play(bytes) {
    const request = ++this.waveCount;
    if (this.wave) {
      this.wave.stop();
      this.wave = null;
    }
    if (!this.allowed) return;
    let buffer;
    try {
      buffer = await this.context.decodeAudioData(bytes.slice().buffer);
      await this.resuming;
    } catch {
      return;  // not a sound: nothing plays, as with a missing file
    }
    if (request !== this.waveCount || !this.running) return;
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.context.destination);
    source.onended = () => {
      if (this.wave === source) this.wave = null;
    };
    source.start();
    this.wave = source;
  }
}

// A file of the site, from its precompressed copy (NAME.gz) where there is
// one: the page decompresses it itself, so that any static server sends it
// compressed. A server that decodes it on the way (Content-Encoding) sends
// the plain bytes, which are taken as they are.
export async function fetchPacked(address) {
  const early = window.early?.[address];
  if (early) delete window.early[address];
  const packed = await (early ?? fetch(`${address}.gz`)).catch(() => null);
  if (!packed?.ok) {
    const plain = await fetch(address);
    if (!plain.ok) throw new Error(`${address}: ${plain.status} ${plain.statusText}`);
    return new Uint8Array(await plain.arrayBuffer());
  }
  const bytes = new Uint8Array(await packed.arrayBuffer());
  if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// A program's worker, its code unpacked by the page as the programs' is, so
// that any static server sends it compressed; from its own address where
// that cannot be had.
export async function startWorker() {
  try {
    const code = await fetchPacked('worker.js');
    return new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
  } catch {
    return new Worker('worker.js');
  }
}

// A program's files, downloaded once a visit: its code, its WebAssembly and
// the files it ships with (its .data, which the list names). The shipped
// files (the suite's sounds) are asked for only by `shipped()`, once the
// program's first text is on its way, so that they never hold it up.
const downloaded = new Map();
export function download(name) {
  if (!downloaded.has(name)) {
    const files = (async () => {
      const began = performance.now();
      const [code, wasm] = await Promise.all(
        [fetchPacked(`programs/${name}.js`), fetchPacked(`programs/${name}.wasm`)]);
      const js = new TextDecoder().decode(code);
      const shipped = document.querySelector(`#programs li[data-program="${name}"]`)?.dataset.shipped;
      let data = null;
      const fetchData = () => (data ??= fetchPacked(`programs/${shipped}`).then(bytes => bytes.buffer));
      return { js, wasm: wasm.buffer, shipped: shipped ? fetchData : null, took: performance.now() - began };
    })();
    files.catch(() => downloaded.delete(name));
    downloaded.set(name, files);
  }
  return downloaded.get(name);
}

// How long a program's start waits for its shipped files where its own came
// quickly; on a slow network, or where they take longer, it starts without
// them, and they follow.
const shippedGrace = 150;
const quickDownload = 500;

// How long a program busy computing may keep Ctrl-C waiting before the page
// ends it itself.
const interruptGrace = 300;

// One run of a program in its worker (a fresh one, or `worker` made while
// the terminal loaded): its text to the terminal, keys to it, its sounds,
// its files' changes to the storage. `onend(line)` once it has ended, with
// the line the page shows under it; `onsave(names, ok)` when a flush of its
// files has reached the storage, or failed to; `onwait(frames, key)` as it
// begins to wait (for a key when `key`), `onread(frames, byte)` as it takes
// a byte typed, with the frames of its stack (worker.js).
export class Run {
  constructor(name, term, audio, { worker = null, onfirsttext = () => {}, onend = () => {},
    onsave = () => {}, onwait = () => {}, onread = () => {} } = {}) {
    this.term = term;
    this.audio = audio;
    this.onfirsttext = onfirsttext;
    this.onwait = onwait;
    this.onread = onread;
    this.onend = onend;
    this.onsave = onsave;
    this.ended = false;
    this.shown = false;
    this.worker = worker ?? new Worker('worker.js');
    this.worker.onmessage = ({ data }) => this.received(data);
    this.worker.onerror = event => {
      event.preventDefault();
      this.end(`the program could not start: ${event.message}`);
    };
    this.input = term.onData(data => this.type(data));
    this.start(name);
  }

  async start(name) {
    try {
      const [{ js, wasm, shipped, took }, files] = await Promise.all([download(name), storage.all().catch(() => [])]);
      if (this.ended) return;
      const coming = shipped?.();
      coming?.catch(() => {});
      const grace = took < quickDownload ? shippedGrace : 0;
      const data = coming && await Promise.race([coming, new Promise(resolve => setTimeout(resolve, grace))]);
      if (this.ended) return;
      this.worker.postMessage({ start: { name, js, wasm, files, data: data ?? null, later: Boolean(coming && !data) } });
      // Until they come, a sound the program asks for is not heard, as a missing file is not.
      if (coming && !data) coming.then(bytes => this.ended || this.worker.postMessage({ shipped: bytes }), () => {});
    } catch (error) {
      this.end(`the program could not start: ${error.message ?? error}`);
    }
  }

  // Nothing more of it is shown or heard.
  silence() {
    this.silent = true;
    this.detach();
    this.audio.silence();
  }

  async received(message) {
    if (this.ended) return;
    if (this.silent && (message.output || message.tone || message.wave)) return;
    if (message.output) {
      if (!this.shown) {
        this.shown = true;
        this.onfirsttext();
      }
      this.term.write(message.output);
    } else if (message.wait) {
      if (!this.silent) this.onwait(message.wait, message.key);
    } else if (message.read) {
      if (!this.silent) this.onread(message.read, message.byte);
    } else if (message.tone) {
      this.audio.tone(...message.tone);
    } else if (message.wave) {
      this.audio.play(message.wave);
    } else if (message.save) {
      const ok = await storage.apply(message.changes).then(() => true, error => {
        console.error('files not saved:', error);
        return false;
      });
      this.worker.postMessage({ saved: message.save, ok });
      this.onsave(message.changes.writes.map(file => file.name), ok);
    } else if (message.check) {
      // Read again at the save: another tab may have saved the file since.
      const record = await storage.get(message.name).catch(() => undefined);
      this.worker.postMessage({ checked: message.check, changed: (record?.modified ?? null) !== message.modified });
    } else if ('exit' in message) {
      this.exiting = true;
      this.stopWorker();
      await storage.apply(message.changes).catch(error => console.error('files not saved:', error));
      this.end(`exit status ${message.exit}`);
    } else if (message.failed) {
      this.end(message.failed);
    }
  }

  // Keys from the terminal. Ctrl-C drops what was typed before it and ends
  // the program, as SIGINT does at a terminal.
  type(data) {
    if (data.includes('\x03')) this.interrupt();
    else this.worker.postMessage({ keys: new TextEncoder().encode(data) });
  }

  // The program ends at its wait or key read, as SIGINT would end it; one
  // busy computing is ended by the page, with the line and status it would
  // have written.
  interrupt() {
    if (this.ended || this.interrupting) return;
    this.interrupting = true;
    this.worker.postMessage({ interrupt: true });
    setTimeout(() => {
      if (this.ended || this.exiting) return;
      this.stopWorker();
      if (!this.silent) this.term.write('\x1b[0m^C\r\n');
      this.end('exit status 130');
    }, interruptGrace);
  }

  // A program's sounds end with it; one silenced earlier leaves the sound to
  // the program after it.
  stopWorker() {
    this.worker.terminate();
    this.detach();
    if (!this.silent) this.audio.silence();
  }

  // The terminal's keys no longer reach the program.
  detach() {
    this.input?.dispose();
    this.input = null;
  }

  end(line) {
    if (this.ended) return;
    this.stopWorker();
    this.ended = true;
    this.onend(line);
  }
}
