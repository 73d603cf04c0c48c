// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace las {

namespace {

// A slot's begin while it is being filled or emptied: no mapping starts at address 1.
constexpr std::uintptr_t kTaken = 1;

// The signal handler reads the slots: atomics that need no lock, filled without one.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};  // 0: free
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

Slot slots[kGuardedMappings];
std::uintptr_t page_size = 4096;
struct sigaction previous {};

// What SIGBUS did before the guard: its handler called, or the default restored so that the
// fault, met again on return, ends the process as it would have.
void pass_on(int number, siginfo_t* info, void* context) {
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(number, info, context);
        return;
    }
    const auto handler = previous.sa_handler;
    if ((previous.sa_flags & SA_SIGINFO) == 0 && handler != SIG_DFL && handler != SIG_IGN) {
        handler(number);
        return;
    }
    // A signal sent by kill() is not met again: it is raised anew, unless it was ignored.
    const bool fault = info != nullptr && info->si_code > 0;
    if (handler == SIG_IGN && !fault) return;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
    if (!fault) ::raise(SIGBUS);  // blocked in the handler; taken on its return
}

void on_sigbus(int number, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    if (info != nullptr && info->si_code > 0) {
        const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (Slot& slot : slots) {
            const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
            if (begin <= kTaken || at < begin) continue;
            const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
            if (at >= end || slot.begin.load(std::memory_order_acquire) != begin) continue;
            // The rest of the file reads as zeros from the faulting page on; the access is made
            // again on return and succeeds.
            const std::uintptr_t page = at & ~(page_size - 1);
            void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                                 MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (zeros == MAP_FAILED) break;
            slot.cut.store(true, std::memory_order_release);
            errno = saved_errno;
            return;
        }
    }
    errno = saved_errno;
    pass_on(number, info, context);
}

bool installed() {
    static const bool done = [] {
        page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        if (::sigaction(SIGBUS, nullptr, &previous) != 0) return false;
        struct sigaction action {};
        action.sa_sigaction = on_sigbus;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    return done;
}

}  // namespace

int guard_mapping(const void* begin, std::size_t size) {
    if (begin == nullptr || size == 0 || !installed()) return -1;
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    for (int i = 0; i < kGuardedMappings; ++i) {
        Slot& slot = slots[i];
        std::uintptr_t free = 0;
        if (!slot.begin.compare_exchange_strong(free, kTaken, std::memory_order_acq_rel)) continue;
        slot.cut.store(false, std::memory_order_relaxed);
        slot.end.store(from + size, std::memory_order_release);
        slot.begin.store(from, std::memory_order_release);
        return i;
    }
    return -1;
}

bool mapping_cut(int slot) {
    return slot >= 0 && slot < kGuardedMappings && slots[slot].cut.load(std::memory_order_acquire);
}

void unguard_mapping(int slot) {
    if (slot < 0 || slot >= kGuardedMappings) return;
    Slot& s = slots[slot];
    s.begin.store(kTaken, std::memory_order_release);
    s.end.store(0, std::memory_order_release);
    s.begin.store(0, std::memory_order_release);
}

void unguard_mapping_at(const void* begin) {
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    if (from <= kTaken) return;
    for (int i = 0; i < kGuardedMappings; ++i) {
        if (slots[i].begin.load(std::memory_order_acquire) == from) {
            unguard_mapping(i);
            return;
        }
    }
}

}  // namespace las
