#!/usr/bin/env python3
"""Writes a frame at a terminal, and the pace kept there.

Each program of the table runs its terminal build (build/bin/NAME) on a
pseudo-terminal of 80 x 24, its keys typed ahead at the start, twice: once timed from
start to exit (the ratio of measured to asked time, asked being the sum of
the recording build's sleep and beep markers; goal: at most 1.01), and once
under strace, which counts the writes to the terminal between two waits (a
sleep, or a read of the keyboard). A frame is what one such interval writes;
the goal is one write a frame.

    bench/frames.py [--build DIR] [--runs N] [NAME ...]
"""
import fcntl
import os
import pty
import re
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

from bench import HELD_TIME, asked_ms, table_arguments

# program, keys typed, whether its clock is held still
TABLE = [
    ("pulsemon", "1\r8\r", False),  # stable40: 21 frames, then the exit
    ("wheelbet", "1\r17\r100\r9\r", True),  # rules, a number bet and its spin, the exit
]

WAIT = re.compile(r"^(\d+) +(?:clock_nanosleep|nanosleep)\(|^(\d+) +(?:read|poll)\(\[?\{?(?:fd=)?0\b")
WRITE = re.compile(r"^(\d+) +write\(1,")


def at_terminal(command, keys, env):
    """Runs command on the pseudo-terminal, typing keys at once; returns the
    seconds it took."""
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        os.execvpe(command[0], command, env)
    start = time.monotonic()
    os.write(master, keys.encode())
    while True:
        ready, _, _ = select.select([master], [], [], 120)
        if not ready:
            os.kill(pid, 9)
            break
        try:
            if not os.read(master, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(master)
    return time.monotonic() - start


def frames(log):
    """Writes in each interval between two waits of the program's own thread
    (the first in the log; the sound library's threads wait on their own)."""
    counts, current, main_thread = [], 0, None
    with open(log, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            thread = line.split(" ", 1)[0]
            main_thread = main_thread or thread
            if thread != main_thread:
                continue
            if WRITE.match(line):
                current += 1
            elif WAIT.match(line):
                if current:
                    counts.append(current)
                current = 0
    if current:
        counts.append(current)
    return counts


def main():
    args = table_arguments(__doc__.splitlines()[0])
    if not shutil.which("strace"):
        sys.exit("strace is needed")

    clock = os.path.join(args.build, "tests", "libsuite_fixed_time.so")
    print(f"{'program':<10} {'frames':>7} {'writes':>7} {'a frame':>8} {'most':>5} "
          f"{'asked ms':>9} {'measured ms':>12} {'ratio':>7}")
    for name, keys, held in [row for row in TABLE if not args.names or row[0] in args.names]:
        env = dict(os.environ, TERM="xterm", SDL_AUDIODRIVER="dummy")
        if held:
            env.update(LD_PRELOAD=clock, SUITE_FIXED_TIME=HELD_TIME)
        program = os.path.join(args.build, "bin", name)
        asked = asked_ms(args.build, name, keys.replace("\r", "\n"), env)
        measured = statistics.median(at_terminal([program], keys, env) for _ in range(args.runs))
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "strace.log")
            at_terminal(["strace", "-f", "-qq", "-o", log, "-e",
                         "trace=write,read,poll,nanosleep,clock_nanosleep", program], keys, env)
            counts = frames(log)
        writes = sum(counts)
        print(f"{name:<10} {len(counts):>7} {writes:>7} {writes / len(counts):>8.2f} "
              f"{max(counts):>5} {asked:>9} {measured * 1000:>12.1f} "
              f"{measured * 1000 / asked:>7.4f}", flush=True)


if __name__ == "__main__":
    main()
