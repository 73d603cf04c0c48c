// SPDX-License-Identifier: GPL-3.0-or-later
// A second thread for painting one band of an image while the caller paints another.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace log_plot {

// One thread, started with the object and joined when it goes, that runs one piece of work at a
// time beside its caller. Where no thread can be started, the object is not usable() and the
// caller paints everything itself.
class BandThread {
  public:
    BandThread();
    ~BandThread();
    BandThread(const BandThread&) = delete;
    BandThread& operator=(const BandThread&) = delete;

    bool usable() const { return thread_.joinable(); }

    // Runs `beside` on the thread and `here` on the caller's, and returns when both are done.
    // An exception of either is thrown here, the caller's first.
    void run_both(const std::function<void()>& beside, const std::function<void()>& here);

  private:
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* work_ = nullptr;  // set while the thread has work to do
    bool done_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace log_plot
