#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch benchmark: bench/bench_batch.sh [BUILD_DIR] [RUNS]
# Plots 100 generated logs of 5,000 rows x 12 curves with varendo-plot -j 2 and prints the median
# time and logs per second, then the per-log split between the start-up of a process and the
# plot itself: a lone plot (one whole process) against what each further log adds in a one-job
# batch. VARENDO_PLOT=/path/to/varendo-plot times another build of the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/plot_config.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
logs=100

if [ -z "${VARENDO_PLOT:-}" ]; then
    cmake --build "$build" --target generate_las varendo-plot >/dev/null
    VARENDO_PLOT=$build/varendo-plot
else
    cmake --build "$build" --target generate_las >/dev/null
fi
program=$(realpath "$VARENDO_PLOT")

work=$(mktemp -d /tmp/varendo-bench-batch-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/input_files"
write_plot_config "$work" log001.las "C1 C2 C3 C7" res 0 1000000
"$build/generate_las" 5000 12 "$work/input_files/log001.las" >/dev/null
names=(log001.las)
for i in $(seq 2 $logs); do
    name=$(printf 'log%03d.las' "$i")
    cp "$work/input_files/log001.las" "$work/input_files/$name"
    names+=("$name")
done
cd "$work"

# Median wall time in seconds of RUNS runs of the command (output folder emptied before each).
median_time() {
    local times=()
    for _ in $(seq "$runs"); do
        rm -rf output_files
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'
}

batch=$(median_time "$program" -j 2 "${names[@]}")
one=$(median_time "$program" log001.las)
two=$(median_time "$program" -j 1 "${names[@]:0:2}")
twelve=$(median_time "$program" -j 1 "${names[@]:0:12}")
awk -v b="$batch" -v n="$logs" -v one="$one" -v two="$two" -v twelve="$twelve" -v runs="$runs" 'BEGIN {
    further = (twelve - two) / 10
    printf "batch of %d logs (5,000 rows x 12 curves), -j 2: median %.2f s of %d runs, %.1f logs/s\n", n, b, runs, n / b
    printf "one log, one whole process:          %.3f s\n", one
    printf "each further log in a -j 1 batch:    %.3f s (the plot, JPEG and PDF)\n", further
    printf "start-up of a process (difference):  %.3f s\n", one - further
}'
