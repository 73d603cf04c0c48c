// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_copy.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string_view>
#include <system_error>

#include "replace_file.h"
#include "sys_io.h"

namespace fs = std::filesystem;

namespace {

constexpr int exit_ok = 0;
constexpr int exit_copy_failed = 1;
constexpr int exit_refused = 2;

// The demo/ folder also holds the generator's source: only these make the working directory.
const char* const demo_entries[] = {"config.txt", "input_files", "ornel.png"};

bool is_demo(const fs::path& dir) {
    std::error_code ec;
    for (const char* entry : demo_entries) {
        if (!fs::exists(dir / entry, ec)) return false;
    }
    return true;
}

// The running program's own file: /proc/self/exe follows a symlink on the PATH to the real
// install, which argv[0] would not.
fs::path own_location(const fs::path& program) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    const fs::path absolute = fs::absolute(program, ec);
    return ec ? program : absolute;
}

// Copies one file with plain reads and writes, so that a failure is the system's own word for it
// ("No space left on device"), where a copy in the kernel reports a short copy as an I/O error.
// The copy is writable by the user: an installed demo may be read-only.
void copy_file_plainly(const fs::path& from, const fs::path& to, std::error_code& ec) {
    const sys::Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        ec.assign(errno, std::generic_category());
        return;
    }
    // The demo's files are small: read whole, then written into a file that nothing held before.
    std::string content;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = sys::read_some(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            ec.assign(errno, std::generic_category());
            return;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    if (const int failed = sys::create_fresh(to, {content}, 0644)) {
        ec.assign(failed, std::generic_category());
    }
}

// `from` (a file or a folder, recursively) as `to`, which doesn't exist yet.
void copy_tree(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (!fs::is_directory(from, ec)) {
        if (!ec) copy_file_plainly(from, to, ec);
        return;
    }
    fs::create_directory(to, ec);
    fs::permissions(to, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (ec) return;
        copy_tree(entry.path(), to / entry.path().filename(), ec);
        if (ec) return;
    }
}

}  // namespace

std::string copy_demo_entries(const fs::path& demo, const fs::path& target, std::error_code& ec,
                              bool only_missing) {
    for (const char* entry : demo_entries) {
        if (only_missing && fs::exists(fs::symlink_status(target / entry, ec))) continue;
        copy_tree(demo / entry, target / entry, ec);
        if (ec) return (demo / entry).string();
        ec.clear();
    }
    return {};
}

int fill_demo(const std::string& target_text, const fs::path& program) {
    const std::optional<fs::path> demo = installed_demo_dir(program);
    if (!demo) {
        std::cerr << "varendo-plot: no demo found\n";
        return exit_refused;
    }
    std::error_code ec;
    if (!fs::is_directory(target_text, ec)) {
        std::cerr << "varendo-plot: " << target_text << " is not a folder\n";
        return exit_refused;
    }
    if (const std::string missing = copy_demo_entries(*demo, target_text, ec, true);
        !missing.empty()) {
        std::cerr << "varendo-plot: can't copy " << missing << " to " << target_text << ": "
                  << ec.message() << '\n';
        return exit_copy_failed;
    }
    fs::create_directory(fs::path(target_text) / "output_files", ec);
    if (ec) {
        std::cerr << "varendo-plot: can't make "
                  << (fs::path(target_text) / "output_files").string() << ": " << ec.message()
                  << '\n';
        return exit_copy_failed;
    }
    return exit_ok;
}

std::optional<fs::path> installed_demo_dir(const fs::path& program) {
    const fs::path bin_dir = own_location(program).parent_path();
    const fs::path installed = bin_dir.parent_path() / "share" / "varendo" / "demo";
    if (is_demo(installed)) return installed;
#if defined(VARENDO_BUILD_DIR) && defined(VARENDO_SOURCE_DEMO_DIR)
    // Built but not installed: the build folder holds the programs, the source tree the demo.
    std::error_code ec;
    if (fs::equivalent(bin_dir, VARENDO_BUILD_DIR, ec) && is_demo(VARENDO_SOURCE_DEMO_DIR)) {
        return fs::path(VARENDO_SOURCE_DEMO_DIR);
    }
#endif
    return std::nullopt;
}

int copy_demo(const std::string& target_text, const fs::path& program) {
    const fs::path target = target_text;
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            std::cerr << "varendo-plot: " << target_text
                      << " exists and is not a folder; name a new or empty folder\n";
            return exit_refused;
        }
        if (!fs::is_empty(target, ec) || ec) {
            std::cerr << "varendo-plot: " << target_text
                      << " is not empty; name a new or empty folder for the demo\n";
            return exit_refused;
        }
    }

    const std::optional<fs::path> demo = installed_demo_dir(program);
    if (!demo) {
        std::cerr << "varendo-plot: no demo found: looked for "
                  << (own_location(program).parent_path().parent_path() / "share" / "varendo" /
                      "demo")
                         .string()
                  << '\n';
        return exit_refused;
    }

    // Laid out in a hidden folder beside the target and renamed into place once complete, so
    // that a copy that fails half way (a full disk) leaves no half-made working directory.
    const fs::path parent = fs::absolute(target, ec).parent_path();
    fs::create_directories(parent, ec);
    if (ec) {
        std::cerr << "varendo-plot: can't make " << target_text << ": " << ec.message() << '\n';
        return exit_copy_failed;
    }
    std::string hidden = ".";
    hidden.append(target.filename().string()).append(".XXXXXX");
    std::string pattern = (parent / hidden).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "varendo-plot: can't make a folder in " << parent.string() << ": "
                  << std::generic_category().message(errno) << '\n';
        return exit_copy_failed;
    }
    const fs::path staging = pattern;
    // mkdtemp's folder is private; the working folder gets what a new folder gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(staging.c_str(), 0777 & ~mask);
    auto failed = [&](const std::string& what) {
        std::cerr << "varendo-plot: can't " << what << ": " << ec.message() << '\n';
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return exit_copy_failed;
    };
    if (const std::string missing = copy_demo_entries(*demo, staging, ec); !missing.empty()) {
        return failed("copy " + missing + " to " + target_text);
    }
    fs::create_directory(staging / "output_files", ec);
    if (ec) return failed("make " + (target / "output_files").string());
    // A folder made by hand to hold the demo is empty: rename puts the demo in its place.
    // A link to the folder stays a link: its folder is the one replaced.
    const fs::path place = fs::weakly_canonical(fs::absolute(target, ec), ec);
    if (ec) return failed("find " + target_text);
    fs::rename(staging, place, ec);
    if (ec) return failed("move the demo into " + target_text);

    std::cout << "The demo working directory is in " << target_text << ".\n"
              << "Plot it with: cd " << target_text << " && varendo-plot\n"
              << "or edit its settings in the window: cd " << target_text << " && varendo\n";
    return exit_ok;
}
