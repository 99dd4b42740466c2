#!/usr/bin/env bash
# Compares tallyscan's digit count with the same count written as a plain C
# loop (bench/tallyscan_count.c), compiled here by the build's own compiler
# with the flags the build gave tallyscan.cpp; then times tallyscan counting
# the largest number it takes.
#
# tallyscan runs as its recording build (build/trace/tallyscan): the same
# source and flags as the terminal build, but its 2-second hold of the
# results is a marker that takes no time, so a run is the count and little
# else. The comparison takes the least processor time of several runs of
# each program, less its least for N = 0 (starting the process and writing
# the report), so that what is compared is the count alone; both programs'
# counts are checked to agree first. The largest number is timed once, as
# the wall time of the whole run.
#
# Usage: bench/tallyscan_count.sh [BUILD_DIR] [RUNS]    (defaults: build 5)
# About 2.5 s a run for the comparison, and 12 s for the largest number.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
program="$build/trace/tallyscan"
commands="$build/compile_commands.json"
[ -x "$program" ] || { echo "no $program: build it first (cmake --build $build --target tallyscan_trace)" >&2; exit 1; }
[ -f "$commands" ] || { echo "no $commands: configure $build with CMake first" >&2; exit 1; }

# The command that compiled tallyscan.cpp, without its include paths, its
# input, its output and its language standard: what is left are the flags.
command=$(grep -o '"command": "[^"]*tallyscan[_a-z]*[.]dir/tallyscan/tallyscan.cpp.o[^"]*"' "$commands" |
          sed 's/^"command": "//; s/"$//')
[ -n "$command" ] || { echo "tallyscan.cpp is not in $commands" >&2; exit 1; }
read -r -a words <<<"$command"
compiler=${words[0]}
flags=()
skip_next=0
for word in "${words[@]:1}"; do
    if (( skip_next )); then skip_next=0; continue; fi
    case $word in
        -o|-c|-isystem|-I) skip_next=1 ;;
        -I*|-std=*) ;;
        *) flags+=("$word") ;;
    esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
reference="$work/count_c"
"$compiler" -x c -std=c11 "${flags[@]}" bench/tallyscan_count.c -o "$reference"
echo "flags: $compiler ${flags[*]}"

# One run of program $1 counting up to $2, its output in $work/out: the wall
# time, then the processor time (user and system), in microseconds.
run_us() {
    local TIMEFORMAT='%3R %3U %3S' real user sys
    { time printf '%s\n\n' "$2" | "$1" >"$work/out"; } 2>"$work/time"
    read -r real user sys <"$work/time"
    awk -v r="$real" -v u="$user" -v s="$sys" 'BEGIN { printf "%d %d\n", r * 1e6, (u + s) * 1e6 }'
}

# The least processor time of $runs runs of each program counting up to $1,
# in microseconds, the two taking turns. Processor time, not wall time: a
# run that the machine's other work holds up does not count the wait.
best_pair_us() {
    local best_tally=0 best_reference=0 real cpu i
    for (( i = 0; i < runs; i++ )); do
        read -r real cpu < <(run_us "$program" "$1")
        if (( best_tally == 0 || cpu < best_tally )); then best_tally=$cpu; fi
        read -r real cpu < <(run_us "$reference" "$1")
        if (( best_reference == 0 || cpu < best_reference )); then best_reference=$cpu; fi
    done
    echo "$best_tally $best_reference"
}

counts_of_tallyscan() {
    sed -n 's/^ The quantity of digit \([0-9]\) in the numbers from 0 to [0-9]* is \([0-9]*\)$/\1 \2/p' "$work/out"
}

n=99999999
printf '%s\n\n' "$n" | "$program" >"$work/out"
counts_of_tallyscan >"$work/tallyscan_counts"
printf '%s\n' "$n" | "$reference" >"$work/reference_counts"
cmp -s "$work/tallyscan_counts" "$work/reference_counts" ||
    { echo "the two counts for N = $n differ" >&2; exit 1; }

read -r tally_start reference_start < <(best_pair_us 0)
read -r tally reference_time < <(best_pair_us "$n")

largest=999999999
read -r largest_time largest_cpu < <(run_us "$program" "$largest")
reported=$(grep -o 'Elapsed time is: [0-9]* seconds' "$work/out")

awk -v t="$(( tally - tally_start ))" -v r="$(( reference_time - reference_start ))" \
    -v n="$n" -v big="$largest" -v bt="$largest_time" -v said="$reported" 'BEGIN {
    ratio = t / r
    printf "count of 0..%d, processor time: tallyscan %.1f ms, plain C loop %.1f ms: ratio %.3f (goal <= 1.00) %s\n",
           n, t / 1000, r / 1000, ratio, (ratio <= 1.00 ? "ok" : "TOO SLOW")
    printf "tallyscan for N = %d: the whole run took %.1f ms of wall time (the program said: %s)\n", big, bt / 1000, said
    exit (ratio <= 1.00 ? 0 : 1)
}'
