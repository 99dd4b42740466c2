#!/usr/bin/env python3
"""Start-up of the terminal build against the recording build.

A program that makes no sound (lesserof by default: it prints its lines and
waits for one key) runs from start to exit many times in each build, the two
taking turns, its key given on standard input and its output thrown away.
The terminal build would pay here for every library it maps at start; the
recording build maps only the C and C++ run-time libraries. One line gives
the median wall time of each build and their ratio, terminal / recording
(goal: at most 1.3).

    bench/startup.py [--build DIR] [--runs N] [--terminal] [NAME]

With --terminal both builds run on a pseudo-terminal instead of pipes, so
that the terminal build also reads its terminal's description and sets its
modes. Each run is started with posix_spawn, the cheapest start Python has,
and timed from the spawn to the wait's return.
"""
import argparse
import os
import pty
import statistics
import sys
import tempfile
import time


def spawn_piped(program, key_file):
    actions = [(os.POSIX_SPAWN_OPEN, 0, key_file, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(program, [program], os.environ, file_actions=actions)
    os.waitpid(pid, 0)
    return time.perf_counter_ns() - start


def spawn_on_terminal(program, _key_file):
    master, slave = pty.openpty()
    actions = [(os.POSIX_SPAWN_DUP2, slave, fd) for fd in (0, 1, 2)]
    os.write(master, b"x\n")  # waiting in the terminal's queue for the key read
    start = time.perf_counter_ns()
    pid = os.posix_spawn(program, [program], os.environ, file_actions=actions)
    os.close(slave)
    # The program's output is read as it comes, as a terminal would.
    while True:
        try:
            if not os.read(master, 65536):
                break
        except OSError:  # the program has closed its side
            break
    os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    os.close(master)
    return elapsed


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--terminal", action="store_true",
                        help="run on a pseudo-terminal instead of pipes")
    parser.add_argument("name", nargs="?", default="lesserof")
    args = parser.parse_args()

    builds = {which: os.path.join(args.build, which, args.name) for which in ("bin", "trace")}
    for program in builds.values():
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the suite first")
    spawn = spawn_on_terminal if args.terminal else spawn_piped
    if args.terminal and not os.environ.get("TERM"):
        os.environ["TERM"] = "xterm"  # a terminal that takes the sequences, as people's do

    times = {which: [] for which in builds}
    with tempfile.NamedTemporaryFile("w") as key:
        key.write("x\n")
        key.flush()
        for which, program in builds.items():  # one run each to warm the caches
            spawn(program, key.name)
        for _ in range(args.runs):
            for which, program in builds.items():
                times[which].append(spawn(program, key.name) / 1e6)

    terminal = statistics.median(times["bin"])
    recording = statistics.median(times["trace"])
    where = "pseudo-terminal" if args.terminal else "pipes"
    print(f"{args.name} on {where}, {args.runs} runs each: terminal build {terminal:.2f} ms, "
          f"recording build {recording:.2f} ms, ratio {terminal / recording:.3f}")


if __name__ == "__main__":
    main()
