// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_of_log.h"

#include <qcustomplot.h>

#include "failure.h"
#include "figure_input.h"
#include "formation_tops.h"
#include "las.h"
#include "log_figure.h"
#include "styled_figure.h"
#include "track_scales.h"

namespace log_plot {

// Tops found in the log come first and those of the tops file follow, each group in the order its
// reader gave. Nothing is sorted or merged here, so a top named in both appears twice. An empty
// `tops_file` leaves the log's own tops alone.
std::vector<LogTop> tops_for_log(const las::LasLog& log, const std::string& log_file,
                                 const std::string& tops_file, std::vector<std::string>& warnings) {
    std::vector<FormationTop> tops = tops_of_log(log, log_file, warnings);
    if (!tops_file.empty()) {
        std::vector<FormationTop> listed = read_tops_file(tops_file, warnings);
        tops.insert(tops.end(), listed.begin(), listed.end());
    }
    std::vector<LogTop> out;
    out.reserve(tops.size());
    // The names are moved out, so `tops` must not be read after this loop.
    for (FormationTop& top : tops) out.push_back({std::move(top.name), top.depth});
    return out;
}

void write_figure_of_log(const las::LasLog& log, const FigureChoice& choice,
                         const std::string& logo_path, const std::string& jpeg_path,
                         const std::string& pdf_path) {
    // The first phase removes the curves that the figure doesn't draw: from a copy, so that the
    // caller's log stays whole.
    las::LasLog copy = log;
    const std::vector<TrackSpec> track_list(choice.tracks.begin(), choice.tracks.end());
    // The index's mnemonic leads, then chan1 and chan2 of each track in turn: two tracks give five
    // names, repeats included.
    std::vector<std::string> plot_curves = {copy.index().mnemonic};
    for (const TrackSpec& track : track_list) {
        plot_curves.push_back(track.chan1);
        plot_curves.push_back(track.chan2);
    }
    std::array<TrackOptions, 2> options;
    // Each pass fills one track's options from the same position in `choice`; the curve count is
    // fixed at "2" for both.
    for (std::size_t t = 0; t < 2; ++t) {
        options[t].plots = LateSetting("2");
        options[t].usermin = LateSetting(choice.usermin[t]);
        options[t].usermax = LateSetting(choice.usermax[t]);
    }
    const auto scales = work_out_track_scales(copy, choice.depth_min, choice.depth_max, plot_curves,
                                              "2", track_list, options, choice.log_file);
    if (!scales) throw Failure("the figure has no two tracks");
    // The scales must be worked out first, since the input is taken from the copy as that step
    // leaves it.
    FigureInput input = figure_input_of(copy, *scales, choice.depth_min, choice.depth_max);
    take_figure_settings(input, choice.figure, choice.log_file);
    const std::unique_ptr<QCustomPlot> figure = build_figure(input, logo_path);
    write_jpeg(*figure, jpeg_path);
    write_pdf(*figure, pdf_path);
}

}  // namespace log_plot
