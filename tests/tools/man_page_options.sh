#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every option that PROGRAM --help prints appears in its manual page, and the page has the
# sections of a Debian manual.
#   man_page_options.sh PAGE [PROGRAM]
set -euo pipefail
page=$1
program=${2:-}
name=$(basename "$page" .1)
status=0

# The page's text as a reader sees it: roff's \- is a hyphen, font changes are invisible.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g' "$page")

for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES; do
    if ! grep -qx "\.SH \"\?$section\"\?" "$page"; then
        echo "$name: no section $section in $page"
        status=1
    fi
done

if [ -n "$program" ]; then
    help=$("$program" --help)
    # Option lines of the help: indented, starting with a dash ("  -j, --jobs N   ...").
    options=$(printf '%s\n' "$help" | grep -E '^ +-' |
        grep -oE '^ +(-[A-Za-z0-9], )?--?[A-Za-z0-9][A-Za-z0-9-]*' |
        tr ',' '\n' | tr -d ' ' | sort -u)
    if [ -z "$options" ]; then
        echo "$name: found no option in '$program --help'"
        status=1
    fi
    for option in $options; do
        # A here-string, not a pipe: grep -q leaves at its first match, and a writer still
        # writing into the pipe then dies of SIGPIPE, which pipefail reports as a miss.
        if ! grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" <<<"$text"; then
            echo "$name: option $option of --help is not in $page"
            status=1
        fi
    done
    echo "$name: options checked: $(echo $options)"
fi
exit $status
