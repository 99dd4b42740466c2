// One run of a program, in a worker of its own, so that the page stays
// responsive whatever the program computes: the calls of platform.cpp and
// files.cpp answered here, everything shown, heard or kept sent to the page
// (app.js) as messages.
//
// The page is served by any static server, which sends no cross-origin
// isolation headers: without them there is no SharedArrayBuffer, so no
// Atomics.wait to block on. A wait is an await here instead, which Asyncify
// turns into a blocking call in the program, and keys come as messages that
// the worker takes whenever the program waits.

// What the page answers platform.cpp: no byte typed yet, and a wait cut
// short by Ctrl-C (a value apart from every answer of the console's reads).
const noByteYet = -2;
const interrupted = -4;

// Where the programs' files are, and the working folder they start in.
const folder = '/home/web_user';

const post = (message, transfer = []) => self.postMessage(message, transfer);

// Calls of the program's console that wait: each resolved by a message.
class Bridge {
  constructor() {
    this.module = null;
    this.typed = [];          // bytes typed and not yet read
    this.wake = null;         // ends the current wait early
    this.interrupted = false;
    this.output = [];
    this.kept = new Map();    // name → { data, modified }: the files as the store has them
    this.saves = new Map();   // saves waiting for the page's answer
    this.nextSave = 0;
  }

  // Keys from the page; Ctrl-C comes as `interrupt`, dropping what was typed.
  type(bytes) {
    for (const b of bytes) this.typed.push(b);
    this.wake?.();
  }

  interrupt() {
    this.typed = [];
    this.interrupted = true;
    this.wake?.();
  }

  // Standard output and standard error, a byte at a time from the file
  // system, sent at the end of every write: text written before a long
  // computation is on the screen before it starts.
  writeByte(byte) {
    this.output.push(byte);
  }

  flush() {
    if (this.output.length === 0) return;
    const bytes = new Uint8Array(this.output);
    this.output = [];
    post({ output: bytes }, [bytes.buffer]);
  }

  takeByte() {
    this.flush();
    if (this.interrupted) return interrupted;
    return this.typed.length > 0 ? this.typed.shift() : noByteYet;
  }

  // Until a key, Ctrl-C or `ms` has passed (no limit when negative).
  pause(ms) {
    return new Promise(resolve => {
      const timer = ms >= 0 ? setTimeout(resolve, ms) : null;
      this.wake = () => {
        clearTimeout(timer);
        resolve();
      };
    }).finally(() => (this.wake = null));
  }

  // The next byte typed, waiting for it at most `ms`.
  async waitByte(ms) {
    const byte = this.takeByte();
    if (byte !== noByteYet) return byte;
    await this.pause(ms);
    return this.takeByte();
  }

  async sleep(ms) {
    this.flush();
    const until = performance.now() + ms;
    for (let left = ms; !this.interrupted && left > 0; left = until - performance.now())
      await this.pause(left);
    return this.interrupted ? interrupted : 0;
  }

  tone(hz, ms) {
    this.flush();
    post({ tone: [hz, ms] });
  }

  playWave(path) {
    let bytes;
    try {
      bytes = this.module.FS.readFile(path);
    } catch {
      return;
    }
    post({ wave: bytes }, [bytes.buffer]);
  }

  // The files given at the start, into the working folder.
  receive(records) {
    const FS = this.module.FS;
    FS.mkdirTree(folder);
    for (const { name, data, modified } of records) {
      const path = `${folder}/${name}`;
      FS.writeFile(path, data);
      FS.utime(path, modified, modified);
      this.kept.set(name, { data, modified });
    }
  }

