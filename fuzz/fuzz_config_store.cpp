// SPDX-License-Identifier: GPL-3.0-or-later
// Load, save and load again: the second store holds the same sections, keys, order and values;
// a store saved unchanged writes its text again; changes made reach the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    config::ConfigStore first;
    try {
        first.load_text(text);
    } catch (const config::ConfigFileError&) {
        return 0;
    }
    const std::string saved = first.to_text();
    config::ConfigStore second;
    second.load_text(saved);  // what a save wrote must load
    if (second.sections() != first.sections()) std::abort();
    for (const auto& section : first.sections()) {
        if (second.keys(section) != first.keys(section)) std::abort();
    }
    // A store saved unchanged writes what it loaded again.
    if (second.to_text() != saved) std::abort();
    // A changed value, a new key and a new section reach the file and nothing else changes.
    for (const auto& section : first.sections()) {
        const auto keys = first.keys(section);
        if (!keys.empty()) first.set(section, keys.front().first, "changed value");
        first.set(section, "added_key_of_the_fuzzer", "added");
    }
    first.load_text("[ADDED_SECTION_OF_THE_FUZZER]\n");
    first.set("ADDED_SECTION_OF_THE_FUZZER", "k", "v");
    config::ConfigStore third;
    third.load_text(first.to_text());
    if (third.sections() != first.sections()) std::abort();
    for (const auto& section : first.sections()) {
        if (third.keys(section) != first.keys(section)) std::abort();
    }
    return 0;
}
