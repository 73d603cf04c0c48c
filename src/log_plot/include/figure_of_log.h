// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's figure of a log already in memory, for a caller that holds the log and its own
// choice of tracks (the log viewer): its formation tops, and its JPEG and PDF written by the
// plot's own writers at the plot's sizes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "figure_style.h"
#include "track_spec.h"

// A formation top as the header style draws it.

namespace las {
class LasLog;
}

namespace log_plot {

struct LogTop {
    std::string name;
    double depth = 0.0;
};

// The tops of the log's own LAS 3.0 tops data set, then those of `tops_file` (CSV, as the header
// style reads it; none when empty). What can't be used is a warning "FILE: line N: TEXT".
std::vector<LogTop> tops_for_log(const las::LasLog& log, const std::string& log_file,
                                 const std::string& tops_file, std::vector<std::string>& warnings);

// What the figure shows: as the settings would ask for it.
struct FigureChoice {
    std::array<TrackSpec, 2> tracks;
    std::array<std::string, 2> usermin;  // the ranges of a track of type "user", as text
    std::array<std::string, 2> usermax;
    double depth_min = 0.0;
    double depth_max = 0.0;
    FigureSettings figure;  // style and tops file
    std::string log_file;   // the file the log came from: named in the well block and warnings
};

// Draws the figure of `log` as a plot of `choice` draws it and writes the JPEG (2400 x 1600 px,
// 200 dpi) and the PDF (864 x 576 pt) to the given paths. The logo is read from `logo_path`.
// The range lines go to standard output as a plot prints them. Throws an exception whose what()
// says what failed (a curve the log lacks: its mnemonic).
void write_figure_of_log(const las::LasLog& log, const FigureChoice& choice,
                         const std::string& logo_path, const std::string& jpeg_path,
                         const std::string& pdf_path);

}  // namespace log_plot
