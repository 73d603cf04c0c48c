// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner of varendo-plot: many inputs plotted by a pool of worker processes, with a
// list of inputs, a check that no two jobs write the same file, shards for many machines, a CSV
// record of the run and progress on standard error. Each worker tells what its job did on a
// result pipe (JobResult); the runner reads no console text of its own workers.
#pragma once

#include <chrono>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// ---- The job list

// Input names one per line; blank lines and lines starting with '#' are skipped.
std::vector<std::string> read_file_list(std::istream& in);
// The names in their first order, exact repeats dropped.
std::vector<std::string> without_repeats(const std::vector<std::string>& files);

struct Shard {
    unsigned index = 1;  // K, from 1
    unsigned count = 1;  // N
};
// "K/N" with 1 <= K <= N; nothing for any other text.
std::optional<Shard> parse_shard(std::string_view text);
// The names sorted as byte strings, repeats dropped, numbered from 1: those numbered n with
// (n - 1) mod N = K - 1.
std::vector<std::string> shard_of(std::vector<std::string> files, Shard shard);

// The files that one job of the input `file` writes, for the given input type ("LAS" or "CSV"),
// with "<stamp>" standing for the output folder of its second.
std::vector<std::string> planned_writes(const std::string& file, const std::string& input_type);

struct Collision {
    std::string first, second;  // two inputs, in list order
    std::string path;           // the file both would write, as the first names it
};
// The first pair of inputs that would write the same file when their jobs start in the same
// second (paths compared after resolving "." and "..", and symbolic links of folders that exist).
std::optional<Collision> find_collision(const std::vector<std::string>& files,
                                        const std::string& input_type);
// "varendo-plot: A and B would both write NAME (PATH); nothing plotted"
std::string collision_message(const Collision& collision);

// ---- The record of a run

// One line of the report: input, status ("ok" or "failed"), JPEG, PDF, seconds, failure text.
struct JobRecord {
    std::string input, status, jpg, pdf, seconds, failure;
};
extern const char* const report_header;  // "input,status,jpeg,pdf,seconds,failure"

// Fields joined by commas, each quoted when it holds a comma, a quote, a line break or blanks at
// an end; no line end.
std::string csv_record(const std::vector<std::string>& fields);
// The records of CSV text (quoted fields may span lines).
std::vector<std::vector<std::string>> parse_csv(std::string_view text);
// The report's record line of a job (with its line end).
std::string report_line(const JobRecord& record);
// The records of a report file by input, none when the file is missing or empty; throws
// std::runtime_error naming the file when it can't be read or isn't a report.
std::map<std::string, JobRecord> read_report(const std::string& path);
// The record says ok and its JPEG and PDF still exist whole (is_complete_jpeg, is_complete_pdf).
bool is_done(const JobRecord& record);
// The file ends as a whole JPEG ends, with the end-of-image marker.
bool is_complete_jpeg(const std::string& path);
// The file ends as a whole PDF ends, with "%%EOF" (and perhaps a line end).
bool is_complete_pdf(const std::string& path);

// What a finished job printed and how it ended.
struct JobOutcome {
    int exit_code = 0;
    int signal = 0;        // the signal that ended the job's process, 0 when it ended by itself
    std::string out;       // standard output, exactly as the job printed it
    std::string err;       // standard error
    std::string jpg, pdf;  // the files written; empty unless the job succeeded
    // The failure text that the job sent with its result (JobResult); nothing when it sent only
    // its exit status or died first.
    std::optional<std::string> failure;
    double seconds = 0.0;
};
// The failure text of a job: "ended by signal N" for a crash, else the text it sent. A job that
// sent none (it ended before its result) is told by its last line on standard error, else by
// "exit status N".
std::string failure_text(const JobOutcome& outcome);

// ---- Running

// What a worker's job did, as it tells the runner.
struct JobResult {
    int exit_code = 0;
    std::string jpg, pdf;  // the files written
    std::string failure;   // the failure text for the report; empty when it didn't fail
};
// One line of the result pipe: the exit status, then the other fields, each after a tab, with
// backslash, tab and line end written as "\\", "\t" and "\n". Any other byte passes as it is.
std::string result_record(const JobResult& result);
// A line of the result pipe without its line end. A line of the exit status alone (a worker that
// says no more) gives no fields; nothing for a line that isn't a record.
struct ReadRecord {
    int exit_code = 1;
    std::optional<JobResult> result;  // the whole result, when the line carried its fields
};
std::optional<ReadRecord> read_result_record(std::string_view line);

// The worker side: reads input names (each ended by a NUL) from `in_fd`, runs `job` for each and
// writes its result record (result_record) to `result_fd` after flushing standard output and
// error. Returns when `in_fd` ends.
int serve_jobs(int in_fd, int result_fd,
               const std::function<JobResult(const std::string& file)>& job);

// The file descriptor on which a worker reports its results (its input names come on standard
// input).
constexpr int worker_result_fd = 3;
// The file descriptor on which a worker finds the settings of its run, when the run gives them:
// an in-memory file of this name.
constexpr int worker_settings_fd = 4;
constexpr const char* worker_settings_name = "varendo-settings";
// The settings that the run gave this worker (read once, the descriptor then closed), or nothing.
std::optional<std::string> take_worker_settings();

struct RunOptions {
    std::vector<std::string> worker_command;  // program and arguments that start a worker
    // The settings that every job of the run plots with, as the run read them at its start: a
    // settings file changed meanwhile changes no plot of the run. Empty: none given.
    std::string worker_settings;
    unsigned jobs = 1;  // workers at once
    // A job that runs longer is stopped (its worker killed) and fails; 0: no limit.
    std::chrono::seconds timeout{0};
    std::string report_path;     // "" for no report
    std::string skip_done_path;  // "" to plot every input
};

// Plots every input in a pool of workers, at most `jobs` at once; prints each job's standard
// output in one piece in input order, progress and each job's standard error on standard error;
// writes the report, which no other run may write meanwhile. Returns 0 when every job succeeded, 1
// otherwise, 2 when the report can't be read or written or another run holds it, and 128 + the
// signal when SIGINT or SIGTERM stopped the run (the jobs in flight finish and are reported).
int run_batch(const std::vector<std::string>& inputs, const RunOptions& options);

}  // namespace batch
