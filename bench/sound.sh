#!/usr/bin/env bash
# The roulette's longest spin on the terminal backend: 37 tones of 100 ms,
# each after a 20 ms pause (4440 ms asked for), timed inside the program from
# before the first pause to after the last tone. Sound on: SDL's disk driver
# captures the mixed output at real-time pace. Sound off: no driver variable,
# so whatever this machine has (without a sound card: no device).
#
#   bench/sound.sh [BUILD_DIR] [RUNS]   (needs BUILD_DIR/tests/console_probe)
set -euo pipefail

build=${1:-$(dirname "$0")/../build}
runs=${2:-5}
probe=$build/tests/console_probe
[[ -x $probe ]] || { echo "build $probe first (target console_probe)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ops=(clock)
for j in $(seq 0 36); do ops+=("sleep:20" "beep:$((50 * j)):100"); done
ops+=(clock)
asked=4440

# Prints "spin_ms process_ms" for one run; extra arguments are environment.
run_once() {
    local start end out
    start=$(date +%s%N)
    out=$(env "$@" "$probe" "${ops[@]}" 2>"$work/stderr")
    end=$(date +%s%N)
    [[ ! -s $work/stderr ]] || { echo "unexpected standard error:" >&2; cat "$work/stderr" >&2; exit 1; }
    awk -v total=$(((end - start) / 1000)) '
        /^clock / { t[n++] = $2 }
        END { printf "%.1f %.1f\n", (t[1] - t[0]) / 1000, total / 1000 }' <<<"$out"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

report() {
    local label=$1
    shift
    : >"$work/spins"
    : >"$work/totals"
    for _ in $(seq "$runs"); do
        read -r spin total < <(run_once "$@")
        echo "$spin" >>"$work/spins"
        echo "$total" >>"$work/totals"
    done
    local spin total
    spin=$(median <"$work/spins")
    total=$(median <"$work/totals")
    awk -v label="$label" -v spin="$spin" -v total="$total" -v asked=$asked \
        -v lo="$(sort -n "$work/spins" | head -1)" -v hi="$(sort -n "$work/spins" | tail -1)" 'BEGIN {
        printf "%-9s spin %.1f ms (%.1f to %.1f) / %d ms = %.4f   whole process %.1f ms\n",
               label, spin, lo, hi, asked, spin / asked, total
    }'
}

capture=$work/capture.raw
echo "37 tones of 100 ms after 20 ms pauses, median of $runs runs:"
report "sound on" SDL_AUDIODRIVER=disk SDL_AUDIO_DRIVER=disk \
    SDL_DISKAUDIOFILE="$capture" SDL_AUDIO_DISK_OUTPUT_FILE="$capture"
report "sound off" -u SDL_AUDIODRIVER -u SDL_AUDIO_DRIVER

# What the capture holds: 48000 Hz, 16-bit, mono; a tone is a run of
# non-zero samples (silence between tones is exact zero).
if command -v python3 >/dev/null && [[ -s $capture ]]; then
    python3 - "$capture" <<'PY'
import array, sys
s = array.array("h"); s.frombytes(open(sys.argv[1], "rb").read())
runs, start, zeros = [], None, 0
for i, v in enumerate(s):
    if v:
        if start is None: start = i
        zeros, last = 0, i
    elif start is not None:
        zeros += 1
        if zeros > 48:  # 1 ms of silence ends a tone
            runs.append((start, last)); start = None
if start is not None: runs.append((start, last))
lengths = [(b - a + 2) / 48 for a, b in runs]
gaps = [(runs[k + 1][0] - runs[k][1]) / 48 for k in range(len(runs) - 1)]
print(f"capture: {len(runs)} tones, {min(lengths):.2f}-{max(lengths):.2f} ms long, "
      f"pauses {min(gaps):.2f}-{max(gaps):.2f} ms")
PY
fi
