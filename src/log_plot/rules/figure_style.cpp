// SPDX-License-Identifier: GPL-3.0-or-later
// The figure style: which one the settings ask for, or the one a run is told to draw.
#include "figure_style.h"

#include "config_store.h"
#include "failure.h"
#include "output_names.h"

namespace log_plot {

// Turns the [FIGURE] section of the settings into a FigureSettings, starting from that type's own
// defaults. A key that is absent or holds an empty text leaves its default in place, while a style
// or fills text outside the known words throws Failure naming the key. Style words are compared
// letter for letter, so "Classic" is refused, and figure_style_refusal words the message.
std::optional<FigureStyle> parse_figure_style(std::string_view text) {
    if (text == "classic") return FigureStyle::classic;
    if (text == "header") return FigureStyle::header;
    return std::nullopt;
}

std::string figure_style_refusal(std::string_view text) {
    std::string refusal = "'";
    refusal += text;
    refusal += "' is not a figure style; the styles are 'classic' and 'header'";
    return refusal;
}

FigureSettings figure_settings_of(const config::ConfigStore& config,
                                  std::optional<FigureStyle> style_override) {
    FigureSettings settings;
    const bool section = config.has_section("FIGURE");
    // An override wins outright: the style key is then not read, so a bad text there can't stop
    // the run.
    if (style_override) {
        settings.style = *style_override;
    } else if (section && config.has_key("FIGURE", "style")) {
        const std::string style = config.get("FIGURE", "style");
        if (!style.empty()) {
            const auto parsed = parse_figure_style(style);
            if (!parsed)
                throw Failure("config.txt: [FIGURE] style: " + figure_style_refusal(style));
            settings.style = *parsed;
        }
    }
    if (section && config.has_key("FIGURE", "fills")) {
        const std::string fills = config.get("FIGURE", "fills");
        // Only "off" changes anything; "on" and an empty text both keep the default.
        if (fills == "off") {
            settings.fills = false;
        } else if (!fills.empty() && fills != "on") {
            throw Failure("config.txt: [FIGURE] fills: '" + fills +
                          "' is not a setting of fills; the settings are 'on' and 'off'");
        }
    }
    if (section && config.has_key("FIGURE", "tops")) {
        const std::string tops = config.get("FIGURE", "tops");
        if (!tops.empty()) settings.tops = path_text(config.get("INPUT", "directory"), tops);
    }
    return settings;
}

}  // namespace log_plot
