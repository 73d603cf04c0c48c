// SPDX-License-Identifier: GPL-3.0-or-later
#include "band_thread.h"

#include <system_error>

namespace log_plot {

namespace {

// What `work` threw, or nothing.
std::exception_ptr failure_of(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

BandThread::BandThread() {
    try {
        thread_ = std::thread([this] { serve(); });
    } catch (const std::system_error&) {
        // not usable(): the caller paints alone
    }
}

BandThread::~BandThread() {
    // Without a started thread there is nothing to wake, and join() would throw.
    if (!thread_.joinable()) return;
    {
        // Under the mutex, the flag can't change between the thread's test of it and its sleep,
        // which would lose the wake-up.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BandThread::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || work_ != nullptr; });
        // Woken with no work means stopping; work still pending is finished first.
        if (work_ == nullptr) return;
        const std::function<void()>& work = *work_;
        // Unlocked while painting, so that run_both can take the mutex once `here` is done.
        lock.unlock();
        const std::exception_ptr failure = failure_of(work);
        lock.lock();
        failure_ = failure;
        work_ = nullptr;
        done_ = true;
        changed_.notify_all();
    }
}

void BandThread::run_both(const std::function<void()>& beside, const std::function<void()>& here) {
    if (!usable()) {
        here();
        beside();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        work_ = &beside;
        done_ = false;
    }
    changed_.notify_all();
    // Caught, not let through: the thread may still be using `beside`, which belongs to the
    // caller, so leaving must wait for done_.
    std::exception_ptr failure = failure_of(here);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    if (!failure) failure = failure_;
    // Frees the stored exception now instead of keeping it until the next run.
    failure_ = nullptr;
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace log_plot
