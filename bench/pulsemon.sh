#!/usr/bin/env bash
# Plays the low heart rate (menu entry 1) with the terminal build, input piped
# in, and compares the wall time with the 27 000 ms of tones and pauses that
# make its rhythm (18 tones of 500 ms, 18 pauses of 1000 ms).
#
# Nothing is subtracted. Besides the tones and pauses the measured time holds:
# starting and ending the process, writing the menu, the prompt and the 21
# frames of 16 lines (each line flushed on its own, into a pipe here, so no
# terminal has to draw them), and the few tens of microseconds by which each
# of the 36 waits wakes up after its deadline. The end of the piped input
# ends the program at the prompt that follows.
#
# Usage: bench/pulsemon.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
program="$build/bin/pulsemon"
[ -x "$program" ] || { echo "no $program: build the pulsemon target first" >&2; exit 1; }

expected_ms=27000
start=$(date +%s%N)
printf '1\n' | "$program" | cat >/dev/null
end=$(date +%s%N)

awk -v m="$(( end - start ))" -v e="$expected_ms" 'BEGIN {
    ratio = m / 1e6 / e
    printf "pulsemon stable40: measured %.1f ms / %d ms = %.5f (goal <= 1.01) %s\n",
           m / 1e6, e, ratio, (ratio <= 1.01 ? "ok" : "TOO SLOW")
    exit (ratio <= 1.01 ? 0 : 1)
}'
