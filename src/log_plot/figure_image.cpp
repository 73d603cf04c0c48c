// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_image.h"

#include <sys/mman.h>

#include <QImage>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;

struct Buffer {
    void* mapping = nullptr;          // size + huge_page bytes
    unsigned char* pixels = nullptr;  // at the first huge-page boundary of the mapping
    std::size_t size = 0;
    std::size_t white = 0;  // bytes from the start that are 0xff (white RGB32) and untouched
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
    into.white = 0;
    // Never shared with a copy of the process: see FigureImageAhead.
    ::madvise(mapping, size + huge_page, MADV_DONTFORK);
#ifdef MADV_HUGEPAGE
    ::madvise(into.pixels, size, MADV_HUGEPAGE);  // advice only: without it, ordinary pages
#endif
    return true;
}

void give_back(void* taken) {
    static_cast<Buffer*>(taken)->taken.store(false, std::memory_order_release);
}

}  // namespace

QImage figure_image(int width, int height, bool* white) {
    if (white != nullptr) *white = false;
    const std::size_t bytes_per_line = std::size_t(width) * 4;
    const std::size_t size = bytes_per_line * std::size_t(height);
    if (width <= 0 || height <= 0 || buffer.taken.exchange(true, std::memory_order_acquire)) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    if (buffer.size < size && !map_pixels(buffer, size)) {
        buffer.taken.store(false, std::memory_order_release);
        return QImage(width, height, QImage::Format_RGB32);
    }
    if (white != nullptr) *white = buffer.white >= size;
    buffer.white = 0;  // the image's owner draws on it
    return QImage(buffer.pixels, width, height, qsizetype(bytes_per_line), QImage::Format_RGB32,
                  give_back, &buffer);
}

FigureImageAhead::FigureImageAhead(int width, int height) {
    const std::size_t size = std::size_t(width) * 4 * std::size_t(height);
    if (width <= 0 || height <= 0) return;
    try {
        thread_ = std::thread([size] {
            if (buffer.taken.exchange(true, std::memory_order_acquire)) return;
            if (buffer.size >= size || map_pixels(buffer, size)) {
                if (buffer.white < size) std::memset(buffer.pixels, 0xff, size);
                buffer.white = size;
            }
            buffer.taken.store(false, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // the image is filled on the drawing's path instead
    }
}

FigureImageAhead::~FigureImageAhead() {
    if (thread_.joinable()) thread_.join();
}
