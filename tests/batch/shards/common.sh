# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the shard tests: a working directory with the demo's settings, logo and seven copies
# of its log, a list of them, and the check that the shards' reports name every input once.
# Sourced; needs $program (varendo-plot) and $root (the source tree).

skip() {
    echo "SKIPPED: $*"
    exit 77  # CTest's skip code for these tests
}

make_work_dir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/varendo-shards-XXXXXX")
    chmod 755 "$work"  # daemons that run the jobs may look in from another user
    mkdir -p "$work/input_files"
    cp "$root/demo/config.txt" "$root/demo/ornel.png" "$work/"
    inputs=(north.las south.las east.las west.las "with blank.las" well-07.las zeta.las)
    : >"$work/list.txt"
    echo "# the survey" >>"$work/list.txt"
    for name in "${inputs[@]}"; do
        cp "$root/demo/input_files/demo.las" "$work/input_files/$name"
        printf '%s\n\n' "$name" >>"$work/list.txt"
    done
}

# The union of report-1.csv .. report-N.csv is every input exactly once, each plotted.
check_reports() {
    local n=$1 k expected got
    for k in $(seq 1 "$n"); do
        [ -f "$work/report-$k.csv" ] || { echo "FAIL: no report-$k.csv" >&2; return 1; }
        if grep -q ',failed,' "$work/report-$k.csv"; then
            echo "FAIL: a failed job in report-$k.csv:" >&2
            cat "$work/report-$k.csv" >&2
            return 1
        fi
    done
    # Input names here hold no comma or quote, so the first field is the name as it stands.
    expected=$(printf '%s\n' "${inputs[@]}" | LC_ALL=C sort)
    got=$(for k in $(seq 1 "$n"); do tail -n +2 "$work/report-$k.csv" | cut -d, -f1; done | LC_ALL=C sort)
    if [ "$expected" != "$got" ]; then
        echo "FAIL: the reports name" >&2
        echo "$got" >&2
        echo "instead of" >&2
        echo "$expected" >&2
        return 1
    fi
    echo "ok: $n shards plotted ${#inputs[@]} inputs, each once"
}
