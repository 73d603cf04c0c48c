// The headless command, run as a program in a temporary working directory that the test lays
// out: config.txt, ornel.png and a small generated log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

// POSIX leaves this declaration to the program. It must stand outside the unnamed namespace, where
// it would name another variable.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

// The tests change the working directory, so the build folder has to be an absolute path.
const std::string program = VARENDO_BUILD_DIR "/varendo-plot";

// The -1 remains when the program can't be started, and also stands for an end by a signal; a
// normal exit gives 0 to 255.
struct CommandRun {
    int exit_code = -1;
    std::string out, err;
};

// Runs the command in the current directory, its two output streams into files.
CommandRun run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so `all` must not change until the spawn has
    // returned.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens the files itself, in the directory it shares with the test. With files,
    // unlike pipes, a long output can't block the child while the test only waits for it.
    posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    CommandRun r;
    // posix_spawn returns the error number itself, and pid means something only when that is 0.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    // The files are complete only once the child has ended, so the wait comes before the reads.
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_file("stdout.txt");
    r.err = read_file("stderr.txt");
    fs::remove("stdout.txt");
    fs::remove("stderr.txt");
    return r;
}

// Stored as a user might have left it: the Plot press fixes the case and the fixed values.
const char* const stored_settings =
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
std::string log_text(
    double rt_scale,
    const std::string& curves = " DEPT.M :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n",
    const std::string& extra = "") {
    std::ostringstream out;
    out << "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n~C\n" << curves << "~A\n";
    // Gives 41 rows from 999.0 to 1003.0, a margin on both sides of the stored depths 1000 to
    // 1002. Row i = 10 is depth 1000 with gamma 50, RT 11 times rt_scale and RXO 7.
    for (int i = 0; i <= 40; ++i) {
        const double depth = 999.0 + 0.1 * i;
        out << depth << ' ' << 40 + i << ' ' << rt_scale * (1 + i) << ' ' << 2 + 0.5 * i
            << " 8.5\n";
    }
    out << extra;
    return out.str();
}

// Each test gets its own folder: work_ is constructed, and the working directory changed, before
// SetUp runs, so relative paths land there.
class VarendoPlot : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories("input_files");
        // The unnamed streams close at the end of their statements, so the files are whole before
        // a command reads them.
        std::ofstream("config.txt") << stored_settings;
        std::ofstream("input_files/well.las") << log_text(1.0);
        // RT is ten times larger here than in well.las, so the printed ranges tell the two logs
        // apart.
        std::ofstream("input_files/other.las") << log_text(10.0);
        QImage logo(120, 40, QImage::Format_RGB32);
        logo.fill(QColor(0, 120, 200));
        // A fatal failure in SetUp keeps the test body from running without its logo.
        ASSERT_TRUE(logo.save("ornel.png", "PNG"));
    }
    void set_setting(const std::string& line, const std::string& replacement) {
        // Starts from the stored text and not from the file, so a second call undoes the first.
        // Only the first match is replaced.
        std::string text = stored_settings;
        const auto at = text.find(line);
        // Stops before replace(), which would throw for npos, and leaves config.txt as it was.
        ASSERT_NE(at, std::string::npos) << line;
        text.replace(at, line.size(), replacement);
        std::ofstream("config.txt") << text;
    }
    std::vector<fs::path> stamp_folders() const {
        std::vector<fs::path> found;
        // A run that was refused may not have made the folder, and iterating over a missing one
        // would throw.
        if (!fs::exists("output_files")) return found;
        for (const auto& e : fs::directory_iterator("output_files")) found.push_back(e.path());
        return found;
    }
    test_support::ScopedWorkDir work_{"varendo-plot-cmd"};
};

// Between 1000 and 1002 (i = 10 to 30) RT runs from 11 to 31 and RXO from 7 to 17, so the auto
// range of track 2 is 7 to 31. Track 1 is GAMMA and shows 0 to 200, not the stored usermax of 150.
const std::string range_lines_well =
    "Track 1 xaxis min =  0.0  xaxis xmax =  200.0\n"
    "Track 2 xaxis min =  7.0  xaxis xmax =  31.0\n";
// With RT ten times larger it runs from 110 to 310, while RXO still gives the lower end, 7.
const std::string range_lines_other =
    "Track 1 xaxis min =  0.0  xaxis xmax =  200.0\n"
    "Track 2 xaxis min =  7.0  xaxis xmax =  310.0\n";

}  // namespace

