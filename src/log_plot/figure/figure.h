// SPDX-License-Identifier: GPL-3.0-or-later
// The second phase of a plot: the two-track figure drawn, its output folder made, the JPEG and
// the PDF written and the PDF handed to the viewer.
#pragma once

#include <functional>

#include "figure_input.h"
#include "output_files.h"
#include "pdf_opener.h"

namespace log_plot {

// How a figure's files are drawn and what is done with them once written.
struct FigureWriting {
    // Work of the caller's run on a thread of its own while the files are drawn, waited for once
    // they are written.
    std::function<void()> beside_drawing;
    // What is done with the finished PDF: nothing when empty.
    PdfOpener open_pdf;
    // Long lines painted into the JPEG's image on two threads (PlotContext).
    bool lines_on_two_threads = true;
};

// Draws the figure, makes the time-stamped folder, prints the JPEG and PDF paths, writes both
// files and hands the PDF to `writing`'s opener. Throws Failure (or another exception) on
// failure.
FigureFiles draw_log_figure(const FigureInput& input, const FigureWriting& writing = {});

}  // namespace log_plot
