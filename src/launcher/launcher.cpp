// varendo-launcher: what the desktop menu starts. It finds the user's working folder, lays it
// out from the demo the first time (varendo-plot --demo), and starts the window there. A
// failure is shown in a dialog, since nobody sees the console of a menu entry, and printed
// on the console as well. It takes no options.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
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
    if (!details.empty()) box.setInformativeText(QString::fromStdString(details));
    if (const auto after = end_after()) QTimer::singleShot(*after, &box, &QMessageBox::accept);
    box.exec();
    return exit_failed;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path bin = own_folder(argc > 0 ? argv[0] : "varendo-launcher");
    const fs::path folder = launcher::working_folder();
    std::error_code ec;
    const fs::path here = fs::current_path(ec);  // a folder removed under us has none

    switch (launcher::folder_state(folder)) {
        case launcher::FolderState::not_a_folder:
            return report_failure(argv,
                                  "Varendo can't start: " + folder.string() +
                                      " is a file, not a folder. Move it away and start again.",
                                  "");
        case launcher::FolderState::to_lay_out: {
            const launcher::ChildOutcome demo = launcher::run_child({bin / "varendo-plot",
                                                                     {"--demo", folder.string()},
                                                                     ec ? fs::path("/") : here,
                                                                     false,
                                                                     {}});
            if (demo.exit_status != 0 || demo.signal_number != 0) {
                return report_failure(
                    argv,
                    "Varendo can't lay out its working folder " + folder.string() +
                        " (varendo-plot --demo: " + launcher::describe_exit(demo) + ").",
                    last_lines(demo.output));
            }
            std::cerr << "varendo-launcher: laid out the demo working folder in " << folder.string()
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
