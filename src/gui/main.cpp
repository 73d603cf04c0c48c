// The program's entry: load config.txt, then run the settings window until it is closed.
#include <QApplication>
#include <QIcon>
#include <exception>
#include <iostream>
#include <string>

#include "main_window.h"

int main(int argc, char** argv) {
    try {
        if (!gui::read_config()) {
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
        gui::main_window();
    } catch (const std::exception& failure) {
        std::cout << failure.what() << '\n' << std::flush;
        return 1;
    }
    return 0;
}
