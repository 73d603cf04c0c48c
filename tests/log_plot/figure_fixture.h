// SPDX-License-Identifier: GPL-3.0-or-later
// What the figure's tests share: logs made for them, the figure's input, a test that draws into a
// fresh working folder with the PDF opener replaced, and looks at the JPEG's pixels and the PDF.
#pragma once

#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <QImage>
#include <QImageReader>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "axis_ends.h"
#include "axis_tickers.h"
#include "config_store.h"
#include "curve_shades.h"
#include "end_labels.h"
#include "failure.h"
#include "figure.h"
#include "figure_image.h"
#include "figure_plot.h"
#include "jpeg_encoder.h"
#include "las.h"
#include "legend_placement.h"
#include "line_reduction.h"
#include "log_figure.h"
#include "log_plot.h"
#include "output_files.h"
#include "pdf_compression.h"
#include "pdf_opener.h"
#include "plot_job.h"
#include "test_support.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace figure_test {

using namespace log_plot;

using test_support::lines_of;
using test_support::stamp_at;

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double jpeg_scale = 2400.0 / 864;

// ---- fixtures ----------------------------------------------------------------------------

struct CurveSpec {
    std::string mnemonic;
    std::string unit;
    std::function<double(double depth)> value;
};

// A log of `rows` samples from depth 1000 in steps of `step`: DEPT, then the curves.
inline las::LasLog make_log(const std::vector<CurveSpec>& curves, int rows = 1001,
                            double step = 1.0) {
    las::LasLog log;
    std::vector<double> depth(rows);
    for (int i = 0; i < rows; ++i) depth[i] = 1000.0 + i * step;
    log.append_curve("DEPT", depth, "M");
    for (const CurveSpec& curve : curves) {
        std::vector<double> values(rows);
        for (int i = 0; i < rows; ++i) values[i] = curve.value(depth[i]);
        log.append_curve(curve.mnemonic, values, curve.unit);
    }
    return log;
}

// Four distinct curves: A and B for track 1, C and D for track 2, values 0 to 100 rising
// with depth at different rates, so every curve crosses its whole track.
inline las::LasLog four_curve_log() {
    return make_log({
        {"A", "GAPI", [](double d) { return (d - 1000.0) / 10.0; }},
        {"B", "GAPI", [](double d) { return 100.0 - (d - 1000.0) / 10.0; }},
        {"C", "OHMM", [](double d) { return 1.0 + (d - 1000.0) / 10.0; }},
        {"D", "OHMM", [](double d) { return 100.0 - (d - 1000.0) / 11.0; }},
    });
}

inline FigureInput input_for(const las::LasLog& log) {
    FigureInput input;
    input.log = &log;
    input.depth_unit = "Depth M";
    input.scales[0] = {0.0, 100.0, {1, 10}, "GAPI"};
    input.scales[1] = {0.0, 110.0, {1, 10, 100}, "OHMM"};
    input.tracks[0] = {"A", "B", "linear", "auto"};
    input.tracks[1] = {"C", "D", "linear", "auto"};
    input.user_depth_min = 1000.0;
    input.user_depth_max = 2000.0;
    input.out_file = "output_files/well";
    return input;
}

inline void write_logo(const fs::path& path) {
    QImage logo(300, 100, QImage::Format_ARGB32);
    logo.fill(QColor(0, 170, 170));
    ASSERT_TRUE(logo.save(QString::fromStdString(path.string()), "PNG"));
}

inline std::string local_stamp_now() {
    return stamp_at(std::time(nullptr));
}

inline std::string failure_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    ADD_FAILURE() << "no Failure";
    return {};
}

