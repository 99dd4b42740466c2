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

// What the page answers terminal.cpp: no byte typed yet, and a wait cut
// short by Ctrl-C.
const noByteYet = -2;
const interrupted = -3;

// Where the programs' files are, and the working folder they start in.
export const folder = '/home/web_user';

export function createTerminal(element) {
  const term = new Terminal({
    cols: columns, rows, convertEol: true, cursorBlink: true, scrollback: 1000,
    fontFamily: '"DejaVu Sans Mono", Consolas, "Liberation Mono", monospace', fontSize: 16,
    theme: palette,
  });
  term.open(element);
  // A width request (CSI 8 ; ; columns t), as xterm grants it.
  term.parser.registerCsiHandler({ final: 't' }, params => {
    if (params[0] !== 8) return false;
    const wanted = Number(params[2]);
    if (wanted > 0) term.resize(Math.min(wanted, 1000), term.rows);
    return true;
  });
  return term;
}

// Web Audio. Until the page's first click or key press a browser may keep
// it off; tones are then silences of their length, and wave files do not
// play.
export class Audio {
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

// What one run of a program gets from the page: the calls of terminal.cpp
// and files.cpp, over the terminal, the audio and the storage.
export class Bridge {
  constructor(term, audio) {
    this.term = term;
    this.audio = audio;
    this.module = null;
    this.typed = [];           // bytes typed and not yet read
    this.reader = null;        // ends the wait for a key
    this.sleeper = null;       // ends a sleep early, at Ctrl-C
    this.interrupted = false;
    this.output = [];
    this.flushing = false;
    this.input = term.onData(data => this.type(data));
  }

  // Keys from the terminal. Ctrl-C drops what was typed before it and ends
  // the program at its next wait, as SIGINT does at a terminal.
  type(data) {
    const bytes = new TextEncoder().encode(data);
    if (bytes.includes(0x03)) {
      this.typed = [];
      this.interrupted = true;
    } else {
      for (const b of bytes) this.typed.push(b);
    }
    if (this.reader) this.reader();
    if (this.interrupted && this.sleeper) this.sleeper();
  }

  // Standard output and standard error, a byte at a time from the file
  // system, written to the terminal whenever the program lets the page run.
  writeByte(byte) {
    this.output.push(byte);
    if (!this.flushing) {
      this.flushing = true;
      queueMicrotask(() => this.flush());
    }
  }

  flush() {
    this.flushing = false;
    if (this.output.length === 0) return;
    this.term.write(new Uint8Array(this.output));
    this.output = [];
  }

  takeByte() {
    if (this.interrupted) return interrupted;
    return this.typed.length > 0 ? this.typed.shift() : noByteYet;
  }

  // The next byte typed, waiting for it at most `ms` (no limit when negative).
  async waitByte(ms) {
    const byte = this.takeByte();
    if (byte !== noByteYet) return byte;
    await new Promise(resolve => {
      const timer = ms >= 0 ? setTimeout(resolve, ms) : null;
      this.reader = () => {
        clearTimeout(timer);
        resolve();
      };
    });
    this.reader = null;
    return this.takeByte();
  }

  async sleep(ms) {
    if (this.interrupted) return interrupted;
    await new Promise(resolve => {
      const timer = setTimeout(resolve, ms);
      this.sleeper = () => {
        clearTimeout(timer);
        resolve();
      };
    });
    this.sleeper = null;
    return this.interrupted ? interrupted : 0;
  }

  tone(hz, ms) {
    this.audio.tone(hz, ms);
  }

  playWave(path) {
    let bytes;
    try {
      bytes = this.module.FS.readFile(path);
    } catch {
      return;
    }
    this.audio.play(bytes);
  }

  // The working folder to the storage; 1 once it is there, 0 if it failed.
  async saveFiles() {
    try {
      await storage.replaceAll(storage.readFrom(this.module.FS, folder));
      return 1;
    } catch (error) {
      console.error('files not saved:', error);
      return 0;
    }
  }

  close() {
    this.flush();
    this.input.dispose();
    this.audio.silence();
  }
}
