#!/usr/bin/env python3
"""What a terminal shows after the bytes on standard input.

    emulate.py ROWS COLUMNS [AT ROWS COLUMNS]

With AT, the window takes the second size after the first AT bytes, as a
terminal's window resized while the program runs: the rows and columns it
gains are blank in the terminal's own colours.

pyte, a terminal emulator, takes the bytes; each row of its window is then
printed as four fields split by tabs: its text colour and its background,
one console colour digit (0-9, A-F) a cell or '-' for the terminal's own;
'#' for a cell that holds a character and '.' for a blank one; then its text
(a wide character's second cell adds nothing). A last line says whether the
terminal wraps lines ("wrap 1") and where the cursor is.
"""
import sys

import pyte
from pyte import graphics, modes

# ANSI colour names to the console's colour digits: blue, green and red are
# bits 0, 1 and 2 there.
DIGIT = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5, "brown": 6,
         "white": 7}


class Screen(pyte.Screen):
    """pyte as xterm and tmux behave: a bright text or background colour kept
    apart (pyte marks either as bold), and erasing and scrolling filling every
    cell with the current background (pyte leaves cells it never held)."""

    def select_graphic_rendition(self, *attrs, private=False):
        if not attrs:
            attrs = (0,)
        for attr in attrs:
            if 90 <= attr <= 97:
                self.cursor.attrs = self.cursor.attrs._replace(
                    fg="bright" + graphics.FG_ANSI[attr - 60])
            elif 100 <= attr <= 107:
                self.cursor.attrs = self.cursor.attrs._replace(
                    bg="bright" + graphics.BG_ANSI[attr - 60])
            else:
                super().select_graphic_rendition(attr)


    def fill(self, y):
        line = self.buffer[y]
        for x in range(self.columns):
            line[x] = self.cursor.attrs

    def erase_in_display(self, how=0, private=False):
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}
        for y in rows.get(how, range(self.lines)):
            self.fill(y)
        self.dirty.update(range(self.lines))
        if how in (0, 1):
            self.erase_in_line(how)

    def index(self):
        bottom = self.margins.bottom if self.margins else self.lines - 1
        scrolls = self.cursor.y == bottom
        super().index()
        if scrolls:
            self.fill(bottom)


def digit(name):
    bright = name.startswith("bright")
    base = name[len("bright"):] if bright else name
    if base not in DIGIT:
        return "-"
    return "0123456789ABCDEF"[DIGIT[base] + (8 if bright else 0)]


def main():
    rows, columns = int(sys.argv[1]), int(sys.argv[2])
    screen = Screen(columns, rows)
    stream = pyte.ByteStream(screen)
    data = sys.stdin.buffer.read()
    if len(sys.argv) > 5:
        at = int(sys.argv[3])
        stream.feed(data[:at])
        rows, columns = int(sys.argv[4]), int(sys.argv[5])
        screen.resize(rows, columns)
        data = data[at:]
    stream.feed(data)
    out = []
    for y in range(rows):
        cells = [screen.buffer[y][x] for x in range(columns)]
        out.append("".join(digit(c.fg) for c in cells) + "\t" +
                   "".join(digit(c.bg) for c in cells) + "\t" +
                   "".join("." if c.data in (" ", "") else "#" for c in cells) + "\t" +
                   "".join(c.data for c in cells))
    wraps = 1 if modes.DECAWM in screen.mode else 0
    out.append(f"wrap {wraps} cursor {screen.cursor.y} {screen.cursor.x}")
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode())


if __name__ == "__main__":
    main()
