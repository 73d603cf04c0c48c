#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# varendo-launcher from the build folder (where varendo and varendo-plot sit beside it), each
# case in a home folder of its own: where the working folder goes, its first layout, an
# existing folder left as it is, and the failures that the launcher shows (their dialog closed
# at once by the test seam; the same text is on standard error, which is checked).
#   launcher_run.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
launcher=$(realpath "$1")/varendo-launcher
source=$(realpath "$2")
work=$(mktemp -d)
trap "cp -r $work /tmp/i23-launcher-out; rm -rf $work" EXIT
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

# run NAME [VAR=VALUE...]: the launcher with a clean environment apart from the given
# variables, in home $work/NAME; its exit status in $code, its console in $work/NAME.out.
# The window is ended 1.5 s after its start (3 s for the first case): long enough to have read
# its settings, which it does first and reports at once when they are missing.
run() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    code=0
    (cd "$work" && env -i PATH="$PATH" HOME="$work/$name" QT_QPA_PLATFORM=offscreen \
        VARENDO_LAUNCHER_END_AFTER_MS=1500 "$@" "$launcher" >"$work/$name.out" 2>&1) || code=$?
}

# A folder's files with their sums, to see that nothing in it changed.
snapshot() {
    (cd "$1" && find . -print0 | LC_ALL=C sort -z | xargs -0 -r ls -ld --time-style=+%s |
        awk '{print $1, $5, $6, $7}'
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum)
}

laid_out() {  # laid_out CASE FOLDER: the demo's working files, ready for the window
    local case=$1 folder=$2
    [ "$code" = 0 ] || fail "$case: exit status $code: $(cat "$work/$case.out")"
    cmp -s "$folder/config.txt" "$source/demo/config.txt" || fail "$case: no demo config.txt in $folder"
    cmp -s "$folder/ornel.png" "$source/demo/ornel.png" || fail "$case: no logo in $folder"
    [ -f "$folder/input_files/demo.las" ] || fail "$case: no demo log in $folder/input_files"
    [ -d "$folder/output_files" ] || fail "$case: no output_files in $folder"
    grep -qF "starting the window in $folder" "$work/$case.out" ||
        fail "$case: the window was not started in $folder: $(cat "$work/$case.out")"
    ! grep -q 'does not exist' "$work/$case.out" ||
        fail "$case: the window did not find config.txt: $(cat "$work/$case.out")"
}

# Where the working folder goes: the variable, else user-dirs.dirs (with $HOME or an absolute
# path, under XDG_CONFIG_HOME or ~/.config), else the home folder. Each a fresh home: the
# first start lays the folder out and starts the window there.
run empty_home VARENDO_LAUNCHER_END_AFTER_MS=3000
laid_out empty_home "$work/empty_home/Varendo"
run variable XDG_DOCUMENTS_DIR="$work/variable/Papers"
laid_out variable "$work/variable/Papers/Varendo"
mkdir -p "$work/user_dirs/.config" "$work/user_dirs_absolute/settings"
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOCUMENTS_DIR="$HOME/Dokumente"\n' \
    >"$work/user_dirs/.config/user-dirs.dirs"
run user_dirs
laid_out user_dirs "$work/user_dirs/Dokumente/Varendo"
printf 'XDG_DOCUMENTS_DIR="%s/elsewhere"\n' "$work" >"$work/user_dirs_absolute/settings/user-dirs.dirs"
run user_dirs_absolute XDG_CONFIG_HOME="$work/user_dirs_absolute/settings"
laid_out user_dirs_absolute "$work/elsewhere/Varendo"
mkdir -p "$work/empty_folder/Varendo"
run empty_folder
laid_out empty_folder "$work/empty_folder/Varendo"

# An existing folder is the user's: the second start, and a folder of edited settings and
# extra files, stay exactly as they were.
before=$(snapshot "$work/empty_home/Varendo")
run empty_home
laid_out empty_home "$work/empty_home/Varendo"
[ "$(snapshot "$work/empty_home/Varendo")" = "$before" ] || fail "a second start changed the folder"
! grep -q 'laid out' "$work/empty_home.out" || fail "a second start laid the folder out again"
mkdir -p "$work/edited/Varendo/input_files" "$work/edited/Varendo/output_files/20260101_000000"
cp "$source/demo/ornel.png" "$work/edited/Varendo/"
sed 's/^min = .*/min = 1200/' "$source/demo/config.txt" >"$work/edited/Varendo/config.txt"
cp "$source/demo/input_files/demo.las" "$work/edited/Varendo/input_files/mine.las"
echo notes >"$work/edited/Varendo/notes.txt"
before=$(snapshot "$work/edited/Varendo")
run edited
[ "$code" = 0 ] || fail "edited: exit status $code: $(cat "$work/edited.out")"
[ "$(snapshot "$work/edited/Varendo")" = "$before" ] || fail "the start changed an edited folder"

