#!/usr/bin/env bash
# Installs what is missing, builds, lays out the demo working directory in build/demo-run/
# (copied from demo/ the first time, kept afterwards) and starts the program there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"

run_dir=$root/build/demo-run
if [ ! -d "$run_dir" ]; then
    cp -r "$root/demo" "$run_dir"
fi
mkdir -p "$run_dir/output_files"
cd "$run_dir"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the window can't be shown here."
    exit 1
fi
exec "$root/build/varendo"
