// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the formation tops in the header style: laid out down the right edge of a track
// so that none overlaps another, the scale header or the frame.
#pragma once

#include <string>
#include <vector>

#include "formation_tops.h"

class QCPAxisRect;

namespace log_plot {

struct FigureInput;

// A name as placed: its text, the depth of its line(s) and the centre of its label, both in
// points down from the track's top.
struct TopName {
    std::string text;  // "Cherokee 2800"; tops at one depth share one: "A / B 2800"
    double line_y = 0.0;
    double label_y = 0.0;
};

// Places the names of the tops that lie inside the depth window [`top_depth`, `bottom_depth`]
// (drawn from the top of a track `height` points tall; either order). Each label is `label_height`
// tall and sits just above its line where there is room; labels that would overlap move down,
// or up near the bottom, and stay `margin` inside the track. Where more names than fit, the
// names of the closest neighbours are joined into one label.
std::vector<TopName> lay_out_top_names(const std::vector<FormationTop>& tops, double top_depth,
                                       double bottom_depth, double height, double label_height,
                                       double margin = 2.0);

// The names of the tops on the right edge of `rect`, on a white halo above the curves, with a
// leader line from a label that moved to its top's line. Call when the figure is laid out.
void place_top_names(QCPAxisRect& rect, const FigureInput& input);

}  // namespace log_plot
