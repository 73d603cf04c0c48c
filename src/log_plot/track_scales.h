// The first phase of a plot: the log reduced to the requested curves, the labels, the scan of
// the depth window and each track's horizontal axis.
#pragma once

#include <array>
#include <string>
#include <vector>

// The four settings of one track.
struct TrackSpec {
    std::string chan1;
    std::string chan2;
    std::string scale;  // "linear" or "log"
    std::string type;   // "res", "gamma", "auto" or "user"
};

// One track's horizontal axis.
struct TrackScale {
    double axis_min = 0.0;
    double axis_max = 0.0;
    std::vector<double> decade_ticks;  // 1, 10, 100, ... below axis_max
    std::string unit;                  // unit of the track's chan1: the axis label
};

// Reads the LAS file, works out both tracks and draws them (see figure.h). Throws on failure.
void plot_log(const std::string& filename, const std::string& out_file, double user_depth_min,
              double user_depth_max, const std::vector<std::string>& plot_curves,
              const std::string& tracks, const std::vector<TrackSpec>& track_list);

// A number as the range lines write it: shortest round-trip digits, ".0" on whole values,
// an exponent ("1e+16", "1e-05") from 1e16 up and below 1e-4.
std::string format_range_number(double value);

// Powers of ten from 1 upward that are smaller than axis_max.
std::vector<double> decade_ticks(double axis_max);
