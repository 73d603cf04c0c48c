// SPDX-License-Identifier: GPL-3.0-or-later
// The Plot press's table against the order in which a press saves the settings.
#include <gtest/gtest.h>

#include <string>

#include "config_store.h"
#include "press_form.h"

namespace {

// Every field's text names its field; the seven sections start empty, so the save adds each key
// at its section's end and the file shows the order of the save (the sections' lines as they
// were, with no empty lines between them).
TEST(PressForm, SavesTheFormInTheFixedKeyOrder) {
    config::ConfigStore config;
    config.load_text("[INPUT]\n[OUTPUT]\n[CURVES]\n[TRACKS]\n[TRACK1]\n[TRACK2]\n[DEPTHS]\n");
    press::FormTexts texts;
    for (std::size_t i = 0; i < press::field_count; ++i) {
        texts[i] = std::string(press::form_fields[i].section) + "." + press::form_fields[i].key;
    }
    press::save_form(config, texts);
    EXPECT_EQ(config.to_text(),
              "[INPUT]\n"
              "type = INPUT.type\n"
              "directory = input_files\n"
              "file = INPUT.file\n"
              "[OUTPUT]\n"
              "directory = output_files\n"
              "[CURVES]\n"
              "index = CURVES.index\n"
              "c1 = TRACK1.chan1\n"
              "c2 = TRACK1.chan2\n"
              "c3 = TRACK2.chan1\n"
              "c4 = TRACK2.chan2\n"
              "[TRACKS]\n"
              "number = 2\n"
              "[TRACK1]\n"
              "plots = 2\n"
              "scale = TRACK1.scale\n"
              "type = TRACK1.type\n"
              "chan1 = TRACK1.chan1\n"
              "chan2 = TRACK1.chan2\n"
              "usermin = TRACK1.usermin\n"
              "usermax = TRACK1.usermax\n"
              "[TRACK2]\n"
              "plots = 2\n"
              "scale = TRACK2.scale\n"
              "type = TRACK2.type\n"
              "chan1 = TRACK2.chan1\n"
              "chan2 = TRACK2.chan2\n"
              "usermin = TRACK2.usermin\n"
              "usermax = TRACK2.usermax\n"
              "[DEPTHS]\n"
              "min = DEPTHS.min\n"
              "max = DEPTHS.max\n");
}

}  // namespace