// Every test runs in a fresh working directory holding the logo, with the PDF opener replaced
// so that no viewer starts.
class FigureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        write_logo("ornel.png");
        set_pdf_opener([this](const std::string& path) { opened_.push_back(path); });
        writing_.open_pdf = [this](const std::string& path) { opened_.push_back(path); };
    }

    struct Drawn {
        std::vector<std::string> lines;  // what was printed
        fs::path jpg;
        fs::path pdf;
        QImage image;
    };

    Drawn draw(const FigureInput& input) {
        testing::internal::CaptureStdout();
        try {
            draw_log_figure(input, writing_);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        Drawn drawn;
        drawn.lines = lines_of(testing::internal::GetCapturedStdout());
        if (drawn.lines.size() == 2) {
            drawn.jpg = drawn.lines[0];
            drawn.pdf = drawn.lines[1];
            drawn.image = QImage(QString::fromStdString(drawn.jpg.string()));
        }
        return drawn;
    }

    // The plotting areas of the figure of `input`, in JPEG pixels.
    static std::vector<QRect> track_areas(const FigureInput& input) {
        const auto figure = build_log_figure(input, "ornel.png");
        std::vector<QRect> areas;
        for (QCPAxisRect* rect : figure->axisRects()) {
            const QRectF r = rect->rect();
            areas.push_back(QRectF(r.topLeft() * jpeg_scale, r.size() * jpeg_scale).toRect());
        }
        return areas;
    }

    test_support::ScopedWorkDir work_{"varendo-figure"};
    const fs::path work_dir_ = work_.path();
    std::vector<std::string> opened_;
    FigureWriting writing_;  // the files drawn here, the PDF "opened" into opened_
};

// ---- pixels ------------------------------------------------------------------------------

enum class Ink { red, blue, green, orange, logo };

inline QColor colour_of(const CurveShade& shade) {
    return QColor(shade.red, shade.green, shade.blue);
}

// A pixel of the JPEG is of an ink when it is close to that colour; line edges (blended with
// the white background) and JPEG noise fall outside.
inline bool is_ink(QRgb pixel, Ink ink) {
    static const std::map<Ink, QColor> colours{{Ink::red, colour_of(shade_red)},
                                               {Ink::blue, colour_of(shade_blue)},
                                               {Ink::green, colour_of(shade_green)},
                                               {Ink::orange, colour_of(shade_orange)},
                                               {Ink::logo, QColor(0, 170, 170)}};
    const QColor& c = colours.at(ink);
    const int dr = qRed(pixel) - c.red();
    const int dg = qGreen(pixel) - c.green();
    const int db = qBlue(pixel) - c.blue();
    return dr * dr + dg * dg + db * db < 70 * 70;
}

struct InkSpread {
    int count = 0;
    double mean_x = 0.0;
    QRect box;
};

inline InkSpread ink_in(const QImage& any_image, const QRect& region, Ink ink) {
    const QImage image = any_image.convertToFormat(QImage::Format_RGB32);
    InkSpread spread;
    double sum_x = 0.0;
    const QRect area = region & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!is_ink(row[x], ink)) continue;
            ++spread.count;
            sum_x += x;
            spread.box |= QRect(x, y, 1, 1);
        }
    }
    if (spread.count > 0) spread.mean_x = sum_x / spread.count;
    return spread;
}

// Rows from `from` to `to` (fractions of the area's height, 0 at its top) of a plotting area.
inline QRect band(const QRect& area, double from, double to) {
    return QRect(area.left(), area.top() + int(area.height() * from), area.width(),
                 int(area.height() * (to - from)));
}

// ---- the files ---------------------------------------------------------------------------

inline std::vector<double> pdf_media_box(const fs::path& pdf) {
    std::ifstream file(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::smatch match;
    if (!std::regex_search(bytes, match, std::regex(R"(/MediaBox\s*\[([^\]]*)\])"))) return {};
    std::istringstream numbers(match[1]);
    std::vector<double> box;
    for (double number; numbers >> number;) box.push_back(number);
    return box;
}

inline int pdf_page_count(const fs::path& pdf) {
    std::ifstream file(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::regex page(R"(/Type\s*/Page[^s])");
    return int(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page),
                             std::sregex_iterator()));
}

}  // namespace figure_test
