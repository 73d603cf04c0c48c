// SPDX-License-Identifier: GPL-3.0-or-later
#include "track_ranges.h"

#include <algorithm>
#include <cmath>

#include "curve_families.h"
#include "curve_ranges.h"

namespace log_plot {

namespace {

// The share of `samples` that lies inside the ends of a scale.
double share_inside(const std::vector<double>& samples, double a, double b) {
    if (samples.empty()) return 0.0;
    const double low = std::min(a, b), high = std::max(a, b);
    const auto inside = std::count_if(samples.begin(), samples.end(),
                                      [&](double v) { return low <= v && v <= high; });
    return double(inside) / double(samples.size());
}

// A family's conventional scale for these samples, widened in steps of 50 where the family
// asks for it; nothing when the unit has no such scale or most samples would lie beyond it
// (a curve in another unit than its name suggests).
std::optional<RuleScale> conventional(const CurveFamily& family, const std::string& unit,
                                      const std::vector<double>& samples, bool log_scale) {
    for (const ConventionalScale& scale : family.scales) {
        if (scale.left == scale.right || scale.log_scale != log_scale) continue;
        if (!unit.empty() && scale.unit != unit) continue;
        if (share_inside(samples, scale.left, scale.right) < 0.5) continue;
        RuleScale out{scale.left, scale.right, ScaleRule::conventional};
        if (family.widen_by_50) {
            const auto beyond = [&](auto past) {
                return double(std::count_if(samples.begin(), samples.end(), past)) >
                       0.01 * double(samples.size());
            };
            while (beyond([&](double v) { return v > out.right; })) out.right += 50.0;
            while (beyond([&](double v) { return v < out.left; })) out.left -= 50.0;
        }
        return out;
    }
    return std::nullopt;
}

RuleScale scale_of(const std::vector<const TrackCurve*>& group, std::vector<double> samples,
                   bool log_scale) {
    if (samples.empty()) {
        const CurveRange stand_in = robust_range_of({}, log_scale);
        return {stand_in.left, stand_in.right, ScaleRule::empty};
    }
    const TrackCurve& first = *group.front();
    const std::string unit = normalise_unit(first.unit);
    if (const CurveFamily* family = family_of(first.mnemonic)) {
        if (auto scale = conventional(*family, unit, samples, log_scale)) return *scale;
    }
    // The smallest span of a linear range: 2 % of the unit's usual span, or of the curve's size
    // (its larger percentile) where the unit has none.
    const double span = unit_span(unit);
    const CurveRange range =
        robust_range_of(std::move(samples), log_scale, 0.02 * span, span > 0.0 ? 0.0 : 0.02);
    return {range.left, range.right, ScaleRule::robust};
}

bool one_kind(const TrackCurve& a, const TrackCurve& b) {
    const std::string unit_a = normalise_unit(a.unit);
    if (!unit_a.empty() && unit_a == normalise_unit(b.unit)) return true;
    const CurveFamily* family = family_of(a.mnemonic);
    return family != nullptr && family == family_of(b.mnemonic);
}

}  // namespace

std::string preset_family(const std::string& track_type) {
    if (track_type == "gamma") return "gamma ray";
    if (track_type == "res") return "resistivity";
    return "";
}

std::vector<RuleScale> track_ranges(std::span<const double> depth,
                                    const std::vector<TrackCurve>& curves, double depth_first,
                                    double depth_second, bool log_scale,
                                    const std::optional<PresetRange>& preset) {
    std::vector<RuleScale> out(curves.size());
    std::vector<bool> done(curves.size(), false);
    std::vector<std::vector<double>> own(curves.size());
    if (preset) {
        // The preset goes to the curves of its family; none of them: to every curve.
        std::vector<bool> member(curves.size(), preset->family.empty());
        for (std::size_t i = 0; i < curves.size() && !preset->family.empty(); ++i) {
            const CurveFamily* family = family_of(curves[i].mnemonic);
            member[i] = family != nullptr && family->name == preset->family;
        }
        if (std::none_of(member.begin(), member.end(), [](bool m) { return m; }))
            member.assign(curves.size(), true);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (!member[i]) continue;
            out[i] = {preset->left, preset->right, ScaleRule::preset};
            done[i] = true;
        }
    }
    // The samples of the curves that the preset leaves: a spread of them where they are many.
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!done[i])
            own[i] = window_samples(depth, curves[i].values, depth_first, depth_second, log_scale);
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (done[i]) continue;
        std::vector<const TrackCurve*> group{&curves[i]};
        for (std::size_t j = i + 1; j < curves.size(); ++j) {
            if (!done[j] && one_kind(curves[i], curves[j])) group.push_back(&curves[j]);
        }
        std::vector<double> samples;
        for (const TrackCurve* c : group) {
            const auto& mine = own[std::size_t(c - curves.data())];
            samples.insert(samples.end(), mine.begin(), mine.end());
        }
        RuleScale scale = scale_of(group, std::move(samples), log_scale);
        scale.shared = group.size() > 1;
        for (const TrackCurve* c : group) {
            const auto k = std::size_t(c - curves.data());
            out[k] = scale;
            done[k] = true;
        }
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (out[i].rule != ScaleRule::preset) out[i].has_samples = !own[i].empty();
    }
    return out;
}

}  // namespace log_plot
