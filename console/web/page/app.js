// The page: the list of programs, one program run at a time in the
// terminal, and the files kept in the browser.
import { Run, Sound, columns, createTerminal, download, fetchPacked, rows } from './console.js';
import * as storage from './storage.js';
import { announce, bindSwitches, guardFocus, useTerminal } from './settings.js';
import { keyRow } from './touchkeys.js';
import { showSource } from './source.js';
import { Transcript, bindTranscript } from './transcript.js';
import { askName, exampleRates, knownFiles, programFiles, rateProblem, usedBy } from './programfiles.js';

const programs = new Set(
  [...document.querySelectorAll('#programs li')].map(item => item.dataset.program));
const pageTitle = document.title;
const byId = id => document.getElementById(id);

const audio = new Sound();
audio.onchange = showSoundHint;
for (const event of ['pointerdown', 'keydown'])
  document.addEventListener(event, () => audio.unlock(true), true);

let term = null;      // the terminal, made at the first run
let run = null;       // the program running or last run
let current = null;   // its name
let restarting = false;
let transcript = null;     // the runs' transcript, with the terminal
let showTranscript = () => {};

bindSwitches();

function running() {
  return run !== null && !run.ended;
}

function showSoundHint() {
  const hint = byId('sound-hint');
  const hidden = !running() || audio.running;
  if (hint.hidden && !hidden) announce(hint.textContent);
  hint.hidden = hidden;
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
  return listFiles();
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
  // The run's buttons say what they act on: "Stop fxconvert".
  for (const button of [byId('stop'), byId('restart')])
    button.setAttribute('aria-label', `${button.textContent} ${name}`);
  showSource(name);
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
    useTerminal(term);
    keyRow(byId('key-row'), term);
    guardFocus(byId('terminal'), running);
    term.onResize(({ cols }) => byId('bench').classList.toggle('wide', cols > columns));
    transcript = new Transcript(term);
    showTranscript = bindTranscript(transcript, {
      details: byId('transcript'), pre: byId('transcript-text'),
      copy: byId('transcript-copy'), download: byId('transcript-download'), said: announce,
    });
  }
  // Each program starts on a terminal as it was at the page's start.
  term.resize(columns, rows);
  term.reset();
  transcript.start(name);
  filesAtStart();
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
    onsave: (names, ok) => {
      if (names.length > 0) announce(`${ok ? 'Saved' : 'Not saved'} in this browser: ${names.join(', ')}.`);
    },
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
  transcript?.end(line);
  showTranscript();
  if (restarting) {
    restarting = false;
    start(current);
    return;
  }
  const name = current;
  showList().then(saved => announce(`${name} ended: ${line}.` +
    (saved.length ? ` Saved in this browser: ${saved.join(', ')}.` : '')));
  // The keyboard's focus leaves the terminal for the program's place in the
  // list, where it came from.
  if (byId('terminal').contains(document.activeElement))
    document.querySelector(`#programs li[data-program="${name}"] a`).focus();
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

// Files: listed with their sizes and the programs that use them, each to
// download or delete; uploads are stored under the names the programs read.
let listing = 0;           // the newest listing; an older one gives way
let downloads = [];        // the addresses of the files listed now
let listed = null;         // the files listed last: name → time modified

// A control that says what it acts on: "Download clients.txt".
function named(element, verb, name) {
  element.append(verb, Object.assign(document.createElement('span'),
    { className: 'visually-hidden', textContent: ` ${name}` }));
  return element;
}

// Lists the files; resolves to the names saved since the last listing.
async function listFiles() {
  const mine = ++listing;
  let records = [];
  try {
    records = await storage.all();
  } catch (error) {
    fileMessage(`The files could not be read: ${error.message ?? error}`);
  }
  if (mine !== listing) return [];
  const saved = records.filter(({ name, modified }) => listed && listed.get(name) !== modified)
    .map(({ name }) => name);
  listed = new Map(records.map(({ name, modified }) => [name, modified]));
  for (const address of downloads) URL.revokeObjectURL(address);
  downloads = [];
  const body = byId('files').tBodies[0];
  body.replaceChildren();
  byId('files').hidden = records.length === 0;
  byId('no-files').hidden = records.length > 0;
  for (const { name, data } of records) {
    const row = body.insertRow();
    row.insertCell().textContent = name;
    const size = row.insertCell();
    size.className = 'size';
    size.textContent = `${data.length} bytes`;
    row.insertCell().textContent = usedBy(name);
    const download = named(document.createElement('a'), 'Download', name);
    download.download = name;
    download.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    downloads.push(download.href);
    const remove = named(document.createElement('button'), 'Delete', name);
    remove.type = 'button';
    remove.onclick = async () => {
      if (!confirm(`Delete ${name} from this browser?`)) return;
      try {
        await storage.remove(name);
        announce(`${name} is deleted.`);
      } catch (error) {
        fileMessage(`${name} is not deleted: ${error}`);
      }
      listFiles();
    };
    row.insertCell().append(download, ' ', remove);
  }
  if (!byId('run').hidden) showProgramFiles(records);
  return saved;
}

