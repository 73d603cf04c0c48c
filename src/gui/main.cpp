// The program's entry: load config.txt, then run the settings window until it is closed.
#include <QApplication>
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

    QApplication app(argc, argv);
    try {
        gui::main_window();
    } catch (const std::exception& failure) {
        std::cout << failure.what() << '\n' << std::flush;
        return 1;
    }
    return 0;
}