  // What the working folder holds that the store does not: the files the
  // program changed or made, and those it removed. `only` limits it to one
  // file, and then to a file the store already has: a new file's name is
  // kept when its folder is.
  changes(only = null) {
    const FS = this.module.FS;
    const writes = [], removals = [];
    const present = new Set();
    for (const name of FS.readdir(folder)) {
      const path = `${folder}/${name}`;
      const stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) continue;
      present.add(name);
      if (only !== null && (name !== only || !this.kept.has(name))) continue;
      const data = FS.readFile(path);
      const kept = this.kept.get(name);
      if (!kept || !same(kept.data, data)) writes.push({ name, data, modified: stat.mtime.getTime() });
    }
    if (only === null)
      for (const [name, { modified }] of this.kept)
        if (!present.has(name)) removals.push({ name, modified });
    return { writes, removals };
  }

  // Once the page has them, the store holds them: the next save starts there.
  settled({ writes, removals }) {
    for (const { name, data, modified } of writes) this.kept.set(name, { data, modified });
    for (const { name } of removals) this.kept.delete(name);
  }

  // A flush to the disk of `path`: a file in the working folder, or the
  // folder itself (its names: files made, renamed and removed). Resolves to
  // 1 once the page has stored the changes, 0 if that failed.
  async saveFiles(path) {
    this.flush();
    let only = null;
    const FS = this.module.FS;
    try {
      const found = FS.lookupPath(path).path;
      if (found !== folder) {
        if (FS.lookupPath(folder).path !== found.slice(0, found.lastIndexOf('/'))) return 1;
        only = found.slice(found.lastIndexOf('/') + 1);
      }
    } catch {
      return 0;
    }
    const changes = this.changes(only);
    if (changes.writes.length === 0 && changes.removals.length === 0) return 1;
    const id = ++this.nextSave;
    const saved = await new Promise(resolve => {
      this.saves.set(id, resolve);
      post({ save: id, changes });
    });
    if (saved) this.settled(changes);
    return saved ? 1 : 0;
  }

  saved(id, ok) {
    this.saves.get(id)?.(ok);
    this.saves.delete(id);
  }

  // The end: what is left to show, and every change not yet stored.
  exit(status) {
    this.flush();
    post({ exit: status, changes: this.module?.FS ? this.changes() : { writes: [], removals: [] } });
  }
}

function same(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

const bridge = new Bridge();

// A program's exit leaves its code by throwing Emscripten's ExitStatus,
// which nothing catches when it exits after a wait: the end of a run, not
// an error.
self.addEventListener('unhandledrejection', event => {
  if (event.reason?.name === 'ExitStatus') event.preventDefault();
});

async function start({ name, js, wasm, data, files }) {
  const address = URL.createObjectURL(new Blob([js], { type: 'text/javascript' }));
  const { default: createProgram } = await import(address);
  URL.revokeObjectURL(address);
  let ended = false;
  const module = {
    page: bridge,
    thisProgram: name,
    // The program's .wasm and .data come with the start, already downloaded.
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then(
        ({ instance }) => receive(instance),
        error => fail(`the program could not start: ${error}`));
      return {};
    },
    getPreloadedPackage: () => data,
    locateFile: file => `programs/${file}`,
    preRun: [m => {
      bridge.module = m;
      const write = byte => bridge.writeByte(byte);
      m.FS.init(() => null, write, write);
      // Every write(2) of the program ends with its bytes sent to the page.
      const written = m.FS.write;
      m.FS.write = (...args) => {
        const n = written(...args);
        bridge.flush();
        return n;
      };
      bridge.receive(files);
      m.FS.chdir(folder);
    }],
    onExit: status => {
      if (!ended) bridge.exit(status);
      ended = true;
    },
    onAbort: what => {
      if (!ended) fail(`the program stopped: ${what}`);
      ended = true;
    },
  };
  bridge.module = module;
  await createProgram(module);
}

function fail(line) {
  bridge.flush();
  post({ failed: line });
}

self.onmessage = ({ data: message }) => {
  if (message.start) start(message.start).catch(error => fail(`the program could not start: ${error}`));
  else if (message.keys) bridge.type(message.keys);
  else if (message.interrupt) bridge.interrupt();
  else if (message.saved) bridge.saved(message.saved, message.ok);
};
