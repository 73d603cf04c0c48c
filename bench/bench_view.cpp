// SPDX-License-Identifier: GPL-3.0-or-later
// bench_view LOG.las DEMO_DIR [RUNS]: the log viewer driven on a long log.
//
// 1. Frames: a 1400 x 900 viewer window opens LOG.las at 1:500, then takes 300 wheel steps
//    (down, then back up) and 200 Ctrl+wheel zoom steps (in and out about the mouse, at 1:200
//    to the whole log); each step is timed from the wheel event to the drawn frame. Prints the
//    median and 95th percentile of each kind (targets: median under 16 ms, p95 under 33 ms).
// 2. Open and first frame: RUNS paired runs, in turn, of a fresh process that opens the log in
//    the viewer's window and draws its first frame (this program with --open), and of
//    varendo-plot plotting the same log (its four curves over the whole depth); wall time from
//    start to exit. Prints the medians and their ratio (target at most 1.5), and the viewer
//    process's memory once open and at its peak against the log's stored values (8 bytes a
//    sample).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "las.h"
#include "log_canvas.h"
#include "viewer_window.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const auto low = std::size_t(at);
    const std::size_t high = std::min(low + 1, v.size() - 1);
    return v[low] + (v[high] - v[low]) * (at - double(low));
}

double run_process(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed in %s; see stdout.txt and stderr.txt there\n", argv[0],
                     fs::current_path().c_str());
        std::exit(1);
    }
    return seconds;
}

void wheel(QWidget* canvas, int delta, Qt::KeyboardModifiers modifiers, QPointF at) {
    QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
}

// One frame: the wheel step and the redrawn canvas, in milliseconds.
double step(view::LogCanvas* canvas, int delta, Qt::KeyboardModifiers modifiers, QPointF at) {
    const auto start = Clock::now();
    wheel(canvas, delta, modifiers, at);
    canvas->replot(QCustomPlot::rpImmediateRefresh);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    QCoreApplication::processEvents();  // the queued repaint of the step, outside the timing
    return ms;
}

void print_frames(const char* what, const std::vector<double>& ms) {
    std::printf(
        "%s: %zu frames, median %.2f ms, p95 %.2f ms, max %.2f ms "
        "(targets: median < 16, p95 < 33)\n",
        what, ms.size(), quantile(ms, 0.5), quantile(ms, 0.95),
        *std::max_element(ms.begin(), ms.end()));
}

