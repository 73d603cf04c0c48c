// SPDX-License-Identifier: GPL-3.0-or-later
// The plot job: the settings become a plot request, the log is read and both tracks worked out,
// the figure drawn; every failure of the job, the plot's own included, ends up in its outcome.
#include "plot_job.h"

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "config_store.h"
#include "csv_conversion.h"
#include "engine_state.h"
#include "failure.h"
#include "figure.h"
#include "figure_style.h"
#include "leftovers.h"
#include "log_plot.h"
#include "output_names.h"
#include "plot_reading.h"
#include "press_form.h"
#include "setting_numbers.h"
#include "styled_figure.h"
#include "track_scales.h"

namespace log_plot {

namespace {

// Warnings go to standard error; what standard output holds so far goes out first.
void print_warnings(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return;
    std::cout.flush();
    for (const auto& w : warnings) std::cerr << "warning: " << w << '\n';
}

// Reads the four keys of one track in their order. Separate statements: the order of
// evaluation decides which missing key is reported.
TrackSpec read_track(const config::ConfigStore& settings, const char* section) {
    TrackSpec track;
    track.chan1 = settings.get(section, "chan1");
    track.chan2 = settings.get(section, "chan2");
    track.scale = settings.get(section, "scale");
    track.type = settings.get(section, "type");
    return track;
}

LateSetting late_setting(const config::ConfigStore& settings, const char* section,
                         const char* key) {
    try {
        return LateSetting(settings.get(section, key));
    } catch (...) {
        return LateSetting(std::current_exception());
    }
}

const config::ConfigStore& settings_of(const PlotContext& context) {
    if (!context.settings) throw Failure("no settings have been handed to the engine");
    return *context.settings;
}

}  // namespace

std::array<TrackOptions, 2> read_track_options(const config::ConfigStore& settings) {
    std::array<TrackOptions, 2> options;
    for (std::size_t t = 0; t < 2; ++t) {
        const char* section = press::track_sections[t];
        options[t].plots = late_setting(settings, section, "plots");
        options[t].usermin = late_setting(settings, section, "usermin");
        options[t].usermax = late_setting(settings, section, "usermax");
    }
    return options;
}

PlotRequest read_plot_request(const PlotContext& context, const std::string& type) {
    const config::ConfigStore& settings = settings_of(context);
    PlotRequest r;
    const std::string input_directory = settings.get("INPUT", "directory");
    r.filename = plotted_log_path(input_directory, settings.get("INPUT", "file"), type);

    const std::string output_directory = settings.get("OUTPUT", "directory");
    r.out_file = output_base(output_directory, settings.get("INPUT", "file"));

    r.user_depth_min = read_number(settings.get("DEPTHS", "min"));
    r.user_depth_max = read_number(settings.get("DEPTHS", "max"));

    for (const char* key : {"index", "c1", "c2", "c3", "c4"}) {
        r.plot_curves.push_back(settings.get("CURVES", key));
    }
    for (const char* section : press::track_sections) {
        r.track_list.push_back(read_track(settings, section));
    }
    r.tracks = settings.get("TRACKS", "number");
    r.track_options = read_track_options(settings);
    r.figure = figure_settings_of(settings, context.style_override);
    return r;
}

std::optional<FigureFiles> plot_log(const PlotContext& context, const PlotRequest& r) {
    // A long log's file stays mapped after its read, when the context says so, to be unmapped
    // beside the drawing.
    las::FileHold file;
    las::FileHold* const hold = context.release_log_beside_drawing ? &file : nullptr;
    // A log too large for the memory at hand should say which file it was.
    std::vector<std::string> warnings;
    las::LasLog log = [&] {
        try {
            return read_plot_log(r.filename, r.plot_curves, warnings, hold);
        } catch (const std::bad_alloc&) {
            throw Failure(r.filename + ": not enough memory to read this log");
        }
    }();
    // The reader's warnings go with the job's own, on standard error: standard output keeps
    // the console lines of the plot alone.
    print_warnings(warnings);
    const auto scales =
        work_out_track_scales(log, r.user_depth_min, r.user_depth_max, r.plot_curves, r.tracks,
                              r.track_list, r.track_options, r.filename, r.figure.style);
    if (!scales) return std::nullopt;

    FigureInput input = figure_input_of(log, *scales, r.user_depth_min, r.user_depth_max);
    input.out_file = r.out_file;
    take_figure_settings(input, r.figure, r.filename);
    FigureWriting writing;
    writing.open_pdf = context.open_pdf;
    writing.lines_on_two_threads = context.lines_on_two_threads;
    if (file) writing.beside_drawing = [&file] { file.release(); };
    return draw_log_figure(input, writing);
}

std::optional<FigureFiles> plot_log(const std::string& filename, const std::string& out_file,
                                    double user_depth_min, double user_depth_max,
                                    const std::vector<std::string>& plot_curves,
                                    const std::string& tracks,
                                    const std::vector<TrackSpec>& track_list) {
    const PlotContext context = window_context();
    const config::ConfigStore& settings = settings_of(context);
    PlotRequest r;
    r.figure = figure_settings_of(settings);
    r.filename = filename;
    r.out_file = out_file;
    r.user_depth_min = user_depth_min;
    r.user_depth_max = user_depth_max;
    r.plot_curves = plot_curves;
    r.tracks = tracks;
    r.track_list = track_list;
    r.track_options = read_track_options(settings);
    return plot_log(context, r);
}

PlotOutcome plot_las_job(const PlotContext& context, const std::string& type) {
    remove_leftovers(press::input_folder, press::output_folder);
    PlotOutcome outcome;
    try {
        const auto files = plot_log(context, read_plot_request(context, type));
        if (files) outcome.files = *files;
    } catch (...) {
        outcome.failed = PlotOutcome::Failed::plot;
        outcome.failure = current_failure().arg_text();
    }
    return outcome;
}

PlotOutcome plot_csv_job(const PlotContext& context) {
    try {
        std::vector<std::string> warnings;
        convert_csv_input(settings_of(context), warnings);
        // On standard error, as the LAS reader's warnings: standard output keeps the job's
        // console lines alone.
        print_warnings(warnings);
    } catch (...) {
        PlotOutcome outcome;
        outcome.failed = PlotOutcome::Failed::conversion;
        outcome.failure = current_failure().arg_list();
        return outcome;
    }
    return plot_las_job(context, "CSV");
}

void print_report(const PlotOutcome& outcome) {
    switch (outcome.failed) {
        case PlotOutcome::Failed::no:
            break;
        case PlotOutcome::Failed::plot:
            std::cout << "Config File Error !\n"
                      << '\n'
                      << "\tMissing Argument : " << outcome.failure << '\n'
                      << '\n';
            break;
        case PlotOutcome::Failed::conversion:
            std::cout << "CSV Error\n" << outcome.failure << '\n';
            break;
    }
    std::cout.flush();
}

int ftype_las(const std::string& type) {
    const PlotOutcome outcome = plot_las_job(window_context(), type);
    print_report(outcome);
    return outcome.failed == PlotOutcome::Failed::no ? 0 : 1;
}

int ftype_csv() {
    const PlotOutcome outcome = plot_csv_job(window_context());
    print_report(outcome);
    return outcome.failed == PlotOutcome::Failed::no ? 0 : 1;
}

PlotOutcome plot_job_of_type(const PlotContext& context, const std::string& type) {
    return type == "CSV" ? plot_csv_job(context) : plot_las_job(context, type);
}

PlotOutcome window_job(const std::string& type) {
    PlotOutcome outcome = plot_job_of_type(window_context(), type);
    print_report(outcome);
    return outcome;
}

}  // namespace log_plot
