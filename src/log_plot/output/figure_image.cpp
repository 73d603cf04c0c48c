// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_image.h"

#include <sys/mman.h>

#include <QImage>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace log_plot {

namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;

struct Buffer {
    void* mapping = nullptr;          // size + huge_page bytes
    unsigned char* pixels = nullptr;  // at the first huge-page boundary of the mapping
    std::size_t size = 0;
    std::atomic<bool> taken{false};
};

Buffer buffer;

// Maps room for `size` bytes from a huge-page boundary, with the advice to back it with huge
// pages. False when the system gives no memory; the buffer is as it was then.
bool map_pixels(Buffer& into, std::size_t size) {
    void* mapping = ::mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return false;
    if (into.mapping != nullptr) ::munmap(into.mapping, into.size + huge_page);
    const auto address = reinterpret_cast<std::uintptr_t>(mapping);
    into.mapping = mapping;
    into.pixels = reinterpret_cast<unsigned char*>((address + huge_page - 1) & ~(huge_page - 1));
    into.size = size;
#ifdef MADV_HUGEPAGE
    ::madvise(into.pixels, size, MADV_HUGEPAGE);  // advice only: without it, ordinary pages
#endif
    return true;
}

void give_back(void* taken) {
    static_cast<Buffer*>(taken)->taken.store(false, std::memory_order_release);
}

}  // namespace

QImage figure_image(int width, int height) {
    const std::size_t bytes_per_line = std::size_t(width) * 4;
    const std::size_t size = bytes_per_line * std::size_t(height);
    if (width <= 0 || height <= 0 || buffer.taken.exchange(true, std::memory_order_acquire)) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    if (buffer.size < size && !map_pixels(buffer, size)) {
        buffer.taken.store(false, std::memory_order_release);
        return QImage(width, height, QImage::Format_RGB32);
    }
    return QImage(buffer.pixels, width, height, qsizetype(bytes_per_line), QImage::Format_RGB32,
                  give_back, &buffer);
}

}  // namespace log_plot
