// SPDX-License-Identifier: GPL-3.0-or-later
// Work shared out between the reading thread and a second one (internal to the module).
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

namespace las {

// A text from this size up is worth a second thread for a pass over it.
inline constexpr std::size_t kParallelBytes = std::size_t{1} << 22;

// Runs both tasks, the second on its own thread when `parallel`; rethrows what either threw.
template <class A, class B>
void run_both(A&& a, B&& b, bool parallel) {
    std::exception_ptr error_b;
    auto guarded_b = [&] {
        try {
            b();
        } catch (...) {
            error_b = std::current_exception();
        }
    };
    std::thread worker;
    if (parallel) {
        try {
            worker = std::thread(guarded_b);
        } catch (const std::system_error&) {
            // No thread to be had: do both here.
        }
    }
    std::exception_ptr error_a;
    try {
        a();
    } catch (...) {
        error_a = std::current_exception();
    }
    if (worker.joinable()) {
        worker.join();
    } else {
        guarded_b();
    }
    if (error_a) std::rethrow_exception(error_a);
    if (error_b) std::rethrow_exception(error_b);
}

}  // namespace las
