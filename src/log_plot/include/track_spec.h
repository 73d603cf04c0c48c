// SPDX-License-Identifier: GPL-3.0-or-later
// A track as the settings ask for it and the horizontal axis worked out for it: what the first
// phase of a plot hands to the figure, track by track.
#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace log_plot {

// The four settings of one track.
struct TrackSpec {
    std::string chan1;
    std::string chan2;
    std::string scale;  // "linear" or "log"
    std::string type;   // "res", "gamma", "auto" or "user"
};

// A setting read with all the others, before the log, whose absence (or other failure to read
// it) counts only where a plot uses it: get() then throws what the lookup threw.
class LateSetting {
  public:
    LateSetting() = default;
    explicit LateSetting(std::string value) : value_(std::move(value)) {}
    explicit LateSetting(std::exception_ptr failure) : failure_(std::move(failure)) {}

    const std::string& get() const {
        if (failure_) std::rethrow_exception(failure_);
        return value_;
    }

  private:
    std::string value_;
    std::exception_ptr failure_;
};

// The settings of a track that only some plots use: the number of its curves drawn (`plots`)
// and the range of the type "user".
struct TrackOptions {
    LateSetting plots;
    LateSetting usermin;
    LateSetting usermax;
};

// One track's horizontal axis.
struct TrackScale {
    double axis_min = 0.0;
    double axis_max = 0.0;
    std::vector<double> decade_ticks;  // 1, 10, 100, ... below axis_max
    std::string unit;                  // unit of the track's chan1: the axis label
};

}  // namespace log_plot
