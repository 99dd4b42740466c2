#!/usr/bin/env bash
# Times real spins of the roulette: the terminal build with piped input, its
# output timestamped as it arrives. A spin runs from the flush before its
# first pause to the arrival of the dashes that close it; each position should
# take 20 ms (pause) + 100 ms (tone) + 20 ms for every typed character (the
# number and " | "). Reports measured / expected per spin and for all.
#
# Usage: bench/wheelbet.sh [BUILD_DIR] [SPINS]    (defaults: build 3)
# Each spin costs one start of the program: about 15 s of its rules screen and
# typed texts before the wheel turns.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
spins=${2:-3}
program="$build/bin/wheelbet"
[ -x "$program" ] || { echo "no $program: build it first (cmake --build $build --target wheelbet)" >&2; exit 1; }

exec perl -MTime::HiRes=time -e '
use strict; use warnings;
my ($program, $spins) = @ARGV;
my @wheel = qw(0 32 15 19 4 21 2 25 17 34 6 27 13 36 11 30 8 23 10 5 24 16 33 1 20 14
               31 9 22 18 29 7 28 12 35 3 26);
my $heading = "\n\t-----   \x{417}\x{430}\x{432}\x{44a}\x{440}\x{442}\x{430}\x{43d}\x{435} \x{43d}\x{430} \x{440}\x{443}\x{43b}\x{435}\x{442}\x{43a}\x{430}   -----\n\t";
utf8::encode($heading);
my $dashes = "\n\t------------------------------------\n";
my ($sum_measured, $sum_expected) = (0, 0);
for my $run (1 .. $spins) {
    # A colour bet of 1 lev; the program is stopped once its spin is over.
    pipe(my $in_read, my $in_write) or die;
    my $pid = open(my $out, "-|") // die "fork: $!";
    if (!$pid) {
        close $in_write; open(STDIN, "<&", $in_read) or die; exec($program) or die "exec: $!";
    }
    close $in_read;
    syswrite($in_write, "2\n0\n1\n9\n"); close $in_write;
    my $buffer = "";
    my ($start, $end);
    while (sysread($out, my $piece, 65536)) {
        my $now = time;
        $buffer .= $piece;
        if (!defined $start) {
            my $at = index($buffer, $heading);
            $start = $now if $at >= 0;   # arrives with the flush before the first pause
        }
        if (defined $start && !defined $end) {
            my $from = index($buffer, $heading) + length $heading;
            my $at = index($buffer, $dashes, $from);
            if ($at >= 0) { $end = $now; last; }
        }
    }
    kill "TERM", $pid; close $out;
    die "run $run: no complete spin in the output\n" unless defined $end;
    my $from = index($buffer, $heading) + length $heading;
    my $shown = substr($buffer, $from, index($buffer, $dashes, $from) - $from);
    my @numbers = $shown =~ /(\d+) \| /g;
    my $position = $#numbers;
    for my $j (0 .. $position) {
        die "run $run: position $j shows $numbers[$j], not $wheel[$j]\n" if $numbers[$j] ne $wheel[$j];
    }
    my $expected = 0;
    $expected += 0.020 + 0.100 + 0.020 * (length($wheel[$_]) + 3) for 0 .. $position;
    my $measured = $end - $start;
    $sum_measured += $measured; $sum_expected += $expected;
    printf "spin %d: to position %2d (number %2s): measured %.3f s, expected %.3f s, ratio %.4f\n",
        $run, $position, $wheel[$position], $measured, $expected, $measured / $expected;
}
printf "all %d spins: measured %.3f s, expected %.3f s, measured / expected = %.4f\n",
    $spins, $sum_measured, $sum_expected, $sum_measured / $sum_expected;
' "$program" "$spins"
