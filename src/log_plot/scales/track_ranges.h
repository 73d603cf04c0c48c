// SPDX-License-Identifier: GPL-3.0-or-later
// The header style's scale rules for the curves of one track: curves of one kind share a scale,
// a family's conventional scale where it has one, a robust range with a smallest span for the
// rest, and a track's preset range for the curves of its family.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace log_plot {

// A curve of the track as the rules see it.
struct TrackCurve {
    std::string mnemonic;
    std::string unit;
    std::span<const double> values;
};

// How a curve's scale was chosen.
enum class ScaleRule {
    preset,        // the track's range ("res", "gamma", "user")
    conventional,  // its family's conventional scale
    robust,        // 0.5th to 99.5th percentile, rounded outward
    empty,         // no sample in the window: a stand-in
};

struct RuleScale {
    double left = 0.0, right = 1.0;  // the values at the track's left and right edges
    ScaleRule rule = ScaleRule::robust;
    bool shared = false;       // one scale with the track's other curve
    bool has_samples = false;  // the curve has a sample in the window (not looked at for a preset)
};

// The preset range of a track type: its ends as drawn and the family ("gamma ray",
// "resistivity") it goes to; an empty family: every curve ("user").
struct PresetRange {
    double left = 0.0, right = 1.0;
    std::string family;
};

// The family a track type's preset range goes to: "gamma ray" for "gamma", "resistivity" for
// "res", "" (every curve) for "user" and any other type.
std::string preset_family(const std::string& track_type);

// The scales of a track's curves (one or two), in their order. `depth` is the log's index,
// the window its depth window (either order). Two curves share a scale when their units are
// one after normalise_unit or they are of one family; the shared range is taken over both.
std::vector<RuleScale> track_ranges(std::span<const double> depth,
                                    const std::vector<TrackCurve>& curves, double depth_first,
                                    double depth_second, bool log_scale,
                                    const std::optional<PresetRange>& preset);

}  // namespace log_plot
