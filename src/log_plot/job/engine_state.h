// SPDX-License-Identifier: GPL-3.0-or-later
// The window's handover to the engine: the settings given by log_plot_set_config and the PDF
// opener of its jobs, made into the context of each job that ftype_las and ftype_csv run.
#pragma once

#include "plot_context.h"

namespace config {
class ConfigStore;
}

namespace log_plot {

// The settings last given to log_plot_set_config; throws Failure when none have been.
const config::ConfigStore& engine_config();
// The context of a window's job: engine_config() as it is now, the style of its [FIGURE]
// section, the PDF handed to the window's opener.
PlotContext window_context();

}  // namespace log_plot
