// SPDX-License-Identifier: GPL-3.0-or-later
// What a Plot press of the window does with the stored settings, without a window: the settings
// of config.txt prepared as the form would hand them over (press_form.h), checked, and one plot
// run. What stops a press is thrown (Refused), never an exit: the caller decides the status.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "figure_style.h"
#include "plot_context.h"
#include "plot_job.h"

namespace config {
class ConfigStore;
}
class QApplication;

namespace plot_press {

constexpr int exit_ok = 0;
constexpr int exit_job_failed = 1;
constexpr int exit_setup = 2;  // wrong option, config.txt unusable, scale or type refused

// What stops a press before any plot (exit status 2): its lines have been printed, the last of
// them is what() (for a batch's report).
class Refused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The text of config.txt in the working directory, read now; throws Refused when there is none
// or it can't be read.
std::string read_settings_text();
// Makes `text` the settings that every later plot of this process starts from, in place of
// config.txt: a run reads the file once, so that all of its plots use the same settings.
void use_settings_text(std::string text);

// Loads the settings (those given to use_settings_text, else config.txt) and makes the Plot
// press's changes, `file` standing for the input file field; throws Refused when that can't be
// done.
config::ConfigStore prepared_settings(const std::optional<std::string>& file);
// The Plot action's two scale checks and its dispatch on the input type, then the figure style
// of config.txt (unless `style_override` replaces it); throws Refused on what stops every plot,
// after the action's own console lines, or a line naming the refused style.
void check_settings(const config::ConfigStore& config,
                    std::optional<log_plot::FigureStyle> style_override);

// Makes the application that every plot of this process draws in; before the first plot, kept
// while plots run.
std::unique_ptr<QApplication> start_application(char* program);

// One plot in this process with `config`, prepared and checked: the job of its input type run
// with `context` (its settings replaced by `config`), the job's outcome and the exit status. The
// job's report is printed from the outcome, then the press's failed_press_line.
struct PlotResult {
    int exit_status = exit_ok;
    log_plot::PlotOutcome outcome;
};
PlotResult plot(const config::ConfigStore& config, log_plot::PlotContext context);

}  // namespace plot_press
