// SPDX-License-Identifier: GPL-3.0-or-later
// The settings' file, config.txt in the working directory, and the window's reads and saves of it.
#include <filesystem>
#include <iostream>

#include "gui_parts.h"
#include "main_window.h"
#include "window.h"

namespace gui {

namespace {
const std::filesystem::path config_file = "config.txt";
}

namespace {

void load_config_file(config::ConfigStore& store) {
    try {
        store.load(config_file);
    } catch (const config::ConfigFileError&) {
        throw;
    } catch (const std::exception& failure) {  // the stream's own failure, e.g. a folder
        throw config::ConfigFileError("config.txt: cannot be read (" + std::string(failure.what()) +
                                      ")");
    }
}

}  // namespace

FormSettings form_settings(const config::ConfigStore& store) {
    FormSettings settings;
    for (std::size_t i = 0; i < press::field_count; ++i) {
        const press::FormField& f = press::form_fields[i];
        if (store.has_key(f.section, f.key)) settings[i] = store.get(f.section, f.key);
    }
    return settings;
}

bool read_config(config::ConfigStore& store) {
    store = config::ConfigStore{};
    std::error_code error;
    // A config.txt that exists but can't be read (a folder, no permission) counts as present:
    // load() then says what is wrong with it instead of the report of a missing file.
    if (!std::filesystem::exists(config_file, error)) return false;
    load_config_file(store);
    return true;
}

bool MainWindow::read_settings() {
    const bool found = read_config(config_);
    settings_on_file_ = form_settings(config_);
    return found;
}

config::ConfigStore config_on_disk() {
    std::error_code error;
    if (!std::filesystem::exists(config_file, error)) {
        throw config::ConfigFileError("config.txt: no longer exists");
    }
    config::ConfigStore store;
    load_config_file(store);
    return store;
}

void MainWindow::write_config() {
    config_.save(config_file);
    // The settings as the next read of the file gives them: the file drops the blanks at the
    // ends of a value, which the store keeps as typed.
    try {
        config::ConfigStore saved;
        saved.load_text(config_.to_text());
        settings_on_file_ = form_settings(saved);
    } catch (const std::exception&) {
        settings_on_file_ = form_settings(config_);
    }
}

void console_line(std::string_view text) {
    std::cout << text << '\n' << std::flush;
}

}  // namespace gui
