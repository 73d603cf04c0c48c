#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (programs, manual pages, demo, menu entry; installed under /usr) with CPack
# from a build folder, checks it with lintian and prints the path of the .deb on the last line.
#   scripts/package.sh [BUILD_DIR]
# BUILD_DIR defaults to $VARENDO_BUILD_DIR, else build/. The programs are built with Debian's
# hardening flags, which reconfigures a folder built without them. The package's file times are
# those of the newest packaging/changelog entry, so that the same source gives the same .deb.
# lintian's tags are shown, with -I --pedantic; any tag that packaging/lintian-overrides doesn't
# override fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${VARENDO_BUILD_DIR:-$root/build}}
mkdir -p "$build"
build=$(cd "$build" && pwd)

# dpkg-shlibdeps (dpkg-dev) works out Depends; CPack finds the programs to scan with file;
# scripts/check-package.sh validates the menu entry and the metainfo with desktop-file-utils and
# appstream, and the programs' protections with devscripts' hardening-check.
"$root/scripts/setup.sh" dpkg-dev lintian file desktop-file-utils appstream devscripts

export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Timestamp)

# Debian's flags with every hardening feature: _FORTIFY_SOURCE, the stack protector, -z relro
# -z now (PIE is the compiler's default); and the stack clash and control-flow protections that
# hardening-check also looks for, which Debian 12's dpkg doesn't add yet. The control-flow marks
# (IBT, SHSTK) are set on the programs by the linker: Debian 12's C start files (crt1.o, crti.o)
# carry none, which would otherwise drop them. No Debian 12 system enforces them (the kernel has
# no user-space IBT, glibc 2.36 no shadow stack), and a process gets them only when every object
# it loads carries them, so the marks claim nothing that can fail at run time.
# Asked for from the source tree, so that -ffile-prefix-map maps it to "." and no build path
# lands in the programs. The build type's own flags (Release: -O3) come after these on the
# command line, so its -O3 wins over their -O2; their -g is stripped when CPack installs.
flags=$(cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all \
    DEB_CXXFLAGS_MAINT_APPEND="-fstack-clash-protection -fcf-protection" \
    DEB_LDFLAGS_MAINT_APPEND="-Wl,-z,ibt -Wl,-z,shstk" dpkg-buildflags --export=sh)
eval "$flags"
# Incremental over the suite's build (after scripts/test.sh nothing is left to build, unless the
# flags are new to the folder), and only what the package holds: CPack then installs without
# building the tests and benchmarks.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build" -j "$(nproc)" --target varendo varendo-plot varendo-las varendo-launcher varendo-view man_pages \
    debian_docs >/dev/null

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
lintian -I --pedantic --allow-root --fail-on error,warning,info,pedantic "$deb" >&2
echo "$deb"
