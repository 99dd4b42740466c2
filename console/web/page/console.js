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
const largestFont = 16;

// The font size at which `cols` columns fill at most `width` pixels: a cell
// is as wide as the font's advance, measured once.
let advance = null;
function fittingFont(cols, width) {
  if (advance === null) {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `100px ${fontFamily}`;
    advance = context.measureText('W'.repeat(10)).width / 1000;
  }
  return Math.max(1, Math.min(largestFont, Math.floor((width / cols / advance) * 4) / 4));
}

// The terminal, its font scaled so that its whole width fits `element`'s
// container, at every width it is asked for and every size of the window.
export function createTerminal(element) {
  const term = new Terminal({
    cols: columns, rows, convertEol: true, cursorBlink: true, scrollback: 1000,
    fontFamily, fontSize: largestFont, theme: palette,
    // Lets a program's width request through (CSI 8 ; rows ; columns t).
    windowOptions: { setWinSizeChars: true },
  });
  term.open(element);
  const fit = () => {
    const box = element.parentElement;
    const padding = element.offsetWidth - element.clientWidth +
      parseFloat(getComputedStyle(element).paddingLeft) + parseFloat(getComputedStyle(element).paddingRight);
    const size = fittingFont(term.cols, box.clientWidth - padding - 2);
    if (term.options.fontSize !== size) term.options.fontSize = size;
  };
  // A width request: as xterm grants it, the rows kept.
  term.parser.registerCsiHandler({ final: 't' }, params => {
    if (params[0] !== 8) return false;
    const wanted = Number(params[2]);
    if (wanted > 0) term.resize(Math.min(wanted, 1000), term.rows);
    return true;
  });
  term.onResize(fit);
  window.addEventListener('resize', fit);
  term.fitToPage = fit;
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

// A program's files, downloaded once a visit: its code, its WebAssembly and
// the files it ships with (its .data, which the list names).
const downloaded = new Map();
export function download(name) {
  if (!downloaded.has(name)) {
    const files = (async () => {
      const [code, wasm] = await Promise.all(
        [fetchPacked(`programs/${name}.js`), fetchPacked(`programs/${name}.wasm`)]);
      const js = new TextDecoder().decode(code);
      const shipped = document.querySelector(`#programs li[data-program="${name}"]`)?.dataset.shipped;
      const data = shipped ? (await fetchPacked(`programs/${shipped}`)).buffer : null;
      return { js, wasm: wasm.buffer, data };
    })();
    files.catch(() => downloaded.delete(name));
    downloaded.set(name, files);
  }
  return downloaded.get(name);
}

// How long a program busy computing may keep Ctrl-C waiting before the page
// ends it itself.
const interruptGrace = 300;

// One run of a program in its worker (a fresh one, or `worker` made while
// the terminal loaded): its text to the terminal, keys to it, its sounds,
// its files' changes to the storage. `onend(line)` once it has ended, with
// the line the page shows under it; `onsave(names, ok)` when a flush of its
// files has reached the storage, or failed to.
export class Run {
  constructor(name, term, audio,
    { worker = null, onfirsttext = () => {}, onend = () => {}, onsave = () => {} } = {}) {
    this.term = term;
    this.audio = audio;
    this.onfirsttext = onfirsttext;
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
      const [program, files] = await Promise.all([download(name), storage.all().catch(() => [])]);
      if (this.ended) return;
      this.worker.postMessage({ start: { name, ...program, files } });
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
