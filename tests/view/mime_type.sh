#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The LAS log type: the shared-mime-info database built from the project's XML names it for a
# LAS log (.las or .LAS, "~V" or "~v" first) and not for a LiDAR point cloud named .las; the
# viewer's menu entry opens that type with the file (%f). Where update-mime-database or gio is
# missing, only the menu entry is checked.
#   mime_type.sh SOURCE_DIR
set -uo pipefail
source=$1
xml=$source/packaging/mime/varendo-las.xml
entry=$source/packaging/desktop/io.github.varendo.Viewer.desktop
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

type=$(sed -nE 's/.*<mime-type type="([^"]+)".*/\1/p' "$xml" | head -1)
[ "$type" = application/x-las-well-log ] || fail "the XML's first type is '$type'"
grep -qx "MimeType=$type;" "$entry" || fail "$entry does not open $type"
grep -qE '^Exec=varendo-view %f$' "$entry" || fail "$entry does not run varendo-view %f"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate found faults"
fi

if ! command -v update-mime-database >/dev/null || ! command -v gio >/dev/null; then
    echo "update-mime-database or gio not installed: the type's rules not checked"
    exit $status
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/mime/packages" "$work/files"
cp "$xml" "$work/data/mime/packages/"
update-mime-database "$work/data/mime" >/dev/null 2>&1 || fail "update-mime-database refused $xml"

cd "$work/files" || exit 1
printf '~Version information\n VERS. 2.0 : CWLS LOG ASCII STANDARD\n' >well.las
printf '~VERSION INFORMATION\n VERS. 1.2 :\n' >OLD.LAS
printf '~version\n' >lower.las
printf 'LASF\0\0\0\0\1\2' >cloud.las
printf 'LASF\0\0\0\0\1\2' >CLOUD.LAS
printf '~Version\n' >notes.txt
# The type of FILE as GIO sees it, and as File::MimeInfo's mimetype does (which xdg-mime asks
# outside a desktop) where it is installed.
types_of() {
    XDG_DATA_HOME=$work/data XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" \
        2>/dev/null | sed -n 's/.*standard::content-type: //p'
    if command -v mimetype >/dev/null; then
        XDG_DATA_HOME=$work/data XDG_DATA_DIRS=/usr/share mimetype -b "$1" 2>/dev/null
    fi
}
# expect FILE TYPE
expect() {
    local got
    while read -r got; do
        [ "$got" = "$2" ] || fail "$1 is $got, not $2"
    done < <(types_of "$1")
}
expect well.las "$type"
expect OLD.LAS "$type"
expect lower.las "$type"
expect notes.txt text/plain
for cloud in cloud.las CLOUD.LAS; do
    while read -r got; do
        [ "$got" != "$type" ] || fail "the point cloud $cloud is taken for a LAS log"
    done < <(types_of "$cloud")
done
exit $status
