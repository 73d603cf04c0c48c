// SPDX-License-Identifier: GPL-3.0-or-later
// A curve's line, reduced ahead of time over the whole log at two coarser resolutions, so that
// a window of many samples per pixel row is reduced from the coarsest level still much finer
// than its rows instead of from every sample: a step through a zoomed-out million-row log then
// costs what the screen shows, not what the log holds.
//
// A level keeps, for each of its rows (equal steps of depth from the top of the log), only the
// smallest and largest value of the samples in it, as floats rounded outward: some 8 bytes a
// row, a sixteenth of a byte a sample for the finest level. The curve's samples themselves stay
// the log's own.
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
    log_plot::ReducedLine line(const DepthWindow& window, int rows) const;

  private:
    struct Level {
        double step = 0.0;  // the depth of a row; row r starts at the extent's top + r * step
        // Each row's extremes; NaN in both for a row without a sample.
        std::vector<float> low, high;
    };
    log_plot::ReducedLine level_line(const Level& level, const DepthWindow& window, int rows) const;

    std::span<const double> depth_;
    std::span<const double> values_;
    DepthExtent extent_;
    std::vector<Level> levels_;  // coarsest last
};

}  // namespace view
