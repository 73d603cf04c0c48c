// SPDX-License-Identifier: GPL-3.0-or-later
// The time-stamped output folder of a plot.
#include "output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "failure.h"
#include "sys_io.h"

namespace log_plot {

namespace fs = std::filesystem;

namespace {

std::string local_time_stamp(
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    return std::string(text, length);
}

// A path's text in the platform's own form.
std::string platform_text(fs::path path) {
    return path.make_preferred().string();
}

}  // namespace

std::string create_output_directory(const std::string& outfile) {
    const fs::path base(outfile);
    const fs::path folder = base.parent_path() / local_time_stamp();
    std::error_code error;
    fs::create_directories(folder, error);  // an existing folder is no error, a file is
    if (error) {
        throw Failure("can't create the folder " + platform_text(folder) + ": " + error.message());
    }
    return platform_text(folder / base.filename());
}

namespace {

// The claim file of an output name: hidden, beside it.
std::string claim_of(const std::string& name) {
    const fs::path path(name);
    std::string hidden = ".";
    hidden.append(path.filename().string()).append(".claim");
    return (path.parent_path() / hidden).string();
}

// A folder this plot may write into: a real folder (no link to one elsewhere) of this user.
bool own_folder(const fs::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

// A file, or a link, already under an output name: an earlier plot's, or planted.
bool taken(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
}

}  // namespace

ClaimedFiles::ClaimedFiles(ClaimedFiles&& other) noexcept
    : files(std::move(other.files)), claims_(std::exchange(other.claims_, {})) {}

ClaimedFiles::~ClaimedFiles() {
    for (const std::string& claim : claims_) ::unlink(claim.c_str());
}

ClaimedFiles claim_figure_files(const std::string& outfile, std::time_t now) {
    const fs::path base(outfile);
    fs::path last_folder;
    for (int ahead = 0; ahead < 60; ++ahead) {
        const fs::path folder = base.parent_path() / local_time_stamp(now + ahead);
        last_folder = folder;
        // The parents as they come; the stamp folder itself made here, or taken only when it is
        // a real folder of this user (mkdir doesn't follow a link in its place).
        std::error_code error;
        if (!base.parent_path().empty()) fs::create_directories(base.parent_path(), error);
        if (!error && ::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            error.assign(errno, std::generic_category());
        }
        if (error) {
            throw Failure("can't create the folder " + platform_text(folder) + ": " +
                          error.message());
        }
        if (!own_folder(folder)) continue;
        const std::string base_path = platform_text(folder / base.filename());
        ClaimedFiles claimed;
        claimed.files = {output_name(base_path, ".jpg"), output_name(base_path, ".pdf")};
        bool held = true;
        for (const std::string& name : {claimed.files.jpg, claimed.files.pdf}) {
            const std::string claim = claim_of(name);
            const sys::Fd made(
                ::open(claim.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (made.get() < 0) {
                if (errno != EEXIST) {
                    throw Failure("can't write into the folder " + platform_text(folder) + ": " +
                                  std::generic_category().message(errno));
                }
                held = false;
                break;
            }
            claimed.claims_.push_back(claim);
            // Claimed first, looked at next: of two plots that see a free name at once, the one
            // whose claim came second gives way.
            if (taken(name)) {
                held = false;
                break;
            }
        }
        if (held) return claimed;
    }
    throw Failure("can't find a folder for the plot's files: " + platform_text(last_folder) +
                  " and the folders of the minute before it are taken");
}

}  // namespace log_plot
