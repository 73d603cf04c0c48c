// SPDX-License-Identifier: GPL-3.0-or-later
// varendo-view: a well log's figure, live: scrolled and zoomed through depth, with every
// curve's value at the cursor.
#include <signal.h>

#include <QApplication>
#include <QIcon>
#include <string>
#include <string_view>

#include "program_options.h"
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
    const program_options::Program program{"varendo-view", kUsage, VARENDO_PRODUCT_TITLE};
    const int first = program_options::read_options(argc, argv, "hV", long_options, program,
                                                    [](int, const char*) {});
    if (argc - first > 1) program_options::usage_error(program, "one file at most");
    const std::string file = first < argc ? argv[first] : std::string();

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
