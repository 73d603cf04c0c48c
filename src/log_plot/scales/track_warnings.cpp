// SPDX-License-Identifier: GPL-3.0-or-later
#include "track_warnings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "axis_ends.h"
#include "end_labels.h"
#include "failure.h"
#include "figure_input.h"
#include "las.h"
#include "range_number.h"
#include "track_ranges.h"
#include "track_samples.h"

namespace log_plot {

namespace {

// Units compared as the ~C section may write the same one: "g/cm3", "G/CM3", "g / cm3".
std::string unit_key(const std::string& unit) {
    std::string key;
    for (const unsigned char c : unit) {
        if (!std::isspace(c)) key += static_cast<char>(std::toupper(c));
    }
    return key;
}

std::string unit_text(const std::string& unit) {
    return unit.empty() ? "no unit" : unit;
}

std::string samples(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " sample" : " samples");
}

bool is_preset(const std::string& type) {
    return type == "res" || type == "gamma" || type == "user";
}

// What one curve has inside the depth window.
struct CurveInWindow {
    std::size_t count = 0;         // samples with a value
    std::size_t not_positive = 0;  // at or below 0, on a log axis
    std::size_t below = 0;         // below the lower end (a log axis: positive ones only)
    std::size_t above = 0;         // above the upper end
    std::size_t spread_count = 0;  // samples that the axis can show: positive ones on a log axis
    double smallest = INFINITY;    // the least and the largest of those
    double largest = -INFINITY;
};

CurveInWindow look_at(const std::vector<double>& depth, const std::vector<double>& values,
                      const DepthWindow& window, const AxisEnds* ends, bool log_scale) {
    CurveInWindow out;
    const std::size_t rows = std::min(depth.size(), values.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const double v = values[i];
        if (!std::isfinite(v) || !window.contains(depth[i])) continue;
        ++out.count;
        if (!log_scale || v > 0.0) {
            ++out.spread_count;
            out.smallest = std::min(out.smallest, v);
            out.largest = std::max(out.largest, v);
        }
        if (ends == nullptr) continue;
        if (log_scale && v <= 0.0) {
            ++out.not_positive;
        } else if (v < ends->lower) {
            ++out.below;
        } else if (v > ends->upper) {
            ++out.above;
        }
    }
    return out;
}

// Enough samples to place the 0.5th and 99.5th percentiles well; a longer log gives every
// n-th of them, so that a log of 20 million rows costs no copy of its curves.
constexpr std::size_t spread_samples = 100000;

// Every `stride`-th sample of the curves that the axis can show, on a log axis as log10.
std::vector<double> spread_sample(const std::vector<double>& depth,
                                  const std::vector<const std::vector<double>*>& curves,
                                  const DepthWindow& window, bool log_scale, std::size_t stride) {
    std::vector<double> kept;
    std::size_t seen = 0;
    for (const std::vector<double>* values : curves) {
        const std::size_t rows = std::min(depth.size(), values->size());
        for (std::size_t i = 0; i < rows; ++i) {
            const double v = (*values)[i];
            if (!std::isfinite(v) || !window.contains(depth[i]) || (log_scale && v <= 0.0)) {
                continue;
            }
            if (seen++ % stride == 0) kept.push_back(log_scale ? std::log10(v) : v);
        }
    }
    return kept;
}

// The value at the fraction `q` of the sorted samples (nearest rank, rounded outward).
double quantile(std::vector<double>& values, double q, bool upper) {
    const double at = q * double(values.size() - 1);
    const auto rank = static_cast<std::ptrdiff_t>(upper ? std::ceil(at) : std::floor(at));
    std::nth_element(values.begin(), values.begin() + rank, values.end());
    return values[static_cast<std::size_t>(rank)];
}

// One track as its warnings see it: the curves it draws, their legend labels and what each has
// inside the depth window.
struct TrackSeen {
    const FigureInput& input;
    int t;
    std::string prefix;  // "Track N: "
    bool log_scale;
    DepthWindow window;
    std::vector<std::string> names;
    std::vector<std::string> labels;
    std::optional<AxisEnds> ends;  // nothing where the figure fails on them
    std::vector<CurveInWindow> seen;
};

void warn_units(const TrackSeen& k, std::vector<std::string>& out) {
    if (k.names.size() != 2) return;
    const las::LasLog& log = *k.input.log;
    const std::string& unit1 = log.curve(k.names[0]).unit;
    const std::string& unit2 = log.curve(k.names[1]).unit;
    if (unit_key(unit1) == unit_key(unit2)) return;
    out.push_back(k.prefix + k.labels[0] + " (" + unit_text(unit1) + ") and " + k.labels[1] + " (" +
                  unit_text(unit2) + ") have different units but share one scale, labelled " +
                  unit_text(k.input.scales[k.t].unit));
}

void warn_empty(const TrackSeen& k, std::vector<std::string>& out) {
    for (std::size_t c = 0; c < k.names.size(); ++c) {
        if (k.seen[c].count > 0) continue;
        out.push_back(k.prefix + k.labels[c] + " has no sample in the depth window (" +
                      format_range_number(k.input.user_depth_min) + " to " +
                      format_range_number(k.input.user_depth_max) + ")");
    }
}

void warn_cut_off(const TrackSeen& k, std::vector<std::string>& out) {
    if (!k.ends) return;
    const AxisEnds& ends = *k.ends;
    // The lower end is at the left unless the axis runs the other way.
    const char* lower_side = ends.first_is_lower ? "left" : "right";
    const char* upper_side = ends.first_is_lower ? "right" : "left";
    for (std::size_t c = 0; c < k.names.size(); ++c) {
        const CurveInWindow& s = k.seen[c];
        const auto cut = [&](std::size_t count, const char* side, double end) {
            out.push_back(k.prefix + samples(count) + " of " + k.labels[c] +
                          (count == 1 ? " lies" : " lie") + " beyond the " + side +
                          " end of the scale (" + format_range_number(end) + ") and " +
                          (count == 1 ? "is" : "are") + " cut off");
        };
        if (s.below > 0) cut(s.below, lower_side, ends.lower);
        if (s.above > 0) cut(s.above, upper_side, ends.upper);
        if (s.not_positive > 0) {
            out.push_back(k.prefix + samples(s.not_positive) + " of " + k.labels[c] +
                          (s.not_positive == 1 ? " is" : " are") +
                          " 0 or less and can't be shown on a log scale");
        }
    }
}

// An automatic range that a few samples stretch: the 0.5th to 99.5th percentile span below a
// tenth of the samples' own span.
void warn_few_samples(const TrackSeen& k, std::vector<std::string>& out) {
    if (is_preset(k.input.tracks[k.t].type)) return;
    const las::LasLog& log = *k.input.log;
    std::size_t count = 0;
    double smallest = INFINITY;
    double largest = -INFINITY;
    std::vector<const std::vector<double>*> curves;
    for (std::size_t c = 0; c < k.names.size(); ++c) {
        count += k.seen[c].spread_count;
        smallest = std::min(smallest, k.seen[c].smallest);
        largest = std::max(largest, k.seen[c].largest);
        curves.push_back(&log.curve(k.names[c]).values);
    }
    if (count < 2) return;
    std::vector<double> kept = spread_sample(log.index().values, curves, k.window, k.log_scale,
                                             std::max<std::size_t>(1, count / spread_samples));
    // On a log axis the spans are counted in decades.
    const double full =
        k.log_scale ? std::log10(largest) - std::log10(smallest) : largest - smallest;
    const double p_low = quantile(kept, 0.005, false);
    const double p_high = quantile(kept, 0.995, true);
    if (!(p_high - p_low < full / 10.0)) return;
    const auto shown = [&](double v) {
        return short_number(k.log_scale ? std::pow(10.0, v) : v, 4);
    };
    const TrackScale& scale = k.input.scales[k.t];
    out.push_back(k.prefix + "the automatic range " + format_range_number(scale.axis_min) + " to " +
                  format_range_number(scale.axis_max) +
                  " is set by a few samples: 99 % of them lie between " + shown(p_low) + " and " +
                  shown(p_high) + "; the type \"user\" with a range like that would show them");
}

// The header style's warnings of a track, about the scales it draws: each curve's own scale,
// or the track's preset for the curves of its family.
void warn_header_track(const TrackSeen& k, std::vector<std::string>& out) {
    const las::LasLog& log = *k.input.log;
    const TrackSpec& track = k.input.tracks[k.t];
    const TrackScale& track_scale = k.input.scales[k.t];
    std::optional<PresetRange> preset;
    if (is_preset(track.type)) {
        try {
            const AxisEnds ends =
                axis_ends(track_scale.axis_min, track_scale.axis_max, k.log_scale, k.prefix);
            preset = PresetRange{ends.first_is_lower ? ends.lower : ends.upper,
                                 ends.first_is_lower ? ends.upper : ends.lower,
                                 preset_family(track.type)};
        } catch (const Failure&) {
            return;  // the figure fails on these ends, and says why
        }
    }
    std::vector<TrackCurve> curves;
    for (const std::string& name : k.names) {
        const las::Curve& curve = log.curve(name);
        curves.push_back({name, curve.unit, curve.values});
    }
    const std::vector<RuleScale> scales =
        track_ranges(log.index().values, curves, k.input.user_depth_min, k.input.user_depth_max,
                     k.log_scale, preset);
    // Curves of different units on one scale: only a preset puts them there.
    if (scales.size() == 2 && scales[0].rule == ScaleRule::preset &&
        scales[1].rule == ScaleRule::preset) {
        warn_units(k, out);
    }
    warn_empty(k, out);
    for (std::size_t c = 0; c < k.names.size(); ++c) {
        const RuleScale& scale = scales[c];
        const AxisEnds ends{std::min(scale.left, scale.right), std::max(scale.left, scale.right),
                            scale.left <= scale.right};
        const CurveInWindow s =
            look_at(log.index().values, log.curve(k.names[c]).values, k.window, &ends, k.log_scale);
        const char* lower_side = ends.first_is_lower ? "left" : "right";
        const char* upper_side = ends.first_is_lower ? "right" : "left";
        // A preset clips what lies beyond it; a scale of the style's own pins it to the edge.
        const bool pinned = scale.rule != ScaleRule::preset;
        const auto beyond = [&](std::size_t count, const char* side, double end) {
            out.push_back(
                k.prefix + samples(count) + " of " + k.labels[c] + (count == 1 ? " lies" : " lie") +
                " beyond the " + side + " end of its scale (" + short_number(end, 6) + ") and " +
                (count == 1 ? "is" : "are") + (pinned ? " drawn at the edge" : " cut off"));
        };
        if (s.below > 0) beyond(s.below, lower_side, ends.lower);
        if (s.above > 0) beyond(s.above, upper_side, ends.upper);
        if (s.not_positive > 0) {
            out.push_back(k.prefix + samples(s.not_positive) + " of " + k.labels[c] +
                          (s.not_positive == 1 ? " is" : " are") + " 0 or less" +
                          (pinned ? ", drawn at the left edge of its log scale"
                                  : " and can't be shown on a log scale"));
        }
    }
}

// Samples that stand alone between gaps: a line draws nothing of them.
void warn_isolated(const TrackSeen& k, std::vector<std::string>& out) {
    const las::LasLog& log = *k.input.log;
    for (std::size_t c = 0; c < k.names.size(); ++c) {
        const std::size_t count =
            isolated_samples(log.index().values, log.curve(k.names[c]).values, k.window).size();
        if (count == 0) continue;
        out.push_back(k.prefix + samples(count) + " of " + k.labels[c] +
                      (count == 1 ? " stands" : " stand") +
                      " alone between gaps and can't be shown as a line");
    }
}

void warn_for_track(const FigureInput& input, int t, std::vector<std::string>& out) {
    const TrackSpec& track = input.tracks[t];
    const las::LasLog& log = *input.log;
    TrackSeen k{input,
                t,
                "Track " + std::to_string(t + 1) + ": ",
                track.scale == "log",
                depth_window(input.user_depth_min, input.user_depth_max),
                drawn_channels(track),
                {},
                {},
                {}};
    for (std::size_t c = 0; c < k.names.size(); ++c) {
        if (!log.has_curve(k.names[c])) return;
        // One drawn curve is the track's chan2.
        k.labels.push_back(curve_label(input, t, k.names.size() == 2 ? int(c) : 1));
    }
    try {
        k.ends = shown_ends(log, track, input.scales[t], k.window, k.prefix);
    } catch (const Failure&) {
        // The figure fails on these ends, and says why.
    }
    for (const std::string& name : k.names) {
        k.seen.push_back(look_at(log.index().values, log.curve(name).values, k.window,
                                 k.ends ? &*k.ends : nullptr, k.log_scale));
    }
    if (input.style == FigureStyle::header) {
        warn_header_track(k, out);
        return;
    }
    warn_units(k, out);
    warn_empty(k, out);
    warn_cut_off(k, out);
    warn_few_samples(k, out);
    warn_isolated(k, out);
}

}  // namespace

std::vector<std::string> figure_warnings(const FigureInput& input) {
    std::vector<std::string> out;
    if (input.log == nullptr || input.log->curves().empty()) return out;
    for (int t = 0; t < 2; ++t) warn_for_track(input, t, out);
    return out;
}

}  // namespace log_plot
