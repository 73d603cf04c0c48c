// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner's pool with stand-in workers: a shell script that speaks the workers' protocol
// (names ended by NUL on standard input, an exit status per job on descriptor 3) and does what
// each name tells it, so that jobs at once, interruptions and kills happen when the test wants.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

// Each name is a job: it notes that it started (started/NAME), then
// - "wait:X" waits up to 3 s for job X to start, and fails if it never does;
// - "INT" or "TERM" signals the runner before it notes its start, "INT2" twice; the job then
//   succeeds after 0.3 s;
// - "hang" sleeps for 30 s (holding none of the pipes, so that a kill ends the job at once);
// - "settings" prints what descriptor 4 holds;
// - anything else prints "done NAME" and succeeds.
const char* const stand_in_worker = R"(#!/bin/bash
while IFS= read -r -d '' name; do
    case $name in
    INT|TERM) kill -s "$name" "$PPID" ;;
    INT2) kill -s INT "$PPID"; sleep 0.2; kill -s INT "$PPID" ;;
    esac
    : > "started/$name"
    status=0
    case $name in
    wait:*)
        other=${name#wait:}
        for i in $(seq 60); do [ -e "started/$other" ] && break; sleep 0.05; done
        [ -e "started/$other" ] || status=1 ;;
    INT|TERM|INT2) sleep 0.3 ;;
    hang) sleep 30 </dev/null >/dev/null 2>&1 3>&- ;;
    settings) timeout 5 cat /proc/self/fd/4 ;;
    esac
    echo "done $name"
    printf '%d\n' "$status" >&3
done
)";

class BatchPool : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file("worker.sh", stand_in_worker);
        fs::permissions("worker.sh", fs::perms::owner_all);
        fs::create_directory("started");
    }

    // Runs the inputs with `jobs` workers and a report; the report's records by input.
    int run(const std::vector<std::string>& inputs, unsigned jobs, const std::string& settings = "",
            std::chrono::seconds timeout = {}) {
        batch::RunOptions options;
        options.timeout = timeout;
        options.worker_command = {(work_.path() / "worker.sh").string()};
        options.jobs = jobs;
        options.report_path = "r.csv";
        options.worker_settings = settings;
        test_support::ConsoleCapture console;
        const int status = batch::run_batch(inputs, options);
        out_ = console.text();
        records_ = batch::read_report("r.csv");
        return status;
    }

    bool started(const std::string& name) const { return fs::exists("started/" + name); }

    test_support::ScopedWorkDir work_{"varendo-batch-pool"};
    std::string out_;
    std::map<std::string, batch::JobRecord> records_;
};

// A job that waits for another to start finishes only when both run at once.
TEST_F(BatchPool, JobsRunAtOnce) {
    EXPECT_EQ(run({"wait:b", "b"}, 2), 0);
    EXPECT_EQ(records_.at("wait:b").status, "ok");
    fs::remove_all("started");
    fs::create_directory("started");
    EXPECT_EQ(run({"wait:b", "b"}, 1), 1);  // one at a time: b starts only after the wait
    EXPECT_EQ(records_.at("wait:b").status, "failed");
}

// SIGINT or SIGTERM: no input is handed out after it, the jobs in flight finish and are
// reported, and the status tells which signal it was. The first job ends only once the
// signal has gone out, so that no input could be handed out after it ended.
TEST_F(BatchPool, InterruptLetsTheJobsInFlightFinish) {
    for (const auto& [signal, status] :
         std::vector<std::pair<std::string, int>>{{"INT", 130}, {"TERM", 143}}) {
        SCOPED_TRACE(signal);
        fs::remove_all("started");
        fs::create_directory("started");
        EXPECT_EQ(run({"wait:" + signal, signal, "c", "d", "e"}, 2), status);
        EXPECT_EQ(records_.size(), 2u);
        EXPECT_EQ(records_.at("wait:" + signal).status, "ok");
        EXPECT_EQ(records_.at(signal).status, "ok");
        for (const char* later : {"c", "d", "e"}) EXPECT_FALSE(started(later)) << later;
        // The finished jobs' console lines still come out, in input order.
        EXPECT_EQ(out_, "done wait:" + signal + "\ndone " + signal + "\n");
    }
}

// A second signal ends the jobs in flight at once; they are reported as failed.
TEST_F(BatchPool, SecondInterruptEndsTheJobsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run({"hang", "INT2", "c"}, 2), 130);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    for (const char* killed : {"hang", "INT2"}) {
        EXPECT_EQ(records_.at(killed).status, "failed") << killed;
        EXPECT_EQ(records_.at(killed).failure, "ended by signal 9") << killed;
    }
    EXPECT_FALSE(records_.contains("c"));
    EXPECT_FALSE(started("c"));
}

// A job past the time limit is stopped and reported as such; the run goes on with a new worker.
TEST_F(BatchPool, JobPastTheTimeLimitIsStoppedAndTheRunGoesOn) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run({"hang", "b", "c"}, 1, "", std::chrono::seconds(1)), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(records_.at("hang").status, "failed");
    EXPECT_EQ(records_.at("hang").failure, "took longer than 1 second and was stopped");
    EXPECT_EQ(records_.at("b").status, "ok");
    EXPECT_EQ(records_.at("c").status, "ok");
    EXPECT_EQ(out_,
              "varendo-plot: hang: took longer than 1 second and was stopped\ndone b\ndone c\n");
}

// Every worker gets the run's settings as they were at its start. The runner's copy of them is
// made the lowest free descriptor, 3, which is also the one a worker reports on: set up
// carelessly, the worker's descriptor 4 would then be a copy of its result pipe.
TEST_F(BatchPool, WorkersGetTheRunsSettings) {
    struct FreeDescriptor3 {
        int saved = -1;
        FreeDescriptor3() {
            if (fcntl(3, F_GETFD) == -1) return;
            saved = fcntl(3, F_DUPFD_CLOEXEC, 10);
            close(3);
        }
        ~FreeDescriptor3() {
            if (saved < 0) return;
            dup2(saved, 3);
            close(saved);
        }
    } free_descriptor_3;
    const std::string settings = "[INPUT]\nfile = from the start\n";
    batch::RunOptions options;  // no report, which would take descriptor 3 first
    options.worker_command = {(work_.path() / "worker.sh").string()};
    options.jobs = 2;
    options.worker_settings = settings;
    test_support::ConsoleCapture console;
    EXPECT_EQ(batch::run_batch({"settings", "a"}, options), 0);
    EXPECT_EQ(console.text(), settings + "done settings\ndone a\n");
}

}  // namespace
