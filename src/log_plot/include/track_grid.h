// SPDX-License-Identifier: GPL-3.0-or-later
// The grid across a header-style track, without the toolkit: where its lines lie and how each
// is drawn, for the figure's axes and for the log viewer's own painter alike. Ten divisions
// across a linear track; on a log track a light line at 2 to 9 of every decade and a darker one
// at each decade (decades only beyond some 60 of them, where the light lines would merge).
#pragma once

#include <vector>

namespace log_plot {

enum class GridLineKind {
    division,  // a tenth of a linear track
    decade,    // a power of ten on a log track
    between,   // 2 to 9 times a power of ten on a log track
};

struct GridLine {
    double across = 0.0;  // 0 at the track's left edge, 1 at its right
    GridLineKind kind = GridLineKind::division;
};

// How a kind of line is drawn: a grey (0 black to 255 white) and a width in points.
struct GridPen {
    int grey = 0;
    double width = 0.0;
};

// The values of a log scale's lines between its ends (either order): decades in `decades`,
// 2 to 9 times a decade in `between`, both ascending.
void log_grid_values(double left, double right, std::vector<double>& decades,
                     std::vector<double>& between);

// The grid of a track whose left and right edges stand for `left` and `right` on a log or a
// linear scale: its lines in the order of `across`.
std::vector<GridLine> track_grid_lines(double left, double right, bool log_scale);

GridPen grid_pen(GridLineKind kind);

}  // namespace log_plot
