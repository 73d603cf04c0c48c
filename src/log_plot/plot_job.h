// The plot request that the plot job builds from the engine's settings.
#pragma once

#include <string>
#include <vector>

#include "track_scales.h"

// The seven arguments of plot_log, in its order.
struct PlotRequest {
    std::string filename;  // input path
    std::string out_file;  // output base
    double user_depth_min = 0.0;
    double user_depth_max = 0.0;
    std::vector<std::string> plot_curves;  // CURVES index, c1, c2, c3, c4
    std::string tracks;                    // TRACKS number as stored
    std::vector<TrackSpec> track_list;     // TRACK1, then TRACK2
};

// Reads every setting of the request in the job's order; `type` "CSV" names the LAS file
// converted from a CSV input. Throws at the first setting that is missing or unreadable.
PlotRequest read_plot_request(const std::string& type);
