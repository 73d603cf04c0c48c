// SPDX-License-Identifier: GPL-3.0-or-later
// The plot job: the settings of its context become a plot request, the log is read and plotted,
// and what the job did comes back as a value from which its console report is printed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "figure_style.h"
#include "output_files.h"
#include "plot_context.h"
#include "track_spec.h"

namespace config {
class ConfigStore;
}

namespace log_plot {

// Every setting of a plot: the seven arguments of plot_log, in its order, then what the plot
// reads besides them.
struct PlotRequest {
    std::string filename;  // input path
    std::string out_file;  // output base
    double user_depth_min = 0.0;
    double user_depth_max = 0.0;
    std::vector<std::string> plot_curves;       // CURVES index, c1, c2, c3, c4
    std::string tracks;                         // TRACKS number as stored
    std::vector<TrackSpec> track_list;          // TRACK1, then TRACK2
    std::array<TrackOptions, 2> track_options;  // TRACK1, then TRACK2
    FigureSettings figure;                      // [FIGURE], with the context's override
};

// Reads every setting of the request from the context's settings in the job's order; `type`
// "CSV" names the LAS file converted from a CSV input. Throws at the first setting that is
// missing or unreadable, but for the track options, which fail where the plot uses them.
PlotRequest read_plot_request(const PlotContext& context, const std::string& type);
// The plots, usermin and usermax of TRACK1 and TRACK2 of `settings`.
std::array<TrackOptions, 2> read_track_options(const config::ConfigStore& settings);

// Reads the LAS file, works out both tracks and draws them (figure.h) as `context` says. Returns
// the files written; nothing when the track count isn't 2 (after its line). Throws on failure.
std::optional<FigureFiles> plot_log(const PlotContext& context, const PlotRequest& request);
// The same with the settings handed over by log_plot_set_config for what the seven arguments
// don't hold, the PDF opened as the window's jobs open it.
std::optional<FigureFiles> plot_log(const std::string& filename, const std::string& out_file,
                                    double user_depth_min, double user_depth_max,
                                    const std::vector<std::string>& plot_curves,
                                    const std::string& tracks,
                                    const std::vector<TrackSpec>& track_list);

// What one job did. The range lines, the warnings and the two paths are printed as the job goes
// (a job that dies on the way still shows how far it got); the failure's report is printed
// from this value (print_report).
struct PlotOutcome {
    enum class Failed { no, plot, conversion };
    Failed failed = Failed::no;
    // The failure as the report names it: the plot's argument text ("'GRX'"), the conversion's
    // argument list ("('input_files/w.csv: line 7: ...',)").
    std::string failure;
    FigureFiles files;  // both empty unless the job wrote them
};

// The job of a LAS input; `type` "CSV" plots the LAS file converted from a CSV input.
PlotOutcome plot_las_job(const PlotContext& context, const std::string& type);
// Converts the CSV input named by the settings into a LAS file beside it, then plots that.
PlotOutcome plot_csv_job(const PlotContext& context);
// The job of the input type `type` ("LAS" or "CSV", press::plotted_type): the one place that
// chooses between the two.
PlotOutcome plot_job_of_type(const PlotContext& context, const std::string& type);

// The failure's report on standard output ("Config File Error !" and the argument text, or
// "CSV Error" and the argument list), flushed; nothing for a job that didn't fail.
void print_report(const PlotOutcome& outcome);

}  // namespace log_plot
