// SPDX-License-Identifier: GPL-3.0-or-later
// The shades of the figure's four curve colours, one table for every figure style.
#pragma once

#include <array>

namespace log_plot {

// The plain named colours do not print: "orange" has a contrast of under 2:1 on white and
// turns the grey of the grid lines in greyscale, and "green" beside it differs too little in
// lightness to tell the two apart without hue (greyscale print, the common colour-vision
// deficiencies). These shades keep their names' hues, each has a contrast of at least 3:1 on
// white, and the two curves of a track differ by at least 15 in CIE L*.
struct CurveShade {
    const char* name;
    int red;
    int green;
    int blue;
};

inline constexpr CurveShade shade_red{"red", 235, 10, 10};        // L* 49.4, 4.6:1
inline constexpr CurveShade shade_blue{"blue", 0, 35, 225};       // L* 31.0, 9.0:1
inline constexpr CurveShade shade_green{"green", 0, 112, 0};      // L* 40.6, 6.3:1
inline constexpr CurveShade shade_orange{"orange", 230, 110, 0};  // L* 59.9, 3.2:1

// The shades of each track's chan1 and chan2 curves, track 1 (the left one) first.
inline constexpr std::array<std::array<CurveShade, 2>, 2> track_shades{{
    {shade_red, shade_blue},
    {shade_green, shade_orange},
}};

// The header style's shades, drawn with the second curve of each track dashed: print in
// greyscale keeps the two curves of a track apart by at least 60 of 255 grey levels (Qt's
// qGray as well as the Rec. 601 weights). Track 1's blue is darker than the classic one and
// its red lighter; both keep a contrast of at least 4.5:1 on white.
inline constexpr CurveShade header_red{"red", 230, 40, 40};   // grey 105 (601: 97), 4.5:1
inline constexpr CurveShade header_blue{"blue", 0, 30, 160};  // grey 40 (601: 36), 11:1

inline constexpr std::array<std::array<CurveShade, 2>, 2> header_track_shades{{
    {header_red, header_blue}, {shade_green, shade_orange},  // grey 56 and 134
}};

}  // namespace log_plot
