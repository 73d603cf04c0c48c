/*
 * Settles which of two styles a figure is drawn in and passes the building and the layout on to
 * that style's code. The settings come from the config store, with an override held for the whole
 * process taking precedence. take_figure_settings copies the style into the figure's input, and
 * both build_figure and lay_out_figure branch on it there, so it has to be set before the first
 * and left unchanged until the second.
 */
#include "figure_style.h"

#include <qcustomplot.h>

#include <iostream>

#include "config_store.h"
#include "failure.h"
#include "figure_input.h"
#include "header_figure.h"
#include "log_figure.h"
#include "shared_rules.h"
#include "styled_figure.h"

namespace {

std::optional<FigureStyle> style_override;

}  // namespace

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

void set_figure_style_override(std::optional<FigureStyle> style) {
    style_override = style;
}

FigureSettings read_figure_settings() {
    return figure_settings_of(engine_config());
}

FigureSettings figure_settings_of(const ConfigStore& config) {
    FigureSettings settings;
    const bool section = config.has_section("FIGURE");
    // With an override the configured style isn't even read, so an unknown name there can't fail
    // the plot.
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
    // Read whatever the style, so a header style that comes from the override still finds its tops
    // file.
    if (section && config.has_key("FIGURE", "tops")) {
        const std::string tops = config.get("FIGURE", "tops");
        if (!tops.empty()) settings.tops = path_text(config.get("INPUT", "directory"), tops);
    }
    return settings;
}

void take_figure_settings(FigureInput& input, const FigureSettings& settings,
                          const std::string& log_file) {
    input.style = settings.style;
    // The classic style stops here: no tops are read and no warnings arise.
    if (settings.style != FigureStyle::header) return;
    input.log_file = log_file;
    std::vector<std::string> warnings;
    if (input.log != nullptr) input.tops = tops_of_log(*input.log, log_file, warnings);
    if (!settings.tops.empty()) {
        std::vector<FormationTop> listed = read_tops_file(settings.tops, warnings);
        // Appended, so the log's own tops stay ahead of the file's; a top named in both appears
        // twice.
        input.tops.insert(input.tops.end(), listed.begin(), listed.end());
    }
    if (warnings.empty()) return;
    // Flushed first so that lines already printed come out ahead of the warnings where both
    // streams share a terminal.
    std::cout.flush();
    for (const std::string& w : warnings) std::cerr << "warning: " << w << '\n';
}

std::unique_ptr<QCustomPlot> build_figure(const FigureInput& input, const std::string& logo_path) {
    if (input.style == FigureStyle::header) return build_header_figure(input, logo_path);
    return build_log_figure(input, logo_path);
}

void lay_out_figure(QCustomPlot& figure, const FigureInput& input) {
    if (input.style == FigureStyle::header) {
        lay_out_header_figure(figure);
    } else {
        lay_out_log_figure(figure);
    }
}
