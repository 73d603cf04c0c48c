// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_choice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "config_store.h"
#include "curve_scale.h"
#include "las.h"
#include "output_names.h"
#include "press_form.h"

namespace view {

namespace {

// Makes the viewer's choice of curves, scales and depths from a log, lays a config's entries over
// it, and writes a choice back as the texts of the press form. default_choice sorts the curves
// into families by mnemonic and unit and fills both tracks. Its result can serve as the base that
// choice_from_config changes where the config has usable entries. save_choice stores the channels
// in upper case, and log_mnemonic leads such a name back to the log's own spelling.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

bool starts_with_any(const std::string& name, std::initializer_list<const char*> prefixes) {
    // rfind from position 0 can match at the start alone, so this is a prefix test. Longer names
    // pass too: "GR" also takes GR_1.
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* p) { return name.rfind(p, 0) == 0; });
}

bool is_gamma(const las::Curve& curve) {
    const std::string name = upper(curve.mnemonic);
    const std::string unit = upper(curve.unit);
    // Either sign is enough: a gamma curve with an unlisted name is found by its unit, and one
    // with a blank unit by its prefix.
    return unit == "GAPI" || unit == "API" ||
           starts_with_any(name, {"GR", "SGR", "CGR", "HSGR", "HCGR", "ECGR", "GAM"});
}

bool is_caliper(const las::Curve& curve) {
    return starts_with_any(upper(curve.mnemonic), {"CAL", "HCAL", "DCAL", "CALI"});
}

bool is_resistivity(const las::Curve& curve) {
    const std::string name = upper(curve.mnemonic);
    const std::string unit = upper(curve.unit);
    // Looked for inside the unit, so OHMM and OHM.M both count.
    if (unit.find("OHM") != std::string::npos) return true;
    return starts_with_any(
        name, {"ILD", "ILM",  "LLD",  "LLS",  "SFL",  "MSFL", "RT",  "RXO",  "RD",   "RS",
               "RES", "AT90", "AT60", "AT30", "AT10", "AHT",  "LL8", "HDRS", "HMRS", "RLA"});
}

// Positions of the curves after the index that `family` takes, in log order.
template <typename Family>
std::vector<std::size_t> members(const las::LasLog& log, Family family) {
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < log.curves().size(); ++i) {
        if (family(log.curves()[i])) out.push_back(i);
    }
    return out;
}

void set_channels(TrackChoice& track, const las::LasLog& log, std::size_t a, std::size_t b) {
    track.chan1 = log.curves()[a].mnemonic;
    track.chan2 = log.curves()[b].mnemonic;
}

std::optional<double> number_of(const config::ConfigStore& config, const char* section,
                                const char* key) {
    // A missing key and a text that read_number refuses give the same empty result, so the caller
    // can keep its own value in both cases.
    if (!config.has_key(section, key)) return std::nullopt;
    double value = 0.0;
    if (!read_number(config.get(section, key), value)) return std::nullopt;
    return value;
}

std::string depth_text(double value) {
    // Rounds to hundredths before formatting: 1234.5678 becomes 123457 and then 1234.57.
    return las::format_number(std::round(value * 100.0) / 100.0);
}

}  // namespace

std::string log_mnemonic(const las::LasLog& log, const std::string& name) {
    if (name.empty()) return {};
    if (log.has_curve(name)) return name;
    for (const las::Curve& curve : log.curves()) {
        // Among curves that differ in letter case alone, the first in log order is taken.
        if (upper(curve.mnemonic) == upper(name)) return curve.mnemonic;
    }
    return {};
}

ViewChoice default_choice(const las::LasLog& log) {
    ViewChoice choice;
    std::vector<bool> used(log.curves().size(), false);
    const auto gamma = members(log, is_gamma);
    const auto caliper = members(log, is_caliper);
    const auto resistivity = members(log, is_resistivity);

    TrackChoice& t1 = choice.tracks[0];
    TrackChoice& t2 = choice.tracks[1];
    bool t1_set = false, t2_set = false;
    if (!gamma.empty() || !caliper.empty()) {
        const std::size_t a = !gamma.empty() ? gamma[0] : caliper[0];
        // The second channel is the caliper when both families are present, else the second member
        // of the one family, else the first curve again, which means a single curve. GR and CAL
        // give that pair; GR and SGR without a caliper give those two.
        const std::size_t b = !gamma.empty() && !caliper.empty() ? caliper[0]
                              : gamma.size() > 1                 ? gamma[1]
                              : caliper.size() > 1               ? caliper[1]
                                                                 : a;
        set_channels(t1, log, a, b);
        t1.type = caliper.empty() ? "gamma" : "auto";
        used[a] = used[b] = true;
        t1_set = true;
    }
    if (!resistivity.empty()) {
        const std::size_t a = resistivity[0];
        const std::size_t b = resistivity.size() > 1 ? resistivity[1] : a;
        set_channels(t2, log, a, b);
        t2.scale = "log";
        t2.type = "res";
        used[a] = used[b] = true;
        t2_set = true;
    }
    // The tracks without a family take the first curves left, one or two each.
    std::vector<std::size_t> rest;
    for (std::size_t i = 1; i < log.curves().size(); ++i) {
        // A family member that no track took, such as a third resistivity, is still unused and
        // goes into this pool.
        if (!used[i]) rest.push_back(i);
    }
    std::size_t next = 0;
    // One counter runs through both tracks, so the second goes on where the first stopped. With
    // neither family and three curves left, track 1 gets the first two and track 2 gets the third
    // twice.
    for (auto [track, set] : {std::pair{&t1, t1_set}, std::pair{&t2, t2_set}}) {
        if (set) continue;
        if (next < rest.size()) {
            const std::size_t a = rest[next++];
            const std::size_t b = next < rest.size() ? rest[next++] : a;
            set_channels(*track, log, a, b);
        } else {
            set_channels(*track, log, 1, 1);  // fewer curves than tracks: draw the first again
        }
    }
    return choice;
}

