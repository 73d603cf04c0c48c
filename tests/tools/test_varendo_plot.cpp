// SPDX-License-Identifier: GPL-3.0-or-later
// The headless command, run as a program in a temporary working directory that the test lays
// out: config.txt, ornel.png and a small generated log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "plot_command.h"
#include "test_support.h"

// Starts the plotting command as a child process and judges it by its exit code, its two output
// streams and the files it leaves behind. Exit code 0 means that the plots were made, 1 that a job
// failed, and 2 that the options or settings were refused. Runs within one test share a working
// directory, so stamp folders, reports and config.txt carry over from one run to the next, and the
// order of the steps matters. Most runs go through the fixture's run; a list on standard input and
// a terminal on standard error need their own posix_spawn, which takes environ so that the child
// inherits the environment.
extern char** environ;

namespace fs = std::filesystem;

using namespace plot_command;
using test_support::read_file;

TEST_F(VarendoPlot, PlotsWithTheStoredSettingsAndWritesNoConfig) {
    const CommandRun r = run({});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    const auto folders = stamp_folders();
    ASSERT_EQ(folders.size(), 1u);
    // The folder name isn't known before the run, so it is read back from disk, checked for its
    // shape (eight digits, an underscore, six digits) and then used to build the exact output
    // expected.
    const std::string stamp = folders.front().filename().string();
    EXPECT_TRUE(std::regex_match(stamp, std::regex("[0-9]{8}_[0-9]{6}"))) << stamp;
    const std::string jpg = "output_files/" + stamp + "/well_summary.jpg";
    const std::string pdf = "output_files/" + stamp + "/well_summary.pdf";
    EXPECT_EQ(r.out, range_lines_well + jpg + "\n" + pdf + "\n");
    // A JPEG begins with the bytes FF D8 and a PDF with %PDF, so an empty file or one of the wrong
    // kind fails here even though its path was printed.
    EXPECT_TRUE(read_file(jpg).starts_with("\xFF\xD8")) << jpg;
    EXPECT_TRUE(read_file(pdf).starts_with("%PDF")) << pdf;
    EXPECT_EQ(read_file("config.txt"), stored_settings);
}

// Settings refused up front give exit code 2, while a job that starts and fails gives 1. The
// messages don't keep the spelling of the settings: LOGX is reported as logx, and xyz as XYZ.
TEST_F(VarendoPlot, ScaleChecksAndInputTypes) {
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
        // The table relies on set_setting starting from the stored settings again: the third row
        // looks for "scale = LINEAR" and "scale = Log", which the first two rows have replaced.
        set_setting(c.line, c.replacement);
        const CommandRun r = run({});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.replacement << r.err;
        // A leading ~ in the table isn't part of the output. It marks a row whose report is
        // checked only at its start and end, because the text between them isn't spelled out; the
        // other rows must match in full.
        if (c.out.starts_with("~")) {
            EXPECT_TRUE(r.out.starts_with(c.out.substr(1))) << r.out;
            EXPECT_TRUE(r.out.ends_with("\n\nError!\n")) << r.out;
        } else {
            EXPECT_EQ(r.out, c.out);
        }
        // This holds for the failing job too, not just for refused settings: a run that plots
        // nothing leaves no stamp folder.
        EXPECT_TRUE(stamp_folders().empty()) << c.replacement;
    }
}

