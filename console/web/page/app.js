// The page: the list of programs, one program run at a time in the
// terminal, and the files kept in the browser.
import { Audio, Bridge, columns, createTerminal, folder, rows } from './console.js';
import * as storage from './storage.js';

const programs = new Set(
  [...document.querySelectorAll('#programs li')].map(item => item.dataset.program));
const pageTitle = document.title;
const byId = id => document.getElementById(id);

const audio = new Audio();
audio.onchange = showSoundHint;
for (const event of ['pointerdown', 'keydown'])
  document.addEventListener(event, () => audio.unlock(true), true);

// A program's exit leaves the program's code by throwing Emscripten's
// ExitStatus, which nothing catches when the program exits after a wait: it
// is the end of a run, not an error of the page.
window.addEventListener('unhandledrejection', event => {
  if (event.reason?.name === 'ExitStatus') event.preventDefault();
});

let term = null;
let running = false;

function showSoundHint() {
  byId('sound-hint').hidden = !running || audio.running;
}

function showList() {
  byId('choose').hidden = false;
  listFiles();
}

async function run(name) {
  running = true;
  byId('notice').hidden = true;
  byId('choose').hidden = true;
  byId('status').hidden = true;
  byId('run').hidden = false;
  showSoundHint();
  if (!term) {
    term = createTerminal(byId('terminal'));
    term.onTitleChange(title => (document.title = title));
  }
  // Each program starts on a terminal as it was at the page's start.
  term.resize(columns, rows);
  term.reset();
  term.focus();
  audio.unlock();

  const bridge = new Bridge(term, audio);
  let ended = false;
  const end = async line => {
    if (ended) return;
    ended = true;
    bridge.close();
    if (bridge.module?.FS) await bridge.saveFiles();
    running = false;
    document.title = pageTitle;
    showSoundHint();
    byId('status').textContent = line;
    byId('status').hidden = false;
    showList();
  };

  try {
    // Without the browser's storage a program still runs, on an empty folder.
    const records = await storage.all().catch(() => []);
    const { default: createProgram } = await import(`./programs/${name}.js`);
    const module = {
      page: bridge,
      // The program's .wasm, and its .data where it ships files, lie beside it.
      locateFile: file => `programs/${file}`,
      preRun: [m => {
        const write = byte => bridge.writeByte(byte);
        m.FS.init(() => null, write, write);
        storage.writeInto(m.FS, folder, records);
        m.FS.chdir(folder);
      }],
      onExit: status => end(`exit status ${status}`),
      onAbort: what => end(`the program stopped: ${what}`),
    };
    bridge.module = module;
    await createProgram(module);
  } catch (error) {
    if (!ended) end(`the program could not start: ${error}`);
  }
}

// Files: listed with their sizes, each to download or delete; uploads are
// stored under their own names, replacing a file of the same name.
let listing = 0;           // the newest listing; an older one gives way
let downloads = [];        // the addresses of the files listed now

async function listFiles() {
  const mine = ++listing;
  let records = [];
  try {
    records = await storage.all();
  } catch (error) {
    fileMessage(`This browser keeps no files for the page: ${error}`);
  }
  if (mine !== listing) return;
  for (const address of downloads) URL.revokeObjectURL(address);
  downloads = [];
  const body = byId('files').tBodies[0];
  body.replaceChildren();
  byId('no-files').hidden = records.length > 0;
  for (const { name, data } of records) {
    const row = body.insertRow();
    row.insertCell().textContent = name;
    const size = row.insertCell();
    size.className = 'size';
    size.textContent = `${data.length} bytes`;
    const download = document.createElement('a');
    download.textContent = 'download';
    download.download = name;
    download.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    downloads.push(download.href);
    row.insertCell().append(download);
    const remove = document.createElement('button');
    remove.textContent = 'delete';
    remove.onclick = async () => {
      if (!confirm(`Delete ${name} from this browser?`)) return;
      await storage.remove(name).catch(error => fileMessage(`${name} is not deleted: ${error}`));
      listFiles();
    };
    row.insertCell().append(remove);
  }
}

function fileMessage(text) {
  byId('file-message').textContent = text;
  byId('file-message').hidden = !text;
}

byId('upload').addEventListener('change', async event => {
  const input = event.target;
  const refused = [];
  for (const file of input.files) {
    try {
      if (!storage.validName(file.name)) throw new Error('not a plain file name');
      await storage.put(file.name, new Uint8Array(await file.arrayBuffer()));
    } catch (error) {
      refused.push(`${file.name} (${error.message ?? error})`);
    }
  }
  input.value = '';
  fileMessage(refused.length ? `Not uploaded: ${refused.join(', ')}` : '');
  listFiles();
});

// A program from the list runs on this page, which keeps the sound that
// the click allowed; its address is the one that opens it directly.
byId('programs').addEventListener('click', event => {
  const link = event.target.closest('a');
  if (!link || running) return;
  event.preventDefault();
  const name = link.closest('li').dataset.program;
  history.pushState(null, '', `?program=${name}`);
  run(name);
});

// Back and forward: the page as the address says, afresh.
window.addEventListener('popstate', () => location.reload());

const wanted = new URLSearchParams(location.search).get('program');
if (programs.has(wanted)) {
  run(wanted);
} else {
  if (wanted !== null) {
    byId('notice').textContent = `There is no program "${wanted}" here: pick one from the list.`;
    byId('notice').hidden = false;
  }
  showList();
}
