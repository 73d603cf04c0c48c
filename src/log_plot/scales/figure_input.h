// SPDX-License-Identifier: GPL-3.0-or-later
// What the figure is drawn from: the reduced log, both tracks, the depth window, the output base
// and the header style's own inputs. Every part of the figure reads it; it includes nothing of
// the figure.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "figure_style.h"
#include "formation_tops.h"
#include "product_title.h"
#include "track_spec.h"

namespace las {
class LasLog;
}

namespace log_plot {

struct FigureInput {
    const las::LasLog* log = nullptr;  // reduced to the depth curves and the requested curves
    std::string depth_unit;            // "Depth " and the depth curve's unit
    std::array<TrackScale, 2> scales;
    std::array<TrackSpec, 2> tracks;
    // The legend labels of each track's chan1 and chan2: the channels as the settings write
    // them, which a letter-case match may spell otherwise than `tracks`. Empty: as in `tracks`.
    std::array<std::array<std::string, 2>, 2> labels;
    double user_depth_min = 0.0;        // top of the depth axis
    double user_depth_max = 0.0;        // bottom of the depth axis
    std::string out_file;               // output base: folder and base name
    std::string title = product_title;  // the classic figure's title, the header style's footer

    // The header style's own inputs; the classic figure uses none of them.
    FigureStyle style = FigureStyle::classic;
    std::string log_file;            // the LAS file read, named in the well block
    std::vector<FormationTop> tops;  // in any order, also outside the depth window
    bool fills = true;               // the crossover and washout fills
};

}  // namespace log_plot
