#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The curve listing behind the window's completion: bench/bench_log_listing.sh [BUILD_DIR] [REPS]
# Lists the curves of the demo's LAS and CSV logs and of a LAS and a CSV log of about 100 MB
# (1,000,000 rows x 12 curves, made in /tmp once), REPS repetitions each (default 9), and prints
# the median time per listing. Only the header is read, so the 100 MB logs take no longer than
# the demo's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reps=${2:-9}
las=/tmp/varendo_bench_1000000x12.las
csv=/tmp/varendo_bench_1000000x12.csv

cmake --build "$build" --target generate_las bench_log_listing >/dev/null
[ -f "$las" ] || "$build/generate_las" 1000000 12 "$las"
"$build/bench_log_listing" "$root/demo/input_files" "$las" "$csv" \
    --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2
