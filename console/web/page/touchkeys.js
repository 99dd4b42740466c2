// A row of keys under the terminal for touch screens, whose on-screen
// keyboards have no Esc, Tab, Ctrl or arrows: each sends what a keyboard's
// key would send to the program.

const keys = [
  { label: 'Esc', data: '\x1b' },
  { label: 'Tab', data: '\t' },
  { label: '←', name: 'Left arrow', arrow: 'D' },
  { label: '↑', name: 'Up arrow', arrow: 'A' },
  { label: '↓', name: 'Down arrow', arrow: 'B' },
  { label: '→', name: 'Right arrow', arrow: 'C' },
  { label: '⌫', name: 'Backspace', data: '\x7f' },
  { label: 'Enter', data: '\r' },
  { label: 'Ctrl-C', data: '\x03' },
  { label: 'Ctrl-D', data: '\x04' },
];

// What a key sends; the arrows as the terminal's cursor-key mode has them.
function sent(key, term) {
  if (!key.arrow) return key.data;
  return (term.modes.applicationCursorKeysMode ? '\x1bO' : '\x1b[') + key.arrow;
}

export const touchScreen = () =>
  matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;

// A touch screen with no keyboard or mouse beside it: a phone, a tablet.
export const touchOnly = () => matchMedia('(hover: none) and (pointer: coarse)').matches;

// Fills `row` with the keys, typing into `term`. A tap leaves the focus in
// the terminal, so a phone's own keyboard stays open.
export function keyRow(row, term) {
  for (const key of keys) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = key.label;
    if (key.name) button.setAttribute('aria-label', key.name);
    button.addEventListener('pointerdown', event => event.preventDefault());
    button.addEventListener('click', () => term.input(sent(key, term), true));
    row.append(button);
  }
  row.hidden = !touchScreen();
}
