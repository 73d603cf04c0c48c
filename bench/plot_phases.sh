#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the time of one plot goes: bench/plot_phases.sh [BUILD_DIR] [OTHER] [RUNS]
# Times varendo-plot of BUILD_DIR (A) against OTHER (B: another build folder, or a varendo-plot
# program; default A itself) as whole processes, RUNS pairs in alternation (default 11), on the
# demo and on a generated log of 20,000 rows x 12 curves, and prints the medians, the median
# ratio A / B of the pairs and A's phases (start-up to main, settings, application start,
# reading, scales, figure, JPEG, PDF, exit), which varendo-plot writes to standard error when
# VARENDO_PHASE_TIMES is set. Not part of the test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/plot_config.sh"
build=$(cd "${1:-$root/build}" && pwd)
other=${2:-$build}
runs=${3:-11}
[ -d "$other" ] && other=$(cd "$other" && pwd)/varendo-plot
rows=20000

cmake --build "$build" --target generate_las bench_plot_phases varendo-plot >/dev/null
work=$(mktemp -d /tmp/varendo_plot_phases.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/demo"
cp -r "$root/demo/config.txt" "$root/demo/ornel.png" "$root/demo/input_files" "$work/demo/"

log=/tmp/varendo_bench_${rows}x12.las
[ -f "$log" ] || "$build/generate_las" "$rows" 12 "$log"
mkdir -p "$work/log_${rows}x12/input_files"
ln -s "$log" "$work/log_${rows}x12/input_files/log.las"
write_plot_config "$work/log_${rows}x12" log.las "C1 C2 C3 C4" auto 1000 \
    "$(generated_last_depth "$rows")"

"$build/bench_plot_phases" "$build/varendo-plot" "$other" "$runs" "$work/demo" \
    "$work/log_${rows}x12"
