// The plot job: the settings become a plot request, the log is read and both tracks worked out,
// the figure drawn; every failure of the job, the plot's own included, ends up in its outcome.
#include "plot_job.h"

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "csv_conversion.h"
#include "failure.h"
#include "figure.h"
#include "figure_style.h"
#include "log_plot.h"
#include "output_names.h"
#include "plot_reading.h"
#include "press_form.h"
#include "shared_rules.h"
#include "styled_figure.h"
#include "track_scales.h"

namespace {

// Warnings go to standard error; what standard output holds so far goes out first.
void print_warnings(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return;
    std::cout.flush();
    for (const auto& w : warnings) std::cerr << "warning: " << w << '\n';
}

// Reads the four keys of one track in their order. Separate statements: the order of
// evaluation decides which missing key is reported.
TrackSpec read_track(const char* section) {
    TrackSpec track;
    track.chan1 = engine_setting(section, "chan1");
    track.chan2 = engine_setting(section, "chan2");
    track.scale = engine_setting(section, "scale");
    track.type = engine_setting(section, "type");
    return track;
}

}  // namespace

PlotRequest read_plot_request(const std::string& type) {
    PlotRequest r;
    const std::string input_directory = engine_setting("INPUT", "directory");
    r.filename = plotted_log_path(input_directory, engine_setting("INPUT", "file"), type);

    const std::string output_directory = engine_setting("OUTPUT", "directory");
    r.out_file = output_base(output_directory, engine_setting("INPUT", "file"));

    r.user_depth_min = read_number(engine_setting("DEPTHS", "min"));
    r.user_depth_max = read_number(engine_setting("DEPTHS", "max"));

    for (const char* key : {"index", "c1", "c2", "c3", "c4"}) {
        r.plot_curves.push_back(engine_setting("CURVES", key));
    }
    for (const char* section : press::track_sections) r.track_list.push_back(read_track(section));
    r.tracks = engine_setting("TRACKS", "number");
    return r;
}

std::optional<FigureFiles> plot_log(const std::string& filename, const std::string& out_file,
                                    double user_depth_min, double user_depth_max,
                                    const std::vector<std::string>& plot_curves,
                                    const std::string& tracks,
                                    const std::vector<TrackSpec>& track_list) {
    const FigureSettings figure = read_figure_settings();
    // A log too large for the memory at hand should say which file it was.
    std::vector<std::string> warnings;
    las::LasLog log = [&] {
        try {
            return read_plot_log(filename, plot_curves, warnings);
        } catch (const std::bad_alloc&) {
            throw Failure(filename + ": not enough memory to read this log");
        }
    }();
    // The reader's warnings go with the job's own, on standard error: standard output keeps
    // the console lines of the plot alone.
    print_warnings(warnings);
    const auto scales = work_out_track_scales(log, user_depth_min, user_depth_max, plot_curves,
                                              tracks, track_list, filename);
    if (!scales) return std::nullopt;

    FigureInput input = figure_input_of(log, *scales, user_depth_min, user_depth_max);
    input.out_file = out_file;
    take_figure_settings(input, figure, filename);
    return draw_log_figure(input);
}

PlotOutcome plot_las_job(const std::string& type) {
    PlotOutcome outcome;
    try {
        const PlotRequest r = read_plot_request(type);
        const auto files = plot_log(r.filename, r.out_file, r.user_depth_min, r.user_depth_max,
                                    r.plot_curves, r.tracks, r.track_list);
        if (files) outcome.files = *files;
    } catch (...) {
        outcome.failed = PlotOutcome::Failed::plot;
        outcome.failure = current_failure().arg_text();
    }
    return outcome;
}

PlotOutcome plot_csv_job() {
    try {
        std::vector<std::string> warnings;
        convert_csv_input(warnings);
        // On standard error, as the LAS reader's warnings: standard output keeps the job's
        // console lines alone.
        print_warnings(warnings);
    } catch (...) {
        PlotOutcome outcome;
        outcome.failed = PlotOutcome::Failed::conversion;
        outcome.failure = current_failure().arg_list();
        return outcome;
    }
    return plot_las_job("CSV");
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
    const PlotOutcome outcome = plot_las_job(type);
    print_report(outcome);
    return outcome.failed == PlotOutcome::Failed::no ? 0 : 1;
}

int ftype_csv() {
    const PlotOutcome outcome = plot_csv_job();
    print_report(outcome);
    return outcome.failed == PlotOutcome::Failed::no ? 0 : 1;
}
