// SPDX-License-Identifier: GPL-3.0-or-later
#include "spawn_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

// Turns a SpawnRequest into one posix_spawn or posix_spawnp call. Descriptors, input and folder
// become file actions, and signals become an attribute, all held in a SpawnSetup; the child gets
// this process's environment. These functions return their error instead of reporting it through
// errno, so spawn carries it in a local, skips the remaining steps once it is set, and stores it
// in errno before returning -1.
extern char** environ;

namespace sys {

namespace {

// posix_spawn's two attribute objects, destroyed however the start ends.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

pid_t spawn(const SpawnRequest& request) {
    if (request.argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    SpawnSetup setup;
    int error = 0;
    // The child carries out file actions in the order they were added. With {5, 3} and then {3,
    // 4}, its 4 is the file of 5, not the former 3; /dev/null, added later, replaces a descriptor
    // mapped to 0.
    for (const auto& [from, to] : request.descriptors) {
        if (error == 0) error = posix_spawn_file_actions_adddup2(&setup.actions, from, to);
    }
    if (error == 0 && request.input_from_null) {
        error = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null",
                                                 O_RDONLY, 0);
    }
    if (error == 0 && !request.folder.empty()) {
        error = posix_spawn_file_actions_addchdir_np(&setup.actions, request.folder.c_str());
    }
    if (error == 0 && !request.default_signals.empty()) {
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : request.default_signals) sigaddset(&defaults, signal);
        error = posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
        // Without this flag the signal set is ignored.
        if (error == 0) error = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF);
    }
    if (error != 0) {
        errno = error;
        return -1;
    }

    // argv needs writable char pointers, hence the copy. The pointers lead into texts, which must
    // stay unchanged until the child is started.
    std::vector<std::string> texts = request.argv;
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const char* program = texts.front().c_str();
    error =
        request.search_path
            ? posix_spawnp(&pid, program, &setup.actions, &setup.attributes, argv.data(), environ)
            : posix_spawn(&pid, program, &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

}  // namespace sys
