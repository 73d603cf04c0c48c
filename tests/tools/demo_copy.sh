#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# varendo-plot --demo DIR as run from the build folder (the source tree's demo): the folders it
# accepts and those it refuses.
#   demo_copy.sh VARENDO_PLOT SOURCE_DIR
set -euo pipefail
program=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

mkdir "$work/empty" "$work/full"
touch "$work/full/notes.txt" "$work/a-file"

# target | expected exit status | text expected on standard error
cases="new|0|
empty|0|
deeper/new/folder|0|
full|2|is not empty
a-file|2|is not a folder"

while IFS='|' read -r target want message; do
    set +e
    "$program" --demo "$work/$target" >"$work/out.txt" 2>"$work/err.txt"
    got=$?
    set -e
    if [ "$got" != "$want" ]; then
        echo "--demo $target: exit $got, not $want; stderr: $(cat "$work/err.txt")"
        status=1
        continue
    fi
    if [ "$want" = 0 ]; then
        for entry in config.txt ornel.png input_files/demo.las; do
            cmp -s "$work/$target/$entry" "$source/demo/$entry" || {
                echo "--demo $target: $entry not copied from the demo"
                status=1
            }
        done
        if [ ! -d "$work/$target/output_files" ] || [ -n "$(ls -A "$work/$target/output_files")" ]; then
            echo "--demo $target: no empty output_files/"
            status=1
        fi
        if [ -e "$work/$target/make_demo.cpp" ] || [ -e "$work/$target/CMakeLists.txt" ]; then
            echo "--demo $target: copied the generator too"
            status=1
        fi
    else
        grep -q "$message" "$work/err.txt" || {
            echo "--demo $target: stderr lacks '$message': $(cat "$work/err.txt")"
            status=1
        }
    fi
done <<<"$cases"

# A refused folder is left as it was.
[ "$(ls -A "$work/full")" = notes.txt ] || { echo "--demo full: the folder was changed"; status=1; }
[ $status = 0 ] && echo "--demo: $(wc -l <<<"$cases") cases passed"
exit $status
