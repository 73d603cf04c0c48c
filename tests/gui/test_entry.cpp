// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry as a process: build/varendo run in a fresh folder, its console output
// byte for byte and its exit status, for a missing config.txt and for the failures at start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

const char* const missing_report = "\n\tThe config.txt file does not exist!\n\nPress Enter...";

const char* const good_config =
    "[INPUT]\ntype = LAS\nfile = x.las\n[OUTPUT]\n[CURVES]\nindex = DEPT\n[TRACKS]\n"
    "[TRACK1]\nscale = linear\ntype = gamma\nchan1 = GR\nchan2 = GR\nusermin = 0\nusermax = 1\n"
    "[TRACK2]\nscale = log\ntype = res\nchan1 = ILD\nchan2 = ILM\nusermin = 0\nusermax = 1\n"
    "[DEPTHS]\nmin = 1\nmax = 2\n";

struct ProcessResult {
    int status = -1;
    std::string out;
};

// Runs build/varendo in `folder` with `input_redirect` for its standard input and `arguments`
// (already quoted for the shell) on its command line.
ProcessResult run_varendo(const fs::path& folder, const std::string& input_redirect,
                          const std::string& arguments = "") {
    const fs::path out = folder.parent_path() / (folder.filename().string() + ".out");
    const std::string command = "cd '" + folder.string() + "' && QT_QPA_PLATFORM=offscreen '" +
                                VARENDO_BUILD_DIR + "/varendo' " + arguments + " " +
                                input_redirect + " > '" + out.string() + "' 2>/dev/null";
    const int raw = std::system(command.c_str());
    ProcessResult run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.out = read_file(out);
    fs::remove(out);
    return run;
}

class Entry : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("varendo_entry_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> names_in_folder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

// Enter given, input closed, input at its end: the same report, status 1, no file made.
TEST_F(Entry, MissingConfigReportsAndWaitsForEnter) {
    const fs::path enter = folder.string() + ".enter";
    write_file(enter, "\n");
    for (const std::string& input :
         {"< '" + enter.string() + "'", std::string("<&-"), std::string("< /dev/null")}) {
        SCOPED_TRACE(input);
        const ProcessResult run = run_varendo(folder, input);
        EXPECT_EQ(run.out, missing_report);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(names_in_folder().empty());
    }
    fs::remove(enter);
}

// Each failure at start: exactly one line naming the file and what is wrong, status 1, no abort,
// and config.txt as it was.
TEST_F(Entry, FailuresAtStartGiveOneLine) {
    struct Case {
        const char* what;
        std::string config;  // "/": config.txt is a folder
        bool logo;
        std::string logo_bytes;  // empty: the good PNG
        std::string line_start;
    };
    const std::string png = read_file(fs::path(VARENDO_TEST_DIR) / "../../demo/ornel.png");
    ASSERT_TRUE(png.starts_with("\x89PNG"));
    std::string no_max = good_config;
    no_max.erase(no_max.find("max = 2\n"));
    const Case cases[] = {
        {"config.txt a folder", "/", true, "", "config.txt: cannot be read"},
        {"a line that is no setting", "[INPUT]\nthis is not a setting\n", true, "",
         "config.txt: line 2: "},
        {"empty config.txt", "", true, "", "config.txt: the section [INPUT] is missing"},
        {"key missing", no_max, true, "",
         "config.txt: the key 'max' is missing from the section [DEPTHS]"},
        {"logo missing", good_config, false, "", "ornel.png: the logo file is missing"},
        {"logo not a PNG", good_config, true, "GIF89a....",
         "ornel.png: the logo is not a PNG picture"},
        {"logo cut short", good_config, true, png.substr(0, 30),
         "ornel.png: the logo can't be read as a PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.config == "/") {
            fs::create_directory(folder / "config.txt");
        } else {
            write_file(folder / "config.txt", c.config);
        }
        if (c.logo) write_file(folder / "ornel.png", c.logo_bytes.empty() ? png : c.logo_bytes);

        const ProcessResult run = run_varendo(folder, "< /dev/null");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.starts_with(c.line_start)) << run.out;
        ASSERT_FALSE(run.out.empty());
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
        if (c.config != "/") {
            EXPECT_EQ(read_file(folder / "config.txt"), c.config);
        }
    }
}

// The program takes no options: Qt's own are not handed on (a platform that doesn't exist would
// abort the start), and any other argument is ignored. Without a logo the start ends right after
// Qt has started, with the logo's one line.
TEST_F(Entry, ArgumentsAreIgnored) {
    write_file(folder / "config.txt", good_config);
    for (const std::string& arguments :
         {std::string("-platform no-such-platform"), std::string("-reverse"),
          std::string("--style=no-such-style -display :99 config.txt extra words")}) {
        SCOPED_TRACE(arguments);
        const ProcessResult run = run_varendo(folder, "< /dev/null", arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "ornel.png: the logo file is missing\n");
    }
    fs::remove(folder / "config.txt");
    const ProcessResult run = run_varendo(folder, "< /dev/null", "-platform no-such-platform");
    EXPECT_EQ(run.out, missing_report);
    EXPECT_EQ(run.status, 1);
}

}  // namespace
