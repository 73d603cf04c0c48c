// SPDX-License-Identifier: GPL-3.0-or-later
#include "track_scales.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "curve_names.h"
#include "failure.h"
#include "figure_input.h"
#include "las.h"
#include "setting_numbers.h"
#include "track_warnings.h"

namespace log_plot {

namespace {

// Where the running minimum and maximum of the scan start; they bound its result.
constexpr double scan_min_start = 1000000.0;
constexpr double scan_max_start = 0.0;

// Keeps the depth curves and the requested names; removes the rest in file order. Returns the
// depth curve's mnemonic, empty when the log has none.
std::string select_curves(las::LasLog& log, const std::vector<std::string>& plot_curves,
                          std::vector<std::string>& warnings) {
    const std::vector<std::string> names = log.mnemonics();
    CurveSelection selection = select_curve_names(names, plot_curves);
    if (selection.depth.empty() && !names.empty()) {
        if (auto stand_in = index_as_depth(log.curves().front())) {
            selection.depth = names.front();
            // In place of the warning that the log has no depth curve.
            for (std::string& warning : selection.warnings) {
                if (warning.starts_with("no depth curve")) warning = std::move(*stand_in);
            }
        }
    }
    warnings.insert(warnings.end(), selection.warnings.begin(), selection.warnings.end());

    std::vector<bool> keep(names.size(), false);
    for (std::size_t i : selection.kept) keep[i] = true;
    if (selection.kept.size() == names.size()) return selection.depth;
    log.keep_curves(keep);

    // The depth of a row is the first curve's value. When the file's own index went, let the
    // depth curve lead rather than whatever requested curve happens to come first: the curves
    // before it move to the end.
    const std::string& depth_name = selection.depth;
    if (keep.empty() || keep.front() || depth_name.empty()) return depth_name;
    while (log.curves().front().mnemonic != depth_name) {
        las::Curve moved = log.curves().front();
        log.remove_curve(moved.mnemonic);
        log.append_curve(std::move(moved.mnemonic), std::move(moved.values), std::move(moved.unit),
                         std::move(moved.description));
    }
    return depth_name;
}

// The track's channels as the log names them; a name the log lacks stays as given, so that the
// failure names it.
TrackSpec with_log_names(const las::LasLog& log, TrackSpec track,
                         std::vector<std::string>& warnings) {
    const std::vector<std::string> names = log.mnemonics();
    for (std::string* chan : {&track.chan1, &track.chan2}) {
        std::string found = find_curve(names, *chan, warnings);
        if (!found.empty()) *chan = std::move(found);
    }
    return track;
}

struct ScanResult {
    double min = scan_min_start;
    double max = scan_max_start;
    bool max_moved = false;  // an untouched maximum is printed as the whole number "0"
};

// A column of the table of rows: every curve but the depth index.
const std::vector<double>& column_or_fail(const las::LasLog& log, const std::string& mnemonic) {
    if (!log.has_curve(mnemonic) || log.curves().front().mnemonic == mnemonic) {
        throw Failure(mnemonic);
    }
    return log.curve(mnemonic).values;
}

void take_value(ScanResult& r, double value) {
    // NaN compares false both ways and so changes nothing.
    if (value < r.min) r.min = value;
    if (value > r.max) {
        r.max = value;
        r.max_moved = true;
    }
}

std::array<ScanResult, 2> scan_depth_window(const las::LasLog& log, double user_depth_min,
                                            double user_depth_max,
                                            const std::vector<TrackSpec>& track_list,
                                            const std::array<TrackOptions, 2>& options) {
    std::array<ScanResult, 2> result;
    const std::vector<double>& depth = log.curves().front().values;
    auto in_window = [&](double d) { return user_depth_min <= d && d <= user_depth_max; };

    std::size_t first = 0;
    while (first < depth.size() && !in_window(depth[first])) ++first;
    if (first == depth.size()) return result;

    // Every row looks its channels and the plots settings up in the same order, so the first
    // row in the window meets any failure that a later one would.
    struct Channel {
        const std::vector<double>* values;
        std::size_t track;
    };
    std::vector<Channel> channels;
    for (std::size_t t = 0; t < 2; ++t) {
        channels.push_back({&column_or_fail(log, track_list[t].chan1), t});
        if (read_whole_number(options[t].plots.get()) == 2) {
            channels.push_back({&column_or_fail(log, track_list[t].chan2), t});
        }
    }

    for (std::size_t row = first; row < depth.size(); ++row) {
        if (!in_window(depth[row])) continue;
        for (const auto& channel : channels)
            take_value(result[channel.track], (*channel.values)[row]);
    }
    return result;
}

std::string range_line(int track, const std::string& min_text, const std::string& max_text) {
    return "Track " + std::to_string(track) + " xaxis min = " + " " + min_text + " " +
           " xaxis xmax = " + " " + max_text;
}

// Warnings go to standard error; what standard output holds so far goes out first.
void print_warnings(const std::vector<std::string>& warnings, const std::string& log_name) {
    if (warnings.empty()) return;
    std::cout.flush();
    for (const auto& w : warnings) {
        std::cerr << "warning: " << (log_name.empty() ? "" : log_name + ": ") << w << '\n';
    }
}

}  // namespace

FigureInput figure_input_of(const las::LasLog& log, const TrackScales& scales,
                            double user_depth_min, double user_depth_max) {
    FigureInput input;
    input.log = &log;
    input.depth_unit = scales.depth_unit;
    input.scales = scales.scales;
    input.tracks = scales.tracks;
    input.labels = scales.labels;
    input.user_depth_min = user_depth_min;
    input.user_depth_max = user_depth_max;
    return input;
}

std::vector<double> decade_ticks(double axis_max) {
    std::vector<double> ticks;
    // Each power comes from its decimal text, so 1e23 is the double nearest 10^23 rather than
    // a product carrying rounding errors. The loop ends at the last finite power, 1e308.
    for (int k = 0; k <= 308; ++k) {
        const std::string text = "1e" + std::to_string(k);
        double power = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), power);
        if (!(power < axis_max)) break;
        ticks.push_back(power);
    }
    return ticks;
}

