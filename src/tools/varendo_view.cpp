// SPDX-License-Identifier: GPL-3.0-or-later
// varendo-view: a well log's figure, live: scrolled and zoomed through depth, with every
// curve's value at the cursor.
#include <getopt.h>
#include <signal.h>

#include <QApplication>
#include <QIcon>
#include <iostream>
#include <string>
#include <string_view>

#include "viewer_window.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: varendo-view [FILE]\n"
    "\n"
    "Shows a well log (LAS, or CSV converted in memory) as the plot's two-track figure, live:\n"
    "the wheel scrolls, Ctrl+wheel zooms, the mouse drags, Page Up/Down, Home and End move\n"
    "through depth; the panel beside the tracks lists every curve's value at the cursor.\n"
    "A config.txt in the working directory gives the starting tracks and depth window;\n"
    "File > Save as Settings writes the view into it.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "Exit status: 0 when the window was closed, 2 for a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) an export fails with "File too large", which the
    // window reports, where the signal would end the program.
    signal(SIGXFSZ, SIG_IGN);
    static const option long_options[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // the messages are ours
    for (int c; (c = getopt_long(argc, argv, "hV", long_options, nullptr)) != -1;) {
        switch (c) {
            case 'h':
                std::cout << kUsage;
                return 0;
            case 'V':
                std::cout << VARENDO_PRODUCT_TITLE << "\n";
                return 0;
            default: {
                const std::string refused =
                    optopt != 0 ? std::string("-") + char(optopt) : std::string(argv[optind - 1]);
                std::cerr << "varendo-view: unknown option " << refused << "\n" << kUsage;
                return 2;
            }
        }
    }
    if (argc - optind > 1) {
        std::cerr << "varendo-view: one file at most\n" << kUsage;
        return 2;
    }
    const std::string file = optind < argc ? argv[optind] : std::string();

    // Qt is handed the program's name alone, so that none of its own options acts on a file
    // named like one.
    static char program_name[] = "varendo-view";
    int qt_argc = 1;
    char* qt_argv[] = {argc > 0 ? argv[0] : program_name, nullptr};
    QApplication app(qt_argc, qt_argv);
    QApplication::setOrganizationName(QStringLiteral("Varendo"));
    QApplication::setApplicationName(QStringLiteral("varendo-view"));
    QApplication::setDesktopFileName(QStringLiteral("varendo-view"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("varendo")));
    view::ViewerWindow window;
    window.show();
    if (!file.empty()) window.open_file(QString::fromLocal8Bit(file.c_str()));
    return app.exec();
}
