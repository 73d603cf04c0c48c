// SPDX-License-Identifier: GPL-3.0-or-later
// The samples of a track's curves inside the depth window, as the figure and its warnings see
// them.
#pragma once

#include <string>
#include <vector>

#include "axis_ends.h"
#include "track_spec.h"

namespace las {
class LasLog;
}

namespace log_plot {

struct FigureInput;

// The depths from `lower` to `upper`, both included.
struct DepthWindow {
    double lower = 0.0;
    double upper = 0.0;
    bool contains(double depth) const { return lower <= depth && depth <= upper; }
};

// The window between the two depths the figure shows, given in either order.
DepthWindow depth_window(double first, double second);

// The mnemonics of the curves that a track draws: chan1 when it differs from chan2, then chan2.
std::vector<std::string> drawn_channels(const TrackSpec& track);

// The smallest positive value of `values` at a depth inside `window`; NaN when there is none.
double smallest_positive(const std::vector<double>& depth, const std::vector<double>& values,
                         const DepthWindow& window);

// The horizontal ends that a track shows: its scale's ends made showable by axis_ends, a log
// axis reaching down to the smallest positive sample of the drawn curves in `window`. Throws
// Failure as axis_ends does, naming `axis`, and for a drawn curve that the log lacks.
AxisEnds shown_ends(const las::LasLog& log, const TrackSpec& track, const TrackScale& scale,
                    const DepthWindow& window, const std::string& axis);

// The rows of the samples of `values` inside `window` that stand alone: a finite value with,
// on both sides, a gap (a NaN value) or the window's edge (the end of the log, or a row outside
// the window). A line joins no such sample to another, so a line draws nothing of it.
std::vector<std::size_t> isolated_samples(const std::vector<double>& depth,
                                          const std::vector<double>& values,
                                          const DepthWindow& window);

// The legend label of the curve `chan` (0: chan1, 1: chan2) of the track `track` (0 or 1).
std::string curve_label(const FigureInput& input, int track, int chan);

}  // namespace log_plot
