// The page: the list of programs, one program run at a time in the
// terminal, and the files kept in the browser.
import { Audio, Run, columns, createTerminal, download, fetchPacked, rows } from './console.js';
import * as storage from './storage.js';

const programs = new Set(
  [...document.querySelectorAll('#programs li')].map(item => item.dataset.program));
const pageTitle = document.title;
const byId = id => document.getElementById(id);

const audio = new Audio();
audio.onchange = showSoundHint;
for (const event of ['pointerdown', 'keydown'])
  document.addEventListener(event, () => audio.unlock(true), true);

let term = null;      // the terminal, made at the first run
let run = null;       // the program running or last run
let current = null;   // its name
let restarting = false;

function running() {
  return run !== null && !run.ended;
}

function showSoundHint() {
  byId('sound-hint').hidden = !running() || audio.running;
}

// The terminal's script is loaded when a program first runs: the list does
// not wait for it.
let terminalScript = null;
function loadTerminal() {
  terminalScript ??= (async () => {
    const code = await fetchPacked('xterm.js');
    const address = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
    await new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = address;
      script.onload = resolve;
      script.onerror = () => reject(new Error('the terminal could not be loaded'));
      document.head.append(script);
    });
  })();
  terminalScript.catch(() => (terminalScript = null));
  return terminalScript;
}

// With text selected, Ctrl+C copies it and the program goes on, as at a
// desktop terminal; with nothing selected it is the program's Ctrl-C.
function copyKey(event) {
  if (event.type !== 'keydown' || !event.ctrlKey || event.altKey || event.shiftKey ||
      event.code !== 'KeyC' || !term.hasSelection()) return true;
  const text = term.getSelection();
  navigator.clipboard?.writeText(text).catch(() => {});
  term.clearSelection();
  event.preventDefault();
  return false;
}

function showList() {
  byId('choose').hidden = false;
  listFiles();
}

// The program shown, its terminal replaced by its loading line until its
// first text.
async function start(name) {
  leave();
  current = name;
  byId('notice').hidden = true;
  byId('choose').hidden = true;
  byId('status').hidden = true;
  byId('run').hidden = false;
  byId('program-name').textContent = name;
  document.title = `${name} · ${pageTitle}`;
  byId('loading').textContent = `Loading ${name}…`;
  byId('loading').hidden = false;
  byId('terminal').classList.add('waiting');
  audio.unlock();
  // The program, its worker and the terminal all on their way at once.
  download(name).catch(() => {});
  const worker = new Worker('worker.js');
  try {
    await loadTerminal();
  } catch (error) {
    worker.terminate();
    return ended(`the program could not start: ${error.message}`);
  }
  if (current !== name || running()) return worker.terminate();
  if (!term) {
    term = createTerminal(byId('terminal'));
    term.onTitleChange(title => (document.title = title || pageTitle));
    term.attachCustomKeyEventHandler(copyKey);
  }
  // Each program starts on a terminal as it was at the page's start.
  term.resize(columns, rows);
  term.reset();
  term.fitToPage();
  term.focus();
  run = new Run(name, term, audio, {
    worker,
    onfirsttext: () => {
      byId('loading').hidden = true;
      byId('terminal').classList.remove('waiting');
      term.fitToPage();
      term.focus();
    },
    onend: line => ended(line),
  });
  showSoundHint();
}

function ended(line) {
  byId('loading').hidden = true;
  byId('terminal').classList.remove('waiting');
  document.title = pageTitle;
  showSoundHint();
  byId('status').textContent = line;
  byId('status').hidden = false;
  if (restarting) {
    restarting = false;
    start(current);
    return;
  }
  showList();
}

// The page leaves the program running: it ends as at Ctrl-C, keeping what
// it saved, and nothing more of it is shown or heard.
function leave() {
  if (running()) {
    run.onend = () => listFiles();
    run.silence();
    run.interrupt();
  }
  run = null;
}

byId('stop').addEventListener('click', () => {
  if (running()) run.interrupt();
  term?.focus();
});

byId('restart').addEventListener('click', () => {
  if (running()) {
    restarting = true;
    run.interrupt();
  } else if (current) {
    start(current);
  }
});

// The list, one click away; the browser's Back returns to it as well.
byId('to-list').addEventListener('click', event => {
  event.preventDefault();
  if (history.state?.fromList) {
    history.back();
  } else {
    history.pushState(null, '', './');
    route();
  }
});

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
    fileMessage(`The files could not be read: ${error.message ?? error}`);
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

// What another tab of the site saves shows here too.
storage.onchange(() => {
  if (!byId('choose').hidden) listFiles();
});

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
  if (!link) return;
  event.preventDefault();
  history.pushState({ fromList: true }, '', link.getAttribute('href'));
  route();
});

// The page as the address says: a program, or the list.
function route() {
  const wanted = new URLSearchParams(location.search).get('program');
  if (programs.has(wanted)) {
    if (wanted !== current || !running()) start(wanted);
    return;
  }
  leave();
  current = null;
  byId('run').hidden = true;
  document.title = pageTitle;
  showSoundHint();
  byId('notice').hidden = wanted === null;
  if (wanted !== null)
    byId('notice').textContent = `There is no program "${wanted}" here: pick one from the list.`;
  showList();
  // The terminal is fetched while the visitor chooses.
  setTimeout(() => loadTerminal().catch(() => {}), 0);
}

// One plain line where the browser keeps no files for the page.
storage.persistent().then(kept => (byId('no-storage').hidden = kept));

window.addEventListener('popstate', route);
route();
