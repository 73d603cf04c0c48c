#!/usr/bin/env bash
# Builds the Debian package (programs, manual pages, demo, menu entry; installed under /usr) with CPack
# from build/, checks it with lintian and prints the path of the .deb on the last line.
#   scripts/package.sh
# Lintian's warnings are shown; an error fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build

# dpkg-shlibdeps (dpkg-dev) works out Depends; CPack finds the programs to scan with file;
# scripts/check-package.sh validates the menu entry and the metainfo with the last two.
"$root/scripts/setup.sh" dpkg-dev lintian file desktop-file-utils appstream
# Incremental over the suite's build (after scripts/test.sh nothing is left to build), and
# only what the package holds: CPack then installs without building the tests and benchmarks.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    >/dev/null
cmake --build "$build" -j "$(nproc)" --target varendo varendo-plot varendo-las varendo-launcher man_pages \
    debian_changelog >/dev/null

out=$build/package
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$build/cpack.log") || {
    cat "$build/cpack.log" >&2
    exit 1
}
debs=("$out"/varendo_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || {
    echo "package.sh: cpack made no .deb in $out" >&2
    exit 1
}

# The changelog's newest entry names the version the package carries.
changelog_version=$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)
package_version=$(dpkg-deb -f "$deb" Version)
if [ "$changelog_version" != "$package_version" ]; then
    echo "package.sh: packaging/changelog is at $changelog_version, the package at" \
        "$package_version: add an entry for $package_version" >&2
    exit 1
fi

echo "lintian:" >&2
lintian --fail-on error --allow-root "$deb" >&2
echo "$deb"