ViewChoice choice_from_config(const config::ConfigStore& config, const las::LasLog& log,
                              ViewChoice base) {
    for (std::size_t t = 0; t < 2; ++t) {
        const char* section = press::track_sections[t];
        // Both keys must be present, though one may name a curve the log lacks: the other then
        // fills both channels. If neither is known, the track keeps its base, scale and range
        // included.
        if (!config.has_key(section, "chan1") || !config.has_key(section, "chan2")) continue;
        const std::string a = log_mnemonic(log, config.get(section, "chan1"));
        const std::string b = log_mnemonic(log, config.get(section, "chan2"));
        if (a.empty() && b.empty()) continue;
        TrackChoice& track = base.tracks[t];
        track.chan1 = a.empty() ? b : a;
        track.chan2 = b.empty() ? a : b;
        for (auto [key, field] :
             {std::pair{"scale", &track.scale}, std::pair{"type", &track.type},
              std::pair{"usermin", &track.usermin}, std::pair{"usermax", &track.usermax}}) {
            if (config.has_key(section, key)) *field = config.get(section, key);
        }
        // An unknown word becomes linear, even where the base had log.
        if (track.scale != "linear" && track.scale != "log") track.scale = "linear";
    }
    const auto min = number_of(config, "DEPTHS", "min");
    const auto max = number_of(config, "DEPTHS", "max");
    // The window is taken with both ends or not at all, and equal ends, which leave it no height,
    // are passed over. Reversed ends are put in order: 2000 and 1500 become 1500 to 2000.
    if (min && max && *min != *max) {
        base.depth_min = std::min(*min, *max);
        base.depth_max = std::max(*min, *max);
    }
    try {
        // Runs before either assignment, so if it throws, both the style and the tops file stay as
        // in the base.
        const log_plot::FigureSettings figure = log_plot::figure_settings_of(config);
        base.style = config.has_key("FIGURE", "style") ? figure.style : base.style;
        base.tops_file = figure.tops;
    } catch (const std::exception&) {
        // A style the engine doesn't know: the viewer keeps its own.
    }
    return base;
}

void save_choice(config::ConfigStore& config, const ViewChoice& choice, const las::LasLog& log,
                 const std::string& log_path, double depth_min, double depth_max) {
    for (const char* section :
         {"INPUT", "OUTPUT", "CURVES", "TRACKS", "TRACK1", "TRACK2", "DEPTHS"}) {
        if (!config.has_section(section)) config.load_text(std::string("[") + section + "]\n");
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // Both paths are made absolute and canonical first, because lexically_relative compares names
    // alone and doesn't follow links.
    const fs::path absolute = fs::weakly_canonical(fs::absolute(log_path, error), error);
    const fs::path inputs = fs::weakly_canonical(fs::absolute(press::input_folder, error), error);
    const fs::path relative = absolute.lexically_relative(inputs);
    // A path outside the folder starts with "..", and an empty one means that no relative path
    // exists, as between two drives on Windows. A log at a/b.las below the input folder keeps the
    // name a/b.las.
    const bool inside = !relative.empty() && *relative.begin() != "..";
    const std::string file = inside ? relative.generic_string() : absolute.string();

    press::FormTexts texts;
    const std::string extension = upper(fs::path(log_path).extension().string());
    texts[press::input_type] = extension == ".CSV" ? "CSV" : "LAS";
    texts[press::input_file] = file;
    texts[press::index_chan] = log.index().mnemonic;
    for (std::size_t t = 0; t < 2; ++t) {
        const TrackChoice& track = choice.tracks[t];
        // A track's six texts lie side by side from its scale on, in the order written below. The
        // positions in press must keep that order, or values land in the wrong fields.
        const std::size_t first = t == 0 ? press::track1_scale : press::track2_scale;
        texts[first + 0] = track.scale;
        texts[first + 1] = track.type;
        texts[first + 2] = upper(track.chan1);
        texts[first + 3] = upper(track.chan2);
        texts[first + 4] = track.usermin;
        texts[first + 5] = track.usermax;
    }
    // The depths come from the arguments and not from the choice's own window, so the caller
    // decides which depths are stored.
    texts[press::depths_min] = depth_text(depth_min);
    texts[press::depths_max] = depth_text(depth_max);
    press::save_form(config, texts);
}

}  // namespace view