int open_and_draw(const char* path) {
    int argc = 1;
    char name[] = "bench_view";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    view::ViewerWindow window;
    window.resize(1400, 900);
    window.show();
    if (!window.open_file(QString::fromLocal8Bit(path))) return 1;
    window.canvas()->replot(QCustomPlot::rpImmediateRefresh);
    // For the memory line: the peak resident size and the log's stored values.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const las::LasLog header = las::read_las_header(path);
    const std::string rows = window.header_text().section(' ', 2, 2).toStdString();
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    std::printf("%ld %ld %zu %s\n", usage.ru_maxrss, resident * (sysconf(_SC_PAGESIZE) / 1024),
                header.curves().size(), rows.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--open") return open_and_draw(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_view LOG.las DEMO_DIR [RUNS]\n");
        return 2;
    }
    const fs::path log_path = fs::absolute(argv[1]);
    const fs::path demo_dir = fs::absolute(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const fs::path work = fs::temp_directory_path() / "varendo_bench_view";
    fs::remove_all(work);
    fs::create_directories(work / "input_files");
    fs::create_symlink(log_path, work / "input_files" / "big.las");
    fs::copy_file(demo_dir / "ornel.png", work / "ornel.png");
    fs::current_path(work);

    {
        int qt_argc = 1;
        char* qt_argv[] = {argv[0], nullptr};
        QApplication app(qt_argc, qt_argv);
        view::ViewerWindow window;
        window.resize(1400, 900);
        window.show();
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        if (!window.open_file(QString::fromStdString(log_path.string()))) {
            std::fprintf(stderr, "%s\n", window.message().toLocal8Bit().constData());
            return 1;
        }
        view::LogCanvas* canvas = window.canvas();
        canvas->replot(QCustomPlot::rpImmediateRefresh);
        std::printf("%s: opened and drawn in %.3f s in this process; tracks %d px high\n",
                    log_path.c_str(), std::chrono::duration<double>(Clock::now() - start).count(),
                    canvas->track_height());

        window.scale_list()->setCurrentIndex(1);  // 1:500
        emit window.scale_list()->activated(1);
        QCoreApplication::processEvents();
        const QPointF middle(canvas->width() / 2.0, canvas->height() / 2.0);
        std::vector<double> scroll, zoom;
        for (int i = 0; i < 300; ++i) {
            scroll.push_back(step(canvas, i < 150 ? -120 : 120, Qt::NoModifier, middle));
        }
        canvas->set_window({canvas->extent().top + canvas->extent().bottom / 3.0,
                            canvas->extent().top + canvas->extent().bottom / 3.0 + 20.0});
        for (int i = 0; i < 200; ++i) {
            // Out to the whole log in 50 notches and back in, twice.
            const int delta = (i / 50) % 2 == 0 ? -120 : 120;
            zoom.push_back(step(canvas, delta, Qt::ControlModifier, middle));
        }
        print_frames("scroll at 1:500", scroll);
        print_frames("zoom 1:200 to whole log", zoom);
        std::vector<double> all = scroll;
        all.insert(all.end(), zoom.begin(), zoom.end());
        print_frames("all steps", all);
    }

    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::ofstream("config.txt")
        << "[INPUT]\ntype = LAS\nfile = big.las\n[OUTPUT]\ndirectory = output_files\n"
           "[CURVES]\nindex = DEPT\n"
           "[TRACK1]\nscale = linear\ntype = auto\nchan1 = C1\nchan2 = C2\nusermin = 0\n"
           "usermax = 1\n"
           "[TRACK2]\nscale = log\ntype = res\nchan1 = C3\nchan2 = C7\nusermin = 0\n"
           "usermax = 1\n[TRACKS]\nnumber = 2\n[DEPTHS]\nmin = 0\nmax = 1000000\n";
    std::vector<double> views, plots;
    long peak_kb = 0, resident_kb = 0;
    double stored_mb = 0.0;
    for (int i = 0; i < runs; ++i) {
        views.push_back(run_process({self, "--open", log_path.string()}));
        std::ifstream report("stdout.txt");
        std::size_t curves = 0, rows = 0;
        long kb = 0, now_kb = 0;
        report >> kb >> now_kb >> curves >> rows;
        peak_kb = std::max(peak_kb, kb);
        resident_kb = std::max(resident_kb, now_kb);
        stored_mb = double(curves) * double(rows) * 8.0 / (1024.0 * 1024.0);
        plots.push_back(run_process({VARENDO_PLOT}));
        std::printf("run %d: varendo-view open and first frame %.3f s  varendo-plot %.3f s\n",
                    i + 1, views.back(), plots.back());
    }
    const double view_median = quantile(views, 0.5), plot_median = quantile(plots, 0.5);
    std::printf(
        "medians: view open and first frame %.3f s, varendo-plot %.3f s, ratio %.2f "
        "(target at most 1.5)\n",
        view_median, plot_median, view_median / plot_median);
    // The peak holds the file's mapping during its read; once open, the viewer holds the log's
    // values, the curves' levels and the toolkit (some 37 MB for a log of two rows).
    std::printf(
        "viewer process: the log's stored values %.1f MB; resident once open %.1f MB "
        "(ratio %.2f, target at most 1.5); peak while reading %.1f MB (ratio %.2f)\n",
        stored_mb, double(resident_kb) / 1024.0, double(resident_kb) / 1024.0 / stored_mb,
        double(peak_kb) / 1024.0, double(peak_kb) / 1024.0 / stored_mb);
    fs::current_path(work.parent_path());
    fs::remove_all(work);
    return 0;
}
