#!/usr/bin/env bash
# Compares tallyscan's digit count with the same count written as a plain C
# loop (bench/tallyscan_count.c), compiled here by the build's own compiler
# with the flags the build gave tallyscan.cpp, then times the count of the
# largest number tallyscan takes.
#
# tallyscan runs as its recording build (build/trace/tallyscan): the same
# source and flags as the terminal build, but its 2-second hold of the
# results is a marker that takes no time, so the run is the count and little
# else. Each time is the best of several runs of the whole process, less the
# best run for N = 0 (starting the process and writing the report), so that
# what is compared is the count alone. Both programs' counts are checked to
# agree before their times are compared.
#
# Usage: bench/tallyscan_count.sh [BUILD_DIR] [RUNS]    (defaults: build 5)
# About 5 s a run for the comparison, and 12 s for the largest number.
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
command=$(grep -o '"command": "[^"]*tallyscan_trace.dir/tallyscan/tallyscan.cpp.o[^"]*"' "$commands" |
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

# Microseconds of one run of program $1 counting up to $2; its output in $work/out.
run_us() {
    local start end
    start=$(date +%s%N)
    printf '%s\n\n' "$2" | "$1" >"$work/out"
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}

# The best of $runs runs of each program counting up to $1, in microseconds,
# the two taking turns so that a busy moment of the machine burdens both.
best_pair_us() {
    local best_tally=0 best_reference=0 us i
    for (( i = 0; i < runs; i++ )); do
        us=$(run_us "$program" "$1")
        if (( best_tally == 0 || us < best_tally )); then best_tally=$us; fi
        us=$(run_us "$reference" "$1")
        if (( best_reference == 0 || us < best_reference )); then best_reference=$us; fi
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
largest_time=$(run_us "$program" "$largest")
reported=$(grep -o 'Elapsed time is: [0-9]* seconds' "$work/out")

awk -v t="$(( tally - tally_start ))" -v r="$(( reference_time - reference_start ))" \
    -v n="$n" -v big="$largest" -v bt="$(( largest_time - tally_start ))" -v said="$reported" 'BEGIN {
    ratio = t / r
    printf "tallyscan count of 0..%d: %.1f ms; plain C loop: %.1f ms; ratio %.3f (goal <= 1.00) %s\n",
           n, t / 1000, r / 1000, ratio, (ratio <= 1.00 ? "ok" : "TOO SLOW")
    printf "tallyscan count of 0..%d: %.1f ms (the program said: %s)\n", big, bt / 1000, said
    exit (ratio <= 1.00 ? 0 : 1)
}'
