// SPDX-License-Identifier: GPL-3.0-or-later
// Faults from outside the program: a config.txt that can't be saved, an output folder or file
// that can't be made, a logo gone at plot time. Each runs in a copy of the demo's working
// directory, both through the plot job itself and through the window's Plot button.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "config_store.h"
#include "log_plot.h"
#include "main_window.h"
#include "pdf_opener.h"
#include "test_support.h"
#include "whole_file.h"
#include "window.h"

namespace fs = std::filesystem;

namespace {

using test_support::ConsoleCapture;
using test_support::lines_of;
using test_support::read_file;
using test_support::stamp_at;

const fs::path demo_dir = fs::path(VARENDO_TEST_DIR) / ".." / ".." / "demo";

// The stamp folder is named when the figure is written: block the next half minute, which
// covers a slow (sanitized) build too.
void block_output_file(const std::string& name) {
    const std::time_t now = std::time(nullptr);
    for (int ahead = 0; ahead < 30; ++ahead) {
        fs::create_directories(fs::path("output_files") / stamp_at(now + ahead) / name);
    }
}

// Regular files under a folder, relative to it, sorted.
std::vector<std::string> files_under(const fs::path& folder) {
    std::vector<std::string> found;
    if (!fs::is_directory(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A fault of the plot's output and what the job must leave behind.
struct JobFault {
    const char* name;
    std::function<void()> arrange;
    std::string named;     // a text that the report must hold
    bool paths_printed;    // the JPEG and PDF paths come before the failure
    bool jpeg_kept;        // the only file left under output_files
    bool folder_expected;  // output_files exists as a folder afterwards
};

class Faults : public testing::Test {
  protected:
    void SetUp() override {
        fs::copy(demo_dir / "input_files", "input_files", fs::copy_options::recursive);
        fs::copy_file(demo_dir / "config.txt", "config.txt");
        restore_logo();
        log_plot::set_pdf_opener([this](const std::string& path) { opened_.push_back(path); });
    }

    void TearDown() override {
        config::set_fault_for_testing(nullptr);
        log_plot::set_output_fault_for_testing(nullptr);
        delete gui::current_window();
        log_plot::set_pdf_opener([](const std::string&) {});
        std::error_code ignored;
        fs::permissions(dir_ / "output_files", fs::perms::owner_all, ignored);
    }

    static void restore_logo() {
        fs::remove_all("ornel.png");
        fs::copy_file(demo_dir / "ornel.png", "ornel.png");
    }

    static QWidget* start_window() {
        config::ConfigStore settings;
        EXPECT_TRUE(gui::read_config(settings));
        QWidget* window = gui::build_main_window(std::move(settings));
        window->show();
        return window;
    }

    static std::string press_plot() {
        ConsoleCapture console;
        gui::current_window()->findChild<QPushButton*>("plot_button")->click();
        return console.text();
    }

    static bool window_running() {
        return gui::current_window() != nullptr && gui::current_window()->isVisible();
    }

    // The job's console: the two range lines, the two paths when the figure got that far, and
    // the report, whose argument text must name `fault.named`.
    static void expect_report(const std::string& console, const JobFault& fault) {
        const std::vector<std::string> lines = lines_of(console);
        const std::size_t before = fault.paths_printed ? 4 : 2;
        ASSERT_EQ(lines.size(), before + 4) << console;
        EXPECT_TRUE(lines[0].starts_with("Track 1 xaxis min = ")) << console;
        EXPECT_TRUE(lines[1].starts_with("Track 2 xaxis min = ")) << console;
        if (fault.paths_printed) {
            EXPECT_TRUE(lines[2].ends_with("demo_summary.jpg")) << console;
            EXPECT_TRUE(lines[3].ends_with("demo_summary.pdf")) << console;
        }
        EXPECT_EQ(lines[before], "Config File Error !");
        EXPECT_EQ(lines[before + 1], "");
        const std::string head = "\tMissing Argument : ";
        EXPECT_TRUE(lines[before + 2].starts_with(head)) << console;
        EXPECT_NE(lines[before + 2].find(fault.named, head.size()), std::string::npos) << console;
        EXPECT_EQ(lines[before + 3], "");
    }

    void expect_left_behind(const JobFault& fault) {
        EXPECT_EQ(fs::is_directory("output_files"), fault.folder_expected);
        std::vector<std::string> expected;
        const std::vector<std::string> files = files_under("output_files");
        if (fault.jpeg_kept) {
            ASSERT_EQ(files.size(), 1u);
            EXPECT_TRUE(files[0].ends_with("demo_summary.jpg"));
            EXPECT_GT(fs::file_size(fs::path("output_files") / files[0]), 10000u);
        } else {
            EXPECT_TRUE(files.empty());
        }
        EXPECT_TRUE(opened_.empty());
    }

    // The job on its own gives 1 after its report; the window's Plot then adds "Error!" and
    // the window goes on. Both start from the same working directory.
    void check_job_fault(const JobFault& fault) {
        SCOPED_TRACE(fault.name);
        start_window();
        const std::string saved_config = read_file("config.txt");

        fault.arrange();
        log_plot::log_plot_set_config(gui::the_window()->settings());
        int result = -1;
        std::string console;
        {
            ConsoleCapture capture;
            result = log_plot::ftype_las("LAS");
            console = capture.text();
        }
        EXPECT_EQ(result, 1);
        expect_report(console, fault);
        expect_left_behind(fault);

        std::error_code ignored;
        fs::permissions("output_files", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all("output_files");
        restore_logo();
        fault.arrange();
        console = press_plot();
        ASSERT_TRUE(console.ends_with("\nError!\n")) << console;
        expect_report(console.substr(0, console.size() - 7), fault);
        expect_left_behind(fault);
        EXPECT_TRUE(window_running());
        // The save comes before the job: the unchanged form gives the same file.
        EXPECT_EQ(read_file("config.txt"), saved_config);
    }

    test_support::ScopedWorkDir work_{"varendo-faults"};
    const fs::path dir_ = work_.path();
    std::vector<std::string> opened_;
};

// Each step of the save failing: the old config.txt stays byte for byte and no temporary file is
// left; one console line says so, no job runs, and the next press saves.
TEST_F(Faults, WindowKeepsConfigWhenItsSaveFails) {
    start_window();
    const std::string old_config = read_file("config.txt");
    gui::current_window()->findChild<QLineEdit*>("depths_max_entry")->setText("1400");
    for (const char* step : {"create", "write", "flush", "close", "rename"}) {
        SCOPED_TRACE(step);
        config::set_fault_for_testing([step](std::string_view at) { return at == step ? EIO : 0; });
        const std::string console = press_plot();
        config::set_fault_for_testing(nullptr);
        const std::vector<std::string> lines = lines_of(console);
        ASSERT_EQ(lines.size(), 1u) << console;
        EXPECT_TRUE(lines[0].starts_with("config.txt: ")) << console;
        EXPECT_TRUE(
            lines[0].ends_with("; the previous config.txt is kept and nothing was plotted."))
            << console;
        EXPECT_EQ(read_file("config.txt"), old_config);
        const std::vector<std::string> left = files_under(".");
        EXPECT_EQ(std::count_if(left.begin(), left.end(),
                                [](const std::string& f) { return f.starts_with(".config"); }),
                  0);
        EXPECT_FALSE(fs::exists("output_files"));
        EXPECT_TRUE(window_running());
    }
    const std::string console = press_plot();
    EXPECT_EQ(console.find("Error"), std::string::npos) << console;
    config::ConfigStore saved;
    saved.load("config.txt");
    EXPECT_EQ(saved.get("DEPTHS", "max"), "1400");
}

// A config.txt linked from elsewhere: the Plot saves into the link's target and the link stays.
TEST_F(Faults, WindowSavesThroughALinkedConfig) {
    fs::create_directory("kept");
    fs::rename("config.txt", "kept/config.txt");
    fs::create_symlink("kept/config.txt", "config.txt");
    start_window();
    gui::current_window()->findChild<QLineEdit*>("depths_max_entry")->setText("1400");
    const std::string console = press_plot();
    EXPECT_EQ(console.find("Error"), std::string::npos) << console;
    EXPECT_TRUE(fs::is_symlink("config.txt"));
    config::ConfigStore saved;
    saved.load("kept/config.txt");
    EXPECT_EQ(saved.get("DEPTHS", "max"), "1400");
}

// A config.txt that the user may not write is refused like any failed save: one line, the file
// as it was, no job, the window goes on. Permissions deny nothing to root; ConfigStore's own
// test runs the same refusal as the user 'nobody'.
TEST_F(Faults, WindowRefusesAReadOnlyConfig) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: a read-only file denies nothing";
    start_window();
    const std::string old_config = read_file("config.txt");
    fs::permissions("config.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    gui::current_window()->findChild<QLineEdit*>("depths_max_entry")->setText("1400");
    const std::string console = press_plot();
    fs::permissions("config.txt", fs::perms::owner_write, fs::perm_options::add);
    const std::vector<std::string> lines = lines_of(console);
    ASSERT_EQ(lines.size(), 1u) << console;
    EXPECT_TRUE(lines[0].starts_with("config.txt: cannot be saved (Permission denied)")) << console;
    EXPECT_TRUE(lines[0].ends_with("; the previous config.txt is kept and nothing was plotted."));
    EXPECT_EQ(read_file("config.txt"), old_config);
    EXPECT_FALSE(fs::exists("output_files"));
    EXPECT_TRUE(window_running());
}

TEST_F(Faults, OutputFaultsEndTheJobWithItsReport) {
    const std::vector<JobFault> faults{
        {"a file where the output folder goes",
         [] { std::ofstream("output_files") << "in the way\n"; }, "output_files", false, false,
         false},
        {"a folder where the JPEG goes", [] { block_output_file("demo_summary.jpg"); },
         "demo_summary.jpg", true, false, true},
        {"a folder where the PDF goes", [] { block_output_file("demo_summary.pdf"); },
         "demo_summary.pdf", true, true, true},
        {"the logo gone at plot time", [] { fs::remove("ornel.png"); }, "ornel.png", false, false,
         false},
        {"the logo no PNG at plot time",
         [] { std::ofstream("ornel.png", std::ios::trunc) << "GIF89a, not a PNG\n"; }, "ornel.png",
         false, false, false},
        {"the logo a folder at plot time",
         [] {
             fs::remove("ornel.png");
             fs::create_directory("ornel.png");
         },
         "ornel.png", false, false, false},
    };
    for (const JobFault& fault : faults) {
        check_job_fault(fault);
        delete gui::current_window();
        fs::remove_all("output_files");
        restore_logo();
    }
}

// A write of an output file that fails at any of its steps (a full disk, a quota, a network file
// system that reports at the close) fails the job with the system's reason, and leaves nothing
// under the file's name, nor a temporary file. A JPEG written before a failing PDF stays.
TEST_F(Faults, FailedWritesLeaveNoFileUnderItsName) {
    std::vector<JobFault> faults;
    for (const char* file : {"demo_summary.jpg", "demo_summary.pdf"}) {
        for (const char* step : {"create", "write", "close", "rename"}) {
            const bool pdf = std::string(file).ends_with(".pdf");
            faults.push_back({step,
                              [file, step] {
                                  log_plot::set_output_fault_for_testing(
                                      [file, step](std::string_view at, const std::string& path) {
                                          return at == step && path.ends_with(file) ? ENOSPC : 0;
                                      });
                              },
                              std::string(file) + ": can't be written: No space left on device",
                              true, pdf, true});
        }
    }
    for (const JobFault& fault : faults) {
        check_job_fault(fault);
        log_plot::set_output_fault_for_testing(nullptr);
        delete gui::current_window();
        fs::remove_all("output_files");
    }
}

// A log that is no regular file ends the Plot at once with its report: a named pipe would wait
// for a writer for ever.
TEST_F(Faults, WindowRefusesAnInputThatIsNoRegularFile) {
    fs::remove("input_files/demo.las");
    ASSERT_EQ(::mkfifo("input_files/demo.las", 0600), 0);
    start_window();
    const std::string console = press_plot();
    EXPECT_EQ(console,
              "Config File Error !\n\n\tMissing Argument : 'input_files/demo.las: not a regular "
              "file'\n\nError!\n");
    EXPECT_FALSE(fs::exists("output_files"));
    EXPECT_TRUE(window_running());
}

// Permissions deny nothing to root, so this runs only for an ordinary user.
TEST_F(Faults, OutputFolderWithoutPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions deny nothing";
    check_job_fault({"no permission to make the output folder",
                     [] {
                         fs::create_directory("output_files");
                         fs::permissions("output_files",
                                         fs::perms::owner_read | fs::perms::owner_exec);
                     },
                     "output_files", false, false, true});
}

// The desktop's viewer is started with the PDF's path as one argument, never through a shell:
// a stand-in xdg-open first on PATH records what it was given.
TEST_F(Faults, ViewerGetsThePathAsOneArgument) {
#ifndef __linux__
    GTEST_SKIP() << "the desktop's viewer is asked through xdg-open on Linux only";
#endif
    const fs::path bin = dir_ / "bin";
    fs::create_directory(bin);
    const fs::path record = dir_ / "viewer_arguments";
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\n"
        << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << record.string() << ".part'\n"
        << "mv '" << record.string() << ".part' '" << record.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);

    const std::string pdf = (dir_ / "a b;$(touch pwned) 'c' \"d\" *.pdf").string();
    log_plot::set_pdf_opener(nullptr);
    EXPECT_NO_THROW(log_plot::open_pdf(pdf));
    ::setenv("PATH", old_path.c_str(), 1);
    for (int wait = 0; wait < 100 && !fs::exists(record); ++wait) ::usleep(50000);
    ASSERT_TRUE(fs::exists(record));
    EXPECT_EQ(read_file(record), pdf + '\0');
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
