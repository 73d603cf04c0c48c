// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of a header-style track on the figure's axes, by the rules of track_grid.h.
#pragma once

#include "track_grid.h"

class QCPAxis;

namespace log_plot {

struct CurveScale;

// Sets the grid of the track's value axis (0 at the left edge, 1 at the right) by `scale`.
void set_track_grid(QCPAxis& axis, const CurveScale& scale);

}  // namespace log_plot
