// SPDX-License-Identifier: GPL-3.0-or-later
// The log plot engine's entries for the settings window: from the settings it hands over to the
// finished plot files. Every other caller runs the jobs of plot_job.h with a context of its own.
#pragma once

#include <string>

namespace config {
class ConfigStore;
}

namespace log_plot {

// The product title, "Varendo Version 4.0": the window's and the plot's title.
const std::string& log_plot_get_version();

// Makes `new_config` the engine's current settings. The engine keeps a reference, not a copy,
// and only reads it; the caller keeps it alive while jobs run.
void log_plot_set_config(const config::ConfigStore& new_config);

// The plot job of one LAS input with the settings handed over and the PDF opened in the desktop's
// viewer. `type` "CSV" plots the LAS file converted from a CSV input. Returns 0, or 1 after the
// failure has been reported on standard output.
int ftype_las(const std::string& type);

// Converts the CSV input named by the settings into a LAS file beside it, then plots that.
// Returns 0, or 1 after the failure has been reported on standard output.
int ftype_csv();

struct PlotOutcome;
// The job of ftype_las ("LAS") or ftype_csv ("CSV") with its report printed as they print it,
// and its outcome: the files written, or the failure.
PlotOutcome window_job(const std::string& type);

}  // namespace log_plot
