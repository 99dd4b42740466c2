#!/bin/sh
# Times shapecalc (the terminal build) from start to its first prompt, with
# piped input, against the time its typewriter and its one-second pause take
# by design: 30 ms for each typed character plus 1000 ms.
#
#   bench/shapecalc.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-3}
program=$build/bin/shapecalc
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }

# The welcome and the menu, as typed before the first prompt.
screen=$(printf '%s' \
  '\n\t\t\t\t    Добре дошли!' \
  '\n\n\t\t Програма за намиране на лице и периметър на фигури.' \
  '\n \n\n' \
  '\n\t\t\t\t      МЕНЮ' \
  '\n\t\t\t--------------------------------' \
  '\n\t\t\t| 1. Триъгълник.                |' \
  '\n\t\t\t| 2. Правоъгълник.              |' \
  '\n\t\t\t| 3. Успоредник.                |' \
  '\n\t\t\t| 4. Равнобедрен трапец.        |' \
  '\n\t\t\t| 5  Информация за автора.      |' \
  '\n\t\t\t| 6. Изход.                     |' \
  '\n\t\t\t--------------------------------' \
  '\n\t\t\t Системата очаква вашия избор: ' | sed 's/\\n/\n/g; s/\\t/\t/g'; printf x)
screen=${screen%x}

# UTF-8 characters: every byte that is not a continuation byte.
characters=$(printf '%s' "$screen" | LC_ALL=C tr -d '\200-\277' | wc -c | tr -d ' ')
expected_ms=$((characters * 30 + 1000))

out=$(mktemp)
trap 'rm -f "$out"' EXIT

echo "typed characters: $characters, expected: $expected_ms ms"
total=0
i=1
while [ "$i" -le "$runs" ]; do
  # Choice 6 ends the program at once, so the run lasts from start to the
  # first prompt plus the program's start and exit.
  start=$(date +%s%N)
  printf '6\n' | "$program" >"$out"
  end=$(date +%s%N)
  if [ "$(cat "$out"; printf x)" != "${screen}x" ]; then
    echo "run $i: the screen differs from the expected welcome and menu" >&2
    exit 1
  fi
  ms=$(( (end - start) / 1000000 ))
  total=$((total + end - start))
  echo "run $i: $ms ms, ratio $(awk -v m="$((end - start))" -v e="$expected_ms" 'BEGIN { printf "%.4f", m / 1e6 / e }')"
  i=$((i + 1))
done
awk -v t="$total" -v n="$runs" -v e="$expected_ms" \
  'BEGIN { printf "mean: %.0f ms, measured / expected = %.4f (goal <= 1.02)\n", t / n / 1e6, t / n / 1e6 / e }'
