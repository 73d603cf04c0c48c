// SPDX-License-Identifier: GPL-3.0-or-later
// The plot job: the request built from the settings (paths, order of reads) and the failure
// report for every failure of the job. No case here reaches the figure.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config_store.h"
#include "leftovers.h"
#include "log_plot.h"
#include "plot_job.h"
#include "test_support.h"

using namespace log_plot;

namespace fs = std::filesystem;

namespace {

using test_support::ConsoleCapture;

using Section = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

// The settings as a Plot press leaves them.
std::vector<Section> valid_settings() {
    return {
        {"INPUT", {{"type", "LAS"}, {"directory", "input_files"}, {"file", "well.las"}}},
        {"OUTPUT", {{"directory", "output_files"}}},
        {"CURVES", {{"index", "DEPT"}, {"c1", "GR"}, {"c2", "GR"}, {"c3", "RT"}, {"c4", "RT"}}},
        {"TRACKS", {{"number", "2"}}},
        {"TRACK1",
         {{"plots", "2"},
          {"scale", "linear"},
          {"type", "gamma"},
          {"chan1", "GR"},
          {"chan2", "GR"},
          {"usermin", "0"},
          {"usermax", "150"}}},
        {"TRACK2",
         {{"plots", "2"},
          {"scale", "log"},
          {"type", "res"},
          {"chan1", "RT"},
          {"chan2", "RT"},
          {"usermin", "0.2"},
          {"usermax", "2000"}}},
        {"DEPTHS", {{"min", "1000"}, {"max", "1002"}}},
    };
}

struct Edit {
    std::string section;
    std::string key;    // empty: the whole section
    std::string value;  // "<drop>": remove the key or section
};

std::string settings_text(const std::vector<Edit>& edits) {
    auto sections = valid_settings();
    for (const auto& e : edits) {
        for (auto s = sections.begin(); s != sections.end(); ++s) {
            if (s->first != e.section) continue;
            if (e.key.empty()) {
                sections.erase(s);
                break;
            }
            for (auto k = s->second.begin(); k != s->second.end(); ++k) {
                if (k->first != e.key) continue;
                if (e.value == "<drop>") {
                    s->second.erase(k);
                } else {
                    k->second = e.value;
                }
                break;
            }
            break;
        }
    }
    std::string text;
    for (const auto& [name, keys] : sections) {
        text += "[" + name + "]\n";
        for (const auto& [key, value] : keys) text += key + " = " + value + "\n";
    }
    return text;
}

config::ConfigStore& engine_settings(const std::vector<Edit>& edits) {
    static config::ConfigStore store;
    store = config::ConfigStore();
    store.load_text(settings_text(edits));
    log_plot_set_config(store);
    return store;
}

PlotContext context_of(const config::ConfigStore& settings) {
    PlotContext context;
    context.settings = &settings;
    return context;
}

const char* const small_log =
    "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n"
    "~C\n DEPT.M :\n GR.GAPI :\n RT.OHMM :\n"
    "~A\n1000 50 10\n1001 60 20\n1002 70 30\n";

// Each test runs in a working directory of its own with input_files/well.las and x.las.
class PlotJob : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories("input_files");
        std::ofstream("input_files/well.las") << small_log;
        std::ofstream("input_files/x.las") << small_log;
    }
    test_support::ScopedWorkDir work_{"varendo-plot-job"};
};

std::string report(const std::string& arg_text) {
    return "Config File Error !\n\n\tMissing Argument : " + arg_text + "\n\n";
}

}  // namespace

TEST_F(PlotJob, InputPathAndOutputBase) {
    const std::string sep(1, fs::path::preferred_separator);
    const struct {
        std::string type, file, filename, out_file;
    } cases[] = {
        {"LAS", "x.las", "input_files" + sep + "x.las", "output_files" + sep + "x"},
        {"CSV", "x.csv", "input_files" + sep + "x.las", "output_files" + sep + "x.csv"},
        {"LAS", "x.csv", "input_files" + sep + "x.csv", "output_files" + sep + "x.csv"},
        {"LAS", "x.LAS", "input_files" + sep + "x.LAS", "output_files" + sep + "x.LAS"},
        {"LAS", "my.lasso.las", "input_files" + sep + "my.lasso.las",
         "output_files" + sep + "myso"},
        {"LAS", "", "input_files", "output_files"},
        {"LAS", "/data/w.las", "/data/w.las", "/data/w"},
        {"LAS", "sub/w.las", "input_files" + sep + "sub/w.las", "output_files" + sep + "sub/w"},
        // Any type but "CSV" acts as "LAS".
        {"csv", "x.csv", "input_files" + sep + "x.csv", "output_files" + sep + "x.csv"},
    };
    for (const auto& c : cases) {
        const config::ConfigStore& store = engine_settings({{"INPUT", "file", c.file}});
        const PlotRequest r = read_plot_request(context_of(store), c.type);
        EXPECT_EQ(r.filename, c.filename) << c.type << ' ' << c.file;
        EXPECT_EQ(r.out_file, c.out_file) << c.type << ' ' << c.file;
    }
}

