# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmark scripts: the working directory of a plot.
# write_plot_config DIR FILE "CH1 CH2 CH3 CH4" TRACK2_TYPE DEPTH_MIN DEPTH_MAX
# writes DIR/config.txt for a plot of input_files/FILE: track 1 linear and automatic with CH1
# and CH2, track 2 logarithmic of TRACK2_TYPE (auto or res) with CH3 and CH4, the given depth
# window. The logo is copied beside it; $root must name the source tree.
write_plot_config() {
    local dir=$1 file=$2 type2=$4 dmin=$5 dmax=$6
    local -a ch
    read -r -a ch <<<"$3"
    cp "$root/demo/ornel.png" "$dir/"
    cat >"$dir/config.txt" <<CONFIG
[INPUT]
type = LAS
directory = input_files
file = $file
[OUTPUT]
directory = output_files
[CURVES]
index = DEPT
c1 = ${ch[0]}
c2 = ${ch[1]}
c3 = ${ch[2]}
c4 = ${ch[3]}
[TRACKS]
number = 2
[TRACK1]
plots = 2
scale = linear
type = auto
chan1 = ${ch[0]}
chan2 = ${ch[1]}
usermin = 0
usermax = 150
[TRACK2]
plots = 2
scale = log
type = $type2
chan1 = ${ch[2]}
chan2 = ${ch[3]}
usermin = 0.1
usermax = 1000
[DEPTHS]
min = $dmin
max = $dmax
CONFIG
}

# The last depth of a generated log of N rows (generate_las: 1000 m, then steps of 0.1524 m).
generated_last_depth() {
    awk -v n="$1" 'BEGIN { printf "%.4f", 1000 + 0.1524 * (n > 0 ? n - 1 : 0) }'
}
