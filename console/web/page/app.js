// The page: the list of programs, one program run at a time in the
// terminal, and the files kept in the browser.
import { Run, Sound, createTerminal, download, fetchPacked, startWorker } from './console.js';
import * as storage from './storage.js';
import { announce, bindSwitches, guardFocus, remember, remembered, useTerminal } from './settings.js';
import { keyRow, touchOnly } from './touchkeys.js';
import { bindFollow, followProgram, loadLines, programEnded, programReads, programWaits, showSource, whereIs } from './source.js';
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
let runSaved = new Set();  // the files the run has saved so far
let showTranscript = () => {};

bindSwitches();
// The hint for leaving the terminal is for keyboards; a touch screen without
// one has its row of keys instead.
byId('leave-hint').hidden = touchOnly();
byId('touch-hint').hidden = !touchOnly();
bindFollow();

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
  byId('status-meaning').hidden = true;
  byId('stop').disabled = false;
  byId('file-help').hidden = true;
  byId('file-help-said').hidden = true;
  helpShown = false;
  byId('run').hidden = false;
  document.body.classList.add('program');
  byId('program-name').textContent = name;
  // The run's buttons say what they act on: "Stop fxconvert".
  for (const button of [byId('stop'), byId('restart')])
    button.setAttribute('aria-label', `${button.textContent} ${name}`);
  followProgram(name, ({ calls }) => {
    if (byId('screen-reader').checked) announce(`${name} reads at line ${calls[0].line}, in ${calls[0].name}.`);
  });
  document.title = `${name} · ${pageTitle}`;
  byId('loading').textContent = `Loading ${name}…`;
  byId('loading').hidden = false;
  byId('terminal').classList.add('waiting');
  audio.unlock();
  // The program, its worker and the terminal all on their way at once.
  download(name).catch(() => {});
  const starting = startWorker();
  try {
    await loadTerminal();
  } catch (error) {
    (await starting).terminate();
    return ended(`the program could not start: ${error.message}`);
  }
  const worker = await starting;
  if (current !== name || running()) return worker.terminate();
  if (!term) {
    term = createTerminal(byId('terminal'), document.querySelector('.console-side'));
    term.onTitleChange(title => (document.title = title || pageTitle));
    term.attachCustomKeyEventHandler(copyKey);
    term.onBell(bell);
    useTerminal(term);
    keyRow(byId('key-row'), term);
    guardFocus(byId('terminal'), running, () =>
      [byId('stop'), byId('restart'), byId('to-list')].find(control => !control.disabled));
    bindWholeWidth(term);
    transcript = new Transcript(term, { lineOf: frames => whereIs(frames)?.calls[0].line ?? null });
    showTranscript = bindTranscript(transcript, {
      details: byId('transcript'), pre: byId('transcript-text'),
      copy: byId('transcript-copy'), download: byId('transcript-download'), said: announce,
    });
  }
  // Each program starts on a terminal as it was at the page's start.
  term.restart();
  transcript.start(name);
  filesAtStart();
  term.focus();
  run = new Run(name, term, audio, {
    worker,
    onfirsttext: () => {
      byId('loading').hidden = true;
      byId('terminal').classList.remove('waiting');
      term.fitToPage();
      term.focus();
      // The whole terminal in view where the window can show it (a phone
      // turned sideways), and the source once the first text is there, with
      // the table of its lines.
      byId('screen').scrollIntoView({ block: 'nearest' });
      sourceColours();
      showSource(name);
      // The transcript names the lines of the reads once their table is here.
      loadLines(name).then(() => showTranscript());
    },
    onwait: programWaits,
    onread: (frames, byte) => {
      programReads(frames, byte);
      transcript.read(frames);
    },
    onend: line => ended(line),
    onsave: (names, ok) => {
      if (names.length > 0) announce(`${ok ? 'Saved' : 'Not saved'} in this browser: ${names.join(', ')}.`);
      listFiles().then(saved => saved.forEach(file => runSaved.add(file)));
    },
  });
  showSoundHint();
}

function ended(line) {
  programEnded();
  byId('loading').hidden = true;
  byId('terminal').classList.remove('waiting');
  document.title = pageTitle;
  showSoundHint();
  byId('status').textContent = line;
  byId('status').hidden = false;
  byId('stop').disabled = true;
  const meaning = statusMeaning(current, line);
  byId('status-meaning').textContent = meaning;
  byId('status-meaning').hidden = !meaning;
  transcript?.end(line);
  showTranscript();
  if (restarting) {
    restarting = false;
    start(current);
    return;
  }
  const name = current;
  // The list comes back under the last screen, which stays where it was.
  const top = scrollY;
  showList().then(newly => {
    const saved = [...new Set([...runSaved, ...newly])];
    announce(`${name} ended: ${line}.` + (meaning ? ` ${meaning}` : '') +
      (saved.length ? ` Saved in this browser: ${saved.join(', ')}.` : ''));
  });
  // The keyboard's focus leaves the terminal for Restart, beside the last
  // screen.
  if (byId('terminal').contains(document.activeElement) || document.activeElement === byId('stop'))
    byId('restart').focus({ preventScroll: true });
  scrollTo({ top, behavior: 'instant' });
  byId('status').scrollIntoView({ block: 'nearest' });
}

// The source's colours come with the source, after the program's first text.
function sourceColours() {
  if (document.querySelector('link[href="highlight.css"]')) return;
  document.head.append(Object.assign(document.createElement('link'), { rel: 'stylesheet', href: 'highlight.css' }));
}

