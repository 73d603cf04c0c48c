#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made: its name, version and Depends, that
# it holds exactly the expected files, and that the programs run from the unpacked package.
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

expected="usr/bin/varendo
usr/bin/varendo-las
usr/bin/varendo-plot
usr/share/doc/varendo/changelog.gz
usr/share/doc/varendo/copyright
usr/share/man/man1/varendo-las.1.gz
usr/share/man/man1/varendo-plot.1.gz
usr/share/man/man1/varendo.1.gz
usr/share/varendo/demo/config.txt
usr/share/varendo/demo/ornel.png
usr/bin/varendo-launcher
usr/share/applications/io.github.varendo.Varendo.desktop
usr/share/bash-completion/completions/varendo-las
usr/share/bash-completion/completions/varendo-plot
usr/share/icons/hicolor/scalable/apps/varendo.svg
usr/share/man/man1/varendo-launcher.1.gz
usr/share/metainfo/io.github.varendo.Varendo.metainfo.xml"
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
printed=$("$unpacked/usr/bin/varendo-plot" --version)
[ "$printed" = "Varendo Version $version" ] || fail "varendo-plot --version printed '$printed'"
# The unpacked copy finds its own demo, beside its own bin/.
"$unpacked/usr/bin/varendo-plot" --demo "$unpacked/work" >/dev/null
cmp -s "$unpacked/work/config.txt" "$unpacked/usr/share/varendo/demo/config.txt" ||
    fail "--demo of the unpacked package did not copy its demo"

# The menu entry and the software-centre metadata validate without errors or warnings
# (scripts/package.sh installs the validators).
desktop-file-validate "$unpacked/usr/share/applications/io.github.varendo.Varendo.desktop" ||
    fail "desktop-file-validate found faults in io.github.varendo.Varendo.desktop"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml >&2 ||
    fail "appstreamcli validate found faults in the metainfo"

echo "check-package: $(basename "$deb"): version $version, $(wc -l <<<"$actual") files, Depends: $depends"