// What another tab of the site saves shows here too.
storage.onchange(() => {
  if (!byId('choose').hidden) listFiles();
});

// Says `text` on the page and to a screen reader.
function fileMessage(text) {
  byId('file-message').textContent = text;
  byId('file-message').hidden = !text;
  if (text) announce(text);
}

// The files as a run finds them, to tell at its end what it saved.
async function filesAtStart() {
  const records = await storage.all().catch(() => []);
  listed = new Map(records.map(({ name, modified }) => [name, modified]));
  showProgramFiles(records);
}

// The chosen program's files: what it reads and writes, and which of them
// this browser holds.
function showProgramFiles(records) {
  const name = current;
  const files = programFiles[name] ?? [];
  const held = new Map(records.map(r => [r.name, r]));
  byId('program-files-heading').textContent = `Files of ${name}`;
  const list = byId('program-files-list');
  list.replaceChildren(...files.map(file => {
    const item = document.createElement('li');
    const how = [file.reads && 'reads', file.writes && 'writes'].filter(Boolean).join(' and ');
    const record = held.get(file.name);
    item.append(`${name} ${how} `, Object.assign(document.createElement('code'),
      { textContent: file.name }), `, ${file.what}: `,
    record ? `in this browser, ${record.data.length} bytes.`
      : file.reads ? 'not in this browser yet.' : 'not in this browser.');
    return item;
  }));
  list.hidden = files.length === 0;
  byId('program-files-text').textContent = files.length === 0
    ? `${name} reads and writes no files.`
    : 'Files are uploaded, downloaded and deleted under the list of programs.';
  byId('example-rates').hidden = name !== 'fxconvert';
}

// fxconvert's example rates in place at one click, asking before they
// replace rates of the visitor's own.
byId('example-rates').addEventListener('click', async () => {
  try {
    const examples = await exampleRates();
    const present = (await storage.all()).filter(r => examples.some(e => e.name === r.name));
    if (present.length && !confirm(`Replace your ${present.map(r => r.name).join(' and ')} ` +
        'with the README’s example rates?')) return;
    for (const { name, data } of examples) await storage.put(name, data);
    fileMessage(`The README’s example rates are in place: ${examples.map(e => e.name).join(' and ')}.` +
      (running() ? ' Restart fxconvert to read them.' : ''));
  } catch (error) {
    fileMessage(`The example rates are not in place: ${error.message ?? error}`);
  }
  listFiles();
});

// An upload is stored under a name a program reads; any other name is put
// to the visitor, and a rate file must hold fxconvert's five numbers.
async function upload(file) {
  let name = file.name;
  if (!knownFiles.get(name)?.reads) {
    name = await askName(byId('rename'), file.name);
    if (name === null) return `${file.name} is not uploaded.`;
  }
  const data = new Uint8Array(await file.arrayBuffer());
  if (knownFiles.get(name).program === 'fxconvert') {
    const problem = rateProblem(new TextDecoder().decode(data));
    if (problem) throw new Error(problem);
  }
  await storage.put(name, data);
  return name === file.name ? `${name} is uploaded.` : `${file.name} is uploaded as ${name}.`;
}

byId('upload').addEventListener('change', async event => {
  const input = event.target;
  const said = [];
  for (const file of [...input.files]) {
    try {
      said.push(await upload(file));
    } catch (error) {
      said.push(`${file.name} is not uploaded: ${error.message ?? error}`);
    }
  }
  input.value = '';
  fileMessage(said.join(' '));
  listFiles();
  input.focus();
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
