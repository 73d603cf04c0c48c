// SPDX-License-Identifier: GPL-3.0-or-later
// The Plot press without its widgets: the form's 17 fields as a table, the 26 keys that a press
// saves in their fixed order, the case each text takes on its way, and the checks that stop a
// press before anything is plotted. The window, varendo-plot and its batches follow this one rule.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace config {
class ConfigStore;
}

namespace press {

// The console line that ends the report of a press whose job failed, in the window, varendo-plot
// and a batch worker alike.
inline constexpr std::string_view failed_press_line = "Error!";

// How a text changes case between config.txt and the form.
enum class Case { kept, upper, lower };

struct FormField {
    const char* section;
    const char* key;
    Case shown;  // the stored text as the form fill shows it
    Case saved;  // the form's text as the press saves it
};

// The fields in the form's order; a field's index is its place in `form_fields`.
enum Field : std::size_t {
    input_type,
    input_file,
    index_chan,
    track1_scale,
    track1_type,
    track1_chan1,
    track1_chan2,
    track1_usermin,
    track1_usermax,
    track2_scale,
    track2_type,
    track2_chan1,
    track2_chan2,
    track2_usermin,
    track2_usermax,
    depths_min,
    depths_max,
    field_count
};
extern const std::array<FormField, field_count> form_fields;

// The sections of the two tracks, track 1's first.
inline constexpr std::array<const char*, 2> track_sections = {"TRACK1", "TRACK2"};
// The channels that CURVES c1 to c4 repeat, in that order.
inline constexpr std::array<Field, 4> curve_channels = {track1_chan1, track1_chan2, track2_chan1,
                                                        track2_chan2};
inline constexpr std::array<const char*, 4> curve_keys = {"c1", "c2", "c3", "c4"};

// One key of a save: its text is a field's, or fixed.
struct SavedKey {
    const char* section;
    const char* key;
    std::size_t field;  // field_count for a fixed text
    const char* fixed;
};
// The 26 keys in their fixed order. A key that its section lacks is added at the section's end,
// so this order decides where the first save puts the added keys.
extern const std::array<SavedKey, 26> saved_keys;

using FormTexts = std::array<std::string, field_count>;

// Sets the 26 keys from the fields' texts as saved (each already in its `saved` case). Throws
// ConfigMissing for a section the settings lack and ConfigFileError for a text holding a line
// break or a NUL; the keys before it are set then, the rest not.
void save_form(config::ConfigStore& config, const FormTexts& saved);

// What a press right after the form fill saves of the stored texts: each text shown, then saved,
// in its field's cases. `change` does one case change (Case::kept is never asked for).
FormTexts pressed_texts(FormTexts stored,
                        const std::function<std::string(const std::string&, Case)>& change);

// "Incorrect Track N Scale: TEXT" for each track whose scale is neither "linear" nor "log", track
// 1's first.
std::vector<std::string> scale_refusals(const config::ConfigStore& config);

// The input types that a press plots: "LAS" and "CSV".
bool plotted_type(std::string_view type);
// The console line, between empty ones, of a type that isn't plotted.
std::string type_refusal(const std::string& type);

}  // namespace press
