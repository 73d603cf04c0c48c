#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test.
#   scripts/test.sh              the normal suite, in build/
#   scripts/test.sh --sanitize   the suite under ASan and UBSan, in build-sanitize/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build_dir=$root/build
cmake_opts=()
if [ "${1:-}" = "--sanitize" ]; then
    build_dir=$root/build-sanitize
    cmake_opts=(-DVARENDO_SANITIZE=ON -DVARENDO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

# GNU parallel, Slurm and munge for the shard tests; zsh and fish for their completions.
"$root/scripts/setup.sh" parallel slurm-wlm munge zsh fish
"$root/scripts/build.sh" "$build_dir" "${cmake_opts[@]}"

export QT_QPA_PLATFORM=offscreen
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)"
