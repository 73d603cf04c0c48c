#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the programs, lays out the demo working directory in
# build/demo-run/ (copied from demo/ the first time, kept afterwards) and starts the program
# there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
# The three programs only, in Release: the tests and benchmarks are scripts/test.sh's to build,
# and on a fresh clone they are most of the build's time.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target varendo varendo-plot varendo-las

run_dir=$root/build/demo-run
if [ ! -d "$run_dir" ]; then
    # The working files only; demo/ also holds the generator's source.
    mkdir -p "$run_dir"
    cp -r "$root/demo/config.txt" "$root/demo/input_files" "$root/demo/ornel.png" "$run_dir/"
fi
mkdir -p "$run_dir/output_files"
cd "$run_dir"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # Without a display, plot the stored settings headless instead of opening the window.
    echo "No display: plotting with the settings in $run_dir/config.txt (build/varendo-plot)."
    status=0
    output=$("$root/build/varendo-plot") || status=$?
    printf '%s\n' "$output"
    while IFS= read -r line; do
        case $line in
            *.jpg | *.pdf) if [ -f "$line" ]; then echo "Written: $run_dir/$line"; fi ;;
        esac
    done <<<"$output"
    exit "$status"
fi
exec "$root/build/varendo"