TEST_F(PlotJob, RequestPassesTextsUnchanged) {
    config::ConfigStore& store = engine_settings({{"DEPTHS", "max", "-5"},
                                                  {"CURVES", "index", "dept"},
                                                  {"TRACK1", "chan1", "gr"},
                                                  {"TRACK2", "scale", "LOG"},
                                                  {"TRACK2", "type", "Res"}});
    // Blanks at the ends survive in memory only: the file form drops them.
    store.set("DEPTHS", "min", " 100 ");
    store.set("TRACKS", "number", " 3");
    const PlotRequest r = read_plot_request(context_of(store), "LAS");
    EXPECT_EQ(r.user_depth_min, 100.0);
    EXPECT_EQ(r.user_depth_max, -5.0);  // a min above max passes on
    EXPECT_EQ(r.plot_curves, (std::vector<std::string>{"dept", "GR", "GR", "RT", "RT"}));
    EXPECT_EQ(r.tracks, " 3");
    ASSERT_EQ(r.track_list.size(), 2u);
    EXPECT_EQ(r.track_list[0].chan1, "gr");
    EXPECT_EQ(r.track_list[0].type, "gamma");
    EXPECT_EQ(r.track_list[1].scale, "LOG");
    EXPECT_EQ(r.track_list[1].type, "Res");
}

TEST_F(PlotJob, FailureReports) {
    const struct {
        std::vector<Edit> edits;
        std::string type;
        int result;
        std::string console;  // exact, or "~" and a part that the argument text must hold
    } cases[] = {
        // The plot declines a count other than 2: a success without report.
        {{{"TRACKS", "number", "3"}}, "LAS", 0, "There must be two tracks! 3\n"},
        {{{"TRACKS", "number", "3"}, {"INPUT", "file", "x.csv"}},
         "CSV",
         0,
         "There must be two tracks! 3\n"},
        {{{"DEPTHS", "", "<drop>"}}, "LAS", 1, report("'DEPTHS'")},
        {{{"DEPTHS", "min", "<drop>"}}, "LAS", 1, report("'min'")},
        // The first missing setting in the order of the reads is the one reported.
        {{{"CURVES", "c1", "<drop>"}, {"DEPTHS", "min", "<drop>"}}, "LAS", 1, report("'min'")},
        {{{"INPUT", "directory", "<drop>"}, {"INPUT", "file", "<drop>"}},
         "LAS",
         1,
         report("'directory'")},
        {{{"OUTPUT", "", "<drop>"}}, "LAS", 1, report("'OUTPUT'")},
        {{{"TRACK2", "type", "<drop>"}}, "LAS", 1, report("'type'")},
        {{{"TRACK1", "chan2", "<drop>"}, {"TRACKS", "", "<drop>"}}, "LAS", 1, report("'chan2'")},
        {{{"TRACKS", "", "<drop>"}}, "LAS", 1, report("'TRACKS'")},
        // Every setting is read before the log: a bad min with a missing file reports the min.
        {{{"DEPTHS", "min", "1,5"}, {"INPUT", "file", "nope.las"}}, "LAS", 1, "~'15'"},
        {{{"DEPTHS", "max", ""}}, "LAS", 1, "~''"},
        // The plot's failures: the reader's message, a channel the log lacks.
        {{{"INPUT", "file", "nope.las"}}, "LAS", 1, "~nope.las"},
        {{{"INPUT", "file", ""}}, "LAS", 1, "~input_files"},
        {{{"INPUT", "file", "x.csv"}}, "LAS", 1, "~x.csv"},
        {{{"TRACK1", "chan1", "XX"}, {"CURVES", "c1", "XX"}}, "LAS", 1, report("'XX'")},
        {{{"TRACK1", "chan1", "gr"}}, "LAS", 1, report("'gr'")},
        {{{"TRACK1", "type", "user"}, {"TRACK1", "usermin", "low"}}, "LAS", 1, "~'low'"},
    };
    for (const auto& c : cases) {
        engine_settings(c.edits);
        ConsoleCapture capture;
        const int result = ftype_las(c.type);
        const std::string console = capture.text();
        const std::string label = settings_text(c.edits);
        EXPECT_EQ(result, c.result) << label;
        if (c.console.starts_with("~")) {
            // A reader's message: the report's frame, no comma, and the named text.
            const std::string head = "Config File Error !\n\n\tMissing Argument : ";
            ASSERT_TRUE(console.starts_with(head)) << console;
            ASSERT_TRUE(console.ends_with("\n\n")) << console;
            const std::string text = console.substr(head.size(), console.size() - head.size() - 2);
            EXPECT_EQ(text.find_first_of(",()\n"), std::string::npos) << text;
            EXPECT_NE(text.find(c.console.substr(1)), std::string::npos) << text;
        } else {
            EXPECT_EQ(console, c.console) << label;
        }
        // Nothing is written before the plot draws.
        EXPECT_FALSE(fs::exists("output_files")) << label;
    }
}