# Failures: the launcher's dialog text, on standard error, exit status 1, no folder made.
# check_failure CASE TEXT...: each TEXT is in the console output.
check_failure() {
    local case=$1
    shift
    [ "$code" = 1 ] || fail "$case: exit status $code, not 1: $(cat "$work/$case.out")"
    local text
    for text in "$@"; do
        grep -qF -- "$text" "$work/$case.out" || fail "$case: '$text' not in: $(cat "$work/$case.out")"
    done
}
# A documents folder that is a file: the working folder can't be made inside it.
echo text >"$work/a_file"
run cannot_make XDG_DOCUMENTS_DIR="$work/a_file"
check_failure cannot_make "Varendo can't lay out its working folder $work/a_file/Varendo" \
    "varendo-plot: can't make $work/a_file/Varendo"
# The same without any display: the console alone, and no abort of Qt's.
code=0
(cd "$work" && env -i PATH="$PATH" HOME="$work/cannot_make" XDG_DOCUMENTS_DIR="$work/a_file" \
    "$launcher" >"$work/no_display.out" 2>&1) || code=$?
check_failure no_display "Varendo can't lay out its working folder $work/a_file/Varendo"
# The working folder's name taken by a file.
mkdir -p "$work/taken"
echo text >"$work/taken/Varendo"
run taken
check_failure taken "$work/taken/Varendo is a file, not a folder"
[ "$(cat "$work/taken/Varendo")" = text ] || fail "taken: the file was changed"
# A folder of the user's that lacks some of a working folder's files (a first start that was
# stopped, a logo deleted): the launcher names what is missing. Without a display nobody can be
# asked, and the folder stays as it is; with one, the user's yes (the test seam's answer) lays
# out just the missing demo files and the window starts.
mkdir -p "$work/no_config/Varendo"
echo notes >"$work/no_config/Varendo/notes.txt"
code=0
(cd "$work" && env -i PATH="$PATH" HOME="$work/no_config" "$launcher" >"$work/no_config.out" 2>&1) ||
    code=$?
check_failure no_config "The working folder $work/no_config/Varendo lacks config.txt, ornel.png, input_files."
[ "$(ls -A "$work/no_config/Varendo")" = notes.txt ] || fail "no_config: the folder was changed"
sed 's/^min = .*/min = 1234/' "$source/demo/config.txt" >"$work/no_config/Varendo/config.txt"
run no_config
[ "$code" = 0 ] || fail "no_config: exit status $code: $(cat "$work/no_config.out")"
grep -qF "laid out ornel.png, input_files in $work/no_config/Varendo" "$work/no_config.out" ||
    fail "no_config: the missing files were not laid out: $(cat "$work/no_config.out")"
grep -q '^min = 1234' "$work/no_config/Varendo/config.txt" || fail "no_config: config.txt replaced"
[ -f "$work/no_config/Varendo/notes.txt" ] || fail "no_config: notes.txt lost"
cmp -s "$work/no_config/Varendo/ornel.png" "$source/demo/ornel.png" || fail "no_config: no logo"

# --help and --version answer without starting anything; anything else is a usage error.
for option in --help -h --version -V; do
    out=$("$launcher" "$option" 2>&1) || fail "$option: exit status $?"
    [ -n "$out" ] || fail "$option: nothing printed"
done
"$launcher" --version | grep -qx 'Varendo Version [0-9.]*' || fail "--version: $("$launcher" --version)"
for bad in --bogus -x stray; do
    code=0
    "$launcher" "$bad" >/dev/null 2>&1 || code=$?
    [ "$code" = 2 ] || fail "$bad: exit status $code, not 2"
done

[ "$status" = 0 ] && echo "launcher: every case passed"
exit $status
