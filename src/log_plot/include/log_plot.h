// The log plot engine: from the settings to the finished plot files. The jobs' outcomes as
// values: plot_job.h.
#pragma once

#include <string>

class ConfigStore;

// The product title, "Varendo Version 4.0": the window's and the plot's title.
const std::string& log_plot_get_version();

// Makes `new_config` the engine's current settings. The engine keeps a reference, not a copy,
// and only reads it; the caller keeps it alive while jobs run.
void log_plot_set_config(const ConfigStore& new_config);

// The plot job of one LAS input. `type` "CSV" plots the LAS file converted from a CSV input.
// Returns 0, or 1 after the failure has been reported on standard output.
int ftype_las(const std::string& type);

// Converts the CSV input named by the settings into a LAS file beside it, then plots that.
// Returns 0, or 1 after the failure has been reported on standard output.
int ftype_csv();

// Lets each plot draw its PDF in a copy of this process while it draws the JPEG (off by
// default): for a program that plots once, with a core to spare. The files are the same.
void log_plot_draw_pdf_in_second_process(bool allowed);
