#!/usr/bin/env python3
"""Pace of the programs with timed screens.

For each program in the table, the recording build (build/trace/NAME) runs
on the table's input: the sum of its sleep and beep markers is the time the
program asks for. The terminal build (build/bin/NAME) then runs on the same
input, with piped input and output, timed from start to exit. One line a
program gives the median of the runs and the ratio measured / asked (goal:
at most 1.01). The program's own start and its printing are included.

    bench/bench.py [--build DIR] [--runs N] [NAME ...]

A program that seeds its draw from the clock runs with the clock held still
(the tests' preloaded clock library), so that both builds draw the same.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

# program, input, whether its clock is held still
TABLE = [
    ("shapecalc", "6\n", False),  # the typed menu, then the exit pause
    ("pulsemon", "1\n8\n", False),  # 40 beats a minute, then the exit
    ("wheelbet", "1\n17\n100\n2\n1\n50\n9\n", True),  # rules, two spins, the exit
    ("loandesk", "4\n", False),  # the typed welcome and menu, then the exit
]

MARKER = re.compile(r"\u27e6(?:sleep (\d+)|beep \d+ (\d+))\u27e7")
HELD_TIME = "1700000000"


def asked_ms(build, name, stdin, env):
    result = subprocess.run([os.path.join(build, "trace", name)], input=stdin.encode(),
                            capture_output=True, env=env, check=False)
    return sum(int(sleep or tone) for sleep, tone in MARKER.findall(result.stdout.decode()))


def measured_ms(build, name, stdin, env):
    start = time.monotonic()
    subprocess.run([os.path.join(build, "bin", name)], input=stdin.encode(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=False)
    return (time.monotonic() - start) * 1000


def table_arguments(description):
    """--build DIR, --runs N and the names of the table's programs to run."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("names", nargs="*", help="programs of the table (default: all)")
    return parser.parse_args()


def main():
    args = table_arguments(__doc__.splitlines()[0])

    clock = os.path.join(args.build, "tests", "libsuite_fixed_time.so")
    rows = [row for row in TABLE if not args.names or row[0] in args.names]
    print(f"{'program':<12} {'asked ms':>10} {'measured ms':>12} {'ratio':>8}")
    for name, stdin, held in rows:
        env = dict(os.environ)
        if held:
            if not os.path.exists(clock):
                sys.exit(f"{clock} is missing: build the tests first")
            env.update(LD_PRELOAD=clock, SUITE_FIXED_TIME=HELD_TIME)
        asked = asked_ms(args.build, name, stdin, env)
        runs = [measured_ms(args.build, name, stdin, env) for _ in range(args.runs)]
        measured = statistics.median(runs)
        print(f"{name:<12} {asked:>10} {measured:>12.1f} {measured / asked:>8.4f}", flush=True)


if __name__ == "__main__":
    main()
