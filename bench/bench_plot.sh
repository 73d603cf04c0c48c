#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The plot benchmark: bench/bench_plot.sh [BUILD_DIR] [ROWS] [CURVES] [RUNS]
# Generates a log of ROWS x CURVES (default 1,000,000 x 12) into /tmp when missing, then prints
# read_las against the whole varendo-plot for that file (medians and ratio), the PDF's size, and
# the median time of varendo-plot on the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rows=${2:-1000000}
curves=${3:-12}
runs=${4:-7}
file=/tmp/varendo_bench_${rows}x${curves}.las

cmake --build "$build" --target generate_las bench_plot varendo-plot >/dev/null
[ -f "$file" ] || "$build/generate_las" "$rows" "$curves" "$file"
"$build/bench_plot" "$file" "$root/demo" "$runs"
