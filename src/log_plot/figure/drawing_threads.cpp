// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_threads.h"

#include <QImage>
#include <QPainter>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "failure.h"

namespace log_plot {

namespace {

// Starts `count` threads that are all alive at once; the error of the first that can't be
// started, or none.
std::error_code start_threads_together(int count) {
    std::mutex mutex;
    std::condition_variable go;
    bool released = false;
    std::vector<std::thread> threads;
    std::error_code error;
    try {
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&] {
                std::unique_lock lock(mutex);
                go.wait(lock, [&] { return released; });
            });
        }
    } catch (const std::system_error& e) {
        error = e.code();
    }
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    go.notify_all();
    for (std::thread& t : threads) t.join();
    return error;
}

}  // namespace

void ready_drawing_threads(const std::string& path) {
    const int pool_threads = QThread::idealThreadCount();
    if (pool_threads <= 1) return;  // one part only: Qt fills on the painting thread
    if (const std::error_code error = start_threads_together(pool_threads)) {
        throw Failure(path + ": can't be written: no thread can be started to draw the figure: " +
                      error.message());
    }
    // An antialiased fill of a few hundred rows: one batch of spans, which Qt splits in as many
    // parts as its pool has threads.
    QImage image(16, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0.5, 0.5, 15.0, 299.0), Qt::white);
}

}  // namespace log_plot
