// SPDX-License-Identifier: GPL-3.0-or-later
// The headless command on a careful user's worst day: inputs that are no regular file, a full
// disk, jobs killed in the middle of a write, names that aren't UTF-8, an interrupted batch,
// settings replaced while a batch runs, and two runs given one report.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch.h"
#include "plot_command.h"
#include "test_support.h"

using namespace plot_command;

namespace {

using test_support::lines_of;
using test_support::write_file;
using Clock = std::chrono::steady_clock;

std::map<std::string, batch::JobRecord> report_of(const std::string& path) {
    return batch::read_report(path);
}

// Regular files below a folder, hidden ones included, as paths relative to it.
std::vector<std::string> files_under(const fs::path& folder) {
    std::vector<std::string> found;
    if (!fs::is_directory(folder)) return found;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) found.push_back(fs::relative(e.path(), folder).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A file that a killed writer may leave: hidden, and named so that no reader takes it.
bool is_temporary_name(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return name.starts_with('.') && name.ends_with(".part");
}

// Starts the command as a shell starts a job, in a process group of its own, its files limited
// to `file_limit` bytes when that is given.
pid_t start_job(const std::vector<std::string>& args, rlim_t file_limit = RLIM_INFINITY) {
    return start(args, "stdout.txt", {.own_group = true, .file_limit = file_limit});
}

// Waits until `done` holds, at most 60 s.
template <class Done>
bool wait_until(Done done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        usleep(10000);
    }
    return false;
}

std::size_t report_lines(const std::string& path) {
    return lines_of(read_file(path)).size();
}

// A CSV log of `rows` rows whose curves are mostly missing: its LAS file, which writes each
// missing value as -999.25, is some times larger than the CSV.
std::string csv_log(int rows, bool sparse) {
    std::string text = "MD,GR,RT,RXO,CALI\nM,GAPI,OHMM,OHMM,IN\n";
    for (int i = 0; i < rows; ++i) {
        const std::string depth = std::to_string(999.0 + 0.1 * i);
        text += sparse
                    ? depth + ",,,,\n"
                    : depth + "," + std::to_string(40 + i % 50) + "," + std::to_string(1 + i % 30) +
                          "," + std::to_string(2 + i % 7) + ",8.5\n";
    }
    return text;
}

// `count` copies of well.las, w0.las, w1.las, ...: their names.
std::vector<std::string> copies_of_well(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name = "w";
        name += std::to_string(i);
        name += ".las";
        fs::copy_file("input_files/well.las", "input_files/" + name);
        names.push_back(name);
    }
    return names;
}

// The stdout of a plot job that failed: its report and the Plot press's line.
std::string job_report(const std::string& argument_text) {
    return "Config File Error !\n\n\tMissing Argument : " + argument_text + "\n\nError!\n";
}

}  // namespace

// A named pipe, a device, a socket and a folder are refused at once by every mode, before any
// folder is made: a pipe would wait for a writer for ever, /dev/zero feed bytes without end.
TEST_F(VarendoPlot, InputsThatAreNoRegularFileAreRefusedAtOnce) {
    const std::vector<std::string> names = {"pipe", "zero", "socket", "folder"};
    auto make_inputs = [](const std::string& suffix) {
        ASSERT_EQ(mkfifo(("input_files/pipe" + suffix).c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", "input_files/zero" + suffix);
        fs::create_directory("input_files/folder" + suffix);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "input_files/socket" + suffix;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    };
    make_inputs(".las");
    const auto start = Clock::now();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const CommandRun r = run({name + ".las"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, job_report("'input_files/" + name + ".las: not a regular file'"));
    }
    std::vector<std::string> batch_args = {"-j", "2", "--report", "r.csv", "well.las"};
    for (const auto& name : names) batch_args.push_back(name + ".las");
    const CommandRun r = run(batch_args);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const auto records = report_of("r.csv");
    EXPECT_EQ(records.at("well.las").status, "ok");
    for (const auto& name : names) {
        EXPECT_EQ(records.at(name + ".las").status, "failed") << name;
        EXPECT_EQ(records.at(name + ".las").failure,
                  "'input_files/" + name + ".las: not a regular file'");
    }

    // A CSV log is refused before its conversion writes anything.
    fs::remove_all("output_files");
    set_setting("type = las", "type = csv");
    make_inputs(".csv");
    for (const auto& name : names) {
        SCOPED_TRACE(name + ".csv");
        const CommandRun c = run({name + ".csv"});
        EXPECT_EQ(c.exit_code, 1);
        EXPECT_EQ(c.out,
                  "CSV Error\n('input_files/" + name + ".csv: not a regular file',)\nError!\n");
    }
    EXPECT_FALSE(fs::exists("output_files"));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));
}

