#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, ASan, UBSan) into build-fuzz/ and runs each for SECONDS
# (default 60). Fails on any finding; a finding's input is left in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true

"$root/scripts/setup.sh" clang libfuzzer-14-dev libclang-rt-14-dev

build=$root/build-fuzz
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$build" -j "$(nproc)" --target "$@"
else
    cmake --build "$build" -j "$(nproc)"
fi

declare -A seeds=(
    [fuzz_las_read]=las [fuzz_las_round_trip]=las [fuzz_config_store]=config
    [fuzz_number_readers]=numbers [fuzz_csv_reader]=csv
)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for t in "${!seeds[@]}"; do [ -x "$build/$t" ] && targets+=("$t"); done
fi

mkdir -p "$build/findings"
status=0
for t in $(printf '%s\n' "${targets[@]}" | sort); do
    corpus=$build/corpus/$t
    mkdir -p "$corpus"
    cp -n "$root/fuzz/seeds/${seeds[$t]}"/* "$corpus/" 2>/dev/null || true
    if [ "${seeds[$t]}" = config ] && [ -f "$root/demo/config.txt" ]; then
        cp -n "$root/demo/config.txt" "$corpus/demo-config.txt"
    fi
    echo "== $t: ${seconds}s"
    if ! "$build/$t" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
        >"$build/$t.log" 2>&1; then
        echo "FINDING in $t (see $build/$t.log and $build/findings/)"
        tail -40 "$build/$t.log"
        status=1
    else
        grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$build/$t.log" || true
    fi
done
exit $status
