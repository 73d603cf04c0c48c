// SPDX-License-Identifier: GPL-3.0-or-later
// varendo-plot: the Plot button without the window. Runs in a working directory that holds
// config.txt and plots with the stored settings, as a Plot press right after start would; it
// never writes config.txt. Several inputs are plotted by the batch runner in worker processes
// (Qt's widgets and QCustomPlot live on one thread), each worker this program in its worker mode.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "batch.h"
#include "config_store.h"
#include "demo_copy.h"
#include "figure_style.h"
#include "log_plot.h"
#include "pdf_opener.h"
#include "phase_times.h"
#include "plot_context.h"
#include "plot_press.h"
#include "program_options.h"

namespace {

using plot_press::exit_ok;
using plot_press::exit_setup;

const char* const help_text =
    "Usage: varendo-plot [OPTION]... [FILE]...\n"
    "Plots the well log named by config.txt in the working directory, as the Plot button of\n"
    "the window does, without a window and without saving config.txt.\n"
    "\n"
    "Each FILE is plotted in turn in place of the INPUT file setting: a name inside the\n"
    "input folder (input_files), or an absolute path. A FILE named twice is plotted once.\n"
    "\n"
    "  -j, --jobs N              plot N files at once, each worker a process of its own\n"
    "                            (default: the number of cores)\n"
    "      --files-from LIST     plot the files named in LIST too, one a line ('-' for\n"
    "                            standard input; blank lines and lines starting with # skipped)\n"
    "      --report PATH         write a CSV line per input to PATH as jobs end: input, status\n"
    "                            (ok or failed), jpeg, pdf, seconds, failure; one run at a\n"
    "                            time may write PATH\n"
    "      --skip-done PATH      pass over inputs that the report PATH lists as ok and whose\n"
    "                            files are still whole (no PATH yet: plot every input)\n"
    "      --shard K/N           plot only shard K of N: the inputs sorted by bytes, repeats\n"
    "                            dropped, numbered from 1; shard K takes n when\n"
    "                            (n - 1) mod N = K - 1\n"
    "      --timeout SECONDS     stop a job that runs longer than SECONDS and report it as\n"
    "                            failed (default: no limit)\n"
    "      --open                open each PDF in the desktop's default viewer\n"
    "      --style STYLE         draw the figure in STYLE, classic or header, whatever\n"
    "                            config.txt's [FIGURE] style says\n"
    "      --demo DIR            copy the demo working directory to DIR (new or empty) and exit\n"
    "  -h, --help                show this help and exit\n"
    "  -V, --version             show the version and exit\n"
    "\n"
    "A run reads config.txt once, at its start, and plots every input with those settings.\n"
    "Inputs of one run must not write the same output file (such as well.1.las and\n"
    "well.2.las, which both give well.jpg): such a run is refused and nothing is plotted.\n"
    "\n"
    "Progress goes to standard error: one line updated in place on a terminal, lines such as\n"
    "\"[3/40] well.las\" otherwise, each job's warnings in one piece. Each job's console lines\n"
    "go to standard output, in the order of the inputs.\n"
    "\n"
    "Exit status: 0 when every plot succeeded, 1 when any failed, 2 when nothing could be\n"
    "plotted (a wrong option, config.txt missing or incomplete, a track scale other than\n"
    "linear or log, an input type other than LAS or CSV, inputs that would write the same\n"
    "file, a report that can't be read or written or that another run holds); 130 or 143 when\n"
    "SIGINT or SIGTERM stopped the run (the jobs in flight finish and are reported).\n";

// Internal: the option with which the batch runner starts a worker.
constexpr std::string_view worker_option = "--worker";
// Internal: given to workers with the worker option when there are as many of them as cores, so
// that each paints on its own thread only.
constexpr std::string_view cores_busy_option = "--cores-busy";
// Internal: the option with which the launcher completes a working folder that lacks demo files.
constexpr std::string_view fill_demo_option_name = "--fill-demo";

struct Options {
    bool open_pdf = false;
    std::optional<log_plot::FigureStyle> style;  // --style, over config.txt's [FIGURE] style
    std::string style_text;
    unsigned jobs = 0;  // 0: the number of cores
    bool worker = false;
    bool cores_busy = false;         // a worker among as many as there are cores
    std::vector<std::string> files;  // FILE arguments and the lists' names, in command-line order
    bool batch = false;              // a list, a report or a shard asked for: the runner plots
    std::string report, skip_done;
    std::optional<batch::Shard> shard;
    std::chrono::seconds timeout{0};
};

[[noreturn]] void usage_error(const std::string& message) {
    std::cerr << "varendo-plot: " << message << "\nTry 'varendo-plot --help'.\n";
    std::exit(exit_setup);
}

unsigned parse_seconds(std::string_view text) {
    unsigned n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n == 0) {
        usage_error("--timeout wants a whole number of seconds, 1 or more, not '" +
                    std::string(text) + "'");
    }
    return n;
}