TEST_F(VarendoPlot, PlotsWithTheStoredSettingsAndWritesNoConfig) {
    // Without arguments the stored file name is used. The stored folders say "elsewhere", yet the
    // log is read from input_files and the plots go to output_files.
    const CommandRun r = run({});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    const auto folders = stamp_folders();
    ASSERT_EQ(folders.size(), 1u);
    const std::string stamp = folders.front().filename().string();
    EXPECT_TRUE(std::regex_match(stamp, std::regex("[0-9]{8}_[0-9]{6}"))) << stamp;
    const std::string jpg = "output_files/" + stamp + "/well_summary.jpg";
    const std::string pdf = "output_files/" + stamp + "/well_summary.pdf";
    // An exact comparison: any further line on standard output would fail it.
    EXPECT_EQ(r.out, range_lines_well + jpg + "\n" + pdf + "\n");
    // A JPEG starts with these two bytes, a PDF with the text below.
    EXPECT_TRUE(read_file(jpg).starts_with("\xFF\xD8")) << jpg;
    EXPECT_TRUE(read_file(pdf).starts_with("%PDF")) << pdf;
    EXPECT_EQ(read_file("config.txt"), stored_settings);
}

TEST_F(VarendoPlot, ScaleChecksAndInputTypes) {
    // Refused settings exit with 2, a job that fails with 1. The long third case covers everything
    // from one scale line to the other, because set_setting replaces a single passage and both
    // scales have to be wrong at once.
    const struct {
        std::string line, replacement;
        int exit_code;
        std::string out;
    } cases[] = {
        {"scale = LINEAR", "scale = semilog", 2, "Incorrect Track 1 Scale: semilog\n"},
        {"scale = Log", "scale = LOGX", 2, "Incorrect Track 2 Scale: logx\n"},
        {"scale = LINEAR\ntype = GAMMA\nchan1 = gr\nchan2 = gr\nusermin = 0\nusermax = 150\n"
         "[TRACK2]\nscale = Log",
         "scale = a\ntype = GAMMA\nchan1 = gr\nchan2 = gr\nusermin = 0\nusermax = 150\n"
         "[TRACK2]\nscale = b",
         2, "Incorrect Track 1 Scale: a\nIncorrect Track 2 Scale: b\n"},
        {"type = las", "type = xyz", 2, "\n\tXYZ : file type not implemented!\n\n"},
        // A failing job: its report, then the Plot action's line.
        {"file = well.las", "file = nope.las", 1, "~Config File Error !"},
    };
    for (const auto& c : cases) {
        set_setting(c.line, c.replacement);
        const CommandRun r = run({});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.replacement << r.err;
        // The "~" is a mark of this table, not output: such a case gives only the start of the
        // report, and the end is checked separately.
        if (c.out.starts_with("~")) {
            EXPECT_TRUE(r.out.starts_with(c.out.substr(1))) << r.out;
            EXPECT_TRUE(r.out.ends_with("\n\nError!\n")) << r.out;
        } else {
            EXPECT_EQ(r.out, c.out);
        }
        // The cases share one working directory, so a folder made by one would also show up in
        // those after it.
        EXPECT_TRUE(stamp_folders().empty()) << c.replacement;
    }
}

