// The visitor's settings for the terminal, remembered in this browser for the
// next visit: xterm.js's screen-reader mode, and a minimum contrast that
// makes dark colours on black readable. Also the page's spoken line (a live
// region) and the keyboard's way into and out of the terminal.

// A key no program reads, taken by the page: it leaves the terminal.
export const leaveKey = 'F2';

const switches = {
  'screen-reader': { option: 'screenReaderMode', on: true, off: false },
  contrast: { option: 'minimumContrastRatio', on: 4.5, off: 1 },
};

export const remembered = name => {
  try {
    return localStorage.getItem(`console-suite.${name}`) === 'on';
  } catch {
    return false;  // without the browser's storage, nothing is remembered
  }
};

export const remember = (name, on) => {
  try {
    localStorage.setItem(`console-suite.${name}`, on ? 'on' : 'off');
  } catch {
    // the switch still holds for this visit
  }
};

let term = null;

function apply(name, on) {
  const { option, on: onValue, off } = switches[name];
  if (term) term.options[option] = on ? onValue : off;
}

// The switches on the page: each as remembered, and each change applied to
// the terminal at once and kept.
export function bindSwitches() {
  for (const name of Object.keys(switches)) {
    const box = document.getElementById(name);
    box.checked = remembered(name);
    box.addEventListener('change', () => {
      remember(name, box.checked);
      apply(name, box.checked);
    });
  }
}

// Called once the terminal exists: it takes the switches as they stand.
export function useTerminal(terminal) {
  term = terminal;
  for (const name of Object.keys(switches)) apply(name, document.getElementById(name).checked);
}

// Says `text` to a screen reader, politely, through the page's live region.
// The same text said twice is said again.
export function announce(text) {
  const region = document.getElementById('announcer');
  region.textContent = region.textContent === text ? `${text}\u00a0` : text;
}

const focusable = 'a[href], button:not([disabled]), input:not([disabled]), select, textarea, ' +
  'summary, [tabindex]:not([tabindex="-1"])';

// The first control after `element` in the page's order that can take the
// focus and is shown.
function nextControl(element) {
  return [...document.querySelectorAll(focusable)].find(control =>
    !element.contains(control) &&
    (element.compareDocumentPosition(control) & Node.DOCUMENT_POSITION_FOLLOWING) &&
    control.checkVisibility());
}

// The keyboard and the terminal: the leave key moves the focus to the run's
// controls (`controls()` gives the first one that takes it) while the
// program goes on; when no program runs, Tab leaves the terminal as it
// leaves any control, so the focus is never trapped there. Listening before
// the terminal does lets the page take these keys first.
export function guardFocus(element, isRunning, controls = () => nextControl(element)) {
  element.addEventListener('keydown', event => {
    const leave = event.key === leaveKey && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (leave) {
      event.preventDefault();
      event.stopPropagation();
      controls()?.focus();
    } else if (event.key === 'Tab' && !isRunning()) {
      event.stopPropagation();
    }
  }, true);
}
