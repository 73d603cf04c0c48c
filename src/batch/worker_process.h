// SPDX-License-Identifier: GPL-3.0-or-later
// One worker process of the pool: started with its pipes, and what it has sent read.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace batch {

struct Worker {
    pid_t pid = -1;
    int names_fd = -1;  // our end of its standard input
    int result_fd = -1, out_fd = -1, err_fd = -1;
    std::optional<std::size_t> job;
    std::chrono::steady_clock::time_point job_start;
    bool stopped = false;  // killed for running past the time limit
    std::string out, err, results;
};

// Moves a descriptor above the standard ones, so that the child's dup2 calls can't overwrite
// one another's sources; the one given is closed.
int high_fd(int fd);

// Closes `fd` if open and marks it closed (-1).
void close_fd(int& fd);

// Starts a worker running `command` with its pipes (input names, result records, standard output
// and error; `settings_fd`, when not -1, as the worker's settings). False with errno set when it
// can't be started.
bool spawn_worker(Worker& w, const std::vector<std::string>& command, int settings_fd);

// Reads what is there; closes the descriptor at its end.
void drain(int& fd, std::string& into);

}  // namespace batch
