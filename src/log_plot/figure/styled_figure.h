// SPDX-License-Identifier: GPL-3.0-or-later
// The figure of the chosen style: its settings given to the figure's input, the figure built.
#pragma once

#include <memory>
#include <string>

#include "figure_input.h"
#include "figure_style.h"

// Gives `input` the style of `settings` and, for the header style, the log's file name and the
// tops of a LAS 3.0 log's own tops data set and of the tops file (their warnings go to standard
// error, "warning: FILE: line N: TEXT").

class QCustomPlot;

namespace log_plot {

void take_figure_settings(FigureInput& input, const FigureSettings& settings,
                          const std::string& log_file);

// The figure of `input` in its style, laid out; and its layout pass before writing.
std::unique_ptr<QCustomPlot> build_figure(const FigureInput& input, const std::string& logo_path);
void lay_out_figure(QCustomPlot& figure, const FigureInput& input);

}  // namespace log_plot
