// SPDX-License-Identifier: GPL-3.0-or-later
// Which figure a plot draws: the classic two-track figure, or the header style (each curve on
// its own scale under a scale header, the well named, formation tops drawn). The choice lives
// in the optional [FIGURE] section of the settings; a run may override it (PlotContext).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace config {
class ConfigStore;
}

namespace log_plot {

enum class FigureStyle { classic, header };

// What the [FIGURE] section asks for.
struct FigureSettings {
    FigureStyle style = FigureStyle::classic;
    std::string tops;   // the tops file's path ("input_files/tops.csv"); empty for none
    bool fills = true;  // the header style's fills; "fills = off" turns them off
};

// The [FIGURE] section of `config`, its style replaced by `style_override` when there is one.
// No section, no key or an empty value: the classic style, no tops file. Throws Failure for a
// style it doesn't know (unless overridden).
FigureSettings figure_settings_of(const config::ConfigStore& config,
                                  std::optional<FigureStyle> style_override = std::nullopt);

// "classic" or "header", exactly; nothing for any other text.
std::optional<FigureStyle> parse_figure_style(std::string_view text);
// Why `text` is refused as a style, naming it and the choices.
std::string figure_style_refusal(std::string_view text);

}  // namespace log_plot
