#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

RawWrite& raw_write() {
    static RawWrite write;
    return write;
}

FaultHook& fault_hook() {
    static FaultHook hook;
    return hook;
}

// The errno that a test injects into `step`, or 0.
int injected(std::string_view step) {
    const int err = fault_hook() ? fault_hook()(step) : 0;
    if (err != 0) errno = err;
    return err;
}

long do_write(int fd, const char* data, std::size_t size) {
    if (injected("write")) return -1;
    if (raw_write()) return raw_write()(fd, data, size);
    return ::write(fd, data, size);
}

[[noreturn]] void fail(const char* what, const fs::path& path, int err) {
    throw fs::filesystem_error(what, path, std::error_code(err, std::generic_category()));
}

}  // namespace

void set_raw_write_for_testing(RawWrite write) {
    raw_write() = std::move(write);
}

void set_fault_for_testing(FaultHook hook) {
    fault_hook() = std::move(hook);
}

void write_file_atomically(const fs::path& target, std::string_view content) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    const std::string pattern = (dir / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    const int fd = injected("create") ? -1 : ::mkstemp(name.data());
    if (fd < 0) fail("cannot create a temporary file beside", target, errno);
    const fs::path temp(name.data());

    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail(what, target, err);
    };

    // Keep the permissions of the file being replaced; mkstemp makes it 0600.
    struct stat old_stat {};
    const mode_t mode = ::stat(target.c_str(), &old_stat) == 0 ? (old_stat.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);

    std::size_t done = 0;
    while (done < content.size()) {
        const long n = do_write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("cannot write", errno);
        }
        if (n == 0) abandon("cannot write", EIO);
        done += static_cast<std::size_t>(n);
    }
    if (injected("flush") || ::fsync(fd) != 0) abandon("cannot flush", errno);
    if (injected("close")) abandon("cannot close", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("cannot close", target, err);
    }
    if (injected("rename") || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("cannot replace", target, err);
    }
}
