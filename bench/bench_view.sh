#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The viewer benchmark: bench/bench_view.sh [BUILD_DIR] [ROWS] [CURVES] [RUNS]
# Generates a log of ROWS x CURVES (default 1,000,000 x 12) into /tmp when missing, then prints
# the median and 95th percentile of the viewer's scroll and zoom frames on it, and the open and
# first frame of the viewer against varendo-plot's whole plot of the same log (paired runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rows=${2:-1000000}
curves=${3:-12}
runs=${4:-7}
file=/tmp/varendo_bench_${rows}x${curves}.las

cmake --build "$build" --target generate_las bench_view varendo-plot >/dev/null
[ -f "$file" ] || "$build/generate_las" "$rows" "$curves" "$file"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench_view" "$file" "$root/demo" "$runs"
