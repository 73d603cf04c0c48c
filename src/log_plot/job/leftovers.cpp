// SPDX-License-Identifier: GPL-3.0-or-later
#include "leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

namespace log_plot {

namespace fs = std::filesystem;

namespace {

constexpr std::time_t day = 24 * 60 * 60;
constexpr std::time_t hour = 60 * 60;

bool is_leftover_name(std::string_view name) {
    return name.size() > 1 && name.front() == '.' &&
           (name.ends_with(".part") || name.ends_with(".claim"));
}

// "YYYYmmdd_HHMMSS": the local second it names, or -1.
std::time_t stamp_time(std::string_view name) {
    if (name.size() != 15 || name[8] != '_') return -1;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    }
    auto number = [&](std::size_t at, std::size_t length) {
        int n = 0;
        for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (name[i] - '0');
        return n;
    };
    std::tm local{};
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(4, 2) - 1;
    local.tm_mday = number(6, 2);
    local.tm_hour = number(9, 2);
    local.tm_min = number(11, 2);
    local.tm_sec = number(13, 2);
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The entries of the folder open at `fd`, "." and ".." left out.
template <class Each>
void for_each_entry(int fd, Each each) {
    const int listing = ::dup(fd);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") each(std::string(name));
    }
    ::closedir(dir);
}

// Opens a folder that is a real folder (no link) of this user; -1 otherwise.
int open_own_folder(int at, const char* path) {
    const int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the stale leftover files of the folder open at `fd`; whether the folder held nothing
// else.
bool remove_stale_files(int fd, std::time_t now) {
    bool only_leftovers = true;
    for_each_entry(fd, [&](const std::string& name) {
        if (!is_leftover_name(name)) {
            only_leftovers = false;
            return;
        }
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || now - info.st_mtime <= day ||
            ::unlinkat(fd, name.c_str(), 0) != 0) {
            only_leftovers = false;
        }
    });
    return only_leftovers;
}

// The file whose time is that of the last look at `output_folder`: in the user's cache, named
// after the folder's full path. Empty when there is no cache folder to be had.
std::string tidied_note(const std::string& output_folder) {
    std::error_code error;
    const fs::path folder = fs::canonical(output_folder, error);
    if (error) return {};
    fs::path cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        cache = fs::path(home) / ".cache";
    } else {
        return {};
    }
    const fs::path notes = cache / "varendo" / "tidied";
    fs::create_directories(notes, error);
    if (error) return {};
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(folder.string()));
    return (notes / name).string();
}

// Whether the note tells of a look less than a day before `now`.
bool tidied_lately(const std::string& note, std::time_t now) {
    struct stat info {};
    return !note.empty() && ::lstat(note.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_mtime <= now && now - info.st_mtime < day;
}

// Notes the time of this look (a link at the note's name is let be).
void note_tidied(const std::string& note, std::time_t now) {
    if (note.empty()) return;
    const int fd =
        ::open(note.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const timespec times[2] = {{now, 0}, {now, 0}};
        ::futimens(fd, times);
    }
    ::close(fd);
}

}  // namespace

void remove_leftovers(const std::string& input_folder, const std::string& output_folder,
                      std::time_t now) {
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>> done;
    {
        const std::lock_guard lock(mutex);
        if (!done.emplace(input_folder, output_folder).second) return;
    }
    const int output = open_own_folder(AT_FDCWD, output_folder.c_str());
    if (output < 0) return;
    const std::string note = tidied_note(output_folder);
    if (tidied_lately(note, now)) {
        ::close(output);
        return;
    }
    if (const int input = open_own_folder(AT_FDCWD, input_folder.c_str()); input >= 0) {
        remove_stale_files(input, now);
        ::close(input);
    }
    for_each_entry(output, [&](const std::string& name) {
        const std::time_t second = stamp_time(name);
        if (second < 0) return;
        const int stamp = open_own_folder(output, name.c_str());
        if (stamp < 0) return;
        const bool empty = remove_stale_files(stamp, now);
        ::close(stamp);
        // Only an empty folder goes: a file that came meanwhile makes the removal fail.
        if (empty && now - second > hour) ::unlinkat(output, name.c_str(), AT_REMOVEDIR);
    });
    note_tidied(note, now);
    ::close(output);
}

}  // namespace log_plot
