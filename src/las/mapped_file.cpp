#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "las.h"
#include "simd.h"

namespace las {

namespace {

// MADV_POPULATE_READ (Linux 5.14), which older headers lack; older kernels refuse it harmlessly.
constexpr int kPopulateRead = 22;

// The count of `c` in [p, p + size): sixteen bytes a compare, where std::count takes one.
std::size_t count_byte_from(const char* p, std::size_t size, char c, std::size_t total) {
#if defined(__SSE2__)
    // Per byte lane, a counter that 255 rounds can't overflow, then summed.
    constexpr std::size_t kRounds = 255;
    const __m128i needle = _mm_set1_epi8(c);
    while (size >= 16) {
        const std::size_t rounds = std::min(kRounds, size / 16);
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t r = 0; r < rounds; ++r, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, needle));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
        size -= rounds * 16;
    }
#endif
    return total + static_cast<std::size_t>(std::count(p, p + size, c));
}

#if defined(VARENDO_AVX2_SCAN)
// The same, 32 bytes a compare, for processors with AVX2.
[[gnu::target("avx2")]] std::size_t count_byte_avx2(const char* p, std::size_t size, char c) {
    std::size_t total = 0;
    constexpr std::size_t kRounds = 255;
    const __m256i needle = _mm256_set1_epi8(c);
    while (size >= 32) {
        const std::size_t rounds = std::min(kRounds, size / 32);
        __m256i lanes = _mm256_setzero_si256();
        for (std::size_t r = 0; r < rounds; ++r, p += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, needle));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        total += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
        size -= rounds * 32;
    }
    return count_byte_from(p, size, c, total);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

std::size_t count_byte(const char* p, std::size_t size, char c) {
#if defined(VARENDO_AVX2_SCAN)
    if (kHasAvx2) return count_byte_avx2(p, size, c);
#endif
    return count_byte_from(p, size, c, 0);
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    // A FIFO or a device could feed bytes without end, and opening a FIFO waits for a writer:
    // only a file of known size is read. A socket can't be opened at all, hence the look
    // before; O_NONBLOCK covers a FIFO put in the file's place in between.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode))
        throw LasError(name + ": not a regular file");
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) throw LasError(name + ": can't be opened: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        throw LasError(name + ": can't be read: " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw LasError(name + ": not a regular file");
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ == 0) return;

    void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (map != MAP_FAILED) {
        map_ = map;
        ::madvise(map_, size_, MADV_SEQUENTIAL);
        bytes_ = std::string_view(static_cast<const char*>(map_), size_);
        fd_ = file.fd;
        file.fd = -1;
        return;
    }
    copy_.resize(size_);
    std::size_t done = 0;
    while (done < size_) {
        const ssize_t n = ::read(file.fd, copy_.data() + done, size_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw LasError(name + ": can't be read: " + std::strerror(errno));
        if (n == 0) break;  // the file shrank meanwhile
        done += static_cast<std::size_t>(n);
    }
    copy_.resize(done);
    bytes_ = copy_;
}

MappedFile::~MappedFile() {
    if (map_ != nullptr) ::munmap(map_, size_);
    if (fd_ >= 0) ::close(fd_);
}

void MappedFile::copy(const char* at, char* buffer, std::size_t size) const {
    std::size_t done = 0;
    if (fd_ >= 0) {
        const auto offset = static_cast<off_t>(at - bytes_.data());
        while (done < size) {
            const ssize_t n =
                ::pread(fd_, buffer + done, size - done, offset + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
    // A read that fails takes the bytes from the mapping itself.
    if (done < size) std::memcpy(buffer + done, at + done, size - done);
}

std::size_t count_line_ends(const char* begin, const char* end, const MappedFile* through,
                            const TextSurvey* survey) {
    if (survey != nullptr && survey->lines_complete && begin <= end) {
        // Whole blocks from the survey, the part of a block before each end read again.
        const auto before = [&](const char* p) {
            const std::size_t k = static_cast<std::size_t>(p - survey->text) / kScanBlock;
            return survey->lines[k] + count_line_ends(survey->text + k * kScanBlock, p, through);
        };
        return before(end) - before(begin);
    }
    std::size_t lines = 0;
    scan_blocks(begin, end, through, [&](const char* block, std::size_t size, const char*) {
        lines += count_byte(block, size, '\n');
        return true;
    });
    return lines;
}

FileBlocks::FileBlocks(const std::filesystem::path& path) : name_(path.string()) {
    // A named pipe is refused before it is opened: opening it would wait for a writer (the
    // window lists headers as the user types), and would take the bytes meant for a later full
    // read. O_NONBLOCK covers a pipe put in the file's place in between.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode))
        throw LasError(name_ + ": not a regular file");
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) throw LasError(name_ + ": can't be opened: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        throw LasError(name_ + ": can't be read: " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw LasError(name_ + ": not a regular file");
    fd_ = file.fd;
    file.fd = -1;
}

FileBlocks::~FileBlocks() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileBlocks::read(std::string& out, std::size_t size) {
    const std::size_t old = out.size();
    out.resize(old + size);
    for (;;) {
        const ssize_t n = ::read(fd_, out.data() + old, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.resize(old);
            throw LasError(name_ + ": can't be read: " + std::strerror(errno));
        }
        out.resize(old + static_cast<std::size_t>(n));
        return static_cast<std::size_t>(n);
    }
}

PageRelease::PageRelease(const char* begin, bool enabled)
    : page_(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE))),
      next_(enabled ? reinterpret_cast<std::uintptr_t>(begin) & ~(page_ - 1) : kOff) {
    if (next_ != kOff) populate();
}

void PageRelease::give_back(std::uintptr_t floor) {
    ::madvise(reinterpret_cast<void*>(next_), floor - next_, MADV_DONTNEED);
    next_ = floor;
    populate();
}

void PageRelease::populate() const {
    // One call maps the pages of the next step, where a fault for every few pages would.
    ::madvise(reinterpret_cast<void*>(next_), kStep, kPopulateRead);
}

}  // namespace las
