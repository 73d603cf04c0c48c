// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's state for the program's life: the product title, and what the window hands over
// for its jobs (the settings and, for tests, the PDF opener). Only the window's job entries
// (ftype_las, ftype_csv) read it; every other job runs with a context of its caller's.
#include "engine_state.h"

#include <utility>

#include "config_store.h"
#include "failure.h"
#include "log_plot.h"
#include "product_title.h"

namespace log_plot {

namespace {

const std::string version_str = product_title;
const config::ConfigStore* window_settings = nullptr;  // not owned: the window owns its store
PdfOpener window_opener;                               // empty: the desktop's viewer

}  // namespace

const std::string& log_plot_get_version() {
    return version_str;
}

void log_plot_set_config(const config::ConfigStore& new_config) {
    window_settings = &new_config;
}

const config::ConfigStore& engine_config() {
    if (!window_settings) throw Failure("no settings have been handed to the engine");
    return *window_settings;
}

void set_pdf_opener(PdfOpener opener) {
    window_opener = std::move(opener);
}

void open_pdf(const std::string& absolute_path) {
    if (window_opener) {
        window_opener(absolute_path);
    } else {
        open_in_desktop_viewer(absolute_path);
    }
}

PlotContext window_context() {
    PlotContext context;
    context.settings = window_settings;
    context.open_pdf = open_pdf;
    return context;
}

}  // namespace log_plot
