// SPDX-License-Identifier: GPL-3.0-or-later
// One track of the header-style figure: its curves, each on its own scale, its scale header,
// grid, depth axis and the formation tops.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "track_ranges.h"

class QCPAxisRect;

namespace log_plot {

struct FigureInput;

// A drawn curve's scale as the header shows it and the curve is drawn on it.
struct CurveScale {
    std::string mnemonic;
    std::string unit;
    QColor colour;
    double left = 0.0, right = 1.0;  // the values at the track's left and right edges
    bool log_scale = false;
    bool clamped = false;     // samples beyond the ends are drawn at the edge
    bool has_samples = true;  // false: no sample of the curve in the depth window
    ScaleRule rule = ScaleRule::robust;
    bool shared = false;  // one scale with the track's other curve
    bool dashed = false;  // the second curve of a track of two: dashed, in its scale row too
};

// The scales of the drawn curves of track `index` (0 or 1), chan1's first. Throws Failure for
// a curve that the log lacks, a scale other than "linear" and "log", and ends that can't be
// drawn.
std::vector<CurveScale> curve_scales(const FigureInput& input, int index,
                                     const std::array<QColor, 2>& colours);

// Height in points of a scale header of `rows` rows.
int scale_header_height(int rows);

// Draws the track into `rect`: its curves on their scales, grid, frame, depth axis, the scale
// header above it and the lines of the formation tops inside the depth window (their names:
// place_top_names, header_tops.h).
void draw_header_track(QCPAxisRect& rect, const FigureInput& input,
                       const std::vector<CurveScale>& scales);

}  // namespace log_plot