// Logs whose names differ in letter case from the settings, and the reader's warnings: standard
// output keeps the plot's own lines, each warning is one line on standard error.
TEST_F(VarendoPlot, CurveNamesAndWarnings) {
    const struct {
        std::string file, curves, extra;
        bool plotted;
        std::string warning;  // the line on standard error, empty for none
    } cases[] = {
        {"mixed.las", " DEPT.M :\n Gr.GAPI :\n Rt.OHMM :\n rxo.OHMM :\n Cali.IN :\n", "", true, ""},
        {"lower.las", " depth.m :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n", "", true,
         ""},
        {"twice.las", " DEPT.M :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n DEPT.IN :\n", "", true,
         "warning: input_files/twice.las: the depth curve DEPT is given 2 times (DEPT:1, DEPT:2); "
         "the plot uses DEPT:1\n"},
        {"cases.las", " DEPT.M :\n GR.GAPI :\n Rt.OHMM :\n RXO.OHMM :\n rt.IN :\n", "", true,
         "warning: input_files/cases.las: RT matches 2 curves in another letter case (Rt, rt); "
         "the plot uses Rt\n"},
        {"time.las", " TIME.S :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n", "", false,
         "warning: input_files/time.las: no depth curve (DEPT or DEPTH); the index is TIME\n"},
        {"dropped.las", " DEPT.M :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n",
         "1003.1 50\n", true,
         "warning: input_files/dropped.las: line 54: incomplete last row (2 values where 5 "
         "curves are declared) dropped\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream("input_files/" + c.file) << log_text(1.0, c.curves, c.extra);
        const CommandRun r = run({c.file});
        EXPECT_EQ(r.exit_code, c.plotted ? 0 : 1) << r.out << r.err;
        // Drops the four characters of ".las": mixed.las gives mixed_summary.jpg.
        const std::string stem = c.file.substr(0, c.file.size() - 4);
        if (c.plotted) {
            // The time stamp can't be known beforehand, hence a pattern. The dots of the range
            // lines go into brackets so that they match only themselves.
            const std::regex expected(
                std::regex_replace(range_lines_well, std::regex("[.]"), "[.]") +
                "output_files/[0-9_]+/" + stem + "_summary[.]jpg\noutput_files/[0-9_]+/" + stem +
                "_summary[.]pdf\n");
            EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
        } else {
            EXPECT_EQ(r.out, "Config File Error !\n\n\tMissing Argument : 'DEPTH'\n\nError!\n");
        }
        // Compared whole, so a case without a warning also proves that nothing but the progress
        // line was written.
        EXPECT_EQ(r.err, "[1/1] " + c.file + "\n" + c.warning);
    }
}

TEST_F(VarendoPlot, FileArgumentsRunInParallelAndPrintInOrder) {
    // The missing file sits in the middle: its job has nothing to draw and can end early, yet its
    // report must wait for the first log's lines. One failure makes the exit status 1 although the
    // other two are plotted.
    const CommandRun r = run({"-j", "2", "well.las", "nope.las", "other.las"});
    EXPECT_EQ(r.exit_code, 1) << r.err;

    const auto p1 = r.err.find("[1/3] well.las\n");
    const auto p2 = r.err.find("[2/3] nope.las\n");
    const auto p3 = r.err.find("[3/3] other.las\n");
    // npos is the largest value, so without these checks a missing third line would pass the order
    // test below.
    ASSERT_NE(p1, std::string::npos) << r.err;
    ASSERT_NE(p2, std::string::npos) << r.err;
    ASSERT_NE(p3, std::string::npos) << r.err;
    EXPECT_LT(p1, p2);
    EXPECT_LT(p2, p3);

    // Each job's lines stay together, in the order of the files.
    const std::regex expected(
        std::regex_replace(range_lines_well, std::regex("[.]"), "[.]") +
        "output_files/[0-9_]+/well_summary[.]jpg\noutput_files/[0-9_]+/well_summary[.]pdf\n"
        "Config File Error !\n\n\tMissing Argument : [^\n]*nope[.]las[^\n]*\n\nError!\n" +
        std::regex_replace(range_lines_other, std::regex("[.]"), "[.]") +
        "output_files/[0-9_]+/other_summary[.]jpg\noutput_files/[0-9_]+/other_summary[.]pdf\n");
    // regex_match must cover the entire output, so a line of one job inside another's block fails.
    // The upper ends 31.0 and 310.0 show which log each block belongs to.
    EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
    EXPECT_EQ(read_file("config.txt"), stored_settings);
}

TEST_F(VarendoPlot, OptionsAndMissingConfig) {
    CommandRun r = run({"--version"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "Varendo Version 4.0\n");

    r = run({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.out.starts_with("Usage: varendo-plot")) << r.out;

    // An unknown option, a job count of zero and an option without its value all count as wrong
    // usage.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--nope"}, {"-j", "0"}, {"-j"}}) {
        r = run(bad);
        EXPECT_EQ(r.exit_code, 2) << bad.front();
        EXPECT_NE(r.err.find("varendo-plot"), std::string::npos);
    }

    // Removed only now, so the option checks above ran with the settings in place.
    fs::remove("config.txt");
    r = run({});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("config.txt"), std::string::npos) << r.err;
    // Holds for the whole test: none of its runs may have started a plot.
    EXPECT_TRUE(stamp_folders().empty());
}
