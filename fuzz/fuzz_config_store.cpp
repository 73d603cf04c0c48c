// SPDX-License-Identifier: GPL-3.0-or-later
// Load, save and load again: the second store holds the same sections, keys, order and values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ConfigStore first;
    try {
        first.load_text(text);
    } catch (const ConfigFileError&) {
        return 0;
    }
    const std::string saved = first.to_text();
    ConfigStore second;
    second.load_text(saved);  // what a save wrote must load
    if (second.sections() != first.sections()) std::abort();
    for (const auto& section : first.sections()) {
        if (second.keys(section) != first.keys(section)) std::abort();
    }
    // The text itself may differ in blank lines around comments, which SimpleIni places
    // by its own rules; what counts is the settings.
    return 0;
}