// The reader's warnings reach standard error, before the job's console lines; standard output
// keeps exactly those lines.
TEST_F(PlotJob, ReaderWarningsOnStandardError) {
    std::ofstream("input_files/well.las") << small_log << "1003 80\n";
    engine_settings({{"TRACKS", "number", "3"}});
    std::ostringstream errors;
    std::streambuf* const old = std::cerr.rdbuf(errors.rdbuf());
    std::string console;
    int result = -1;
    {
        ConsoleCapture capture;
        result = ftype_las("LAS");
        console = capture.text();
    }
    std::cerr.rdbuf(old);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(console, "There must be two tracks! 3\n");
    const std::string sep(1, fs::path::preferred_separator);
    EXPECT_EQ(errors.str(), "warning: input_files" + sep +
                                "well.las: line 14: incomplete last row (2 values where 3 "
                                "curves are declared) dropped\n");
}

// What killed plots leave is removed once it is stale, and nothing else: not a file of a live
// plot, not a link's target, not a folder with files, not another name.
TEST(Leftovers, StaleOnesGoAndNothingElse) {
    test_support::ScopedWorkDir work{"varendo-leftovers"};
    const fs::path cache = fs::current_path() / "cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::time_t now = std::time(nullptr);
    const std::time_t two_days_ago = now - 2 * 24 * 3600;
    auto make = [&](const fs::path& path, std::time_t when) {
        fs::create_directories(path.parent_path());
        test_support::write_file(path.string(), "x");
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::seconds(now - when));
    };
    // A stamp folder two days old, and one of a minute ago.
    char old_stamp[32], new_stamp[32];
    std::tm tm{};
    localtime_r(&two_days_ago, &tm);
    std::strftime(old_stamp, sizeof old_stamp, "%Y%m%d_%H%M%S", &tm);
    const std::time_t minute_ago = now - 60;
    localtime_r(&minute_ago, &tm);
    std::strftime(new_stamp, sizeof new_stamp, "%Y%m%d_%H%M%S", &tm);
    const fs::path out = "output_files";
    const fs::path old_dir = out / old_stamp, new_dir = out / new_stamp;

    make("input_files/.w.las.1a2b.part", two_days_ago);            // stale: goes
    make("input_files/.x.las.1a2b.part", now);                     // a live conversion's: stays
    make("input_files/.notes", two_days_ago);                      // not ours: stays
    make(old_dir / ".w.jpg.77.part", two_days_ago);                // stale: goes
    make(old_dir / ".w.jpg.claim", two_days_ago);                  // stale: goes
    make(out / "20200101_000000" / "w.jpg", two_days_ago);         // a plot's files: stay
    make(out / "20200101_000000" / ".w.pdf.claim", two_days_ago);  // goes, the folder stays
    fs::create_directories(new_dir);                               // a live plot's: stays
    fs::create_directories(out / "20200102_000000");               // empty, old: goes
    fs::create_directories(out / "keep");                          // not a stamp: stays
    fs::create_directories("elsewhere");
    make("elsewhere/.t.part", two_days_ago);
    fs::create_symlink(fs::absolute("elsewhere"), out / "20200103_000000");  // a link: let be

    remove_leftovers("input_files", "output_files", now);

    EXPECT_FALSE(fs::exists("input_files/.w.las.1a2b.part"));
    EXPECT_TRUE(fs::exists("input_files/.x.las.1a2b.part"));
    EXPECT_TRUE(fs::exists("input_files/.notes"));
    EXPECT_FALSE(fs::exists(old_dir));  // emptied, then removed
    EXPECT_TRUE(fs::exists(out / "20200101_000000" / "w.jpg"));
    EXPECT_FALSE(fs::exists(out / "20200101_000000" / ".w.pdf.claim"));
    EXPECT_TRUE(fs::exists(new_dir));
    EXPECT_FALSE(fs::exists(out / "20200102_000000"));
    EXPECT_TRUE(fs::exists(out / "keep"));
    EXPECT_TRUE(fs::exists("elsewhere/.t.part"));
    EXPECT_TRUE(fs::is_symlink(out / "20200103_000000"));

    // A second look the same day (or in the same process) does nothing: what went stale meanwhile
    // waits for the next day's.
    fs::create_directories(out / "20200104_000000");
    remove_leftovers("input_files", "output_files", now + 60);
    EXPECT_TRUE(fs::exists(out / "20200104_000000"));
    ::unsetenv("XDG_CACHE_HOME");
}