// Logs whose names differ in letter case from the settings, and the reader's warnings: standard
// output keeps the plot's own lines, each warning is one line on standard error.
TEST_F(VarendoPlot, CurveNamesAndWarnings) {
    // The curves text replaces the log's curve section, and extra adds a data row at the end. In
    // turns.las that row goes back to 1000.5 after greater depths, which disqualifies MD as a
    // depth; in dropped.las it has 2 values for 5 curves.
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
        // An index that is a depth by another name (an export's MD, a conversion's X in feet)
        // stands in for the depth curve, with a warning; one whose values turn back doesn't.
        {"md.las", " MD.M :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n", "", true,
         "warning: input_files/md.las: no depth curve (DEPT or DEPTH); the index MD (M), whose "
         "values only grow, is taken as the depth\n"},
        {"x.las", " X.FT :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n", "", true,
         "warning: input_files/x.las: no depth curve (DEPT or DEPTH); the index X (FT), whose "
         "values only grow, is taken as the depth\n"},
        {"turns.las", " MD.M :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n",
         "1000.5 50 10 20 8\n", false,
         "warning: input_files/turns.las: no depth curve (DEPT or DEPTH); the index is MD\n"},
        {"dropped.las", " DEPT.M :\n GR.GAPI :\n RT.OHMM :\n RXO.OHMM :\n CALI.IN :\n",
         "1003.1 50\n", true,
         "warning: input_files/dropped.las: line 54: incomplete last row (2 values where 5 "
         "curves are declared) dropped\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The stream is a temporary, destroyed at the end of this statement, so the log is flushed
        // and closed before the command opens it.
        std::ofstream("input_files/" + c.file) << log_text(1.0, c.curves, c.extra);
        const CommandRun r = run({c.file});
        EXPECT_EQ(r.exit_code, c.plotted ? 0 : 1) << r.out << r.err;
        // Removes the four characters of ".las": mixed.las gives mixed, and so mixed_summary.jpg.
        const std::string stem = c.file.substr(0, c.file.size() - 4);
        if (c.plotted) {
            // The range lines become part of a pattern, so their dots are turned into [.]; a bare
            // dot would let any character stand in for a decimal point. The stamp folder stays
            // open as digits and underscores.
            const std::regex expected(
                std::regex_replace(range_lines_well, std::regex("[.]"), "[.]") +
                "output_files/[0-9_]+/" + stem + "_summary[.]jpg\noutput_files/[0-9_]+/" + stem +
                "_summary[.]pdf\n");
            EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
        } else {
            EXPECT_EQ(r.out, "Config File Error !\n\n\tMissing Argument : 'DEPTH'\n\nError!\n");
        }
        // Full equality means that an input named on the command line gives its progress line,
        // then its warning if it has one, and nothing else on standard error.
        EXPECT_EQ(r.err, "[1/1] " + c.file + "\n" + c.warning);
    }
}

// The failing file is placed between two good ones, which shows that a failure doesn't stop the
// later job, and that the exit code is 1 even though two of three inputs were plotted.
TEST_F(VarendoPlot, FileArgumentsRunInParallelAndPrintInOrder) {
    const CommandRun r = run({"-j", "2", "well.las", "nope.las", "other.las"});
    EXPECT_EQ(r.exit_code, 1) << r.err;

    const auto p1 = r.err.find("[1/3] well.las\n");
    const auto p2 = r.err.find("[2/3] nope.las\n");
    const auto p3 = r.err.find("[3/3] other.las\n");
    // These must be assertions: find returns npos, the largest value, for a line that isn't there,
    // and p1 < npos would then pass the order check below.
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

    // An unknown option, a zero job count, an option without its value, a zero timeout and a
    // fractional one. config.txt is still in place here, so exit code 2 can only come from the
    // arguments.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--nope"}, {"-j", "0"}, {"-j"}, {"--timeout", "0"}, {"--timeout=1.5"}}) {
        r = run(bad);
        EXPECT_EQ(r.exit_code, 2) << bad.front();
        EXPECT_NE(r.err.find("varendo-plot"), std::string::npos);
    }

    fs::remove("config.txt");
    r = run({});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("config.txt"), std::string::npos) << r.err;
    EXPECT_TRUE(stamp_folders().empty());
}

// ---- Batches: several inputs, lists, the report, shards, jobs at once

namespace {

using test_support::lines_of;
using test_support::write_file;

// The records of a report by input.
std::map<std::string, batch::JobRecord> report_of(const std::string& path) {
    return batch::read_report(path);
}

}  // namespace

