// A track as the settings ask for it and the horizontal axis worked out for it: what the first
// phase of a plot hands to the figure, track by track.
#pragma once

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
