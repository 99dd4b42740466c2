#!/usr/bin/env python3
"""Writes a frame at a terminal, and the pace kept there.

Each program of the table runs its terminal build (build/bin/NAME) on a
pseudo-terminal, its keys typed ahead at the start, twice: once timed from
start to exit (the ratio of measured to asked time, asked being the sum of
the recording build's sleep and beep markers; goal: at most 1.01), and once
under strace, which counts the writes to the terminal between two waits (a
sleep, or a read of the keyboard). A frame is what one such interval writes;
the goal is one write a frame.

    bench/frames.py [--build DIR] [--runs N] [NAME ...]
"""
import argparse
import os
import pty
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# program, keys typed, whether its clock is held still
TABLE = [
    ("pulsemon", "1\r8\r", False),  # stable40: 21 frames, then the exit
    ("wheelbet", "1\r17\r100\r9\r", True),  # rules, a number bet and its spin, the exit
]

MARKER = re.compile(r"\u27e6(?:sleep (\d+)|beep \d+ (\d+))\u27e7")
HELD_TIME = "1700000000"
WAIT = re.compile(r"^(\d+) +(?:clock_nanosleep|nanosleep)\(|^(\d+) +(?:read|poll)\(\[?\{?(?:fd=)?0\b")
WRITE = re.compile(r"^(\d+) +write\(1,")


def asked_ms(build, name, keys, env):
    result = subprocess.run([os.path.join(build, "trace", name)],
                            input=keys.replace("\r", "\n").encode(), capture_output=True,
                            env=env, check=False)
    return sum(int(sleep or tone) for sleep, tone in MARKER.findall(result.stdout.decode()))


def at_terminal(command, keys, env):
    """Runs command on a pseudo-terminal of 80 x 24, typing keys at once;
    returns the seconds it took."""
    pid, master = pty.fork()
    if pid == 0:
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
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("names", nargs="*", help="programs of the table (default: all)")
    args = parser.parse_args()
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
        asked = asked_ms(args.build, name, keys, env)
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
