// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls beneath the modules: whole writes through a pipe that fills up, calls that a
// signal cuts short, and descriptors that close themselves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "replace_file.h"
#include "sys_io.h"

namespace {

bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

struct Pipe {
    sys::Fd read_end, write_end;
    explicit Pipe(int flags = 0) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | flags) == 0) {
            read_end.reset(fds[0]);
            write_end.reset(fds[1]);
        }
    }
};

// SIGALRM from an interval timer, caught by a handler installed without SA_RESTART, so that the
// kernel cuts short whatever blocking call the process is in. From the `release_after`-th alarm
// on, the handler writes a byte to `release_fd`; before it, an alarm only interrupts.
volatile sig_atomic_t alarms = 0;
volatile sig_atomic_t release_after = 0;
volatile sig_atomic_t release_fd = -1;

extern "C" void on_alarm(int) {
    const int saved = errno;
    alarms = alarms + 1;
    if (release_fd >= 0 && release_after > 0 && alarms >= release_after) {
        const char byte = 'r';
        [[maybe_unused]] const ssize_t n = ::write(release_fd, &byte, 1);
        release_fd = -1;
    }
    errno = saved;
}

class Alarms {
  public:
    // Alarms every `period_us`; the byte goes to `fd` (if any) at the `release`-th.
    Alarms(long period_us, int fd = -1, int release = 0) {
        alarms = 0;
        release_fd = fd;
        release_after = release;
        struct sigaction catcher {};
        catcher.sa_handler = on_alarm;
        sigemptyset(&catcher.sa_mask);
        catcher.sa_flags = 0;  // no SA_RESTART
        sigaction(SIGALRM, &catcher, &previous_);
        const itimerval timer{{0, period_us}, {0, period_us}};
        setitimer(ITIMER_REAL, &timer, nullptr);
    }
    ~Alarms() {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &previous_, nullptr);
        release_fd = -1;
    }
    Alarms(const Alarms&) = delete;
    Alarms& operator=(const Alarms&) = delete;

  private:
    struct sigaction previous_ {};
};

// Blocks SIGALRM in the threads started while it lives, so that the alarms reach this thread.
class AlarmsToThisThread {
  public:
    AlarmsToThisThread() {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, &previous_);
    }
    void started() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

  private:
    sigset_t previous_{};
};

std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