unsigned parse_jobs(std::string_view text) {
    unsigned n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n == 0) {
        usage_error("-j wants a whole number of 1 or more, not '" + std::string(text) + "'");
    }
    return n;
}

void read_list(const std::string& list, std::vector<std::string>& files) {
    std::vector<std::string> names;
    if (list == "-") {
        names = batch::read_file_list(std::cin);
    } else {
        std::ifstream in(list, std::ios::binary);
        if (!in) usage_error("can't read the list " + list);
        names = batch::read_file_list(in);
    }
    files.insert(files.end(), names.begin(), names.end());
}

// GNU's long options: "--report PATH" and "--report=PATH" alike, "-j4", options and FILEs in
// any order, "--" before FILEs that start with a dash.
Options parse_options(int argc, char** argv) {
    enum : int {
        files_from = 256,
        report,
        skip_done,
        shard,
        timeout,
        open_pdf,
        style,
        demo,
        fill_demo_option,
        worker,
        cores_busy
    };
    static const option long_options[] = {
        {"jobs", required_argument, nullptr, 'j'},
        {"files-from", required_argument, nullptr, files_from},
        {"report", required_argument, nullptr, report},
        {"skip-done", required_argument, nullptr, skip_done},
        {"shard", required_argument, nullptr, shard},
        {"timeout", required_argument, nullptr, timeout},
        {"open", no_argument, nullptr, open_pdf},
        {"style", required_argument, nullptr, style},
        {"demo", required_argument, nullptr, demo},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {worker_option.data() + 2, no_argument, nullptr, worker},
        {cores_busy_option.data() + 2, no_argument, nullptr, cores_busy},
        {fill_demo_option_name.data() + 2, required_argument, nullptr, fill_demo_option},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    const program_options::Program program{"varendo-plot", help_text,
                                           log_plot::log_plot_get_version()};
    const auto take = [&](int c, const char* arg) {
        const std::string value = arg != nullptr ? arg : "";
        switch (c) {
            case demo:
                std::exit(copy_demo(value, argv[0]));
            case fill_demo_option:
                std::exit(fill_demo(value, argv[0]));
            case style:
                options.style_text = value;
                options.style = log_plot::parse_figure_style(options.style_text);
                if (!options.style) usage_error(log_plot::figure_style_refusal(options.style_text));
                break;
            case open_pdf:
                options.open_pdf = true;
                break;
            case 'j':
                options.jobs = parse_jobs(value);
                break;
            case files_from:
                read_list(value, options.files);
                options.batch = true;
                break;
            case report:
                options.report = value;
                options.batch = true;
                break;
            case skip_done:
                options.skip_done = value;
                options.batch = true;
                break;
            case shard:
                options.shard = batch::parse_shard(value);
                if (!options.shard)
                    usage_error("--shard wants K/N with 1 <= K <= N, not '" + value + "'");
                options.batch = true;
                break;
            case timeout:
                options.timeout = std::chrono::seconds(parse_seconds(value));
                options.batch = true;
                break;
            case worker:
                options.worker = true;
                break;
            case cores_busy:
                options.cores_busy = true;
                break;
        }
    };
    const auto refuse = [](const std::string& refused, bool missing_value) {
        usage_error(missing_value ? "option " + refused + " needs a value"
                                  : "unknown option '" + refused + "'");
    };
    const int first =
        program_options::read_options(argc, argv, ":j:hV", long_options, program, take, refuse);
    for (int i = first; i < argc; ++i) options.files.emplace_back(argv[i]);
    options.files = batch::without_repeats(options.files);
    return options;
}

std::string self_executable(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

// The whole list is checked, before any shard is taken, so that the machines of a sharded run
// can't write into one another's files either.
int run_batch(const Options& options, const char* argv0) {
    const std::optional<std::string> first =
        options.files.empty() ? std::nullopt : std::optional(options.files.front());
    // Read once: every job of the run plots with these settings, whatever happens to the file.
    const std::string settings = plot_press::read_settings_text();
    plot_press::use_settings_text(settings);
    const config::ConfigStore config = plot_press::prepared_settings(first);
    plot_press::check_settings(config, options.style);
    if (const auto collision = batch::find_collision(options.files, config.get("INPUT", "type"))) {
        std::cerr << batch::collision_message(*collision);
        return exit_setup;
    }
    const std::vector<std::string> inputs =
        options.shard ? batch::shard_of(options.files, *options.shard) : options.files;

    batch::RunOptions run;
    run.worker_command = {self_executable(argv0), std::string(worker_option)};
    run.worker_settings = settings;
    if (options.open_pdf) run.worker_command.emplace_back("--open");
    if (options.style) {
        run.worker_command.emplace_back("--style");
        run.worker_command.push_back(options.style_text);
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    run.jobs = options.jobs ? options.jobs : cores;
    if (std::min<std::size_t>(run.jobs, inputs.size()) >= cores) {
        run.worker_command.emplace_back(cores_busy_option);
    }
    run.timeout = options.timeout;
    run.report_path = options.report;
    run.skip_done_path = options.skip_done;
    return batch::run_batch(inputs, run);
}

// What every plot of the run is drawn with, but the settings: the style of --style, the PDF
// opened with --open, the lines on one thread in a worker whose run keeps every core busy.
log_plot::PlotContext plot_context(const Options& options) {
    log_plot::PlotContext context;
    context.style_override = options.style;
    context.lines_on_two_threads = !options.cores_busy;
    if (options.open_pdf) context.open_pdf = log_plot::open_in_desktop_viewer;
    return context;
}

// The single plot: the stored input, or one FILE, in this process.
int single_plot(const Options& options, char* argv0) {
    std::optional<std::string> file;
    if (!options.files.empty()) {
        file = options.files.front();
        std::cerr << "[1/1] " << *file << '\n';
    }
    const config::ConfigStore config = plot_press::prepared_settings(file);
    plot_press::check_settings(config, options.style);
    log_plot::phase_times::mark("settings");
    const auto app = plot_press::start_application(argv0);
    log_plot::phase_times::mark("application start");
    // One plot: a long log's file is unmapped while the figure is drawn.
    log_plot::PlotContext context = plot_context(options);
    context.release_log_beside_drawing = true;
    return plot_press::plot(config, context).exit_status;
}

// A worker's job: one plot, and what it did for the runner's report.
batch::JobResult worker_job(const Options& options, const std::string& file) {
    batch::JobResult result;
    try {
        const config::ConfigStore config = plot_press::prepared_settings(file);
        plot_press::check_settings(config, options.style);
        const plot_press::PlotResult plotted = plot_press::plot(config, plot_context(options));
        result.exit_code = plotted.exit_status;
        result.jpg = plotted.outcome.files.jpg;
        result.pdf = plotted.outcome.files.pdf;
        result.failure = plotted.outcome.failure;
    } catch (const plot_press::Refused& refused) {
        result.exit_code = exit_setup;
        result.failure = refused.what();
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    log_plot::phase_times::start();
    // Past a file-size limit (ulimit -f) a write fails with "File too large", which the plot
    // reports naming the file, where the signal would end the process without a word.
    signal(SIGXFSZ, SIG_IGN);
    const Options options = parse_options(argc, argv);
    if (options.worker) {
        // A worker draws one figure after another, each with images of several megabytes. By
        // default glibc maps each of them afresh and unmaps it when freed, so every plot pays the
        // page faults again (a third of a plot's time): keep such blocks in the heap instead and
        // give back only a large free top.
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        // The runner decides when a job stops: on Ctrl-C (which reaches the whole process
        // group) or SIGTERM it lets the jobs in flight finish and report, then ends them.
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        if (auto settings = batch::take_worker_settings()) {
            plot_press::use_settings_text(std::move(*settings));
        }
        const auto app = plot_press::start_application(argv[0]);
        return batch::serve_jobs(
            STDIN_FILENO, batch::worker_result_fd,
            [&](const std::string& file) { return worker_job(options, file); });
    }
    try {
        if (options.batch || options.files.size() > 1) return run_batch(options, argv[0]);
        return single_plot(options, argv[0]);
    } catch (const plot_press::Refused&) {
        return exit_setup;  // its lines are out
    }
}
