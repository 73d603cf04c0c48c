// SPDX-License-Identifier: GPL-3.0-or-later
// A drawn curve's horizontal scale in the viewer: its values at the track's edges. As in the
// header style, every curve of a track is drawn on one axis of 0 to 1 and its scale maps it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace view {

struct TrackChoice;

struct ViewScale {
    double left = 0.0, right = 1.0;
    bool log_scale = false;
    bool clamped = false;  // samples beyond the ends drawn at the edge
};

// The scale of a curve with `values` in a track of `track`'s scale and range type: the preset
// ranges of "res" (0.2 to 2000) and "gamma" (0 to 200), the typed range of "user", and for
// "auto" (or a user range that can't be read) the 0.5th to 99.5th percentile of the whole
// curve, rounded outward, so that the scale stays put while the window moves.
ViewScale scale_of_curve(const TrackChoice& track, std::span<const double> values);

// A number of the settings or a typed range ("1100.5", " -2e3 "), read alike in every locale;
// false for anything else, `value` then unchanged.
bool read_number(std::string_view text, double& value);

// Where `value` lies across the track: 0 at the left edge, 1 at the right; NaN stays NaN.
double across(const ViewScale& scale, double value);

}  // namespace view
