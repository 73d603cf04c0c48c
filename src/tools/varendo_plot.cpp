// varendo-plot: the Plot button without the window. Runs in a working directory that holds
// config.txt and plots with the stored settings, as a Plot press right after start would; it
// never writes config.txt. Several FILE arguments run as separate processes (Qt's widgets and
// QCustomPlot live on one thread), each child re-executing this program for one file.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config_store.h"
#include "demo_copy.h"
#include "figure.h"
#include "log_plot.h"

extern char** environ;

namespace {

constexpr int exit_ok = 0;
constexpr int exit_job_failed = 1;
constexpr int exit_setup = 2;  // wrong option, config.txt unusable, scale or type refused

const char* const help_text =
    "Usage: varendo-plot [OPTION]... [FILE]...\n"
    "Plots the well log named by config.txt in the working directory, as the Plot button of\n"
    "the window does, without a window and without saving config.txt.\n"
    "\n"
    "Each FILE is plotted in turn in place of the INPUT file setting: a name inside the\n"
    "input folder (input_files), or an absolute path.\n"
    "\n"
    "  -j, --jobs N   plot N files at once, each in a process of its own\n"
    "                 (default: the number of cores)\n"
    "      --open     open each PDF in the desktop's default viewer\n"
    "      --demo DIR copy the demo working directory to DIR (new or empty) and exit\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Progress lines (\"[3/40] well.las\") go to standard error, each job's console lines to\n"
    "standard output, in the order of the FILE arguments.\n"
    "\n"
    "Exit status: 0 when every plot succeeded, 1 when any failed, 2 when nothing could be\n"
    "plotted (a wrong option, config.txt missing or incomplete, a track scale other than\n"
    "linear or log, an input type other than LAS or CSV).\n";

// Internal: the option with which a parent runs one FILE in a child process.
constexpr std::string_view child_option = "--single-file";

struct Options {
    bool open_pdf = false;
    unsigned jobs = 0;  // 0: the number of cores
    bool child = false;
    std::vector<std::string> files;
};

std::string upper_cased(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}
std::string lower_cased(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

[[noreturn]] void usage_error(const std::string& message) {
    std::cerr << "varendo-plot: " << message << "\nTry 'varendo-plot --help'.\n";
    std::exit(exit_setup);
}

unsigned parse_jobs(std::string_view text) {
    unsigned n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n == 0) {
        usage_error("-j wants a whole number of 1 or more, not '" + std::string(text) + "'");
    }
    return n;
}

Options parse_options(int argc, char** argv) {
    Options options;
    bool only_files = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto next_value = [&]() -> std::string_view {
            if (i + 1 >= argc) usage_error("option " + std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (only_files || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.emplace_back(arg);
        } else if (arg == "--") {
            only_files = true;
        } else if (arg == "-h" || arg == "--help") {
            std::cout << help_text;
            std::exit(exit_ok);
        } else if (arg == "-V" || arg == "--version") {
            std::cout << log_plot_get_version() << '\n';
            std::exit(exit_ok);
        } else if (arg == "--demo") {
            std::exit(copy_demo(std::string(next_value()), argv[0]));
        } else if (arg == "--open") {
            options.open_pdf = true;
        } else if (arg == "-j" || arg == "--jobs") {
            options.jobs = parse_jobs(next_value());
        } else if (arg.starts_with("--jobs=")) {
            options.jobs = parse_jobs(arg.substr(7));
        } else if (arg.starts_with("-j")) {
            options.jobs = parse_jobs(arg.substr(2));
        } else if (arg == child_option) {
            options.child = true;
            options.files = {std::string(next_value())};
        } else {
            usage_error("unknown option '" + std::string(arg) + "'");
        }
    }
    return options;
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

// Loads config.txt and makes the Plot press's changes; exits 2 when that can't be done.
ConfigStore prepared_settings(const std::optional<std::string>& file) {
    const std::filesystem::path path = "config.txt";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::cerr << "varendo-plot: no config.txt in the working directory "
                  << std::filesystem::current_path(ec).string() << '\n';
        std::exit(exit_setup);
    }
    ConfigStore config;
    try {
        config.load(path);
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
}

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

// One plot in this process; the job reports its own failure, the action adds "Error!".
int run_job_here(char* program, const Options& options, const std::optional<std::string>& file) {
    ConfigStore config = prepared_settings(file);
    check_settings(config);

    // Set before the application exists: the figure is never shown, and there may be no
    // display at all.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    provide_runtime_dir();
    // Only the program name: Qt would take FILE arguments such as "-style" as its own options.
    int qt_argc = 1;
    char* qt_argv[] = {program, nullptr};
    QApplication app(qt_argc, qt_argv);
    if (!options.open_pdf) set_pdf_opener([](const std::string&) {});

    log_plot_set_config(config);
    const int result = config.get("INPUT", "type") == "LAS" ? ftype_las("LAS") : ftype_csv();
    if (result != 0) std::cout << "Error!\n";
    std::cout.flush();
    return result == 0 ? exit_ok : exit_job_failed;
}

struct Child {
    std::size_t index = 0;
    pid_t pid = -1;
    int out_fd = -1;
    std::string output;
    bool done = false;
    int exit_code = 0;
};

std::string self_executable(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

// Starts this program for one file with its standard output on a pipe. No shell: the file
// name is one argument whatever it holds.
bool start_child(Child& child, const std::string& exe, const Options& options,
                 const std::string& file) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    std::vector<std::string> args = {exe, std::string(child_option), file};
    if (options.open_pdf) args.insert(args.begin() + 1, "--open");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const int rc = posix_spawn(&child.pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        errno = rc;
        return false;
    }
    child.out_fd = fds[0];
    return true;
}

void finish_child(Child& child) {
    close(child.out_fd);
    child.out_fd = -1;
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        child.exit_code = WEXITSTATUS(status);
    } else {
        child.exit_code = exit_job_failed;
        child.output += "varendo-plot: the job ended by signal " +
                        std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0) + '\n';
    }
    child.done = true;
}

// Plots every file in a child process, at most `jobs` at once, and prints each job's console
// lines in one piece, in the order of the files.
int run_files(const Options& options, const char* argv0) {
    // Settings that stop every plot stop them before any child starts.
    check_settings(prepared_settings(options.files.front()));

    const std::string exe = self_executable(argv0);
    const std::size_t total = options.files.size();
    unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<Child> children(total);
    std::deque<std::size_t> running;
    std::size_t next_start = 0, next_print = 0;
    bool any_failed = false;

    while (next_print < total) {
        while (next_start < total && running.size() < jobs) {
            Child& child = children[next_start];
            child.index = next_start;
            if (start_child(child, exe, options, options.files[next_start])) {
                running.push_back(next_start);
            } else {
                child.output = "varendo-plot: can't start a job for " + options.files[next_start] +
                               ": " + std::strerror(errno) + '\n';
                child.exit_code = exit_job_failed;
                child.done = true;
            }
            ++next_start;
        }

        // Print what is finished, in file order.
        while (next_print < total && children[next_print].done) {
            const Child& child = children[next_print];
            std::cerr << '[' << next_print + 1 << '/' << total << "] " << options.files[next_print]
                      << '\n';
            std::cerr.flush();
            std::cout << child.output;
            std::cout.flush();
            any_failed = any_failed || child.exit_code != 0;
            ++next_print;
        }
        if (running.empty()) continue;

        std::vector<pollfd> fds;
        for (const std::size_t i : running) fds.push_back({children[i].out_fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::cerr << "varendo-plot: poll: " << std::strerror(errno) << '\n';
            return exit_job_failed;
        }
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (fds[k].revents == 0) continue;
            Child& child = children[running[k]];
            char buf[8192];
            const ssize_t n = read(child.out_fd, buf, sizeof buf);
            if (n > 0) {
                child.output.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                finish_child(child);
            }
        }
        std::erase_if(running, [&](std::size_t i) { return children[i].done; });
    }
    return any_failed ? exit_job_failed : exit_ok;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    if (options.child) return run_job_here(argv[0], options, options.files.front());
    if (options.files.empty()) return run_job_here(argv[0], options, std::nullopt);
    if (options.files.size() == 1) {
        std::cerr << "[1/1] " << options.files.front() << '\n';
        return run_job_here(argv[0], options, options.files.front());
    }
    return run_files(options, argv[0]);
}
