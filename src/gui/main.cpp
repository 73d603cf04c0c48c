// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: load config.txt, then run the settings window until it is closed.
#include <signal.h>

#include <QApplication>
#include <QIcon>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "log_plot.h"
#include "main_window.h"

namespace {

const char* const help_text =
    "Usage: varendo\n"
    "Opens the settings window in the working directory, which holds config.txt, ornel.png,\n"
    "input_files/ and output_files/. The window edits config.txt; Plot saves it and writes\n"
    "the plot into output_files/. The program takes no other options.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write fails with "File too large", which the plot
    // reports naming the file, where the signal would end the window and its edits.
    signal(SIGXFSZ, SIG_IGN);
    // The two questions any program answers, before anything is looked for; every other
    // argument is ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            std::cout << help_text << std::flush;
            return 0;
        }
        if (arg == "--version" || arg == "-V") {
            std::cout << log_plot::log_plot_get_version() << '\n' << std::flush;
            return 0;
        }
    }
    config::ConfigStore settings;
    try {
        if (!gui::read_config(settings)) {
            std::cout << "\n\tThe config.txt file does not exist!\n\nPress Enter..." << std::flush;
            std::string line;
            std::getline(std::cin, line);  // an ended or closed input counts as Enter
            return 1;
        }
    } catch (const std::exception& failure) {
        std::cout << failure.what() << '\n' << std::flush;
        return 1;
    }

    // The program takes no options: Qt is handed the program's name alone, so that none of its
    // own (-reverse, -style, -platform, ...) acts, and any argument is ignored.
    static char program_name[] = "varendo";
    int qt_argc = 1;
    char* qt_argv[] = {argc > 0 ? argv[0] : program_name, nullptr};
    QApplication app(qt_argc, qt_argv);
    app.setWindowIcon(QIcon(":/icons/varendo.png"));
    try {
        gui::main_window(std::move(settings));
    } catch (const std::exception& failure) {
        std::cout << failure.what() << '\n' << std::flush;
        return 1;
    }
    return 0;
}
