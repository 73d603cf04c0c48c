// SPDX-License-Identifier: GPL-3.0-or-later
// Warnings about what a figure of the tracks can't show, worked out from the tracks' data.
#pragma once

#include <string>
#include <vector>

namespace log_plot {

struct FigureInput;

// One text per warning, each beginning "Track N: ", track 1's first; within a track: curves of
// different units, curves without a sample in the depth window, samples cut off at an end of
// the scale (or at or below 0 on a log scale), and an automatic range that a few samples set.
// Curves are named by their legend labels. Never throws: a track whose curves or ends can't be
// drawn gets no warning here, the figure's failure names the cause.
// In the header style (input.style) the warnings are about the scales that style draws: curves
// of different units only where a preset puts them on one scale, samples beyond a scale of the
// style's own choosing drawn at its edge, and no advice on an automatic range, which that
// style already makes robust.
std::vector<std::string> figure_warnings(const FigureInput& input);

}  // namespace log_plot
