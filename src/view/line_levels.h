// SPDX-License-Identifier: GPL-3.0-or-later
// A curve's line, reduced ahead of time over the whole log at two coarser resolutions, so that
// a window of many samples per pixel row is reduced from the coarsest level still much finer
// than its rows instead of from every sample: a step through a zoomed-out million-row log then
// costs what the screen shows, not what the log holds.
#pragma once

#include <span>
#include <vector>

#include "depth_window.h"
#include "reduced_line.h"

namespace view {

class LineLevels {
  public:
    LineLevels() = default;
    // `depth` and `values` must outlive this (the log's own curves).
    LineLevels(std::span<const double> depth, std::span<const double> values,
               const DepthExtent& extent);

    // The line of the window cut into `rows` rows, at most a few points per row.
    ReducedLine line(const DepthWindow& window, int rows) const;

  private:
    struct Level {
        int rows = 0;  // over the whole extent
        ReducedLine line;
        // The line's depths with its breaks (NaN) given the depth before them, so that the
        // depths can be searched; the line itself keeps the breaks.
        std::vector<double> search;
    };
    std::span<const double> depth_;
    std::span<const double> values_;
    DepthExtent extent_;
    std::vector<Level> levels_;  // coarsest last
};

}  // namespace view
