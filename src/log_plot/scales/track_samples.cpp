// SPDX-License-Identifier: GPL-3.0-or-later
#include "track_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "curve_names.h"
#include "failure.h"
#include "figure_input.h"
#include "las.h"

namespace log_plot {

// The ends may come in either order: 2500 and 2400 give a window from 2400 to 2500.
DepthWindow depth_window(double first, double second) {
    return {std::min(first, second), std::max(first, second)};
}

// A track with the same channel twice yields it once, so that callers don't handle one curve two
// times.
std::vector<std::string> drawn_channels(const TrackSpec& track) {
    if (track.chan1 == track.chan2) return {track.chan2};
    return {track.chan1, track.chan2};
}

// The result is NaN where the window holds no positive finite sample; an infinite sample is never
// below the starting value and so is never taken.
double smallest_positive(const std::vector<double>& depth, const std::vector<double>& values,
                         const DepthWindow& window) {
    double smallest = std::numeric_limits<double>::infinity();
    const std::size_t count = std::min(depth.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        // NaN fails every comparison and drops out.
        if (values[i] > 0.0 && values[i] < smallest && window.contains(depth[i])) {
            smallest = values[i];
        }
    }
    return std::isfinite(smallest) ? smallest : std::numeric_limits<double>::quiet_NaN();
}

AxisEnds shown_ends(const las::LasLog& log, const TrackSpec& track, const TrackScale& scale,
                    const DepthWindow& window, const std::string& axis) {
    const bool log_scale = track.scale == "log";
    // Stays NaN when the samples aren't looked at or none is positive, and goes to axis_ends as
    // such.
    double smallest = std::numeric_limits<double>::quiet_NaN();
    // Only a log axis with an end of 0 or less looks at the samples.
    if (log_scale && (scale.axis_min <= 0.0 || scale.axis_max <= 0.0)) {
        const std::vector<double>& depth = log.index().values;
        for (const std::string& name : drawn_channels(track)) {
            const double found = smallest_positive(depth, curve_or_fail(log, name).values, window);
            // The first result needs the isnan test, as no number compares less than NaN. A later
            // NaN, from a curve without positive samples, can't replace a number already found.
            if (found < smallest || std::isnan(smallest)) smallest = found;
        }
    }
    return axis_ends(scale.axis_min, scale.axis_max, log_scale, axis, smallest);
}

// `track` and `chan` count from 0. An empty label falls back to the channel name in the track's
// settings.
std::string curve_label(const FigureInput& input, int track, int chan) {
    const std::string& label = input.labels[track][chan];
    if (!label.empty()) return label;
    return chan == 0 ? input.tracks[track].chan1 : input.tracks[track].chan2;
}

// Finds drawn samples with no drawn neighbour on either side, which a line through adjacent
// samples would not show. With all depths in the window, the values NaN, 5, NaN, 7, 8 give row 1
// only.
std::vector<std::size_t> isolated_samples(const std::vector<double>& depth,
                                          const std::vector<double>& values,
                                          const DepthWindow& window) {
    std::vector<std::size_t> rows;
    const std::size_t n = std::min(depth.size(), values.size());
    // One look at each row: whether it is drawn, for itself and as its neighbours' neighbour.
    bool before = false;
    // The test of n comes first, so that empty input never reads element 0.
    bool here = n > 0 && window.contains(depth[0]) && std::isfinite(values[0]);
    for (std::size_t i = 0; i < n; ++i) {
        // A neighbour outside the window counts as not drawn, just like a missing value or the end
        // of the data.
        const bool after =
            i + 1 < n && window.contains(depth[i + 1]) && std::isfinite(values[i + 1]);
        if (here && !before && !after) rows.push_back(i);
        before = here;
        here = after;
    }
    return rows;
}

}  // namespace log_plot
