// The program's one store of settings and its file, config.txt in the working directory.
#include <filesystem>
#include <iostream>

#include "gui_state.h"
#include "main_window.h"

namespace gui {

namespace {
const std::filesystem::path config_file = "config.txt";
}

ConfigStore config;

bool read_config() {
    config = ConfigStore{};
    std::error_code error;
    // A config.txt that exists but can't be read (a folder, no permission) counts as present:
    // load() then says what is wrong with it instead of the report of a missing file.
    if (!std::filesystem::exists(config_file, error)) return false;
    try {
        config.load(config_file);
    } catch (const ConfigFileError&) {
        throw;
    } catch (const std::exception& failure) {  // the stream's own failure, e.g. a folder
        throw ConfigFileError("config.txt: cannot be read (" + std::string(failure.what()) + ")");
    }
    return true;
}

void write_config() {
    config.save(config_file);
}

void console_line(std::string_view text) {
    std::cout << text << '\n' << std::flush;
}

}  // namespace gui
