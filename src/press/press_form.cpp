// SPDX-License-Identifier: GPL-3.0-or-later
#include "press_form.h"

#include "config_store.h"
#include "output_names.h"

namespace press {

namespace {

// Ties each form field to its config section, its key and its two case rules, and builds the list
// of saved keys from that table. pressed_texts applies the case rules, save_form writes texts
// already in their saved case to the store, and the remaining functions check scales and input
// types. The rows must stand in the order of the Field enum, because a Field value is the index
// into this table and into FormTexts alike; a row out of place would save a text under another
// field's key.
constexpr std::array<FormField, field_count> fields = {{
    {"INPUT", "type", Case::upper, Case::kept},
    {"INPUT", "file", Case::kept, Case::kept},
    {"CURVES", "index", Case::kept, Case::kept},
    {"TRACK1", "scale", Case::kept, Case::lower},
    {"TRACK1", "type", Case::lower, Case::kept},
    {"TRACK1", "chan1", Case::upper, Case::upper},
    {"TRACK1", "chan2", Case::upper, Case::upper},
    {"TRACK1", "usermin", Case::kept, Case::kept},
    {"TRACK1", "usermax", Case::kept, Case::kept},
    {"TRACK2", "scale", Case::kept, Case::lower},
    {"TRACK2", "type", Case::lower, Case::kept},
    {"TRACK2", "chan1", Case::upper, Case::upper},
    {"TRACK2", "chan2", Case::upper, Case::upper},
    {"TRACK2", "usermin", Case::kept, Case::kept},
    {"TRACK2", "usermax", Case::kept, Case::kept},
    {"DEPTHS", "min", Case::kept, Case::kept},
    {"DEPTHS", "max", Case::kept, Case::kept},
}};

constexpr SavedKey of_field(Field field) {
    return {fields[field].section, fields[field].key, field, nullptr};
}
// field_count is no field's index, so save_form reads it as the mark of a fixed text. The text
// must not be null, since a std::string is made from it.
constexpr SavedKey fixed(const char* section, const char* key, const char* text) {
    return {section, key, field_count, text};
}
constexpr SavedKey curve(std::size_t n) {
    return {"CURVES", curve_keys[n], curve_channels[n], nullptr};
}

// A track's block: plots, then its six fields in form order.
constexpr SavedKey track_key(std::size_t track, std::size_t at) {
    // This relies on the six fields of a track being consecutive in Field. Track 1 (the second)
    // with at 3 gives track2_scale + 2, which is track2_chan1; at 7 on the first track would
    // already be track2_scale.
    const Field first = track == 0 ? track1_scale : track2_scale;
    if (at == 0) return fixed(track_sections[track], "plots", "2");
    return of_field(static_cast<Field>(first + at - 1));
}

}  // namespace

const std::array<FormField, field_count> form_fields = fields;

// Each channel field is saved twice, under its track and under CURVES: the text of track2_chan1
// goes to TRACK2 chan1 and to CURVES c3.
const std::array<SavedKey, 26> saved_keys = {{
    of_field(input_type),
    fixed("INPUT", "directory", input_folder),
    of_field(input_file),
    fixed("OUTPUT", "directory", output_folder),
    of_field(index_chan),
    fixed("TRACKS", "number", "2"),
    track_key(0, 0),
    track_key(0, 1),
    track_key(0, 2),
    track_key(0, 3),
    track_key(0, 4),
    track_key(0, 5),
    track_key(0, 6),
    track_key(1, 0),
    track_key(1, 1),
    track_key(1, 2),
    track_key(1, 3),
    track_key(1, 4),
    track_key(1, 5),
    track_key(1, 6),
    of_field(depths_min),
    of_field(depths_max),
    curve(0),
    curve(1),
    curve(2),
    curve(3),
}};

void save_form(config::ConfigStore& config, const FormTexts& saved) {
    for (const SavedKey& k : saved_keys) {
        // The mark is tested first because the texts have no element at field_count.
        config.set(k.section, k.key,
                   k.field == field_count ? std::string(k.fixed) : saved[k.field]);
    }
}

FormTexts pressed_texts(FormTexts stored,
                        const std::function<std::string(const std::string&, Case)>& change) {
    for (std::size_t i = 0; i < field_count; ++i) {
        const FormField& f = fields[i];
        // The saved case works on the result of the shown one. A track scale "LOG" is shown as it
        // is and then saved as "log"; a track type is lowered here and keeps that form in the
        // save.
        if (f.shown != Case::kept) stored[i] = change(stored[i], f.shown);
        // A text already in the case it is saved in stays as it is.
        if (f.saved != Case::kept && f.saved != f.shown) stored[i] = change(stored[i], f.saved);
    }
    return stored;
}

std::vector<std::string> scale_refusals(const config::ConfigStore& config) {
    std::vector<std::string> refusals;
    for (std::size_t t = 0; t < track_sections.size(); ++t) {
        // Track 1's row supplies the key for both tracks, which holds as long as both rows name it
        // "scale". The comparison is exact, so "Log" or an empty text is refused.
        const std::string scale = config.get(track_sections[t], fields[track1_scale].key);
        if (scale != "log" && scale != "linear") {
            refusals.push_back("Incorrect Track " + std::to_string(t + 1) + " Scale: " + scale);
        }
    }
    return refusals;
}

// Case-sensitive: "las" passes only once it has been raised to upper case, as the type field's
// shown case does.
bool plotted_type(std::string_view type) {
    return type == "LAS" || type == "CSV";
}

std::string type_refusal(const std::string& type) {
    return "\t" + type + " : file type not implemented!";
}

}  // namespace press
