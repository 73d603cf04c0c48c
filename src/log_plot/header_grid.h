// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of a header-style track: ten divisions across a linear track; on a log track a light
// line at 2 to 9 of every decade and a darker one at each decade.
#pragma once

#include <vector>

class QCPAxis;
struct CurveScale;

// The values of a log scale's lines between its ends (either order): decades in `decades`,
// 2 to 9 times a decade in `between`, both ascending.
void log_grid_values(double left, double right, std::vector<double>& decades,
                     std::vector<double>& between);

// Sets the grid of the track's value axis (0 at the left edge, 1 at the right) by `scale`.
void set_track_grid(QCPAxis& axis, const CurveScale& scale);
