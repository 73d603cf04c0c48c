// SPDX-License-Identifier: GPL-3.0-or-later
// The figure of the chosen style: the header style's own inputs gathered, then the figure of
// that style built and laid out.
#include "styled_figure.h"

#include <qcustomplot.h>

#include <iostream>

#include "formation_tops.h"
#include "header_figure.h"
#include "log_figure.h"

namespace log_plot {

void take_figure_settings(FigureInput& input, const FigureSettings& settings,
                          const std::string& log_file) {
    input.style = settings.style;
    if (settings.style != FigureStyle::header) {
        // The classic figure draws no tops: a tops file set for it is read by nothing.
        if (!settings.tops.empty()) {
            std::cout.flush();
            std::cerr << "warning: " << settings.tops
                      << ": tops are drawn only in the header style ([FIGURE] style = header)\n";
        }
        return;
    }
    input.log_file = log_file;
    input.fills = settings.fills;
    std::vector<std::string> warnings;
    if (input.log != nullptr) input.tops = tops_of_log(*input.log, log_file, warnings);
    if (!settings.tops.empty()) {
        std::vector<FormationTop> listed = read_tops_file(settings.tops, warnings);
        input.tops.insert(input.tops.end(), listed.begin(), listed.end());
    }
    if (warnings.empty()) return;
    std::cout.flush();
    for (const std::string& w : warnings) std::cerr << "warning: " << w << '\n';
}

std::unique_ptr<QCustomPlot> build_figure(const FigureInput& input, const std::string& logo_path) {
    if (input.style == FigureStyle::header) return build_header_figure(input, logo_path);
    return build_log_figure(input, logo_path);
}

void lay_out_figure(QCustomPlot& figure, const FigureInput& input) {
    if (input.style == FigureStyle::header) {
        lay_out_header_figure(figure);
    } else {
        lay_out_log_figure(figure);
    }
}

}  // namespace log_plot
