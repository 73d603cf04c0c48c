// SPDX-License-Identifier: GPL-3.0-or-later
// A whole run: inputs done before passed over, the pool, the output in input order, the report.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "report_file.h"
#include "runner.h"

namespace batch {

namespace {

constexpr int exit_ok = 0;
constexpr int exit_job_failed = 1;
constexpr int exit_setup = 2;

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

JobRecord record_of(const std::string& input, const JobOutcome& outcome) {
    JobRecord r;
    r.input = input;
    r.status = outcome.exit_code == 0 ? "ok" : "failed";
    r.jpg = outcome.jpg;
    r.pdf = outcome.pdf;
    r.seconds = seconds_text(outcome.seconds);
    if (outcome.exit_code != 0) r.failure = failure_text(outcome);
    return r;
}

}  // namespace

int run_batch(const std::vector<std::string>& inputs, const RunOptions& options) {
    // Locked before the inputs done are read: the report and the list of what was done may be
    // one file, which a second run must not change meanwhile.
    std::optional<ReportFile> report;
    if (!options.report_path.empty()) {
        try {
            report.emplace(options.report_path);
        } catch (const ReportError& e) {
            std::cerr << "varendo-plot: " << e.what() << '\n';
            return exit_setup;
        }
    }
    std::map<std::string, JobRecord> before;
    if (!options.skip_done_path.empty()) {
        try {
            before = read_report(options.skip_done_path);
        } catch (const std::exception& e) {
            std::cerr << "varendo-plot: " << e.what() << '\n';
            return exit_setup;
        }
    }
    std::vector<std::string> todo;
    std::vector<JobRecord> passed_over;
    for (const auto& input : inputs) {
        const auto found = before.find(input);
        if (found != before.end() && is_done(found->second)) {
            passed_over.push_back(found->second);
        } else {
            todo.push_back(input);
        }
    }

    // A report that is also the list of what was done keeps the earlier lines of the inputs to
    // plot again until this run has new ones: a run that dies half way loses none of them. Each
    // input's line of this run replaces its earlier one when the run ends.
    std::vector<std::optional<JobRecord>> earlier(todo.size());
    std::vector<std::optional<JobRecord>> records(todo.size());
    std::error_code same_error;
    const bool one_file =
        report && !options.skip_done_path.empty() &&
        std::filesystem::equivalent(options.report_path, options.skip_done_path, same_error);
    if (one_file) {
        for (std::size_t i = 0; i < todo.size(); ++i) {
            if (const auto found = before.find(todo[i]); found != before.end()) {
                earlier[i] = found->second;
            }
        }
    }
    // The report as it stands: what was passed over, then each input to plot with its line of
    // this run, else its earlier one.
    const auto report_text = [&] {
        std::string text = std::string(report_header) + '\n';
        for (const auto& r : passed_over) text += report_line(r);
        for (std::size_t i = 0; i < todo.size(); ++i) {
            if (const auto& r = records[i] ? records[i] : earlier[i]) text += report_line(*r);
        }
        return text;
    };
    const bool any_earlier =
        std::any_of(earlier.begin(), earlier.end(), [](const auto& r) { return r.has_value(); });

    bool report_ok = true;
    if (report) {
        if (!report->start(report_text())) {
            std::cerr << "varendo-plot: can't write the report " << options.report_path << '\n';
            return exit_setup;
        }
    }

    Progress progress(todo.size(), isatty(STDERR_FILENO) == 1);
    if (!passed_over.empty()) {
        progress.note("varendo-plot: " + std::to_string(passed_over.size()) + " of " +
                      std::to_string(inputs.size()) + " inputs passed over, plotted before (" +
                      options.skip_done_path + ")");
    }

    std::vector<std::optional<JobOutcome>> outcomes(todo.size());
    std::size_t next_print = 0;
    std::size_t ended = 0;
    bool any_failed = false;
    PoolCallbacks callbacks;
    callbacks.finished = [&](std::size_t index, JobOutcome&& outcome) {
        const bool failed = outcome.exit_code != 0;
        any_failed = any_failed || failed;
        ++ended;
        progress.ended(failed);
        // Written as each job ends, so that a run stopped half way still shows what was done.
        records[index] = record_of(todo[index], outcome);
        if (report && !report->append(report_line(*records[index])) && report_ok) {
            report_ok = false;
            progress.note("varendo-plot: can't write the report " + options.report_path);
        }
        outcomes[index] = std::move(outcome);
        // Each job's lines in one piece, in the order of the inputs.
        while (next_print < todo.size() && outcomes[next_print]) {
            progress.print(next_print + 1, todo[next_print], *outcomes[next_print]);
            outcomes[next_print].reset();  // printed: its text is no longer needed
            ++next_print;
        }
    };
    callbacks.tick = [&] { progress.tick(); };
    const int interrupted = run_pool(todo, options.worker_command, options.jobs, options.timeout,
                                     options.worker_settings, callbacks);
    progress.finish();
    if (report && report_ok && any_earlier && !report->start(report_text())) {
        progress.note("varendo-plot: can't write the report " + options.report_path +
                      " anew; its earlier lines of the inputs plotted again stay in it");
    }
    if (interrupted < 0) {
        progress.note("varendo-plot: can't hand the settings to the workers: " +
                      std::string(std::strerror(errno)) + "; nothing plotted");
        return exit_setup;
    }
    if (interrupted != 0) {
        progress.note("varendo-plot: interrupted by " +
                      std::string(interrupted == SIGINT ? "SIGINT" : "SIGTERM") + "; " +
                      std::to_string(todo.size() - ended) + " of " + std::to_string(todo.size()) +
                      " inputs not plotted" +
                      (report ? "; --skip-done " + options.report_path + " goes on from here"
                              : std::string()));
        return 128 + interrupted;
    }
    return any_failed || !report_ok ? exit_job_failed : exit_ok;
}

}  // namespace batch
