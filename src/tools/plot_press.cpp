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

#include "config_store.h"
#include "figure.h"
#include "figure_style.h"
#include "log_plot.h"

namespace plot_press {

namespace {

std::string upper_cased(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}
std::string lower_cased(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

// What the window does with the stored settings before a job: the form fill at start (input
// type upper-cased, track types lower-cased, channels upper-cased) and then the Plot press
// (the form copied back in its order, scales lower-cased, the fixed values). A FILE argument
// stands for the input file field. Throws ConfigMissing for a setting that isn't there.
void apply_plot_press(ConfigStore& config, const std::optional<std::string>& file) {
    struct TrackForm {
        std::string scale, type, chan1, chan2, usermin, usermax;
    };
    auto read_track = [&](const char* section) {
        TrackForm t;
        t.scale = config.get(section, "scale");
        t.type = lower_cased(config.get(section, "type"));
        t.chan1 = upper_cased(config.get(section, "chan1"));
        t.chan2 = upper_cased(config.get(section, "chan2"));
        t.usermin = config.get(section, "usermin");
        t.usermax = config.get(section, "usermax");
        return t;
    };
    const std::string input_type = upper_cased(config.get("INPUT", "type"));
    const std::string input_file = file ? *file : config.get("INPUT", "file");
    const std::string index_chan = config.get("CURVES", "index");
    const TrackForm track1 = read_track("TRACK1");
    const TrackForm track2 = read_track("TRACK2");
    const std::string depths_min = config.get("DEPTHS", "min");
    const std::string depths_max = config.get("DEPTHS", "max");

    config.set("INPUT", "type", input_type);
    config.set("INPUT", "directory", "input_files");
    config.set("INPUT", "file", input_file);
    config.set("OUTPUT", "directory", "output_files");
    config.set("CURVES", "index", index_chan);
    config.set("TRACKS", "number", "2");
    auto write_track = [&](const char* section, const TrackForm& t) {
        config.set(section, "plots", "2");
        config.set(section, "scale", lower_cased(t.scale));
        config.set(section, "type", t.type);
        config.set(section, "chan1", t.chan1);
        config.set(section, "chan2", t.chan2);
        config.set(section, "usermin", t.usermin);
        config.set(section, "usermax", t.usermax);
    };
    write_track("TRACK1", track1);
    write_track("TRACK2", track2);
    config.set("DEPTHS", "min", depths_min);
    config.set("DEPTHS", "max", depths_max);
    config.set("CURVES", "c1", track1.chan1);
    config.set("CURVES", "c2", track1.chan2);
    config.set("CURVES", "c3", track2.chan1);
    config.set("CURVES", "c4", track2.chan2);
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
        std::cerr << "varendo-plot: no config.txt in the working directory "
                  << std::filesystem::current_path(ec).string() << '\n';
        std::exit(exit_setup);
    }
    if (std::filesystem::is_directory(path, ec)) {
        std::cerr << "varendo-plot: config.txt: cannot be read (it is a folder)\n";
        std::exit(exit_setup);
    }
    // A named pipe would be read for as long as its writer likes, or wait for one for ever.
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::cerr << "varendo-plot: config.txt: not a regular file\n";
        std::exit(exit_setup);
    }
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        std::cerr << "varendo-plot: config.txt: cannot be read\n";
        std::exit(exit_setup);
    }
    return text;
}

void use_settings_text(std::string text) {
    settings_text() = std::move(text);
}

ConfigStore prepared_settings(const std::optional<std::string>& file) {
    if (!settings_text()) settings_text() = read_settings_text();
    ConfigStore config;
    try {
        config.load_text(*settings_text(), "config.txt");
        apply_plot_press(config, file);
    } catch (const ConfigMissing& e) {
        std::cerr << "varendo-plot: config.txt: missing setting '" << e.name() << "'\n";
        std::exit(exit_setup);
    } catch (const std::exception& e) {
        std::cerr << "varendo-plot: " << e.what() << '\n';
        std::exit(exit_setup);
    }
    return config;
}

// The Plot action's two scale checks and its dispatch on the input type; exits 2 on what
// stops every plot, with the action's own console lines.
void check_settings(const ConfigStore& config) {
    bool valid = true;
    const std::string scale1 = config.get("TRACK1", "scale");
    if (scale1 != "log" && scale1 != "linear") {
        std::cout << "Incorrect Track 1 Scale: " << scale1 << '\n';
        valid = false;
    }
    const std::string scale2 = config.get("TRACK2", "scale");
    if (scale2 != "log" && scale2 != "linear") {
        std::cout << "Incorrect Track 2 Scale: " << scale2 << '\n';
        valid = false;
    }
    if (!valid) {
        std::cout.flush();
        std::exit(exit_setup);
    }
    const std::string type = config.get("INPUT", "type");
    if (type != "LAS" && type != "CSV") {
        std::cout << '\n' << '\t' << type << " : file type not implemented!\n" << '\n';
        std::cout.flush();
        std::exit(exit_setup);
    }
    // A style that no plot could draw stops the run before any folder is made.
    try {
        figure_settings_of(config);
    } catch (const std::exception& e) {
        std::cerr << "varendo-plot: " << e.what() << '\n';
        std::exit(exit_setup);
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

std::unique_ptr<QApplication> start_application(char* program, bool open_pdf) {
    // Set before the application exists: the figure is never shown, and there may be no
    // display at all.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    provide_runtime_dir();
    // Only the program name: Qt would take FILE arguments such as "-style" as its own options.
    // QApplication keeps references to both for its whole life.
    static int qt_argc = 1;
    static char* qt_argv[] = {program, nullptr};
    auto app = std::make_unique<QApplication>(qt_argc, qt_argv);
    if (!open_pdf) set_pdf_opener([](const std::string&) {});
    return app;
}

int plot(const std::optional<std::string>& file) {
    ConfigStore config = prepared_settings(file);
    check_settings(config);
    log_plot_set_config(config);
    const int result = config.get("INPUT", "type") == "LAS" ? ftype_las("LAS") : ftype_csv();
    if (result != 0) std::cout << "Error!\n";
    std::cout.flush();
    return result == 0 ? exit_ok : exit_job_failed;
}

}  // namespace plot_press
