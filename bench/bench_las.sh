#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The LAS reading benchmark: bench/bench_las.sh [BUILD_DIR] [ROWS] [CURVES] [RUNS]
# Generates a log of ROWS x CURVES (default 1,000,000 x 12, about 106 MB) into /tmp, then prints
# the floor's and the reader's throughput per run, their medians and ratio, and the peak memory
# of one read (from the program itself and from /usr/bin/time when present).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rows=${2:-1000000}
curves=${3:-12}
runs=${4:-7}
file=/tmp/varendo_bench_${rows}x${curves}.las

cmake --build "$build" --target generate_las bench_las_read >/dev/null
[ -f "$file" ] || "$build/generate_las" "$rows" "$curves" "$file"
"$build/bench_las_read" "$file" "$runs"
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "peak memory by /usr/bin/time: %M KiB" "$build/bench_las_read" --peak "$file"
fi