TEST(WriteAll, FillsAPipeManyTimesOverWhileAReaderEmptiesItAndAlarmsInterrupt) {
    Pipe pipe;
    ASSERT_GE(pipe.write_end.get(), 0);
    const int capacity = ::fcntl(pipe.write_end.get(), F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    const std::string bytes = pattern(static_cast<std::size_t>(capacity) * 64 + 12345);

    std::string received;
    AlarmsToThisThread mask;
    std::thread reader([&] {
        char chunk[700];  // smaller than a page: the writer keeps finding the pipe full
        for (ssize_t n; (n = ::read(pipe.read_end.get(), chunk, sizeof chunk)) > 0;) {
            received.append(chunk, static_cast<std::size_t>(n));
        }
    });
    mask.started();
    {
        const Alarms ticking(500);
        EXPECT_EQ(sys::write_all(pipe.write_end.get(), bytes), 0);
    }
    ::close(pipe.write_end.release());  // the reader's end of file
    reader.join();
    ASSERT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

TEST(WriteAll, ReturnsTheErrnoOfTheWriteThatFailed) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    struct Case {
        const char* name;
        std::function<int(Pipe&)> target;  // the descriptor to write to
        std::size_t size;
        int error;
    };
    const Case cases[] = {
        {"nothing to write, no write made", [](Pipe&) { return -1; }, 0, 0},
        {"the read end", [](Pipe& p) { return p.read_end.get(); }, 10, EBADF},
        {"no reader left",
         [](Pipe& p) {
             p.read_end.reset();
             return p.write_end.get();
         },
         10, EPIPE},
        // The first write is short (the pipe takes what fits); the next one finds it full.
        {"a full pipe that doesn't wait", [](Pipe& p) { return p.write_end.get(); }, 1 << 20,
         EAGAIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe(O_NONBLOCK);
        ASSERT_GE(pipe.write_end.get(), 0);
        const int fd = c.target(pipe);
        EXPECT_EQ(sys::write_all(fd, pattern(c.size)), c.error);
        if (c.error == EAGAIN) {
            // Everything that fitted went in before the failure.
            const int capacity = ::fcntl(pipe.write_end.get(), F_GETPIPE_SZ);
            std::string got;
            char chunk[4096];
            for (ssize_t n; (n = ::read(pipe.read_end.get(), chunk, sizeof chunk)) > 0;) {
                got.append(chunk, static_cast<std::size_t>(n));
            }
            EXPECT_EQ(got.size(), static_cast<std::size_t>(capacity));
            EXPECT_TRUE(got == pattern(c.size).substr(0, got.size()));
        }
    }
    sigaction(SIGPIPE, &previous, nullptr);
}

// What the cases below rely on: without a retry, the alarm cuts a blocked read short.
TEST(RetryInterrupted, AnAlarmCutsABlockedReadShort) {
    Pipe release;
    ASSERT_GE(release.read_end.get(), 0);
    const Alarms alarm(50 * 1000, release.write_end.get(), 2);
    char byte = 0;
    errno = 0;
    EXPECT_EQ(::read(release.read_end.get(), &byte, 1), -1);
    EXPECT_EQ(errno, EINTR);
}

// Each call blocks until the second alarm releases it: the first alarm cuts it short, and it
// completes only if it is made again.
TEST(RetryInterrupted, ACallCutShortByASignalIsMadeAgainUntilItCompletes) {
    struct Case {
        const char* name;
        std::function<long(Pipe& release)> call;  // returns what it completed with
        long want;
    };
    const Case cases[] = {
        {"retry_interrupted(read)",
         [](Pipe& release) {
             const int fd = release.read_end.get();
             int calls = 0;
             char byte = 0;
             const ssize_t n = sys::retry_interrupted([&] {
                 ++calls;
                 return ::read(fd, &byte, 1);
             });
             EXPECT_GE(calls, 2);
             return n == 1 && byte == 'r' ? 1L : -1L;
         },
         1},
        {"read_some",
         [](Pipe& release) {
             char byte = 0;
             const ssize_t n = sys::read_some(release.read_end.get(), &byte, 1);
             return n == 1 && byte == 'r' ? 1L : -1L;
         },
         1},
        {"wait_child",
         [](Pipe& release) {
             const pid_t child = ::fork();
             if (child == 0) {
                 // Alone with the read end: it ends at the byte, or when the test lets go of
                 // the pipe.
                 ::close(release.write_end.release());
                 char byte = 0;
                 ::_exit(::read(release.read_end.get(), &byte, 1) == 1 && byte == 'r' ? 7 : 1);
             }
             int status = 0;
             const pid_t waited = sys::wait_child(child, &status);
             if (waited != child) {
                 ::kill(child, SIGKILL);
                 ::waitpid(child, nullptr, 0);
             }
             return waited == child && WIFEXITED(status) ? long{WEXITSTATUS(status)} : -1L;
         },
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe release;
        ASSERT_GE(release.read_end.get(), 0);
        long got = 0;
        {
            const Alarms alarm(50 * 1000, release.write_end.get(), 2);
            got = c.call(release);
        }
        EXPECT_EQ(got, c.want);
        EXPECT_GE(alarms, 2);
    }
}

TEST(Fd, ClosesWhatItHoldsWhenItEndsOrTakesAnother) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    {
        sys::Fd first(fds[0]);
        sys::Fd second(fds[1]);
        first = std::move(second);  // the read end closes; the write end changes holder
        EXPECT_FALSE(is_open(fds[0]));
        EXPECT_TRUE(is_open(fds[1]));
        EXPECT_EQ(first.get(), fds[1]);
        EXPECT_EQ(second.get(), -1);

        sys::Fd third(std::move(first));
        EXPECT_TRUE(is_open(fds[1]));
        EXPECT_EQ(first.get(), -1);
        EXPECT_EQ(third.get(), fds[1]);
    }
    EXPECT_FALSE(is_open(fds[1]));

    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    {
        sys::Fd kept(fds[0]);
        EXPECT_EQ(kept.release(), fds[0]);
        EXPECT_EQ(kept.get(), -1);
        sys::Fd reset(fds[1]);
        reset.reset();
        EXPECT_FALSE(is_open(fds[1]));
        EXPECT_EQ(reset.get(), -1);
    }
    EXPECT_TRUE(is_open(fds[0]));  // given up, not closed
    ::close(fds[0]);
}

}  // namespace

namespace fs = std::filesystem;

namespace {

// A folder of its own for a test, removed with what it holds.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("varendo-sys-" + std::to_string(::getpid()));
    ScratchFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(path))
            all.push_back(entry.path().filename());
        std::sort(all.begin(), all.end());
        return all;
    }
};

