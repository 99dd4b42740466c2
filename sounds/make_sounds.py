#!/usr/bin/env python3
"""Writes handgame's four wave files: short jingles made from plain tones.

Run it from anywhere; the files are written beside this script:

    python3 sounds/make_sounds.py

The sounds are 16-bit mono at 48000 Hz, the format the console's audio
output uses, so they play exactly as written. Nothing here is random: the
same script always writes the same files.
"""

import math
import os
import struct
import wave

RATE = 48000
PEAK = 0.6  # of full scale: room left for a tone sounding over a jingle


def frequency(note):
    """Equal temperament from a name such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    step = names[note[0]] + (1 if note[1] == "#" else 0)
    octave = int(note[-1])
    return 440.0 * 2 ** ((step + 12 * (octave - 4)) / 12)


def bell(f, t, length):
    """A bright struck note: three harmonics, each dying away faster."""
    attack = min(1.0, t / 0.004)
    tail = min(1.0, (length - t) / 0.010)  # no click where the note is cut
    value = (math.sin(2 * math.pi * f * t) * math.exp(-3.0 * t)
             + 0.45 * math.sin(2 * math.pi * 2 * f * t) * math.exp(-6.0 * t)
             + 0.20 * math.sin(2 * math.pi * 3 * f * t) * math.exp(-9.0 * t))
    return attack * tail * value


def horn(f, t, length, droop=0.0):
    """A soft held note that swells and fades, with a slow wobble; droop
    bends it down by that many semitones over its length."""
    swell = min(1.0, t / 0.040) * min(1.0, (length - t) / 0.080)
    wobble = 0.004 * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t / 0.2)
    bend = 2 ** (-droop * (t / length) ** 2 / 12)
    phase = 2 * math.pi * f * bend * (1 + wobble) * t
    return swell * (math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.12 * math.sin(3 * phase))


def render(notes, seconds):
    """notes: (start, length, voice) triples, voice(t, length) -> sample."""
    out = [0.0] * int(seconds * RATE)
    for start, length, voice in notes:
        first = int(start * RATE)
        for i in range(int(length * RATE)):
            if first + i < len(out):
                out[first + i] += voice(i / RATE, length)
    loudest = max(abs(v) for v in out)
    return [v * PEAK / loudest for v in out]


def struck(note):
    f = frequency(note)
    return lambda t, length: bell(f, t, length)


def held(note, droop=0.0):
    f = frequency(note)
    return lambda t, length: horn(f, t, length, droop)


def welcome():
    """A rising arpeggio that settles on its chord."""
    notes = [(0.00, 1.10, struck("C5")), (0.12, 0.98, struck("E5")),
             (0.24, 0.86, struck("G5")), (0.36, 0.74, struck("C6")),
             (0.60, 0.50, struck("E6"))]
    return render(notes, 1.10)


def win():
    """Three quick steps up and a bright leap."""
    notes = [(0.00, 0.12, struck("G5")), (0.10, 0.12, struck("A5")),
             (0.20, 0.12, struck("B5")), (0.30, 0.55, struck("D6")),
             (0.30, 0.55, struck("G6"))]
    return render(notes, 0.85)


def lose():
    """Three falling notes and a long one that sags."""
    notes = [(0.00, 0.26, held("G3")), (0.28, 0.26, held("F#3")),
             (0.56, 0.26, held("F3")), (0.84, 0.70, held("E3", droop=1.0))]
    return render(notes, 1.54)


def byebye():
    """Two notes falling, "bye-bye", and a low one to close."""
    notes = [(0.00, 0.30, held("E5")), (0.32, 0.40, held("C5")),
             (0.76, 0.50, struck("G4"))]
    return render(notes, 1.26)


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", round(32767 * v)) for v in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, make in (("welcome", welcome), ("win", win), ("lose", lose), ("byebye", byebye)):
        write(os.path.join(here, name + ".wav"), make())


if __name__ == "__main__":
    main()