// Of a.1.las and a.2.las only the "a" before the first dot reaches the output name, so both would
// write a.jpg. The command must name both inputs and the shared file, and stop before it creates
// anything.
TEST_F(VarendoPlot, InputsThatWouldWriteOneFileAreRefused) {
    std::ofstream("input_files/a.1.las") << log_text(1.0);
    std::ofstream("input_files/a.2.las") << log_text(2.0);
    // The second row shows that the whole list is checked before it is split. In byte order the
    // names are a.1, a.2, other and well; shard 1/2 takes the first and third, so a.2.las belongs
    // to the other shard and the clash is still refused.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-j", "2", "a.1.las", "a.2.las"},
             {"well.las", "a.1.las", "other.las", "a.2.las", "--shard", "1/2"},
             {"--report", "r.csv", "a.2.las", "a.1.las"}}) {
        const CommandRun r = run(args);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find("a.1.las"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("a.2.las"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("a.jpg"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(stamp_folders().empty());
        EXPECT_FALSE(fs::exists("r.csv"));
    }

    // A file named twice is one input; its outputs can't collide with themselves.
    const CommandRun r = run({"-j", "2", "well.las", "well.las"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "[1/1] well.las\n");
    // One plotted file prints four lines, its range lines and two paths; plotting well.las twice
    // would give eight.
    EXPECT_EQ(lines_of(r.out).size(), 4u) << r.out;
}

TEST_F(VarendoPlot, ReportHasALinePerInputAndTheFailure) {
    const CommandRun r = run({"-j", "2", "--report", "r.csv", "well.las", "nope.las", "other.las"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::string report = read_file("r.csv");
    EXPECT_TRUE(report.starts_with("input,status,jpeg,pdf,seconds,failure\n")) << report;
    // The heading and one line for each of the three inputs. The line count is checked apart from
    // the records, because a map keyed by input would hide a repeated line.
    EXPECT_EQ(lines_of(report).size(), 4u) << report;
    const auto records = report_of("r.csv");
    ASSERT_EQ(records.size(), 3u);
    for (const char* good : {"well.las", "other.las"}) {
        const auto& rec = records.at(good);
        EXPECT_EQ(rec.status, "ok");
        EXPECT_TRUE(read_file(rec.jpg).starts_with("\xFF\xD8")) << rec.jpg;
        EXPECT_TRUE(read_file(rec.pdf).starts_with("%PDF")) << rec.pdf;
        // The report's paths must be the very ones printed, JPEG first and PDF directly after it,
        // so a script can use either source.
        EXPECT_NE(r.out.find(rec.jpg + "\n" + rec.pdf + "\n"), std::string::npos);
        EXPECT_EQ(rec.failure, "");
    }
    const auto& failed = records.at("nope.las");
    EXPECT_EQ(failed.status, "failed");
    EXPECT_EQ(failed.jpg, "");
    EXPECT_NE(failed.failure.find("input_files/nope.las"), std::string::npos) << failed.failure;
    // The failure column holds only the text after "Missing Argument : ", without the console's
    // label.
    EXPECT_NE(r.out.find("\tMissing Argument : " + failed.failure + "\n"), std::string::npos);
}

// A CSV input that fails its conversion: its report line carries the conversion's own text, the
// one that its console lines show after "CSV Error".
TEST_F(VarendoPlot, ReportCarriesAFailedConversionsText) {
    set_setting("type = las", "type = csv");
    fs::create_directory("output_files");  // where the conversion keeps its temporary copy
    const std::string head = "DEPT,GR,RT,RXO,CALI\nM,GAPI,OHMM,OHMM,IN\n";
    write_file("input_files/good.csv", head + "1000,50,10,5,8.5\n1001,60,20,6,8.5\n");
    write_file("input_files/bad.csv", head + "1000,50,10,5,8.5\n10x1,60,20,6,8.5\n");
    const CommandRun r = run({"-j", "2", "--report", "r.csv", "good.csv", "bad.csv"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const auto records = report_of("r.csv");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.at("good.csv").status, "ok");
    const auto& failed = records.at("bad.csv");
    EXPECT_EQ(failed.status, "failed");
    EXPECT_EQ(failed.jpg, "");
    // The input's path is joined with the platform's own separator, so a fixed slash would not
    // match everywhere.
    const std::string sep(1, fs::path::preferred_separator);
    EXPECT_TRUE(failed.failure.starts_with("(\"input_files" + sep + "bad.csv: line 4: "))
        << failed.failure;
    EXPECT_NE(r.out.find("CSV Error\n" + failed.failure + "\nError!\n"), std::string::npos)
        << r.out;
}

TEST_F(VarendoPlot, FilesFromAListOrStandardInput) {
    // Comment lines and lines that are empty or hold only spaces are skipped, which leaves
    // other.las and nope.las. Names from the list come before those on the command line, so
    // well.las is third, and it comes from the argument, not from the commented line.
    write_file("list.txt", "# survey\n\nother.las\n  \n# well.las\nnope.las\n");
    CommandRun r = run({"--files-from", "list.txt", "well.las"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.err, "[1/3] other.las\n[2/3] nope.las\n[3/3] well.las\n");

    // The list on standard input, alone: a list is never the stored input.
    write_file("stdin.txt", "# only comments\n\n");
    const auto folders_before = stamp_folders();
    pid_t pid = -1;
    {
        // posix_spawn takes an array of writable char pointers that ends with a null. The pointers
        // lead into the strings of "all", so that vector must be complete before they are taken
        // and must outlive the call.
        std::vector<std::string> all = {program, "--files-from", "-"};
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 0 is opened on the list in the child, which is what "-" then reads; the
        // test's own standard input stays as it was.
        posix_spawn_file_actions_addopen(&actions, 0, "stdin.txt", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    EXPECT_EQ(wait_exit(pid), 0);
    EXPECT_EQ(read_file("stdout.txt"), "");
    // The earlier run has already left folders, so the comparison is with the state before this
    // run and not with an empty set.
    EXPECT_EQ(stamp_folders(), folders_before);  // an empty list plots nothing

    r = run({"--files-from", "missing.txt"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
}

TEST_F(VarendoPlot, SkipDonePassesOverWhatAHalfRunPlotted) {
    CommandRun r = run({"--report", "r.csv", "well.las", "nope.las"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    std::string well_line;  // the report is written as jobs end
    for (const auto& line : lines_of(read_file("r.csv"))) {
        // The whole line is kept, including the seconds column, so that the later comparison can
        // tell a line carried over from one written by a new plot with the same result.
        if (line.starts_with("well.las,ok,")) well_line = line;
    }
    ASSERT_NE(well_line, "");

    // r.csv is both the record of what is done and the report to write, so the old lines have to
    // be read before it is replaced. Of three inputs, well.las is passed over, the failed nope.las
    // is tried again and other.las is new, which gives the count of 2.
    r = run({"--report", "r.csv", "--skip-done", "r.csv", "well.las", "nope.las", "other.las"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.out.find("well_summary"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("other_summary.pdf"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[1/2] nope.las\n[2/2] other.las\n"), std::string::npos) << r.err;
    const auto lines = lines_of(read_file("r.csv"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.at(1), well_line);  // passed over: its old line
    const auto records = report_of("r.csv");
    EXPECT_EQ(records.at("other.las").status, "ok");
    EXPECT_EQ(records.at("nope.las").status, "failed");

    // Its files gone, or one of them cut short, an input is plotted again.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "PDF cut short" : "PDF gone");
        // The path is read from the report again in each pass, since the pass before plotted
        // other.las anew and may have put it in another stamp folder.
        const std::string pdf = report_of("r.csv").at("other.las").pdf;
        if (cut) {
            // Half a PDF still exists and still starts with %PDF, so neither its presence nor its
            // first bytes are enough to count the input as done.
            fs::resize_file(pdf, fs::file_size(pdf) / 2);
        } else {
            fs::remove(pdf);
        }
        r = run({"--report", "r.csv", "--skip-done", "r.csv", "well.las", "other.las"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("well.las\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[1/1] other.las\n"), std::string::npos) << r.err;
    }

    // A report that doesn't exist yet counts as empty: the same command starts and resumes.
    r = run({"--skip-done", "missing.csv", "--report", "missing.csv", "well.las"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "[1/1] well.las\n");
    EXPECT_EQ(report_of("missing.csv").at("well.las").status, "ok");
}

TEST_F(VarendoPlot, ShardsTogetherPlotEveryInputOnce) {
    std::string list;
    // Out of order and with c.las twice, so the shards must sort and drop duplicates before they
    // split. The five names left go a and d to shard 1, b and e to shard 2, and c to shard 3.
    for (const char* name : {"e.las", "d.las", "c.las", "b.las", "a.las", "c.las"}) {
        std::ofstream(std::string("input_files/") + name) << log_text(1.0);
        list += std::string(name) + "\n";
    }
    write_file("list.txt", list);
    // Counts each input over all three reports: a missing key would be an input no shard took, and
    // a 2 one that was plotted twice.
    std::map<std::string, int> seen;
    for (int k = 1; k <= 3; ++k) {
        const std::string report = "report-" + std::to_string(k) + ".csv";
        const CommandRun r = run(
            {"--files-from", "list.txt", "--shard", std::to_string(k) + "/3", "--report", report});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        for (const auto& [input, record] : report_of(report)) {
            EXPECT_EQ(record.status, "ok") << input;
            ++seen[input];
        }
    }
    EXPECT_EQ(seen, (std::map<std::string, int>{
                        {"a.las", 1}, {"b.las", 1}, {"c.las", 1}, {"d.las", 1}, {"e.las", 1}}));
    // Shard 1 of 3 takes the first and the fourth name in byte order.
    EXPECT_EQ(report_of("report-1.csv").size(), 2u);
    // d.las also proves that duplicates go first: with c.las kept twice, the fourth name in order
    // would be c.las.
    EXPECT_TRUE(report_of("report-1.csv").contains("d.las"));
}

// On a terminal the command rewrites one progress line in place of the numbered line per job, so
// standard error has to be a real terminal device for this path to run.
TEST_F(VarendoPlot, OnATerminalOneProgressLine) {
    // Standard error on a pseudo-terminal; standard output into a file as before.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after grantpt and unlockpt. Its name is copied into a
    // string because ptsname returns a buffer that a later call may overwrite.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave_name = ptsname(master);
    std::vector<std::string> all = {program, "-j", "2", "well.las", "nope.las", "other.las"};
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Only the child opens the slave side, as its descriptor 2. O_NOCTTY keeps the terminal from
    // becoming the controlling terminal of the process that opens it.
    posix_spawn_file_actions_addopen(&actions, 2, slave_name.c_str(), O_RDWR | O_NOCTTY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Read the terminal while the command runs, so that it never waits for room there.
    std::string screen;
    // Without this, read would block while the terminal is empty, and the loop would reach neither
    // waitpid nor its time limit.
    fcntl(master, F_SETFL, O_NONBLOCK);
    // If the loop runs out of turns, status is still 0, and the check for exit code 1 fails.
    int status = 0;
    for (int i = 0; i < 6000; ++i) {  // at most a minute
        char buf[4096];
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0) screen.append(buf, static_cast<size_t>(n));
        // WNOHANG makes waitpid return 0 at once while the child runs; it returns the pid when the
        // child has ended, and status is then filled in.
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        usleep(10000);
    }
    // The child may write its last state after the final read in the loop and before it exits, so
    // what remains is collected once more.
    char buf[4096];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
        screen.append(buf, static_cast<size_t>(n));
    close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);

    EXPECT_EQ(screen.find("[1/3] well.las"), std::string::npos) << screen;
    // A carriage return goes back to the first column and ESC [ K erases to the end of the line,
    // so each state replaces the one before. The last counts all three jobs and the one failure.
    EXPECT_NE(screen.find("\r\x1b[K[3/3] 1 failed"), std::string::npos) << screen;
    // The terminal turns a newline into a carriage return and a newline, hence "\r\n" here but a
    // plain "\n" in stdout.txt.
    EXPECT_TRUE(screen.ends_with("\r\n")) << screen;  // the last state stays, on a line of its own
    const std::string out = read_file("stdout.txt");
    EXPECT_NE(out.find("Config File Error !"), std::string::npos) << out;
    EXPECT_NE(out.find("other_summary.pdf\n"), std::string::npos) << out;
}

// ---- The figure style: config.txt's [FIGURE] section and --style

TEST_F(VarendoPlot, FigureStyleFromTheSettingsOrTheOption) {
    // Hands back the bytes of the only plot and then deletes output_files, so that the next run
    // again leaves a single folder. It has to be called after each run; with no folder or several
    // it returns a text that is no JPEG, and the comparison with an image fails.
    const auto only_jpeg = [&]() -> std::string {
        const auto folders = stamp_folders();
        if (folders.size() != 1) return "no single stamp folder";
        const std::string jpg = read_file(folders.front() / "well_summary.jpg");
        fs::remove_all("output_files");
        return jpg;
    };
    CommandRun r = run({});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string classic = only_jpeg();
    const std::string classic_out = r.out;

    r = run({"--style", "header"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string header = only_jpeg();
    EXPECT_NE(header, classic);
    // Standard output is the classic style's: the range lines and the two paths.
    EXPECT_TRUE(r.out.starts_with(range_lines_well)) << r.out;
    // Only the number of lines is compared with the classic run, as the stamp in the two paths can
    // differ.
    EXPECT_EQ(lines_of(r.out).size(), lines_of(classic_out).size());

    // Each row points to the image it must reproduce byte for byte, which needs the same style to
    // draw identically every time. The option wins over the settings in both directions, and a
    // style such as "fancy" in config.txt is not refused when the option replaces it.
    const struct {
        std::string section;
        std::vector<std::string> args;
        const std::string* jpeg;
    } same[] = {
        {"[FIGURE]\nstyle = header\n", {}, &header},
        {"[FIGURE]\nstyle = header\n", {"--style=header"}, &header},
        {"[FIGURE]\nstyle = classic\ntops = tops.csv\n", {}, &classic},
        {"[FIGURE]\nstyle = header\n", {"--style", "classic"}, &classic},
        {"[FIGURE]\nstyle = fancy\n", {"--style", "header"}, &header},
    };
    for (const auto& c : same) {
        // Opening the file truncates it, so each row starts from the stored settings and has just
        // one [FIGURE] section.
        std::ofstream("config.txt") << stored_settings << c.section;
        r = run(c.args);
        EXPECT_EQ(r.exit_code, 0) << c.section << r.err;
        // Compared inside EXPECT_TRUE, since a failing EXPECT_EQ would print the bytes of both
        // images.
        EXPECT_TRUE(only_jpeg() == *c.jpeg) << c.section;
    }

    // Batches hand the option to their workers.
    std::ofstream("config.txt") << stored_settings;
    r = run({"--style", "header", "-j", "2", "well.las", "other.las"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const auto folders = stamp_folders();
    ASSERT_FALSE(folders.empty());
    // The two jobs may share one stamp folder or have one each, and their order isn't fixed, so
    // well's plot is looked for at both ends; with a single folder both are the same.
    EXPECT_TRUE(read_file(folders.back() / "well_summary.jpg") == header ||
                read_file(folders.front() / "well_summary.jpg") == header);
    fs::remove_all("output_files");
}

TEST_F(VarendoPlot, UnknownStyleIsRefusedBeforeAnyFolder) {
    const std::string choices = "is not a figure style; the styles are 'classic' and 'header'";
    CommandRun r = run({"--style", "fancy"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("'fancy' " + choices), std::string::npos) << r.err;
    r = run({"--style"});
    EXPECT_EQ(r.exit_code, 2);

    // Style names must match in letter case: "Header" is refused although "header" is a style,
    // unlike the scales, where LINEAR and Log are both accepted.
    std::ofstream("config.txt") << stored_settings << "[FIGURE]\nstyle = Header\n";
    // No arguments means the stored input, two names mean a batch; both must refuse the style
    // before any job starts.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"well.las", "other.las"}}) {
        r = run(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("[FIGURE] style: 'Header' " + choices), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(stamp_folders().empty());
}

// A tops file that is missing or partly unreadable costs only a warning: the plot is still made,
// the exit code stays 0, and standard output keeps its usual four lines.
TEST_F(VarendoPlot, TopsFileWarningsGoToStandardError) {
    std::ofstream("config.txt") << stored_settings << "[FIGURE]\nstyle = header\ntops = tops.csv\n";
    CommandRun r = run({});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string tops = (fs::path("input_files") / "tops.csv").string();
    EXPECT_NE(r.err.find("warning: " + tops + ": can't read the tops file; no tops drawn\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(lines_of(r.out).size(), 4u) << r.out;

    std::ofstream("input_files/tops.csv") << "Depth,Name\n1000.5,Viking\nabc,Colony\n";
    r = run({});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("warning: " + tops +
                         ": line 3: depth 'abc' is not a number; the top is left out\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.out.starts_with(range_lines_well)) << r.out;
}