std::string content_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(ReplaceFile, AFailureAtAnyStepLeavesTheTargetAsItWasAndNoPart) {
    for (const char* step : {"create", "write", "flush", "close", "rename"}) {
        SCOPED_TRACE(step);
        ScratchFolder folder;
        const fs::path target = folder.path / "figure.jpg";
        write_text(target, "old");
        sys::set_write_fault_for_testing(
            [step](std::string_view at, const std::string&) { return at == step ? ENOSPC : 0; });
        const int error = sys::replace_file(target, "new content", target.string(), true);
        sys::set_write_fault_for_testing(nullptr);
        EXPECT_EQ(error, ENOSPC);
        EXPECT_EQ(content_of(target), "old");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"figure.jpg"});
    }
}

TEST(ReplaceFile, ALinkAtTheNameIsReplacedAndWhatItPointsToIsKept) {
    ScratchFolder folder;
    const fs::path elsewhere = folder.path / "elsewhere.txt";
    const fs::path target = folder.path / "figure.jpg";
    write_text(elsewhere, "keep me");
    fs::create_symlink(elsewhere, target);
    // Short writes all the way: the whole text still arrives.
    sys::set_raw_write_for_testing([](int fd, const char* data, std::size_t size) {
        return ::write(fd, data, size > 3 ? 3 : size);
    });
    EXPECT_EQ(sys::replace_file(target, "the new figure", target.string()), 0);
    sys::set_raw_write_for_testing(nullptr);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(content_of(target), "the new figure");
    EXPECT_EQ(content_of(elsewhere), "keep me");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"elsewhere.txt", "figure.jpg"}));
}

TEST(CreateFresh, NothingAtTheNameIsWrittenThroughOrReplaced) {
    ScratchFolder folder;
    const fs::path file = folder.path / "taken.csv";
    const fs::path link = folder.path / "link.csv";
    write_text(file, "user's");
    fs::create_symlink(folder.path / "target.csv", link);
    EXPECT_EQ(sys::create_fresh(file, {"a", "b"}), EEXIST);
    EXPECT_EQ(sys::create_fresh(link, {"a", "b"}), EEXIST);
    EXPECT_EQ(content_of(file), "user's");
    EXPECT_FALSE(fs::exists(folder.path / "target.csv"));

    const fs::path fresh = folder.path / "fresh.csv";
    EXPECT_EQ(sys::create_fresh(fresh, {"header\n", "1,2\n"}), 0);
    EXPECT_EQ(content_of(fresh), "header\n1,2\n");
    // A write that fails takes the half-made file away again.
    sys::set_write_fault_for_testing(
        [](std::string_view at, const std::string&) { return at == "write" ? EIO : 0; });
    EXPECT_EQ(sys::create_fresh(folder.path / "half.csv", {"x"}), EIO);
    sys::set_write_fault_for_testing(nullptr);
    EXPECT_FALSE(fs::exists(folder.path / "half.csv"));
}
