// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure.h"

#include <qcustomplot.h>

#include <filesystem>
#include <iostream>

#include "figure_plot.h"
#include "figure_style.h"
#include "log_figure.h"
#include "output_files.h"
#include "phase_times.h"
#include "styled_figure.h"

namespace log_plot {

FigureFiles draw_log_figure(const FigureInput& input, const FigureWriting& writing) {
    phase_times::mark("scales");
    // The figure is released when it has been written, and also when a step fails.
    std::unique_ptr<QCustomPlot> figure = build_figure(input, "ornel.png");

    phase_times::mark("figure built and laid out");
    // Held until both files are written (or have failed).
    const ClaimedFiles claimed = claim_figure_files(input.out_file);
    const std::string& jpg_out = claimed.files.jpg;
    const std::string& pdf_out = claimed.files.pdf;
    std::cout << jpg_out << '\n' << pdf_out << '\n' << std::flush;

    phase_times::mark("output folder");
    // build_figure laid it out at the files' size; both files are drawn from that one layout.
    {
        const HeldLayout held(*figure);
        write_jpeg_and_pdf(*figure, jpg_out, pdf_out, writing.beside_drawing,
                           writing.lines_on_two_threads);
    }
    figure.reset();
    phase_times::mark("figure released");

    if (writing.open_pdf) writing.open_pdf(std::filesystem::absolute(pdf_out).string());
    return {jpg_out, pdf_out};
}

}  // namespace log_plot
