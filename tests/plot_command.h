// SPDX-License-Identifier: GPL-3.0-or-later
// The headless command run as a program in a temporary working directory that the test lays
// out: config.txt, ornel.png and small generated logs. Shared by the command's test programs.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace plot_command {

namespace fs = std::filesystem;
using test_support::read_file;

inline const std::string program = VARENDO_BUILD_DIR "/varendo-plot";

struct CommandRun {
    int exit_code = -1;
    std::string out, err;
};

// How a run starts: in a process group of its own (as a shell starts a job), and with every
// file it writes limited to `file_limit` bytes, where a write beyond it kills the writer
// (SIGXFSZ) in the middle of its file.
struct StartOptions {
    bool own_group = false;
    rlim_t file_limit = RLIM_INFINITY;
    std::string err = "stderr.txt";  // the file of its standard error
};

// Starts the command in the current directory without waiting; stdout and stderr into files (a
// run that goes on beside another needs files of its own).
inline pid_t start(const std::vector<std::string>& args, const std::string& out = "stdout.txt",
                   const StartOptions& options = {}) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, options.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (options.own_group) {
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    }
    // The limit is inherited: set it around the spawn, then put the test's own back.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    if (options.file_limit != RLIM_INFINITY) {
        const rlimit limited{options.file_limit, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    pid_t pid = -1;
    posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    setrlimit(RLIMIT_FSIZE, &old);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The raw wait status of a started run; a run still going after two minutes is killed, so a
// job that hangs fails its test instead of stalling the suite.
inline int wait_status(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 12000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return status;
}

// The exit status of a started run; -1 for a run ended by a signal (a hung one included).
inline int wait_exit(pid_t pid) {
    const int status = wait_status(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the command in the current directory, its two output streams into files.
inline CommandRun run(const std::vector<std::string>& args) {
    CommandRun r;
    const pid_t pid = start(args);
    if (pid <= 0) return r;
    r.exit_code = wait_exit(pid);
    r.out = read_file("stdout.txt");
    r.err = read_file("stderr.txt");
    fs::remove("stdout.txt");
    fs::remove("stderr.txt");
    return r;
}

// Stored as a user might have left it: the Plot press fixes the case and the fixed values.
inline const char* const stored_settings =
    "[INPUT]\n"
    "type = las\n"
    "directory = elsewhere\n"
    "file = well.las\n"
    "[OUTPUT]\n"
    "directory = elsewhere\n"
    "[CURVES]\n"
    "index = DEPT\n"
    "c1 = X\n"
    "[TRACKS]\n"
    "number = 5\n"
    "[TRACK1]\n"
    "plots = 1\n"
    "scale = LINEAR\n"
    "type = GAMMA\n"
    "chan1 = gr\n"
    "chan2 = gr\n"
    "usermin = 0\n"
    "usermax = 150\n"
    "[TRACK2]\n"
    "scale = Log\n"
    "type = auto\n"
    "chan1 = rt\n"
    "chan2 = rxo\n"
    "usermin = 0.2\n"
    "usermax = 2000\n"
    "[DEPTHS]\n"
    "min = 1000\n"
    "max = 1002\n";

// `curves`: the ~C lines of five curves that hold depth, gamma, RT, RXO and CALI; `extra` a last
// line of data.
inline std::string log_text(
    double rt_scale,
    const std::string& curves = " DEPT.M :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n",
    const std::string& extra = "") {
    std::ostringstream out;
    out << "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n~C\n" << curves << "~A\n";
    for (int i = 0; i <= 40; ++i) {
        const double depth = 999.0 + 0.1 * i;
        out << depth << ' ' << 40 + i << ' ' << rt_scale * (1 + i) << ' ' << 2 + 0.5 * i
            << " 8.5\n";
    }
    out << extra;
    return out.str();
}

class VarendoPlot : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories("input_files");
        std::ofstream("config.txt") << stored_settings;
        std::ofstream("input_files/well.las") << log_text(1.0);
        std::ofstream("input_files/other.las") << log_text(10.0);
        QImage logo(120, 40, QImage::Format_RGB32);
        logo.fill(QColor(0, 120, 200));
        ASSERT_TRUE(logo.save("ornel.png", "PNG"));
    }
    void set_setting(const std::string& line, const std::string& replacement) {
        std::string text = stored_settings;
        const auto at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        text.replace(at, line.size(), replacement);
        std::ofstream("config.txt") << text;
    }
    std::vector<fs::path> stamp_folders() const {
        std::vector<fs::path> found;
        if (!fs::exists("output_files")) return found;
        for (const auto& e : fs::directory_iterator("output_files")) found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    test_support::ScopedWorkDir work_{"varendo-plot-cmd"};
};

inline const std::string range_lines_well =
    "Track 1 xaxis min =  0.0  xaxis xmax =  200.0\n"
    "Track 2 xaxis min =  7.0  xaxis xmax =  31.0\n";
inline const std::string range_lines_other =
    "Track 1 xaxis min =  0.0  xaxis xmax =  200.0\n"
    "Track 2 xaxis min =  7.0  xaxis xmax =  310.0\n";

}  // namespace plot_command
