#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package that scripts/package.sh made: its name, version, Depends and
# Recommends, that it holds exactly the expected files, its documents, that each program carries
# every protection hardening-check looks for, and that the programs run from the unpacked package.
#   scripts/check-package.sh DEB
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "$1")

fail() {
    echo "check-package: $*" >&2
    exit 1
}

version=$(sed -nE 's/^project\(Varendo VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Package)" = varendo ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "version $(dpkg-deb -f "$deb" Version), the project is at $version"
[ "$(basename "$deb")" = "varendo_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "file name $(basename "$deb")"

# The libraries it links (worked out by dpkg-shlibdeps) and the font it draws with.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 'libstdc\+\+6' libqt6core6 libqt6gui6 libqt6widgets6 'libqcustomplot[0-9.]*-qt6' \
    'libsimpleini[0-9]*' 'libjpeg62-turbo' zlib1g fonts-dejavu-core; do
    grep -qE "(^|, )$needed( |,|\$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# xdg-open shows the PDF a plot writes.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qE "(^|, )xdg-utils( |,|\$)" <<<"$recommends" || fail "Recommends lacks xdg-utils: $recommends"

expected="usr/bin/varendo
usr/bin/varendo-las
usr/bin/varendo-plot
usr/share/doc/varendo/README.md.gz
usr/share/doc/varendo/changelog.gz
usr/share/doc/varendo/copyright
usr/share/lintian/overrides/varendo
usr/share/man/man1/varendo-las.1.gz
usr/share/man/man1/varendo-plot.1.gz
usr/share/man/man1/varendo.1.gz
usr/share/varendo/demo/config.txt
usr/share/varendo/demo/ornel.png
usr/bin/varendo-launcher
usr/share/applications/io.github.varendo.Varendo.desktop
usr/share/bash-completion/completions/varendo-las
usr/share/bash-completion/completions/varendo-plot
usr/share/fish/vendor_completions.d/varendo-las.fish
usr/share/fish/vendor_completions.d/varendo-plot.fish
usr/share/zsh/vendor-completions/_varendo-las
usr/share/zsh/vendor-completions/_varendo-plot
usr/share/icons/hicolor/scalable/apps/varendo.svg
usr/share/man/man1/varendo-launcher.1.gz
usr/share/metainfo/io.github.varendo.Varendo.metainfo.xml
usr/bin/varendo-view
usr/share/man/man1/varendo-view.1.gz
usr/share/applications/io.github.varendo.Viewer.desktop
usr/share/metainfo/io.github.varendo.Viewer.metainfo.xml
usr/share/mime/packages/varendo-las.xml
usr/share/bash-completion/completions/varendo-view
usr/share/zsh/vendor-completions/_varendo-view
usr/share/fish/vendor_completions.d/varendo-view.fish"
for size in 16 24 32 48 64 128 256; do
    expected+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/varendo.png"
done
for f in "$root"/demo/input_files/*; do
    expected+=$'\n'"usr/share/varendo/demo/input_files/$(basename "$f")"
done
if [ -f "$root/scripts/slurm-batch.sh" ]; then
    expected+=$'\n'"usr/share/varendo/slurm-batch.sh"
fi
expected=$(LC_ALL=C sort <<<"$expected")
# Files only: the folders that hold them come with them.
actual=$(dpkg-deb --contents "$deb" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the package's files differ from the expected ones (< expected, > packaged)"
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
# The documents: the copyright file as the source holds it, the changelog and README compressed
# without a name or time in their gzip headers (the same bytes from every build).
doc=$unpacked/usr/share/doc/varendo
cmp -s "$doc/copyright" "$root/packaging/copyright" || fail "copyright differs from packaging/copyright"
for gz in changelog:packaging/changelog README.md:README.md; do
    zcat "$doc/${gz%%:*}.gz" | cmp -s - "$root/${gz#*:}" || fail "${gz%%:*}.gz differs from ${gz#*:}"
    [ "$(od -An -tu4 -j4 -N4 "$doc/${gz%%:*}.gz" | tr -d ' ')" = 0 ] ||
        fail "${gz%%:*}.gz carries a time in its gzip header"
    [ $(($(od -An -tu1 -j3 -N1 "$doc/${gz%%:*}.gz") & 8)) = 0 ] ||
        fail "${gz%%:*}.gz carries a file name in its gzip header"
done

# Every protection hardening-check knows, on each program: PIE, stack protector, fortified
# functions, read-only relocations, immediate binding and control-flow integrity must say yes.
# Two answers are let through: stack clash protection's "unknown", since hardening-check
# recognises only the probing loop of a frame of variable size, which the programs don't have
# (their fixed frames get single probes, or none below a page); and no fortified function in a
# program that packaging/lintian-overrides names for hardening-no-fortify-functions, where the
# compiler found no call into a buffer of known size to check.
for program in "$unpacked"/usr/bin/*; do
    name=$(basename "$program")
    report=$(hardening-check "$program" || true)
    let_through='^ Stack clash protection: unknown, no -fstack-clash-protection instructions found$'
    if grep -qE "^varendo: hardening-no-fortify-functions \[usr/bin/$name\]\$" \
        "$root/packaging/lintian-overrides"; then
        let_through+='|^ Fortify Source functions: no, only unprotected functions found!$'
    fi
    if grep '^ ' <<<"$report" | grep -vE '^ .*: yes( |$)' | grep -qvE "$let_through"; then
        echo "$report" >&2
        fail "hardening-check: $name lacks a protection"
    fi
    [ "$(grep -c '^ ' <<<"$report")" -ge 7 ] || fail "hardening-check printed: $report"
done
file -b "$unpacked"/usr/bin/* | grep -v ', stripped$' >&2 && fail "a program is not stripped"

printed=$("$unpacked/usr/bin/varendo-plot" --version)
[ "$printed" = "Varendo Version $version" ] || fail "varendo-plot --version printed '$printed'"
printed=$("$unpacked/usr/bin/varendo-view" --version)
[ "$printed" = "Varendo Version $version" ] || fail "varendo-view --version printed '$printed'"
# The unpacked copy finds its own demo, beside its own bin/.
"$unpacked/usr/bin/varendo-plot" --demo "$unpacked/work" >/dev/null
cmp -s "$unpacked/work/config.txt" "$unpacked/usr/share/varendo/demo/config.txt" ||
    fail "--demo of the unpacked package did not copy its demo"

# The menu entry and the software-centre metadata validate without errors or warnings
# (scripts/package.sh installs the validators).
for entry in "$unpacked"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate found faults in $(basename "$entry")"
done
# The viewer's entry opens the LAS log type of packaging/mime/varendo-las.xml.
grep -qx 'MimeType=application/x-las-well-log;' \
    "$unpacked/usr/share/applications/io.github.varendo.Viewer.desktop" ||
    fail "the viewer's menu entry does not open LAS logs"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml >&2 ||
    fail "appstreamcli validate found faults in the metainfo"

echo "check-package: $(basename "$deb"): version $version, $(wc -l <<<"$actual") files, Depends: $depends"
