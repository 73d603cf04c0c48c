// SPDX-License-Identifier: GPL-3.0-or-later
// varendo-launcher: what the desktop menu starts. It finds the user's working folder, lays it
// out from the demo the first time (varendo-plot --demo), and starts the window there. A
// failure is shown in a dialog, since nobody sees the console of a menu entry, and printed
// on the console as well. It takes no options but --help and --version.
#include <getopt.h>

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "child_process.h"
#include "working_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

// Test seam: VARENDO_LAUNCHER_END_AFTER_MS=N ends the window N ms after its start (a window
// still running then has found its settings) and closes a failure dialog after N ms, so that
// a test under the offscreen platform never waits for a user.
std::optional<std::chrono::milliseconds> end_after() {
    const char* text = std::getenv("VARENDO_LAUNCHER_END_AFTER_MS");
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return std::nullopt;
    return std::chrono::milliseconds(value);
}

// The programs are installed side by side; /proc/self/exe follows a symlink on the PATH to
// the real install, which argv[0] would not.
fs::path own_folder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::absolute(argv0, ec) : self).parent_path();
}

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// The last lines of a child's output, the ones that say why it stopped: a window that ran for
// a while before it failed has printed every plot's lines before them.
std::string last_lines(std::string text, int count = 12) {
    const auto end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    std::size_t start = text.size();
    for (int lines = 0; lines < count && start != std::string::npos && start > 0; ++lines) {
        start = text.rfind('\n', start - 1);
    }
    return start == std::string::npos || start == text.size() ? text : text.substr(start + 1);
}

// A console's prompt that a child printed before it stopped means nothing in a dialog.
std::string without_prompt(std::string details) {
    const std::string prompt = "Press Enter...";
    if (const auto at = details.rfind(prompt); at != std::string::npos) {
        details.erase(at, prompt.size());
        const auto end = details.find_last_not_of(" \t\r\n");
        details.erase(end == std::string::npos ? 0 : end + 1);
    }
    return details;
}

// Asks whether to lay out the demo files the working folder lacks; without a display there is
// nobody to ask, and the answer is no.
bool ask_to_complete(char** argv, const std::string& question) {
    if (!has_display()) return false;
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    QMessageBox box(QMessageBox::Question, "Varendo", QString::fromStdString(question),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowIcon(QIcon::fromTheme("varendo"));
    if (const auto after = end_after()) {
        QTimer::singleShot(*after, &box, [&box] { box.defaultButton()->click(); });
    }
    return box.exec() == QMessageBox::Yes;
}

const char* const help_text =
    "Usage: varendo-launcher\n"
    "Starts the Varendo window in the user's working folder, Varendo in the documents folder\n"
    "($XDG_DOCUMENTS_DIR, or as ~/.config/user-dirs.dirs names it; else the home folder).\n"
    "The first start lays the folder out from the demo; a folder that lacks some of its files\n"
    "is completed from the demo when the user agrees. A failure is shown in a dialog and on\n"
    "standard error.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n";

int report_failure(char** argv, const std::string& what, const std::string& details) {
    std::cerr << "varendo-launcher: " << what << '\n';
    if (!details.empty()) std::cerr << details << '\n';
    // Without a display Qt could only abort: the console line is all there is.
    if (!has_display()) return exit_failed;
    // Qt is handed the program's name alone, so that no argument acts as one of its options.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    QMessageBox box(QMessageBox::Critical, "Varendo", QString::fromStdString(what));
    box.setWindowIcon(QIcon::fromTheme("varendo"));
    if (const std::string shown = without_prompt(details); !shown.empty()) {
        box.setInformativeText(QString::fromStdString(shown));
    }
    if (const auto after = end_after()) QTimer::singleShot(*after, &box, &QMessageBox::accept);
    box.exec();
    return exit_failed;
}

}  // namespace

