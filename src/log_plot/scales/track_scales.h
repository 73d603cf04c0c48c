// SPDX-License-Identifier: GPL-3.0-or-later
// The first phase of a plot: the log reduced to the requested curves, the labels, the scan of
// the depth window and each track's horizontal axis.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "figure_style.h"
#include "range_number.h"
#include "track_spec.h"

namespace las {
class LasLog;
}

namespace log_plot {

struct FigureInput;

// What the first phase hands to the figure.
struct TrackScales {
    std::string depth_unit;  // "Depth " and the depth curve's unit
    std::array<TrackScale, 2> scales;
    std::array<TrackSpec, 2> tracks;  // the request's tracks, channels as the log names them
    // Each track's chan1 and chan2 as the request names them: the legend's labels.
    std::array<std::array<std::string, 2>, 2> labels;
};

// The first phase on a log already read: removes the curves that the request doesn't name, works
// out the labels and both tracks' ranges and prints the range lines. `options` holds each
// track's plots, usermin and usermax, in the order of `track_list`; a setting of them that
// is missing fails the plot where it is first used. Returns nothing when the track count isn't 2,
// after printing its line. Throws on failure. Names are found as find_curve and select_curve_names
// (curve_names.h) find them; their warnings go to standard error, naming `log_name`, before
// anything else is printed. The warnings about what the figure can't show (figure_warnings,
// track_warnings.h) follow them there, before the range lines; they describe the figure of
// `style`.
std::optional<TrackScales> work_out_track_scales(
    las::LasLog& log, double user_depth_min, double user_depth_max,
    const std::vector<std::string>& plot_curves, const std::string& tracks,
    const std::vector<TrackSpec>& track_list, const std::array<TrackOptions, 2>& options,
    const std::string& log_name = {}, FigureStyle style = FigureStyle::classic);

// The figure's input of the first phase's result; the rest of it is the caller's to fill in.
FigureInput figure_input_of(const las::LasLog& log, const TrackScales& scales,
                            double user_depth_min, double user_depth_max);

// Powers of ten from 1 upward that are smaller than axis_max. Only finite powers count, so an
// axis_max of +infinity gives the 309 powers 1 to 1e308, and NaN gives none.
std::vector<double> decade_ticks(double axis_max);

}  // namespace log_plot
