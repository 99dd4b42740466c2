// The page: the list of programs, one program run at a time in the
// terminal, and the files kept in the browser.
import { Audio, Bridge, columns, createTerminal, folder, rows } from './console.js';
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
let transcript = null;
let showTranscript = () => {};
let chosen = null;         // the program running or run last

bindSwitches();

function showSoundHint() {
  const hint = byId('sound-hint');
  const hidden = !running || audio.running;
  if (hint.hidden && !hidden) announce(hint.textContent);
  hint.hidden = hidden;
}

function showList() {
  byId('choose').hidden = false;
  return listFiles();
}

async function run(name) {
  running = true;
  chosen = name;
  byId('run-name').textContent = name;
  showSource(name);
  byId('notice').hidden = true;
  byId('choose').hidden = true;
  byId('status').hidden = true;
  byId('run').hidden = false;
  showSoundHint();
  if (!term) {
    term = createTerminal(byId('terminal'));
    term.onTitleChange(title => (document.title = title));
    useTerminal(term);
    keyRow(byId('key-row'), term);
    guardFocus(byId('terminal'), () => running);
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
    transcript.end(line);
    showTranscript();
    showList().then(saved => announce(`${name} ended: ${line}.` +
      (saved.length ? ` Saved in this browser: ${saved.join(', ')}.` : '')));
    // The keyboard's focus leaves the terminal for the program's place in
    // the list, where it came from.
    if (byId('terminal').contains(document.activeElement))
      document.querySelector(`#programs li[data-program="${name}"] a`).focus();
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
    fileMessage(`This browser keeps no files for the page: ${error}`);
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
  const name = chosen;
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
    record ? `in this browser, ${record.data.length} bytes.` : 'not in this browser yet.');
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
      (running ? ' fxconvert reads them when it starts again.' : ''));
  } catch (error) {
    fileMessage(`The example rates are not in place: ${error.message ?? error}`);
  }
  listFiles();
});

// An upload is stored under a name a program reads; any other name is put
// to the visitor, and a rate file must hold fxconvert's five numbers.
async function upload(file) {
  let name = file.name;
  if (!knownFiles.has(name)) {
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