int main(int argc, char** argv) {
    static const option long_options[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // the messages are ours
    for (int c; (c = getopt_long(argc, argv, "hV", long_options, nullptr)) != -1;) {
        if (c == 'h') {
            std::cout << help_text;
            return exit_ok;
        }
        if (c == 'V') {
            std::cout << VARENDO_PRODUCT_TITLE << '\n';
            return exit_ok;
        }
        const std::string refused =
            optopt != 0 ? std::string("-") + char(optopt) : std::string(argv[optind - 1]);
        std::cerr << "varendo-launcher: unknown option '" << refused
                  << "'\nTry 'varendo-launcher --help'.\n";
        return exit_usage;
    }
    if (optind < argc) {
        std::cerr << "varendo-launcher: takes no arguments, not '" << argv[optind]
                  << "'\nTry 'varendo-launcher --help'.\n";
        return exit_usage;
    }
    const fs::path bin = own_folder(argc > 0 ? argv[0] : "varendo-launcher");
    const fs::path folder = launcher::working_folder();
    std::error_code ec;
    const fs::path here = fs::current_path(ec);  // a folder removed under us has none

    // varendo-plot with `option` and the folder: the demo laid out there. The failure's exit
    // status after its dialog, or nothing when it went well.
    const auto lay_out_demo = [&](const std::string& option,
                                  const std::string& what) -> std::optional<int> {
        const launcher::ChildOutcome made = launcher::run_child({bin / "varendo-plot",
                                                                 {option, folder.string()},
                                                                 ec ? fs::path("/") : here,
                                                                 false,
                                                                 {}});
        if (made.exit_status == 0 && made.signal_number == 0) return std::nullopt;
        return report_failure(argv,
                              "Varendo can't " + what + " its working folder " + folder.string() +
                                  " (varendo-plot " + option + ": " +
                                  launcher::describe_exit(made) + ").",
                              last_lines(made.output));
    };
    switch (launcher::folder_state(folder)) {
        case launcher::FolderState::not_a_folder:
            return report_failure(argv,
                                  "Varendo can't start: " + folder.string() +
                                      " is a file, not a folder. Move it away and start again.",
                                  "");
        case launcher::FolderState::to_lay_out: {
            if (const auto failed = lay_out_demo("--demo", "lay out")) return *failed;
            std::cerr << "varendo-launcher: laid out the demo working folder in " << folder.string()
                      << '\n';
            break;
        }
        case launcher::FolderState::incomplete: {
            std::string missing;
            for (const std::string& entry : launcher::missing_entries(folder)) {
                missing += (missing.empty() ? "" : ", ") + entry;
            }
            const std::string lacks =
                "The working folder " + folder.string() + " lacks " + missing + ".";
            std::cerr << "varendo-launcher: " << lacks << '\n';
            if (!ask_to_complete(argv, lacks + " Lay out the missing files from the demo? Nothing "
                                               "the folder holds is changed.")) {
                return report_failure(argv,
                                      lacks +
                                          " Put the missing files back, or move the folder "
                                          "away to have a new one laid out.",
                                      "");
            }
            if (const auto failed = lay_out_demo("--fill-demo", "complete")) return *failed;
            std::cerr << "varendo-launcher: laid out " << missing << " in " << folder.string()
                      << '\n';
            break;
        }
        case launcher::FolderState::ready:
            break;
    }

    std::cerr << "varendo-launcher: starting the window in " << folder.string() << '\n';
    const launcher::ChildOutcome window =
        launcher::run_child({bin / "varendo", {}, folder, true, end_after()});
    if (window.exit_status != 0 || window.signal_number != 0) {
        // The window's last words may lack a line end ("Press Enter...").
        if (!window.output.empty() && window.output.back() != '\n') std::cout << std::endl;
        return report_failure(argv,
                              "The Varendo window stopped in " + folder.string() + " (" +
                                  launcher::describe_exit(window) + ").",
                              last_lines(window.output));
    }
    return exit_ok;
}
