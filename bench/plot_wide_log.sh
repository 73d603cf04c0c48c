#!/usr/bin/env bash
# What the curves that a plot doesn't draw cost: bench/plot_wide_log.sh [BUILD_DIR] [RUNS] [ROWS]
# Generates two logs of ROWS depth samples (default 20,000) into /tmp, one of 300 curves and
# one of 5, whose DEPT and C1 to C4 are the same (values of four decimals in columns of ten
# characters: 58 MB for the wide log); plots C1 to C4 of each with varendo-plot, RUNS
# times in alternation (default 11), and prints the median time of each whole run and the ratio
# wide / narrow. A plot that reads only what it draws keeps the ratio near 1. Not part of the
# test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/plot_config.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-11}
rows=${3:-20000}
plot=${VARENDO_PLOT:-$build/varendo-plot}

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

# One timed run in DIR: seconds on stdout. Each run gets an output folder of its own.
run() {
    local dir=$1 start end
    rm -rf "$dir/output_files"
    start=$(date +%s%N)
    if ! (cd "$dir" && "$plot" >"$dir/console.txt" 2>&1); then
        echo "varendo-plot failed in $dir:" >&2
        cat "$dir/console.txt" >&2
        exit 1
    fi
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run "$work/w300" >/dev/null  # warm the page cache
run "$work/w5" >/dev/null
: >"$work/t300"
: >"$work/t5"
for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
        run "$work/w300" >>"$work/t300"
        run "$work/w5" >>"$work/t5"
    else
        run "$work/w5" >>"$work/t5"
        run "$work/w300" >>"$work/t300"
    fi
done
wide=$(median <"$work/t300")
narrow=$(median <"$work/t5")
echo "log ${rows} x 300: $(du -h /tmp/varendo_bench_${rows}x300_per_curve_w10.las | cut -f1), median ${wide} s"
echo "log ${rows} x 5:   $(du -h /tmp/varendo_bench_${rows}x5_per_curve_w10.las | cut -f1), median ${narrow} s"
echo "ratio wide / narrow: $(awk -v a="$wide" -v b="$narrow" 'BEGIN { printf "%.2f", a / b }')"