std::optional<TrackScales> work_out_track_scales(las::LasLog& log, double user_depth_min,
                                                 double user_depth_max,
                                                 const std::vector<std::string>& plot_curves,
                                                 const std::string& tracks,
                                                 const std::vector<TrackSpec>& requested_tracks,
                                                 const std::array<TrackOptions, 2>& options,
                                                 const std::string& log_name, FigureStyle style) {
    if (requested_tracks.size() != 2) throw std::invalid_argument("a plot takes two TrackSpecs");

    std::vector<std::string> warnings;
    const std::string depth_name = select_curves(log, plot_curves, warnings);
    TrackScales out;
    for (std::size_t t = 0; t < 2; ++t) {
        out.tracks[t] = with_log_names(log, requested_tracks[t], warnings);
        out.labels[t] = {requested_tracks[t].chan1, requested_tracks[t].chan2};
    }
    print_warnings(warnings, log_name);
    const std::vector<TrackSpec> track_list(out.tracks.begin(), out.tracks.end());

    for (std::size_t t = 0; t < 2; ++t) {
        out.scales[t].unit = curve_or_fail(log, track_list[t].chan1).unit;
    }
    if (depth_name.empty()) throw Failure("DEPTH");
    out.depth_unit = "Depth " + log.curve(depth_name).unit;

    if (read_whole_number(tracks) != 2) {
        std::cout << "There must be two tracks! " << tracks << '\n';
        return std::nullopt;
    }

    const auto scanned =
        scan_depth_window(log, user_depth_min, user_depth_max, track_list, options);

    std::array<std::string, 2> min_text, max_text;
    for (std::size_t t = 0; t < 2; ++t) {
        TrackScale& scale = out.scales[t];
        const std::string& type = track_list[t].type;
        if (type == "res") {
            scale.axis_min = 0.2;
            scale.axis_max = 2000.0;
        } else if (type == "gamma") {
            scale.axis_min = 0.0;
            scale.axis_max = 200.0;
        } else if (type == "user") {
            scale.axis_min = read_number(options[t].usermin.get());
            scale.axis_max = read_number(options[t].usermax.get());
        } else {
            scale.axis_min = scanned[t].min;
            scale.axis_max = scanned[t].max;
        }
        const bool untouched_max =
            type != "res" && type != "gamma" && type != "user" && !scanned[t].max_moved;
        min_text[t] = format_range_number(scale.axis_min);
        max_text[t] = untouched_max ? "0" : format_range_number(scale.axis_max);
    }
    FigureInput drawn = figure_input_of(log, out, user_depth_min, user_depth_max);
    drawn.style = style;
    print_warnings(figure_warnings(drawn), log_name);
    for (std::size_t t = 0; t < 2; ++t) {
        std::cout << range_line(static_cast<int>(t) + 1, min_text[t], max_text[t]) << '\n';
    }

    for (auto& scale : out.scales) scale.decade_ticks = decade_ticks(scale.axis_max);
    return out;
}

}  // namespace log_plot
