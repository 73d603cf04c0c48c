// SPDX-License-Identifier: GPL-3.0-or-later
// The Plot press without the window, for the single plot of varendo-plot and for its batch
// workers.
#include "plot_press.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "config_store.h"
#include "figure_style.h"
#include "press_form.h"

namespace plot_press {

namespace {

std::string case_changed(const std::string& text, press::Case change) {
    const QString q = QString::fromStdString(text);
    return (change == press::Case::upper ? q.toUpper() : q.toLower()).toStdString();
}

// What the window does with the stored settings before a job: the form fill at start and then
// the Plot press (press_form.h). A FILE argument stands for the input file field. Throws
// ConfigMissing for a setting that isn't there.
void apply_plot_press(config::ConfigStore& config, const std::optional<std::string>& file) {
    press::FormTexts stored;
    for (std::size_t i = 0; i < press::field_count; ++i) {
        const press::FormField& f = press::form_fields[i];
        stored[i] = i == press::input_file && file ? *file : config.get(f.section, f.key);
    }
    press::save_form(config, press::pressed_texts(std::move(stored), case_changed));
}

// Ends the press with its exit status 2 after `line` on standard error.
[[noreturn]] void refuse(const std::string& line) {
    std::cerr << line << '\n';
    throw Refused(line);
}

std::optional<std::string>& settings_text() {
    static std::optional<std::string> text;
    return text;
}

}  // namespace

std::string read_settings_text() {
    const std::filesystem::path path = "config.txt";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        refuse("varendo-plot: no config.txt in the working directory " +
               std::filesystem::current_path(ec).string());
    }
    if (std::filesystem::is_directory(path, ec)) {
        refuse("varendo-plot: config.txt: cannot be read (it is a folder)");
    }
    // A named pipe would be read for as long as its writer likes, or wait for one for ever.
    if (!std::filesystem::is_regular_file(path, ec)) {
        refuse("varendo-plot: config.txt: not a regular file");
    }
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) refuse("varendo-plot: config.txt: cannot be read");
    return text;
}

void use_settings_text(std::string text) {
    settings_text() = std::move(text);
}

config::ConfigStore prepared_settings(const std::optional<std::string>& file) {
    if (!settings_text()) settings_text() = read_settings_text();
    config::ConfigStore config;
    try {
        config.load_text(*settings_text(), "config.txt");
        apply_plot_press(config, file);
    } catch (const config::ConfigMissing& e) {
        refuse("varendo-plot: config.txt: missing setting '" + e.name() + "'");
    } catch (const std::exception& e) {
        refuse(std::string("varendo-plot: ") + e.what());
    }
    return config;
}

void check_settings(const config::ConfigStore& config,
                    std::optional<log_plot::FigureStyle> style_override) {
    const std::vector<std::string> refusals = press::scale_refusals(config);
    for (const std::string& refusal : refusals) std::cout << refusal << '\n';
    if (!refusals.empty()) {
        std::cout.flush();
        throw Refused(refusals.back());
    }
    const std::string type = config.get("INPUT", "type");
    if (!press::plotted_type(type)) {
        const std::string refusal = press::type_refusal(type);
        std::cout << '\n' << refusal << '\n' << '\n';
        std::cout.flush();
        throw Refused(refusal);
    }
    // A style that no plot could draw stops the run before any folder is made.
    try {
        log_plot::figure_settings_of(config, style_override);
    } catch (const std::exception& e) {
        refuse(std::string("varendo-plot: ") + e.what());
    }
}

namespace {

// Without XDG_RUNTIME_DIR (a login over ssh, a container) Qt falls back to /tmp/runtime-<user>
// and says so on stderr for every job. Make that folder ourselves, private as Qt wants it, and
// name it, so the jobs' stderr holds only what matters.
void provide_runtime_dir() {
    const char* existing = std::getenv("XDG_RUNTIME_DIR");
    if (existing != nullptr && *existing != '\0') return;
    const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 0777) == 0700) {
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
}

}  // namespace

std::unique_ptr<QApplication> start_application(char* program) {
    // Set before the application exists: the figure is never shown, and there may be no
    // display at all.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    provide_runtime_dir();
    // Only the program name: Qt would take FILE arguments such as "-style" as its own options.
    // QApplication keeps references to both for its whole life.
    static int qt_argc = 1;
    static char* qt_argv[] = {program, nullptr};
    return std::make_unique<QApplication>(qt_argc, qt_argv);
}

PlotResult plot(const config::ConfigStore& config, log_plot::PlotContext context) {
    context.settings = &config;
    PlotResult result;
    result.outcome = log_plot::plot_job_of_type(context, config.get("INPUT", "type"));
    log_plot::print_report(result.outcome);
    if (result.outcome.failed != log_plot::PlotOutcome::Failed::no) {
        std::cout << press::failed_press_line << '\n';
        result.exit_status = exit_job_failed;
    }
    std::cout.flush();
    return result;
}

}  // namespace plot_press
