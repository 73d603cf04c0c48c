#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A plot of a very long log: bench/plot_20m_rows.sh [BUILD_DIR] [ROWS] [TIME_LIMIT_S] [MEM_MIB]
# Generates a LAS log of ROWS depth samples (default 20,000,000) with two curves besides the
# depth into /tmp (kept for the next run), plots it with varendo-plot in a temporary working
# directory under /tmp, and prints the elapsed time and the peak resident memory. The plot must
# finish, or fail with its own message, within TIME_LIMIT_S (default 1800 s); a run that
# doesn't is stopped and reported as a hang. MEM_MIB, when given, caps the plot's address space
# (ulimit -v), to see it fail with its own report instead of being killed. Not part of the
# test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/plot_config.sh"
build=$(cd "${1:-$root/build}" && pwd)
rows=${2:-20000000}
limit=${3:-1800}
mem_mib=${4:-}
log=/tmp/varendo_bench_${rows}x3.las

if [ ! -x /usr/bin/time ]; then
    echo "installing GNU time for its peak memory figure" >&2
    apt-get install -y time >/dev/null
fi

cmake --build "$build" --target generate_las varendo-plot >/dev/null
if [ ! -f "$log" ]; then
    echo "generating $log ($rows rows: DEPT, C1, C2)" >&2
    "$build/generate_las" "$rows" 3 "$log"
fi

work=$(mktemp -d /tmp/varendo_plot_${rows}.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/input_files"
ln -s "$log" "$work/input_files/long.las"
# The whole log in the depth window; C1 runs up to 150, C2 up to 3 (see generate_las.cpp).
stop=$(generated_last_depth "$rows")
write_plot_config "$work" long.las "C1 C2 C2 C1" auto 1000 "$stop"

echo "log: $log ($(du -h "$log" | cut -f1)), depth window 1000 to $stop" >&2
status=0
(cd "$work" && if [ -n "$mem_mib" ]; then ulimit -v $((mem_mib * 1024)); fi && timeout --kill-after=10 "$limit" /usr/bin/time -v \
    "$build/varendo-plot" >"$work/console.txt" 2>"$work/time.txt") || status=$?

echo "--- console"
cat "$work/console.txt"
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "HANG: varendo-plot did not end within $limit s and was stopped"
    exit 1
fi
grep -v -e '^\s' "$work/time.txt" || true  # the program's own stderr lines
elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
echo "--- figures"
echo "exit status:     $status${mem_mib:+ (address space capped at $mem_mib MiB)}"
echo "elapsed:         $elapsed"
echo "peak RSS:        $((peak_kb / 1024)) MiB"
echo "log size:        $(($(stat -L -c %s "$log") / 1048576)) MiB"
find "$work/output_files" -type f -printf "output:          %P %s bytes\n" 2>/dev/null || true
exit "$status"
