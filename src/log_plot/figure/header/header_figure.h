// SPDX-License-Identifier: GPL-3.0-or-later
// The header-style figure: a title block that names the well, two tracks in which each curve
// has its own horizontal scale shown in a scale header above the track, formation tops across
// both tracks and the program's title in a small footer. Same size, files and names as the
// classic figure (log_figure.h).
#pragma once

#include <memory>
#include <string>

class QCustomPlot;

namespace log_plot {

struct FigureInput;

// Throws Failure as build_log_figure does: a curve the log lacks, an unknown scale, limits
// that can't be drawn, a logo that is missing or unreadable.
std::unique_ptr<QCustomPlot> build_header_figure(const FigureInput& input,
                                                 const std::string& logo_path);

// Lays the figure out at 864 x 576 points; the items placed by the build keep their places.
void lay_out_header_figure(QCustomPlot& figure);

}  // namespace log_plot
