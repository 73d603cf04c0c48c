#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures from the demo: scripts/make-readme-images.sh [BUILD_DIR]
#   docs/window.png       the settings window, shot under a virtual X server (Xvfb)
#   docs/demo-plot.png    the demo's plot, its PDF rendered at 100 dpi (1200 x 800)
#   docs/header-plot.png  the demo in the header style (neutron beside density, tops drawn)
# Installs what it needs, builds the two programs and works in a copy of the demo. Rerun it when
# the look changes and commit the pictures; nothing compares them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

"$root/scripts/setup.sh" xvfb xauth x11-apps netpbm poppler-utils
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target varendo varendo-plot >/dev/null

work=$(mktemp -d /tmp/varendo-readme.XXXXXX)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$root/demo/config.txt" "$root/demo/input_files" "$root/demo/ornel.png" "$work/"
mkdir -p "$root/docs" "$work/output_files"
cd "$work"

# The plot: what a Plot press writes, headless.
"$build/varendo-plot" >/dev/null
pdf=$(find output_files -name '*.pdf' | head -n 1)
pdftoppm -png -r 100 -singlefile "$pdf" "$work/demo-plot"
cp "$work/demo-plot.png" "$root/docs/demo-plot.png"
rm -rf output_files/*

# The header style: neutron beside density on an automatic track 1, a tops file, the section
# that chooses the style.
cp config.txt config-classic.txt
sed -i -e 's/^type = gamma$/type = auto/' -e 's/^chan1 = GR$/chan1 = NPHI/' \
    -e 's/^chan2 = CGR$/chan2 = RHOB/' config.txt
printf '\n[FIGURE]\nstyle = header\ntops = demo_tops.csv\n' >>config.txt
printf 'name,depth\nUpper Shale,1120\nReservoir Sands,1245.5\nLower Limestone,1410\n' \
    >input_files/demo_tops.csv
"$build/varendo-plot" >/dev/null
pdf=$(find output_files -name '*.pdf' | head -n 1)
pdftoppm -png -r 100 -singlefile "$pdf" "$work/header-plot"
cp "$work/header-plot.png" "$root/docs/header-plot.png"
mv config-classic.txt config.txt

# The window: a free display number, the program on it, a shot of its window by its title.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
unset QT_QPA_PLATFORM
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
"$build/varendo" </dev/null >/dev/null 2>&1 &
app_pid=$!
shot=
for _ in $(seq 50); do
    sleep 0.2
    if xwd -silent -name "Varendo Version 4.0" -out "$work/window.xwd" 2>/dev/null; then
        shot=yes
        break
    fi
done
[ -n "$shot" ] || { echo "the window did not appear on $DISPLAY" >&2; exit 1; }
sleep 1  # let it finish painting, then shoot again
xwd -silent -name "Varendo Version 4.0" -out "$work/window.xwd"
xwdtopnm "$work/window.xwd" 2>/dev/null | pnmtopng -compression 9 >"$root/docs/window.png"

ls -l "$root/docs/window.png" "$root/docs/demo-plot.png" "$root/docs/header-plot.png"
