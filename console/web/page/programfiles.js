// What the page knows of the programs' files: which program reads or writes
// which, what a rate file must hold, and fxconvert's example rates.

export const programFiles = {
  clientdesk: [
    { name: 'clients.txt', reads: true, writes: true, what: 'the client register' },
    { name: 'clients.txt.damaged', writes: true, what: 'a damaged register, kept aside at the next save' },
    { name: 'clients.txt.unsaved', writes: true,
      what: 'its register, where another program saved clients.txt first' },
  ],
  fxconvert: [
    { name: 'currency1.txt', reads: true, needed: true, what: 'how many units of each foreign currency 1 BGN buys' },
    { name: 'currency2.txt', reads: true, needed: true, what: 'how many BGN 1 unit of each foreign currency buys' },
  ],
};

// Every file a program reads or writes: its name → { program, name, reads, writes, needed, what };
// a program cannot do without a file it needs.
export const knownFiles = new Map();
for (const [program, files] of Object.entries(programFiles))
  for (const file of files) knownFiles.set(file.name, { program, ...file });

// "read by fxconvert", "read and written by clientdesk".
export function usedBy(name) {
  const file = knownFiles.get(name);
  if (!file) return 'read by no program';
  const how = [file.reads && 'read', file.writes && 'written'].filter(Boolean).join(' and ');
  return `${how} by ${file.program}`;
}

// A number as formatted input reads a double: an optional sign, digits with
// an optional point and fraction, an optional exponent.
const number = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/;
const currencies = ['EUR', 'ATS', 'BEF', 'DEM', 'FRF'];

// Why `text` is not a rate file fxconvert can read (five numbers first,
// whatever follows them unread), or null when it is.
export function rateProblem(text) {
  const five = 'fxconvert reads five numbers from it (EUR, ATS, BEF, DEM, FRF)';
  let rest = text;
  for (let i = 0; i < currencies.length; ++i) {
    rest = rest.replace(/^\s+/, '');
    const found = rest.match(number);
    // The stream takes an "e" after the digits as an exponent's: "1e" or
    // "1e+x" is no number, and a number too large for a double is none.
    if (!found || /^[eE]/.test(rest.slice(found[0].length)) || !Number.isFinite(Number(found[0]))) {
      if (rest === '') return `it holds ${i === 0 ? 'no numbers' : i === 1 ? 'only 1 number' : `only ${i} numbers`}, and ${five}.`;
      const word = rest.split(/\s/)[0].slice(0, 20);
      const point = word.includes(',') ? ' (a point separates the decimals)' : '';
      return `${five}, and its number ${i + 1} (${currencies[i]}) is "${word}"${point}.`;
    }
    rest = rest.slice(found[0].length);
  }
  return null;
}

// The name no program reads, put to the visitor in `dialog`: the names the
// programs read, the likeliest first, or no upload at all. Resolves to the
// name chosen, or null.
export function askName(dialog, name) {
  const names = [...knownFiles.values()].filter(file => file.reads).map(file => file.name);
  const likeness = candidate => (candidate === name.toLowerCase() ? 0
    : candidate.replace(/\d/g, '') === name.toLowerCase().replace(/\d/g, '') ? 1 : 2);
  names.sort((a, b) => likeness(a) - likeness(b));
  dialog.querySelector('.upload-name').textContent = name;
  const choices = dialog.querySelector('.choices');
  choices.replaceChildren(...names.map(candidate => {
    const button = document.createElement('button');
    button.value = candidate;
    button.textContent = `Upload as ${candidate}`;
    button.title = `${candidate}: ${knownFiles.get(candidate).what}, ${usedBy(candidate)}`;
    return button;
  }));
  return new Promise(resolve => {
    dialog.returnValue = '';
    dialog.addEventListener('close', () => resolve(names.includes(dialog.returnValue)
      ? dialog.returnValue : null), { once: true });
    dialog.showModal();
    choices.firstElementChild.focus();
  });
}

// fxconvert's example rates, as the README shows them (built into examples/).
export async function exampleRates() {
  return Promise.all(['currency1.txt', 'currency2.txt'].map(async name => {
    const response = await fetch(`examples/${name}`);
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    return { name, data: new Uint8Array(await response.arrayBuffer()) };
  }));
}
