#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the curves that a plot doesn't draw cost: bench/plot_wide_log.sh [BUILD_DIR] [RUNS] [ROWS] [OTHER]
# Generates two logs of ROWS depth samples (default 20,000) into /tmp, one of 300 curves and
# one of 5, whose DEPT and C1 to C4 are the same (values of four decimals in columns of ten
# characters: 58 MB for the wide log); plots C1 to C4 of each with varendo-plot, RUNS
# times in alternation (default 11), and prints the median time of each whole run and the ratio
# wide / narrow. A plot that reads only what it draws keeps the ratio near 1.
# With OTHER (another build folder, or a varendo-plot program), each round runs the wide and the
# narrow log with both programs, in an order that turns from round to round, and prints both
# programs' medians and ratios: the machine's drift then weighs on both alike. Not part of the
# test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/plot_config.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-11}
rows=${3:-20000}
plot=${VARENDO_PLOT:-$build/varendo-plot}
other=${4:-}
[ -n "$other" ] && [ -d "$other" ] && other=$(cd "$other" && pwd)/varendo-plot

cmake --build "$build" --target generate_las varendo-plot >/dev/null
work=$(mktemp -d /tmp/varendo_plot_wide.XXXXXX)
trap 'rm -rf "$work"' EXIT
for curves in 300 5; do
    log=/tmp/varendo_bench_${rows}x${curves}_per_curve_w10.las
    [ -f "$log" ] || "$build/generate_las" --per-curve --width 10 "$rows" "$curves" "$log"
    dir=$work/w$curves
    mkdir -p "$dir/input_files"
    ln -s "$log" "$dir/input_files/log.las"
    write_plot_config "$dir" log.las "C1 C2 C3 C4" auto 1000 "$(generated_last_depth "$rows")"
done

# One timed run of PROGRAM in DIR: seconds on stdout. Each run gets an output folder of its own.
run() {
    local program=$1 dir=$2 start end
    rm -rf "$dir/output_files"
    start=$(date +%s%N)
    if ! (cd "$dir" && "$program" >"$dir/console.txt" 2>&1); then
        echo "$program failed in $dir:" >&2
        cat "$dir/console.txt" >&2
        exit 1
    fi
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# The runs of a round, as PROGRAM LOG pairs: A wide, A narrow, and with OTHER, B wide, B narrow.
programs=("$plot" "$plot")
logs=(300 5)
names=(a300 a5)
if [ -n "$other" ]; then
    programs+=("$other" "$other")
    logs+=(300 5)
    names+=(b300 b5)
fi
count=${#names[@]}
for ((k = 0; k < count; k++)); do
    run "${programs[k]}" "$work/w${logs[k]}" >/dev/null  # warm the page cache
    : >"$work/t${names[k]}"
done
for ((i = 0; i < runs; i++)); do
    for ((j = 0; j < count; j++)); do
        k=$(((i + j) % count))
        run "${programs[k]}" "$work/w${logs[k]}" >>"$work/t${names[k]}"
    done
done
wide=$(median <"$work/ta300")
narrow=$(median <"$work/ta5")
echo "log ${rows} x 300: $(du -h /tmp/varendo_bench_${rows}x300_per_curve_w10.las | cut -f1), median ${wide} s"
echo "log ${rows} x 5:   $(du -h /tmp/varendo_bench_${rows}x5_per_curve_w10.las | cut -f1), median ${narrow} s"
echo "ratio wide / narrow: $(ratio "$wide" "$narrow")"
if [ -n "$other" ]; then
    other_wide=$(median <"$work/tb300")
    other_narrow=$(median <"$work/tb5")
    echo "OTHER ($other): log ${rows} x 300 median ${other_wide} s, log ${rows} x 5 median ${other_narrow} s"
    echo "OTHER ratio wide / narrow: $(ratio "$other_wide" "$other_narrow")"
fi
