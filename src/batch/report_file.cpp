// SPDX-License-Identifier: GPL-3.0-or-later
// The report file of a run, held under an exclusive lock for the whole run.
#include "report_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "replace_file.h"
#include "runner.h"

namespace batch {

namespace {

// A lock of the open file itself (not of the process, as a plain fcntl lock is, which any close
// of the same file by this process would drop), on NFS too; flock where the kernel lacks it.
bool lock_exclusively(int fd, int& error) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
    error = errno;
    if (error != EINVAL) return false;
#endif
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    error = errno;
    return false;
}

}  // namespace

ReportFile::ReportFile(const std::string& path) : path_(path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0 && errno == ELOOP) {
        throw ReportError("the report " + path +
                          " is a symbolic link; nothing plotted. Give this run a report of its "
                          "own.");
    }
    if (fd_ < 0) {
        throw ReportError("can't write the report " + path + ": " + std::strerror(errno));
    }
    int error = 0;
    if (!lock_exclusively(fd_, error)) {
        close(fd_);
        fd_ = -1;
        if (error == EAGAIN || error == EACCES || error == EWOULDBLOCK) {
            throw ReportError("the report " + path +
                              " is in use by another run; nothing plotted. Give this run a "
                              "report of its own.");
        }
        throw ReportError("can't lock the report " + path + ": " + std::strerror(error));
    }
}

ReportFile::~ReportFile() {
    if (fd_ >= 0) close(fd_);
}

bool ReportFile::start(const std::string& text) {
    sys::PartFile part(path_, path_);
    int error = 0;
    // The lock goes with the new file: a run that opens the report after the rename finds it held.
    const bool done = part.fd() >= 0 && lock_exclusively(part.fd(), error) &&
                      part.write(text) == 0 && part.rename_over(path_) == 0;
    if (!done) return false;
    close(fd_);
    fd_ = part.release_fd();
    return true;
}

bool ReportFile::append(const std::string& text) {
    return write_all(fd_, text);
}

}  // namespace batch
