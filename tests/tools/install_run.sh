#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and runs what was installed from there: the
# layout is exactly the programs, their pages, the demo, the desktop menu's files and the
# shell completions; the programs start; the demo copied with --demo plots.
#   install_run.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$build" --prefix "$prefix/usr" >/dev/null

expected="bin/varendo
bin/varendo-las
bin/varendo-plot
share/man/man1/varendo-las.1.gz
share/man/man1/varendo-plot.1.gz
share/man/man1/varendo.1.gz
share/varendo/demo/config.txt
share/varendo/demo/ornel.png
bin/varendo-launcher
share/applications/io.github.varendo.Varendo.desktop
share/bash-completion/completions/varendo-las
share/bash-completion/completions/varendo-plot
share/fish/vendor_completions.d/varendo-las.fish
share/fish/vendor_completions.d/varendo-plot.fish
share/zsh/vendor-completions/_varendo-las
share/zsh/vendor-completions/_varendo-plot
share/icons/hicolor/scalable/apps/varendo.svg
share/man/man1/varendo-launcher.1.gz
share/metainfo/io.github.varendo.Varendo.metainfo.xml
bin/varendo-view
share/man/man1/varendo-view.1.gz
share/applications/io.github.varendo.Viewer.desktop
share/metainfo/io.github.varendo.Viewer.metainfo.xml
share/mime/packages/varendo-las.xml
share/bash-completion/completions/varendo-view
share/zsh/vendor-completions/_varendo-view
share/fish/vendor_completions.d/varendo-view.fish"
for size in 16 24 32 48 64 128 256; do
    expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/varendo.png"
done
for f in "$source"/demo/input_files/*; do
    expected+=$'\n'"share/varendo/demo/input_files/$(basename "$f")"
done
if [ -f "$source/scripts/slurm-batch.sh" ]; then
    expected+=$'\n'"share/varendo/slurm-batch.sh"
fi
actual=$(cd "$prefix/usr" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
expected=$(printf '%s\n' "$expected" | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    fail "installed files differ from the expected ones (< expected, > installed)"
fi

# The menu entry and the software-centre metadata, where their validators are installed (the
# package check runs them always).
if command -v desktop-file-validate >/dev/null; then
    for entry in "$prefix"/usr/share/applications/*.desktop; do
        desktop-file-validate "$entry" || fail "desktop-file-validate found faults in $entry"
    done
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
        fail "appstreamcli validate: $(appstreamcli validate --no-net "$prefix"/usr/share/metainfo/*.metainfo.xml)"
fi

bin=$prefix/usr/bin
version=$("$bin/varendo-plot" --version)
[ "$version" = "Varendo Version 4.0" ] || fail "varendo-plot --version printed '$version'"
"$bin/varendo-las" --help | grep -q '^Usage: varendo-las' || fail "varendo-las --help"
"$bin/varendo-view" --help | grep -q '^Usage: varendo-view' || fail "varendo-view --help"
"$bin/varendo-las" "$prefix/usr/share/varendo/demo/input_files/demo.las" >/dev/null ||
    fail "varendo-las on the installed demo log"

# The demo: copied next to nothing of the build or the source, then plotted headless.
work=$prefix/work
"$bin/varendo-plot" --demo "$work/demo" >/dev/null || fail "varendo-plot --demo"
[ -d "$work/demo/output_files" ] || fail "--demo made no output_files/"
[ -z "$(ls -A "$work/demo/output_files")" ] || fail "--demo's output_files/ is not empty"
cmp -s "$work/demo/config.txt" "$source/demo/config.txt" || fail "--demo's config.txt differs"

set +e
"$bin/varendo-plot" --demo "$work/demo" >/dev/null 2>"$work/refused.txt"
refused=$?
set -e
[ "$refused" = 2 ] || fail "--demo into a folder that isn't empty exited $refused, not 2"
grep -q 'not empty' "$work/refused.txt" || fail "--demo's refusal says: $(cat "$work/refused.txt")"

(cd "$work/demo" && QT_QPA_PLATFORM=offscreen "$bin/varendo-plot" >"$work/plot.txt") ||
    fail "the installed demo did not plot: $(cat "$work/plot.txt")"
for kind in jpg pdf; do
    written=$(grep "\.$kind\$" "$work/plot.txt" || true)
    [ -n "$written" ] && [ -s "$work/demo/$written" ] || fail "no $kind written: $(cat "$work/plot.txt")"
done
echo "installed into $prefix/usr and plotted the demo: $(grep -c . "$work/plot.txt") lines"
