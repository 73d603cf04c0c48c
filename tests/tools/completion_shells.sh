#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The zsh and fish completions: each file parses in its shell, and fish completes the cases
# that the bash completion is tried on (completion_options.sh) alike. A shell that isn't
# installed is passed over.
#   completion_shells.sh COMPLETION_DIR
set -uo pipefail
dir=$(realpath "$1")
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

if command -v zsh >/dev/null; then
    for file in "$dir"/zsh/_*; do
        zsh -n "$file" || fail "zsh can't parse $file"
    done
else
    echo "zsh not installed: its completions not checked"
fi

if ! command -v fish >/dev/null; then
    echo "fish not installed: its completions not checked"
    exit $status
fi
for file in "$dir"/fish/*.fish; do
    fish --no-execute "$file" || fail "fish can't parse $file"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/input_files/deep" "$work/logs"
touch "$work/input_files/"{well.las,WELL2.LAS,table.csv,notes.txt,'my well.las'} \
    "$work/input_files/deep/x.las" "$work/logs/"{a.las,b.LAS,c.txt}
cd "$work" || exit 1

# expect LINE EXPECTED: the candidates (descriptions dropped) for the command line LINE.
expect() {
    local got
    got=$(fish -c "source $dir/fish/varendo-plot.fish; source $dir/fish/varendo-las.fish
        complete -C '$1'" | cut -f1 | LC_ALL=C sort)
    [ "$got" = "$(LC_ALL=C sort <<<"$2")" ] || fail "fish: '$1' completed to '$(echo $got)', not '$(echo $2)'"
}
expect 'varendo-plot ' $'WELL2.LAS\ndeep/\nmy well.las\ntable.csv\nwell.las'
expect 'varendo-plot deep/' 'deep/x.las'
expect 'varendo-plot input_files/we' ''
expect "varendo-plot $work/logs/" "$work/logs/a.las"$'\n'"$work/logs/b.LAS"
expect 'varendo-plot --style ' $'classic\nheader'
expect 'varendo-plot --style=h' '--style=header'
expect 'varendo-plot --shard 7/12' '7/12'
expect 'varendo-las logs/' $'logs/a.las\nlogs/b.LAS'
[ "$status" = 0 ] && echo "zsh and fish completions: every case passed"
exit $status
