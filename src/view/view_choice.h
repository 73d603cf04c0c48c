// SPDX-License-Identifier: GPL-3.0-or-later
// What the viewer shows: each track's curves, scale and range type, the depth window, the
// figure's style and tops file. Chosen by the curve families at first, or taken from the
// folder's config.txt, and saved back into it by the Plot press's own rule.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "figure_style.h"

namespace config {
class ConfigStore;
}
namespace las {
class LasLog;
}

namespace view {

struct TrackChoice {
    std::string chan1;  // mnemonics as the log spells them; chan2 may equal chan1 (one curve)
    std::string chan2;
    std::string scale = "linear";  // "linear" or "log"
    std::string type = "auto";     // "res", "gamma", "auto" or "user"
    std::string usermin = "0";
    std::string usermax = "1";
};

struct ViewChoice {
    std::array<TrackChoice, 2> tracks;
    std::optional<double> depth_min;  // nothing: the whole log
    std::optional<double> depth_max;
    log_plot::FigureStyle style = log_plot::FigureStyle::header;
    std::string tops_file;
};

// The curves of the header style's families: gamma ray and caliper in track 1 (linear, gamma
// range), resistivities in track 2 (log, res range); a track without its family takes the
// first curves after the depth index that no other track draws.
ViewChoice default_choice(const las::LasLog& log);

// `base` with what `config` says: each track whose channels the log has (letter case aside),
// the depth window, the figure's style and tops file. What it lacks or can't use stays.
ViewChoice choice_from_config(const config::ConfigStore& config, const las::LasLog& log,
                              ViewChoice base);

// The mnemonic of `log` that `name` stands for: equal, else equal in upper case. Empty if none.
std::string log_mnemonic(const las::LasLog& log, const std::string& name);

// Writes the choice into `config` by the Plot press's save rule (press::save_form), for the log
// at `log_path` as seen from the working directory: the input file named relative to
// input_files/ when it lies there, else by its absolute path. Sections that `config` lacks are
// added first. Throws ConfigFileError for a text that can't be saved.
void save_choice(config::ConfigStore& config, const ViewChoice& choice, const las::LasLog& log,
                 const std::string& log_path, double depth_min, double depth_max);

}  // namespace view