// What an exit status other than 0 means, said beside it.
function statusMeaning(name, line) {
  const status = Number(line.match(/^exit status (\d+)$/)?.[1] ?? 0);
  if (status === 0) return '';
  if (status === 1 && ['wheelbet', 'fxconvert', 'loandesk'].includes(name))
    return `1: ${name}'s own exit entry ends it with this status.`;
  if (status === 130) return '130: it was stopped with Ctrl-C (or Stop).';
  if (status === 74) return '74: its output could not be written.';
  return '';
}

// A bell ("\a") is a short tone, as at a console; bells written together
// ring one after another.
const bellTone = { hz: 880, ms: 120, gap: 60 };
let bellFree = 0;
function bell() {
  if (!running()) return;
  const now = performance.now();
  const at = Math.max(now, bellFree);
  bellFree = at + bellTone.ms + bellTone.gap;
  setTimeout(() => audio.tone(bellTone.hz, bellTone.ms), at - now);
}

// On a narrow screen the terminal is at a readable size, scrolling sideways
// with the cursor, or its whole width at once: the visitor's choice, kept.
function bindWholeWidth(terminal) {
  const button = byId('whole-width');
  const apply = whole => {
    terminal.wholeWidth = whole;
    button.setAttribute('aria-pressed', String(whole));
    terminal.fitToPage();
  };
  apply(remembered('whole-width'));
  terminal.onnarrow = narrow => (button.hidden = !narrow);
  button.hidden = !terminal.narrow;
  button.addEventListener('click', () => {
    apply(!terminal.wholeWidth);
    remember('whole-width', terminal.wholeWidth);
  });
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
  if (!byId('choose').hidden || !byId('run').hidden) listFiles();
});

// Says `text` on the page and to a screen reader.
function fileMessage(text) {
  byId('file-message').textContent = text;
  byId('file-message').hidden = !text;
  // Said beside the terminal too, where the visitor asked for it.
  if (!byId('file-help').hidden) {
    byId('file-help-said').textContent = text;
    byId('file-help-said').hidden = !text;
  }
  if (text) announce(text);
}

// The files as a run finds them, to tell at its end what it saved.
async function filesAtStart() {
  runSaved = new Set();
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
    : 'Files are uploaded, downloaded and deleted in “Your files”, under the list of programs.';
  byId('example-rates').hidden = name !== 'fxconvert';
  showFileHelp(name, files.filter(file => file.needed && !held.has(file.name)).map(file => file.name));
}

// Beside the terminal, in view: the files a program cannot do without that
// this browser does not hold, with the example rates and an upload offered.
let helpShown = false;   // the help stands for the run shown
function showFileHelp(name, missing) {
  const help = byId('file-help');
  if (missing.length === 0) {
    const again = helpShown && running() && current === 'fxconvert';
    helpShown = false;
    help.hidden = true;
    // fxconvert only waits to end at a missing file: it starts again on the new ones.
    if (again) start(current);
    return;
  }
  byId('file-help-text').textContent = `${name} reads ${missing.join(' and ')}, which this browser ` +
    `does not hold yet: without ${missing.length > 1 ? 'them' : 'it'} ${name} can only say that it ` +
    'could not open the file. Put the example rates in place, or upload your own; it starts again on them.';
  byId('file-help-examples').hidden = name !== 'fxconvert';
  helpShown = true;
  if (help.hidden) announce(byId('file-help-text').textContent);
  help.hidden = false;
}

// fxconvert's example rates in place at one click, asking before they
// replace rates of the visitor's own.
async function putExampleRates() {
  try {
    const examples = await exampleRates();
    const present = (await storage.all()).filter(r => examples.some(e => e.name === r.name));
    if (present.length && !confirm(`Replace your ${present.map(r => r.name).join(' and ')} ` +
        'with the README’s example rates?')) return;
    for (const { name, data } of examples) await storage.put(name, data);
    const again = helpShown && running() && current === 'fxconvert';
    fileMessage(`The README’s example rates are in place: ${examples.map(e => e.name).join(' and ')}.` +
      (again ? ' fxconvert starts again on them.' : running() ? ' Restart fxconvert to read them.' : ''));
  } catch (error) {
    fileMessage(`The example rates are not in place: ${error.message ?? error}`);
  }
  listFiles();
}
byId('example-rates').addEventListener('click', putExampleRates);
byId('file-help-examples').addEventListener('click', putExampleRates);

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
  // A file already kept here is replaced only when the visitor says so.
  const kept = (await storage.all()).some(record => record.name === name);
  if (kept && !confirm(`Replace the ${name} kept in this browser with the one uploaded?`))
    return `${name} is not uploaded: the one kept in this browser stays.`;
  await storage.put(name, data);
  return name === file.name ? `${name} is uploaded.` : `${file.name} is uploaded as ${name}.`;
}

async function uploadChosen(event) {
  const input = event.target;
  fileMessage('');
  const said = [];
  for (const file of [...input.files]) {
    try {
      said.push(await upload(file));
    } catch (error) {
      said.push(`${file.name} is not uploaded: ${error.message ?? error}`);
    }
  }
  input.value = '';
  await listFiles();
  fileMessage(said.join(' '));
  input.focus();
}
byId('upload').addEventListener('change', uploadChosen);
byId('file-help-upload').addEventListener('change', uploadChosen);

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
  document.body.classList.remove('program');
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
// The page answers from here on (its scripts come after its first paint).
document.documentElement.dataset.ready = 'true';