// A full disk (a small file system mounted for the test) at the JPEG, the PDF and the LAS file of
// a conversion: the job fails with the system's reason in its report and in the batch report,
// and no file sits under a name that isn't whole, nor a temporary one.
TEST_F(VarendoPlot, FullDiskFailsTheJobAndLeavesNoPartOfAFile) {
    // The sizes of the two files, from a plot on the test's own disk.
    CommandRun r = run({"--report", "sizes.csv", "well.las"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto plotted = report_of("sizes.csv").at("well.las");
    const std::uintmax_t jpeg = fs::file_size(plotted.jpg), pdf = fs::file_size(plotted.pdf);
    fs::remove_all("output_files");
    fs::create_directory("output_files");
    const std::uintmax_t page = 4096;
    auto pages = [&](std::uintmax_t bytes) { return (bytes + page - 1) / page * page; };

    struct Case {
        const char* label;
        const char* folder;   // the small file system's mount point
        std::uintmax_t size;  // its size
        std::string file;     // the file that can't be written
        bool jpeg_kept;       // the JPEG was written before
    };
    const std::string csv = csv_log(400, false);
    const std::vector<Case> cases = {
        {"JPEG", "output_files", pages(jpeg / 2), "well_summary.jpg", false},
        {"PDF", "output_files", pages(jpeg) + pages(pdf / 2), "well_summary.pdf", true},
        // The CSV log itself fills its file system: no room for the LAS file beside it.
        {"LAS", "input_files", pages(csv.size()), "input_files/x.las", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string options = "size=" + std::to_string(c.size) + ",mode=0755";
        if (mount("varendo-test", c.folder, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            GTEST_SKIP() << "can't mount a small file system on " << c.folder << ": "
                         << std::strerror(errno) << " (needs root or CAP_SYS_ADMIN)";
        }
        struct Unmount {
            const char* folder;
            ~Unmount() { umount2(folder, MNT_DETACH); }
        } unmount{c.folder};
        const bool conversion = std::string(c.folder) == "input_files";
        if (conversion) {
            set_setting("type = las", "type = csv");
            write_file("input_files/x.csv", csv);
        }
        const std::string input = conversion ? "x.csv" : "well.las";

        r = run({input});
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.file + ": can't be written: No space left on device"),
                  std::string::npos)
            << r.out;
        for (const auto& stamp : stamp_folders()) fs::remove_all(stamp);
        r = run({"--report", "r.csv", input});
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        const auto record = report_of("r.csv").at(input);
        EXPECT_EQ(record.status, "failed");
        EXPECT_NE(record.failure.find(c.file + ": can't be written: No space left on device"),
                  std::string::npos)
            << record.failure;

        for (const std::string& f : files_under(".")) {
            EXPECT_FALSE(is_temporary_name(f)) << f;
            EXPECT_FALSE(f.ends_with(".pdf")) << f;
            if (f.ends_with(".jpg")) {
                EXPECT_TRUE(c.jpeg_kept) << f;
                EXPECT_TRUE(batch::is_complete_jpeg(f)) << f;
            }
        }
        EXPECT_FALSE(fs::exists("input_files/x.las"));
        if (conversion) {
            fs::remove("input_files/x.csv");
            set_setting("type = las", "type = las");
        }
        for (const auto& stamp : stamp_folders()) fs::remove_all(stamp);
    }
}

// A limit on the size of the files a plot may write (ulimit -f) fails the job that outgrows it
// with the system's word for it, naming the file, instead of killing it in the middle of its
// file; no part of a file is left under its name or beside it. In a batch it costs only its own
// log.
TEST_F(VarendoPlot, FileSizeLimitFailsTheJobThatOutgrowsIt) {
    // Alone: the JPEG outgrows it, after the two paths were printed.
    const int status = wait_status(start_job({"well.las"}, 64 * 1024));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::vector<std::string> printed = lines_of(read_file("stdout.txt"));
    ASSERT_EQ(printed.size(), 9u) << read_file("stdout.txt");
    EXPECT_EQ(printed[6],
              "\tMissing Argument : \"" + printed[2] + ": can't be written: File too large\"");
    EXPECT_EQ(printed[8], "Error!");
    EXPECT_FALSE(fs::exists(printed[2]));
    EXPECT_FALSE(fs::exists(printed[3]));
    EXPECT_TRUE(files_under("output_files").empty());

    // In a batch of CSV logs: the one whose LAS file outgrows the limit fails; the logs before
    // and after it are plotted.
    set_setting("type = las", "type = csv");
    fs::create_directory("output_files");
    write_file("input_files/a.csv", csv_log(41, false));
    write_file("input_files/big.csv", csv_log(40000, true));
    write_file("input_files/c.csv", csv_log(41, false));
    const rlim_t limit = 1 << 20;
    ASSERT_LT(fs::file_size("input_files/big.csv"), limit);
    const pid_t pid =
        start_job({"-j", "1", "--report", "r.csv", "a.csv", "big.csv", "c.csv"}, limit);
    const int batch_status = wait_status(pid);
    ASSERT_TRUE(WIFEXITED(batch_status));
    EXPECT_EQ(WEXITSTATUS(batch_status), 1) << read_file("stderr.txt");
    const auto records = report_of("r.csv");
    EXPECT_EQ(records.at("a.csv").status, "ok");
    EXPECT_EQ(records.at("c.csv").status, "ok");
    EXPECT_EQ(records.at("big.csv").status, "failed");
    EXPECT_EQ(records.at("big.csv").failure,
              "(\"input_files/big.las: can't be written: File too large\",)");
    EXPECT_TRUE(fs::exists("input_files/a.las"));
    EXPECT_TRUE(fs::exists("input_files/c.las"));
    for (const std::string& f : files_under("input_files")) {
        EXPECT_EQ(f.find("big.las"), std::string::npos) << f;
    }
    for (const auto& name : {"a", "c"}) {
        EXPECT_TRUE(batch::is_done(records.at(std::string(name) + ".csv"))) << name;
    }
}

// A user's process limit leaves no thread for the drawing: the plot fails, naming the reason,
// instead of waiting for ever for threads that were never made. The limit binds only a user
// other than root: as root the run is made as 'nobody', in a folder that it owns.
TEST_F(VarendoPlot, ProcessLimitFailsThePlotInsteadOfHanging) {
    constexpr uid_t nobody = 65534;
    const bool as_nobody = ::geteuid() == 0;
    if (as_nobody) {
        for (const auto& e : fs::recursive_directory_iterator(".")) {
            ASSERT_EQ(::lchown(e.path().c_str(), nobody, nobody), 0);
        }
        ASSERT_EQ(::chown(".", nobody, nobody), 0);
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::dup2(out, 1) < 0) ::_exit(126);
        if (as_nobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(125);
        }
        const rlimit one{1, 1};
        if (::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(124);
        ::execl(program.c_str(), program.c_str(), "well.las", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const int status = wait_status(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the plot hung or crashed: " << status;
    if (WEXITSTATUS(status) == 125) GTEST_SKIP() << "unable to become the user 'nobody'";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string out = read_file("stdout.txt");
    EXPECT_NE(out.find("can't be written: no thread can be started to draw the figure: "),
              std::string::npos)
        << out;
    EXPECT_TRUE(files_under("output_files").empty());
}

// Names are bytes: names that aren't UTF-8 (and would all read as U+FFFD) are plotted each
// under its own bytes, and the report's paths are those files.
TEST_F(VarendoPlot, NamesThatArentUtf8PlotUnderTheirOwnBytes) {
    const std::vector<std::string> stems = {"\xff", "\xfe", "\xff\xfe", "caf\xe9"};
    std::vector<std::string> args = {"-j", "2", "--report", "r.csv"};
    for (const auto& stem : stems) {
        fs::copy_file("input_files/well.las", "input_files/" + stem + ".las");
        args.push_back(stem + ".las");
    }
    const CommandRun r = run(args);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const auto records = report_of("r.csv");
    std::set<std::string> written;
    for (const auto& stem : stems) {
        const auto& record = records.at(stem + ".las");
        EXPECT_EQ(record.status, "ok");
        EXPECT_EQ(fs::path(record.jpg).filename().string(), stem + "_summary.jpg");
        EXPECT_EQ(fs::path(record.pdf).filename().string(), stem + "_summary.pdf");
        EXPECT_TRUE(batch::is_done(record)) << record.jpg;
        EXPECT_NE(r.out.find(record.jpg + "\n" + record.pdf + "\n"), std::string::npos);
        written.insert(record.jpg);
    }
    EXPECT_EQ(written.size(), stems.size());
    // A failure names such a file with escapes, so that its report line is valid text.
    const CommandRun failed = run({"\xff-missing.las"});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_NE(failed.out.find("input_files/\\xff-missing.las: can't be opened"), std::string::npos)
        << failed.out;
}

// Ctrl-C (SIGINT to the whole process group) in the middle of a batch: the jobs in flight
// finish and are reported, no new one starts, the status is 130; the same command with
// --skip-done then plots the rest, so that no input is plotted twice or left out.
TEST_F(VarendoPlot, InterruptedBatchGoesOnWhereItStopped) {
    const std::vector<std::string> inputs = copies_of_well(12);
    std::vector<std::string> args = {"-j", "2", "--report", "r.csv", "--skip-done", "r.csv"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const pid_t pid = start_job(args);
    ASSERT_TRUE(wait_until([] { return report_lines("r.csv") >= 2; }));
    kill(-pid, SIGINT);
    const int status = wait_status(pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const auto first = report_of("r.csv");
    if (WEXITSTATUS(status) == 0) GTEST_SKIP() << "the batch ended before the interrupt came";
    EXPECT_EQ(WEXITSTATUS(status), 130) << read_file("stderr.txt");
    EXPECT_NE(read_file("stderr.txt").find("interrupted by SIGINT"), std::string::npos);
    EXPECT_LT(first.size(), inputs.size());
    // Every plot made is in the report, whole; nothing half written is left.
    std::size_t jpegs = 0;
    for (const std::string& f : files_under("output_files")) {
        EXPECT_FALSE(is_temporary_name(f)) << f;
        if (f.ends_with(".jpg")) ++jpegs;
    }
    EXPECT_EQ(jpegs, first.size());
    for (const auto& [input, record] : first) EXPECT_TRUE(batch::is_done(record)) << input;

    const CommandRun again = run(args);
    EXPECT_EQ(again.exit_code, 0) << again.err;
    for (const auto& input : inputs) {
        const bool plotted_again = again.err.find("] " + input + "\n") != std::string::npos;
        EXPECT_NE(plotted_again, first.contains(input)) << input;
    }
    const auto all = report_of("r.csv");
    EXPECT_EQ(all.size(), inputs.size());
    for (const auto& [input, record] : all) EXPECT_TRUE(batch::is_done(record)) << input;
}

// A batch reads config.txt once: replaced after the first plot, it changes no plot of the run.
TEST_F(VarendoPlot, SettingsReplacedDuringABatchChangeNoPlotOfIt) {
    std::vector<std::string> args = {"-j", "1", "--report", "r.csv"};
    for (const auto& name : copies_of_well(6)) args.push_back(name);
    const pid_t pid = start_job(args);
    ASSERT_TRUE(wait_until([] { return report_lines("r.csv") >= 2; }));
    // Replaced as an editor saves: a new file renamed over the old one.
    std::string text = stored_settings;
    text.replace(text.find("type = GAMMA"), 12, "type = user");
    write_file("config.new", text);
    fs::rename("config.new", "config.txt");
    EXPECT_EQ(WEXITSTATUS(wait_status(pid)), 0) << read_file("stderr.txt");
    const std::string out = read_file("stdout.txt");
    std::size_t gamma_ranges = 0;
    for (const auto& line : lines_of(out)) {
        if (line.starts_with("Track 1 ")) {
            EXPECT_EQ(line, "Track 1 xaxis min =  0.0  xaxis xmax =  200.0");
            ++gamma_ranges;
        }
    }
    EXPECT_EQ(gamma_ranges, 6u) << out;
    // The next run takes the new settings.
    const CommandRun next = run({"well.las"});
    EXPECT_TRUE(next.out.starts_with("Track 1 xaxis min =  0.0  xaxis xmax =  150.0\n"))
        << next.out;
}

// Two runs on one report: the second is refused at once and the first loses no line.
TEST_F(VarendoPlot, TwoRunsCantShareAReport) {
    std::vector<std::string> args = {"-j", "1", "--report", "r.csv"};
    for (const auto& name : copies_of_well(8)) args.push_back(name);
    // Its output goes to files of its own: the second run's are read while this one still writes.
    const pid_t pid =
        start(args, "first_stdout.txt", {.own_group = true, .err = "first_stderr.txt"});
    ASSERT_TRUE(wait_until([] { return fs::exists("r.csv"); }));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        GTEST_SKIP() << "the first run ended before the second started";
    }
    const CommandRun second = run({"--report", "r.csv", "well.las"});
    status = wait_status(pid);
    EXPECT_EQ(second.exit_code, 2) << second.err;
    EXPECT_NE(second.err.find("r.csv is in use by another run"), std::string::npos) << second.err;
    EXPECT_EQ(second.out, "");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto records = report_of("r.csv");
    EXPECT_EQ(records.size(), 8u);
    EXPECT_EQ(report_lines("r.csv"), 9u);
}

// A run whose report is also its list of what was done, killed half way, leaves every earlier
// line of the report in it: an input not plotted again keeps its earlier line, one plotted again
// has its new one. A report that is a symbolic link is refused, and nothing is written through it.
TEST_F(VarendoPlot, AKilledRunKeepsTheReportsEarlierLines) {
    const std::vector<std::string> inputs = copies_of_well(10);
    std::string earlier = std::string(batch::report_header) + "\n";
    for (const auto& input : inputs) {
        earlier += batch::report_line({input, "failed", "", "", "0.100", "an earlier failure"});
    }
    write_file("r.csv", earlier);
    std::vector<std::string> args = {"-j", "1", "--report", "r.csv", "--skip-done", "r.csv"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const pid_t pid = start_job(args);
    ASSERT_TRUE(wait_until([] { return report_lines("r.csv") >= 12; }));
    kill(-pid, SIGKILL);
    wait_status(pid);
    const auto after = report_of("r.csv");
    ASSERT_EQ(after.size(), inputs.size());
    std::size_t plotted = 0;
    for (const auto& [input, record] : after) {
        if (record.status == "ok") {
            ++plotted;
        } else {
            EXPECT_EQ(record.failure, "an earlier failure") << input;
        }
    }
    EXPECT_GE(plotted, 1u);
    EXPECT_LT(plotted, inputs.size());

    // Run to its end: one line for each input, all plotted.
    const CommandRun again = run(args);
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(report_lines("r.csv"), inputs.size() + 1);
    for (const auto& [input, record] : report_of("r.csv")) EXPECT_EQ(record.status, "ok") << input;

    write_file("elsewhere.txt", "keep\n");
    fs::create_symlink("elsewhere.txt", "link.csv");
    const CommandRun linked = run({"--report", "link.csv", "well.las"});
    EXPECT_EQ(linked.exit_code, 2);
    EXPECT_NE(linked.err.find("link.csv is a symbolic link"), std::string::npos) << linked.err;
    EXPECT_EQ(read_file("elsewhere.txt"), "keep\n");
}
