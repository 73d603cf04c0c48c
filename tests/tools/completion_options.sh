#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of a program offers every option that the program's --help prints, and
# completes option values and file names as it should.
#   completion_options.sh COMPLETION_FILE PROGRAM
set -uo pipefail
completion=$1
program=$2
name=$(basename "$program")
status=0

fail() {
    echo "$name: $*"
    status=1
}

# shellcheck source=/dev/null
source "$completion"
function_name=$(complete -p "$name" 2>/dev/null | sed -nE 's/.*-F ([^ ]+) .*/\1/p')
[ -n "$function_name" ] || { echo "$name: $completion registers no completion for $name"; exit 1; }

# COMPREPLY for the command line WORDS..., the last word being completed.
complete_words() {
    COMP_WORDS=("$name" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function_name" "$name" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

expect() {  # expect "WHAT" "EXPECTED (one a line)" WORDS...
    local what=$1 expected=$2
    shift 2
    local got
    got=$(complete_words "$@")
    [ "$got" = "$(LC_ALL=C sort <<<"$expected")" ] ||
        fail "$what: '$*' completed to '$(echo $got)', not '$(echo $expected)'"
}

# Option lines of the help: indented, starting with a dash ("  -j, --jobs N   ...").
options=$("$program" --help | grep -E '^ +-' |
    grep -oE '^ +(-[A-Za-z0-9], )?--?[A-Za-z0-9][A-Za-z0-9-]*' | tr ',' '\n' | tr -d ' ' | sort -u)
[ -n "$options" ] || fail "found no option in '$program --help'"
offered=$(complete_words -)
for option in $options; do
    grep -qx -- "$option" <<<"$offered" || fail "option $option of --help is not completed"
    # Typed in part, it completes to itself alone or among longer ones.
    grep -qx -- "$option" <<<"$(complete_words "${option:0:3}")" ||
        fail "'${option:0:3}' does not complete to $option"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/input_files/deep" "$work/logs"
touch "$work/input_files/"{well.las,WELL2.LAS,table.csv,notes.txt,'my well.las'} \
    "$work/input_files/deep/x.las" "$work/logs/"{a.las,b.LAS,c.txt} "$work/list.txt"
cd "$work" || exit 1

case $name in
    varendo-plot)
        # The values of the options that take a fixed choice or a number, also as --opt=VALUE.
        expect "--style values" $'header\nclassic' --style ''
        expect "--style prefix" 'header' --style h
        expect "--style=" $'--style=header\n--style=classic' --style=
        grep -qx '1/2' <<<"$(complete_words --shard '')" || fail "--shard offers no K/N"
        expect "--shard K" $'1/2\n1/3\n1/4\n1/5\n1/6\n1/7\n1/8\n1/9' --shard 1
        expect "--shard K/N, any N" '7/12' --shard 7/12
        grep -qx -- '--shard=2/3' <<<"$(complete_words --shard=)" || fail "--shard= offers no K/N"
        grep -qx '1' <<<"$(complete_words -j '')" || fail "-j offers no job count"
        grep -qx -- '--jobs=1' <<<"$(complete_words --jobs=)" || fail "--jobs= offers no count"
        # FILE: a name inside the input folder, as the program looks it up (subfolders too,
        # quoted as the shell needs); only an absolute name is a path of its own.
        expect "input logs" $'WELL2.LAS\ndeep/\nmy\\ well.las\ntable.csv\nwell.las' ''
        expect "input logs after --" $'well.las' --open -- we
        expect "a subfolder's logs" 'deep/x.las' deep/
        expect "a name with a blank" 'my\ well.las' 'my\ w'
        expect "the input folder named again" '' input_files/we
        expect "absolute paths" "$work/logs/a.las"$'\n'"$work/logs/b.LAS" "$work/logs/"
        expect "--files-from" $'list.txt\nlogs/' --files-from l
        expect "--report" $'list.txt\nlogs/' --report l
        expect "--report=" $'--report=list.txt\n--report=logs/' --report=l
        expect "--skip-done" $'list.txt\nlogs/' --skip-done l
        expect "--demo folders" $'input_files/\nlogs/' --demo ''
        ;;
    varendo-las)
        expect "LAS files" $'logs/a.las\nlogs/b.LAS' logs/
        expect "folders and LAS files" $'input_files/\nlogs/' --csv ''  # list.txt is no LAS
        expect "--csv=" '--csv=logs/' --csv=l
        expect "a name with a blank" 'input_files/my\ well.las' 'input_files/my'
        ;;
    varendo-view)
        expect "LAS files" $'logs/a.las\nlogs/b.LAS' logs/
        expect "logs and folders" $'input_files/WELL2.LAS\ninput_files/deep/\ninput_files/my\\ well.las\ninput_files/table.csv\ninput_files/well.las' input_files/
        expect "after --, a dash begins a name" '' -- -
        ;;
esac
echo "$name: options completed: $(echo $options)"
exit $status
