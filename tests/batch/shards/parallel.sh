#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Three shards of one list run by GNU parallel on this machine, as the README shows.
#   tests/batch/shards/parallel.sh VARENDO_PLOT SOURCE_DIR
set -euo pipefail
program=$(realpath "$1")
root=$2
. "$root/tests/batch/shards/common.sh"
command -v parallel >/dev/null || skip "GNU parallel is not installed (Debian package parallel)"

make_work_dir
trap 'rm -rf "$work"' EXIT
cd "$work"
export PATH="$(dirname "$program"):$PATH"
timeout 300 parallel --will-cite --jobs 3 \
    varendo-plot --files-from list.txt --shard {}/3 --report report-{}.csv ::: 1 2 3 >/dev/null
check_reports 3
