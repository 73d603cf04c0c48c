// SPDX-License-Identifier: GPL-3.0-or-later
// What a plot job runs with, besides the log: the settings it reads, the figure style it draws,
// how the PDF is drawn and how it is opened. A caller builds one and hands it to each job
// (plot_job.h); the engine keeps none of it between jobs.
#pragma once

#include <optional>

#include "figure_style.h"
#include "pdf_opener.h"

namespace config {
class ConfigStore;
}

namespace log_plot {

struct PlotContext {
    // The settings the job reads, every one of them into its request before the log is read.
    // Not owned: the caller keeps them alive and unchanged while the job runs.
    const config::ConfigStore* settings = nullptr;
    // The style every plot draws, whatever the settings say; nothing to follow the settings.
    std::optional<FigureStyle> style_override;
    // A long log's file unmapped on a thread of its own beside the drawing, rather than right
    // after its read: for a program that plots once.
    bool release_log_beside_drawing = false;
    // The figure's long lines painted into the JPEG's image on two threads, each a band of its
    // rows: off where other plots keep every core busy, which the second thread would only slow.
    bool lines_on_two_threads = true;
    // What is done with the finished PDF: nothing when empty (open_in_desktop_viewer opens it in
    // the desktop's viewer).
    PdfOpener open_pdf;
};

}  // namespace log_plot
