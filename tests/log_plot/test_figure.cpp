// SPDX-License-Identifier: GPL-3.0-or-later
// The log figure and its files: the figure's make-up, the JPEG and PDF written into the stamp
// folder, the printed paths, the names, the failures, and pixel checks on the JPEG.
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
#include "pdf_process.h"
#include "plot_job.h"
#include "test_support.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace {

using test_support::lines_of;
using test_support::stamp_at;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double jpeg_scale = 2400.0 / 864;

// ---- fixtures ----------------------------------------------------------------------------

struct CurveSpec {
    std::string mnemonic;
    std::string unit;
    std::function<double(double depth)> value;
};

// A log of `rows` samples from depth 1000 in steps of `step`: DEPT, then the curves.
las::LasLog make_log(const std::vector<CurveSpec>& curves, int rows = 1001, double step = 1.0) {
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
las::LasLog four_curve_log() {
    return make_log({
        {"A", "GAPI", [](double d) { return (d - 1000.0) / 10.0; }},
        {"B", "GAPI", [](double d) { return 100.0 - (d - 1000.0) / 10.0; }},
        {"C", "OHMM", [](double d) { return 1.0 + (d - 1000.0) / 10.0; }},
        {"D", "OHMM", [](double d) { return 100.0 - (d - 1000.0) / 11.0; }},
    });
}

FigureInput input_for(const las::LasLog& log) {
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

void write_logo(const fs::path& path) {
    QImage logo(300, 100, QImage::Format_ARGB32);
    logo.fill(QColor(0, 170, 170));
    ASSERT_TRUE(logo.save(QString::fromStdString(path.string()), "PNG"));
}

std::string local_stamp_now() {
    return stamp_at(std::time(nullptr));
}

std::string failure_text(const std::function<void()>& action) {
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

QColor colour_of(const CurveShade& shade) {
    return QColor(shade.red, shade.green, shade.blue);
}

// A pixel of the JPEG is of an ink when it is close to that colour; line edges (blended with
// the white background) and JPEG noise fall outside.
bool is_ink(QRgb pixel, Ink ink) {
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

InkSpread ink_in(const QImage& any_image, const QRect& region, Ink ink) {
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
QRect band(const QRect& area, double from, double to) {
    return QRect(area.left(), area.top() + int(area.height() * from), area.width(),
                 int(area.height() * (to - from)));
}

// ---- the files ---------------------------------------------------------------------------

std::vector<double> pdf_media_box(const fs::path& pdf) {
    std::ifstream file(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::smatch match;
    if (!std::regex_search(bytes, match, std::regex(R"(/MediaBox\s*\[([^\]]*)\])"))) return {};
    std::istringstream numbers(match[1]);
    std::vector<double> box;
    for (double number; numbers >> number;) box.push_back(number);
    return box;
}

int pdf_page_count(const fs::path& pdf) {
    std::ifstream file(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::regex page(R"(/Type\s*/Page[^s])");
    return int(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page),
                             std::sregex_iterator()));
}

TEST_F(FigureTest, WritesJpegAndPdfInANewStampFolderAndOpensThePdf) {
    const las::LasLog log = four_curve_log();
    const std::string before = local_stamp_now();
    const Drawn drawn = draw(input_for(log));
    const std::string after = local_stamp_now();

    ASSERT_EQ(drawn.lines.size(), 2u);
    const fs::path folder = drawn.jpg.parent_path();
    EXPECT_EQ(folder.parent_path(), "output_files");
    const std::string stamp = folder.filename().string();
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{8}_\d{6})"))) << stamp;
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(drawn.jpg.filename(), "well_summary.jpg");
    EXPECT_EQ(drawn.pdf, folder / "well_summary.pdf");

    QImageReader jpeg(QString::fromStdString(drawn.jpg.string()));
    EXPECT_EQ(jpeg.format(), "jpeg");
    EXPECT_EQ(jpeg.size(), QSize(2400, 1600));
    EXPECT_EQ(qRound(drawn.image.dotsPerMeterX() * 0.0254), 200);
    EXPECT_EQ(qRound(drawn.image.dotsPerMeterY() * 0.0254), 200);
    EXPECT_EQ(pdf_media_box(drawn.pdf), std::vector<double>({0, 0, 864, 576}));
    EXPECT_EQ(pdf_page_count(drawn.pdf), 1);

    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], (work_dir_ / drawn.pdf).string());
}

TEST_F(FigureTest, PrintsPathsRelativeOrAbsoluteAsTheOutputBaseIs) {
    const las::LasLog log = four_curve_log();
    struct Case {
        std::string out_file;
        fs::path expected_parent;  // of the stamp folder
    };
    const fs::path absolute_base = work_dir_ / "elsewhere" / "deeper";
    for (const Case& c : std::vector<Case>{{"output_files/well", "output_files"},
                                           {"well", ""},
                                           {"new/folder/well", "new/folder"},
                                           {(absolute_base / "well").string(), absolute_base}}) {
        SCOPED_TRACE(c.out_file);
        FigureInput input = input_for(log);
        input.out_file = c.out_file;
        const Drawn drawn = draw(input);
        ASSERT_EQ(drawn.lines.size(), 2u);
        EXPECT_EQ(drawn.jpg.parent_path().parent_path(), c.expected_parent);
        EXPECT_EQ(drawn.jpg.is_absolute(), fs::path(c.out_file).is_absolute());
        EXPECT_TRUE(fs::is_regular_file(drawn.jpg));
        EXPECT_TRUE(fs::is_regular_file(drawn.pdf));
    }
}

TEST(OutputName, FollowsTheNamingRule) {
    struct Case {
        std::string out_file, jpg, pdf;
    };
    const std::string stamp = "20250314_093005";
    for (const Case& c : std::vector<Case>{
             {"output_files/well", "output_files/" + stamp + "/well_summary.jpg",
              "output_files/" + stamp + "/well_summary.pdf"},
             {"output_files/well.csv", "output_files/" + stamp + "/well.jpg",
              "output_files/" + stamp + "/well.pdf"},
             {"output_files/my.well", "output_files/" + stamp + "/my.jpg",
              "output_files/" + stamp + "/my.pdf"},
             {"output_files/.well", "output_files/" + stamp + "/.well_summary.jpg",
              "output_files/" + stamp + "/.well_summary.pdf"},
             {"well", stamp + "/well_summary.jpg", stamp + "/well_summary.pdf"},
         }) {
        SCOPED_TRACE(c.out_file);
        const fs::path base =
            fs::path(c.out_file).parent_path() / stamp / fs::path(c.out_file).filename();
        EXPECT_EQ(output_name(base.string(), ".jpg"), c.jpg);
        EXPECT_EQ(output_name(base.string(), ".pdf"), c.pdf);
    }
}

TEST_F(FigureTest, OutputFolderIsMadeWithItsParentsAndMayExist) {
    const std::string made = create_output_directory("a/b/well");
    EXPECT_EQ(fs::path(made).filename(), "well");
    EXPECT_EQ(fs::path(made).parent_path().parent_path(), "a/b");
    EXPECT_TRUE(fs::is_directory(fs::path(made).parent_path()));
    EXPECT_FALSE(fs::exists(made));  // no file is made

    // A folder of the same second exists already: it is taken as it is.
    const std::time_t now = std::time(nullptr);
    for (int ahead = 0; ahead < 30; ++ahead) {
        const fs::path folder = fs::path("a/b") / stamp_at(now + ahead);
        fs::create_directories(folder);
        std::ofstream(folder / "keep.txt").put('x');
    }
    const fs::path again = create_output_directory("a/b/well");
    EXPECT_TRUE(fs::exists(again.parent_path() / "keep.txt")) << again;
}

// Two plots of one second never share their files: a name that another plot holds (its claim)
// or that a file or a link takes already, and a stamp folder that is a link, send the plot to the
// next second's folder. The claims go with the plot.
TEST_F(FigureTest, FigureFilesAreClaimedForOnePlot) {
    const std::time_t now = std::time(nullptr);
    const fs::path first = fs::path("out") / stamp_at(now);
    const fs::path second = fs::path("out") / stamp_at(now + 1);
    const fs::path third = fs::path("out") / stamp_at(now + 2);
    {
        const ClaimedFiles a = claim_figure_files("out/well", now);
        const ClaimedFiles b = claim_figure_files("out/well", now);
        EXPECT_EQ(fs::path(a.files.jpg), first / "well_summary.jpg");
        EXPECT_EQ(fs::path(a.files.pdf), first / "well_summary.pdf");
        EXPECT_EQ(fs::path(b.files.jpg), second / "well_summary.jpg");
        EXPECT_TRUE(fs::exists(first / ".well_summary.jpg.claim"));
        // Another log of the same second has names of its own.
        const ClaimedFiles other = claim_figure_files("out/core", now);
        EXPECT_EQ(fs::path(other.files.jpg), first / "core_summary.jpg");
    }
    EXPECT_FALSE(fs::exists(first / ".well_summary.jpg.claim"));
    EXPECT_FALSE(fs::exists(second / ".well_summary.pdf.claim"));

    // An earlier plot's file, and a link planted at a name: the next second.
    std::ofstream(first / "well_summary.pdf") << "%PDF earlier";
    EXPECT_EQ(fs::path(claim_figure_files("out/well", now).files.pdf), second / "well_summary.pdf");
    fs::create_directories("elsewhere");
    std::ofstream("elsewhere/precious.txt") << "keep";
    fs::create_symlink(fs::absolute("elsewhere/precious.txt"), second / "well_summary.jpg");
    EXPECT_EQ(fs::path(claim_figure_files("out/well", now).files.jpg), third / "well_summary.jpg");

    // A stamp folder that is a link to a folder elsewhere is passed over, and nothing is made
    // in its folder.
    const fs::path later = fs::path("out") / stamp_at(now + 10);
    fs::create_directory_symlink(fs::absolute("elsewhere"), later);
    const ClaimedFiles c = claim_figure_files("out/well", now + 10);
    EXPECT_EQ(fs::path(c.files.jpg), fs::path("out") / stamp_at(now + 11) / "well_summary.jpg");
    EXPECT_EQ(std::distance(fs::directory_iterator("elsewhere"), fs::directory_iterator()), 1);
}

// A symbolic link at an output name is replaced by the file; what it points to stays as it was.
TEST_F(FigureTest, AWholeFileReplacesALinkAtItsName) {
    std::ofstream("precious.txt") << "the user's";
    fs::create_symlink(fs::absolute("precious.txt"), "out.pdf");
    write_whole_file("out.pdf", "%PDF new");
    EXPECT_FALSE(fs::is_symlink("out.pdf"));
    EXPECT_EQ(test_support::read_file("out.pdf"), "%PDF new");
    EXPECT_EQ(test_support::read_file("precious.txt"), "the user's");
}

TEST_F(FigureTest, OutputFolderFailureNamesTheFolder) {
    std::ofstream("output_files") << "a file in the way\n";
    const std::string text = failure_text([] { create_output_directory("output_files/well"); });
    EXPECT_NE(text.find("output_files/"), std::string::npos) << text;

    // Drawn: both failures leave no file; the range lines are the caller's.
    const las::LasLog log = four_curve_log();
    testing::internal::CaptureStdout();
    EXPECT_THROW(draw_log_figure(input_for(log), writing_), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(opened_.empty());
}

// A copy of this process is made only while it runs one thread; Qt's painting starts a pool of
// threads that live on for half a minute after an earlier test's figure. ctest runs each test in
// a process of its own.
bool one_thread() {
    const auto tasks = fs::directory_iterator("/proc/self/task");
    return std::distance(fs::begin(tasks), fs::end(tasks)) == 1;
}

// A folder in the place of an output file makes its writing fail, whoever runs the test. The
// first case, in a process of its own, draws its PDF in a second process (later ones draw it here:
// see one_thread), and must fail alike.
TEST_F(FigureTest, UnwritableFilesFailNamingTheFile) {
    const las::LasLog log = four_curve_log();
    for (const bool second_process : {true, false})
        for (const std::string blocked : {"well_summary.pdf", "well_summary.jpg"}) {
            SCOPED_TRACE(blocked + (second_process ? ", PDF drawn in a second process" : ""));
            writing_.pdf_in_second_process = second_process;
            fs::remove_all("output_files");
            // The stamp folder is named when the figure is drawn: block the next half minute.
            const std::time_t now = std::time(nullptr);
            for (int ahead = 0; ahead < 30; ++ahead) {
                fs::create_directories(fs::path("output_files") / stamp_at(now + ahead) / blocked);
            }
            testing::internal::CaptureStdout();
            const std::string text =
                failure_text([&] { draw_log_figure(input_for(log), writing_); });
            std::istringstream printed(testing::internal::GetCapturedStdout());
            std::string jpg, pdf;
            std::getline(printed, jpg);
            std::getline(printed, pdf);
            const fs::path failed = blocked.ends_with(".jpg") ? jpg : pdf;
            EXPECT_EQ(fs::path(failed).filename(), blocked);  // both paths printed before writing
            EXPECT_NE(text.find(failed.string()), std::string::npos) << text;
            // A JPEG written before the PDF failed stays.
            EXPECT_EQ(fs::is_regular_file(jpg), blocked.ends_with(".pdf"));
            EXPECT_TRUE(opened_.empty());
        }
}

std::string without_creation_date(const fs::path& pdf) {
    return std::regex_replace(test_support::read_file(pdf), std::regex("/CreationDate[^\n]*"), "");
}

TEST_F(FigureTest, APdfDrawnInASecondProcessIsTheSame) {
    if (!one_thread()) GTEST_SKIP() << "threads of an earlier test still live";
    const las::LasLog log = four_curve_log();
    writing_.pdf_in_second_process = true;
    const Drawn there = draw(input_for(log));
    const std::string jpg = test_support::read_file(there.jpg);
    const std::string pdf = without_creation_date(there.pdf);
    fs::remove_all("output_files");
    writing_.pdf_in_second_process = false;
    const Drawn here = draw(input_for(log));
    EXPECT_EQ(test_support::read_file(here.jpg), jpg);
    EXPECT_EQ(without_creation_date(here.pdf), pdf);
}

// Every stream of the PDF is deflated at pdf_deflate_level (zlib's header names the level's class:
// 0x5e for levels 2 to 5); a stream started elsewhere keeps the level it asks for.
TEST_F(FigureTest, ThePdfAloneIsDeflatedAtItsOwnLevel) {
    static_assert(pdf_deflate_level >= 2 && pdf_deflate_level <= 5);
    const las::LasLog log = four_curve_log();
    write_pdf(*build_log_figure(input_for(log), "ornel.png"), "f.pdf");
    const std::string pdf = test_support::read_file("f.pdf");
    const std::regex flate_stream(R"(/FlateDecode[^>]*>>\s*stream\r?\n)");
    int streams = 0;
    for (auto m = std::sregex_iterator(pdf.begin(), pdf.end(), flate_stream);
         m != std::sregex_iterator(); ++m) {
        const std::size_t at = std::size_t(m->position() + m->length());
        EXPECT_EQ(pdf.substr(at, 2), "\x78\x5e") << "stream at " << at;
        ++streams;
    }
    EXPECT_GT(streams, 0);

    z_stream stream{};
    ASSERT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    unsigned char in[64] = {}, out[128];
    stream.next_in = in;
    stream.avail_in = sizeof in;
    stream.next_out = out;
    stream.avail_out = sizeof out;
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    deflateEnd(&stream);
    EXPECT_EQ(out[1], 0x9c);  // zlib's default level
}

// The copy's bytes come back whole, however large; a copy that fails, dies, draws nothing or
// doesn't end by the deadline gives nothing back, and the caller draws the PDF itself.
TEST(PdfProcess, HandsBackTheCopysBytesOrNothing) {
    if (!one_thread()) GTEST_SKIP() << "threads of an earlier test still live";
    QByteArray large(3 << 20, 'x');  // more than a pipe holds
    large[12345] = '\0';
    const struct {
        const char* name;
        std::function<QByteArray()> draw;
        std::optional<QByteArray> pdf;
    } cases[] = {
        {"drawn", [&] { return large; }, large},
        {"failed", []() -> QByteArray { throw Failure("x.pdf: can't be written"); }, {}},
        {"died",
         []() -> QByteArray {
             ::raise(SIGKILL);
             return "%PDF";
         },
         {}},
        {"drew nothing", [] { return QByteArray(); }, {}},
        // A copy that is stopped (or stuck) is ended at the deadline.
        {"stopped",
         []() -> QByteArray {
             ::raise(SIGSTOP);
             return "%PDF";
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto copy = PdfProcess::start(c.draw);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->pdf(std::chrono::milliseconds(300)), c.pdf);
    }
    // A copy that is not waited for is stopped, not left behind.
    EXPECT_NE(PdfProcess::start([]() -> QByteArray {
                  ::pause();
                  return {};
              }),
              nullptr);
}

TEST_F(FigureTest, MissingOrUnreadableLogoFailsBeforeAnyFolder) {
    const las::LasLog log = four_curve_log();
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not a PNG" : "missing");
        fs::remove("ornel.png");
        if (present) std::ofstream("ornel.png") << "not an image\n";
        testing::internal::CaptureStdout();
        const std::string text = failure_text([&] { draw_log_figure(input_for(log), writing_); });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(text.find("ornel.png"), std::string::npos) << text;
        EXPECT_FALSE(fs::exists("output_files"));
        EXPECT_TRUE(opened_.empty());
    }
}

TEST_F(FigureTest, TrackFailuresNameTheirCauseAndMakeNoFolder) {
    const las::LasLog log = four_curve_log();
    struct Case {
        std::function<void(FigureInput&)> change;
        std::string expected;  // the whole text, or a part of it
        bool whole;
    };
    for (const Case& c : std::vector<Case>{
             {[](FigureInput& in) { in.tracks[0].chan2 = "NOPE"; }, "NOPE", true},
             {[](FigureInput& in) { in.tracks[1].chan2 = "GONE"; }, "GONE", true},
             {[](FigureInput& in) { in.tracks[1].chan1 = "gone"; }, "gone", true},
             {[](FigureInput& in) { in.tracks[0].scale = "Linear"; }, "'Linear'", false},
             {[](FigureInput& in) { in.tracks[1].scale = "logit"; }, "'logit'", false},
             {[](FigureInput& in) { in.scales[1].axis_max = inf; }, "Track 2", false},
             {[](FigureInput& in) { in.user_depth_min = nan; }, "depth", false},
         }) {
        FigureInput input = input_for(log);
        c.change(input);
        const std::string text = failure_text([&] { draw_log_figure(input, writing_); });
        SCOPED_TRACE(text);
        if (c.whole) {
            EXPECT_EQ(text, c.expected);
        } else {
            EXPECT_NE(text.find(c.expected), std::string::npos);
        }
        EXPECT_FALSE(fs::exists("output_files"));
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(FigureTest, ViewerFailureIsReportedAfterBothFilesAreWritten) {
    writing_.open_pdf = [](const std::string& path) { throw Failure("can't open " + path); };
    const las::LasLog log = four_curve_log();
    testing::internal::CaptureStdout();
    EXPECT_THROW(draw_log_figure(input_for(log), writing_), Failure);
    std::istringstream printed(testing::internal::GetCapturedStdout());
    std::string jpg, pdf;
    std::getline(printed, jpg);
    std::getline(printed, pdf);
    EXPECT_TRUE(fs::is_regular_file(jpg));
    EXPECT_TRUE(fs::is_regular_file(pdf));
}

// The desktop opener starts xdg-open with the path as one argument, never through a shell: a
// stand-in xdg-open records what it was given. Without one, opening fails.
TEST_F(FigureTest, DefaultOpenerHandsThePathToXdgOpenAsOneArgument) {
    const std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
    fs::create_directory("bin");
    const fs::path record = work_dir_ / "opened.txt";
    {
        std::ofstream script("bin/xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record.string() << ".part'\n"
               << "/bin/mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    fs::permissions("bin/xdg-open", fs::perms::owner_all);
    const std::string awkward = (work_dir_ / "a b;$(touch hacked)'.pdf").string();
    setenv("PATH", (work_dir_ / "bin").c_str(), 1);
    set_pdf_opener(nullptr);
    open_pdf(awkward);
    for (int wait = 0; wait < 100 && !fs::exists(record); ++wait) usleep(50000);
    std::ifstream recorded(record);
    const std::string got((std::istreambuf_iterator<char>(recorded)), {});
    EXPECT_EQ(got, "1|" + awkward);
    EXPECT_FALSE(fs::exists("hacked"));

    fs::remove("bin/xdg-open");
    const std::string text = failure_text([&] { open_pdf(awkward); });
    EXPECT_NE(text.find(awkward), std::string::npos) << text;

    setenv("PATH", saved_path.c_str(), 1);
    set_pdf_opener([this](const std::string& path) { opened_.push_back(path); });
}

// ---- what the JPEG shows -----------------------------------------------------------------

TEST_F(FigureTest, EachCurveHasItsColourInItsTrack) {
    const las::LasLog log = four_curve_log();
    const FigureInput input = input_for(log);
    const Drawn drawn = draw(input);
    const std::vector<QRect> areas = track_areas(input);
    ASSERT_EQ(areas.size(), 2u);
    // Below the legends: rows from 30 % to 95 % of each area's height.
    const QRect track1 = band(areas[0], 0.3, 0.95);
    const QRect track2 = band(areas[1], 0.3, 0.95);
    const int rows = track1.height();
    for (const auto& [ink, inside, outside] :
         std::vector<std::tuple<Ink, QRect, QRect>>{{Ink::red, track1, track2},
                                                    {Ink::blue, track1, track2},
                                                    {Ink::green, track2, track1},
                                                    {Ink::orange, track2, track1}}) {
        SCOPED_TRACE(int(ink));
        // A line that crosses the track from top to bottom inks nearly every row.
        EXPECT_GT(ink_in(drawn.image, inside, ink).box.height(), rows * 9 / 10);
        EXPECT_EQ(ink_in(drawn.image, outside, ink).count, 0);
    }
}

TEST_F(FigureTest, OneCurveWhenBothChannelsAreTheSame) {
    const las::LasLog log = four_curve_log();
    FigureInput input = input_for(log);
    input.tracks[0] = {"B", "B", "linear", "auto"};
    input.tracks[1] = {"C", "C", "log", "auto"};
    input.scales[1] = {1.0, 110.0, {1, 10, 100}, "OHMM"};
    const Drawn drawn = draw(input);
    const QImage& image = drawn.image;
    EXPECT_EQ(ink_in(image, image.rect(), Ink::red).count, 0);
    EXPECT_EQ(ink_in(image, image.rect(), Ink::green).count, 0);
    EXPECT_GT(ink_in(image, image.rect(), Ink::blue).count, 1000);
    EXPECT_GT(ink_in(image, image.rect(), Ink::orange).count, 1000);

    const auto figure = build_log_figure(input, "ornel.png");
    for (QCPAxisRect* rect : figure->axisRects()) {
        ASSERT_EQ(rect->insetLayout()->elementCount(), 1);
        auto* legend = qobject_cast<QCPLegend*>(rect->insetLayout()->elementAt(0));
        ASSERT_NE(legend, nullptr);
        EXPECT_EQ(legend->itemCount(), 1);
    }
}

// The curve A rises from 0 to 100 with depth (1000 to 2000). Where it appears at the top and
// at the bottom of track 1 shows which way each axis runs.
TEST_F(FigureTest, AxesRunFromTheirFirstEnd) {
    const las::LasLog log = four_curve_log();
    struct Case {
        double depth_min, depth_max, axis_min, axis_max;
        bool top_left;  // A's line runs from the top left to the bottom right
    };
    for (const Case& c : std::vector<Case>{{1000, 2000, 0, 100, true},
                                           {2000, 1000, 0, 100, false},
                                           {1000, 2000, 100, 0, false},
                                           {2000, 1000, 100, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.depth_min) + " " + std::to_string(c.axis_min));
        FigureInput input = input_for(log);
        input.tracks[0] = {"A", "A", "linear", "user"};
        input.user_depth_min = c.depth_min;
        input.user_depth_max = c.depth_max;
        input.scales[0].axis_min = c.axis_min;
        input.scales[0].axis_max = c.axis_max;
        fs::remove_all("output_files");
        const Drawn drawn = draw(input);
        const QRect area = track_areas(input)[0];
        const InkSpread top = ink_in(drawn.image, band(area, 0.1, 0.2), Ink::blue);
        const InkSpread bottom = ink_in(drawn.image, band(area, 0.8, 0.9), Ink::blue);
        ASSERT_GT(top.count, 0);
        ASSERT_GT(bottom.count, 0);
        EXPECT_EQ(top.mean_x < bottom.mean_x, c.top_left);
        // The line reaches the ends of its axis: 10 % to 20 % down lies 10 % to 20 % across.
        const double expected_top =
            c.top_left ? area.left() + 0.15 * area.width() : area.right() - 0.15 * area.width();
        EXPECT_NEAR(top.mean_x, expected_top, area.width() * 0.02);
    }
}

TEST_F(FigureTest, MissingValuesLeaveAGap) {
    const las::LasLog log = make_log({
        {"A", "GAPI", [](double d) { return d >= 1400 && d < 1600 ? nan : 50.0; }},
        {"B", "GAPI", [](double) { return 20.0; }},
        {"C", "OHMM", [](double) { return 5.0; }},
        {"D", "OHMM", [](double) { return 8.0; }},
    });
    const FigureInput input = input_for(log);
    const Drawn drawn = draw(input);
    const QRect area = track_areas(input)[0];
    EXPECT_GT(ink_in(drawn.image, band(area, 0.30, 0.39), Ink::red).count, 0);
    EXPECT_EQ(ink_in(drawn.image, band(area, 0.41, 0.59), Ink::red).count, 0);
    EXPECT_GT(ink_in(drawn.image, band(area, 0.61, 0.70), Ink::red).count, 0);
}

// The JPEG is painted into the process's image buffer as QCustomPlot's own toPixmap paints: the
// same pixels, whether the buffer is lent or taken.
TEST_F(FigureTest, TheJpegHasThePixelsOfQCustomPlotsOwnPainting) {
    const las::LasLog log = four_curve_log();
    const auto figure = build_log_figure(input_for(log), "ornel.png");
    const QImage expected = figure->toPixmap(864, 576, jpeg_scale).toImage();
    std::string error;
    const QByteArray expected_jpeg = encode_jpeg_in_halves(expected, 92, 200, error);
    QImage taken = figure_image(1, 1);  // the buffer is lent to the later rounds only
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The last round draws from the layout that building left, as draw_log_figure does.
        std::optional<HeldLayout> held;
        if (round == 2) held.emplace(*figure);
        write_jpeg(*figure, "f.jpg");
        EXPECT_EQ(QByteArray::fromStdString(test_support::read_file("f.jpg")), expected_jpeg);
        taken = QImage();
    }
}

// One buffer, lent to one image at a time, however many copies of it there are; others get
// memory of their own.
TEST(FigureImage, LendsItsBufferToOneImageAtATime) {
    QImage first = figure_image(2400, 1600);
    const QImage second = figure_image(2400, 1600);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.format(), QImage::Format_RGB32);
    EXPECT_EQ(second.size(), QSize(2400, 1600));
    EXPECT_NE(first.constBits(), second.constBits());
    const uchar* const lent = first.constBits();
    QImage copy = first;
    first = QImage();
    EXPECT_NE(figure_image(10, 10).constBits(), lent);  // the copy still has it
    copy = QImage();
    const QImage smaller = figure_image(100, 50);
    EXPECT_EQ(smaller.constBits(), lent);
    EXPECT_EQ(smaller.bytesPerLine(), 400);
}

// On raster devices a dense line is drawn quickly as filled row bands; it must cover the
// pixels that the plain line (as the PDF gets it) covers.
TEST_F(FigureTest, DenseLinesInTheJpegCoverWhatThePlainLineCovers) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    double level = 50.0;
    const las::LasLog log = make_log(
        {
            {"A", "GAPI",
             [&](double) {
                 level = std::clamp(level + noise(random), 20.0, 80.0);
                 return noise(random) < -2.5 ? nan : level + 4.0 * noise(random);
             }},
            {"B", "GAPI", [](double) { return 1.0; }},
            {"C", "OHMM", [](double) { return 1.0; }},
            {"D", "OHMM", [](double) { return 1.0; }},
        },
        100001, 0.01);
    FigureInput input = input_for(log);
    input.tracks[0] = {"A", "A", "linear", "auto"};
    const auto figure = build_log_figure(input, "ornel.png");
    const QImage quick = figure->toPixmap(864, 576, jpeg_scale).toImage();
    QImage plain(quick.size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    {
        QCPPainter painter(&plain);
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNonCosmetic);
        painter.scale(jpeg_scale, jpeg_scale);
        // QCustomPlot moves antialiased drawing on raster devices by half a unit.
        painter.translate(0.5, 0.5);
        figure->toPainter(&painter, 864, 576);
    }
    const QRect area = track_areas(input)[0];
    const InkSpread quick_ink = ink_in(quick, area, Ink::blue);
    const InkSpread plain_ink = ink_in(plain, area, Ink::blue);
    ASSERT_GT(plain_ink.count, area.width() * area.height() / 20);
    int differ = 0;
    const QImage a = quick.convertToFormat(QImage::Format_RGB32);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            differ += is_ink(a.pixel(x, y), Ink::blue) != is_ink(plain.pixel(x, y), Ink::blue);
        }
    }
    // Row bands have square ends where the line turns round: a few edge pixels differ.
    EXPECT_LT(differ, plain_ink.count * 3 / 100)
        << quick_ink.count << " against " << plain_ink.count;
}

TEST_F(FigureTest, LogoSitsAboveTrack2NearItsRightEnd) {
    const las::LasLog log = four_curve_log();
    const FigureInput input = input_for(log);
    const Drawn drawn = draw(input);
    const QRect area = track_areas(input)[1];
    const InkSpread logo = ink_in(drawn.image, drawn.image.rect(), Ink::logo);
    // 300 x 100 pixels at 0.2 are 60 x 20 points: 167 x 56 pixels at 200 dpi.
    EXPECT_NEAR(logo.box.width(), 167, 4);
    EXPECT_NEAR(logo.box.height(), 56, 4);
    EXPECT_NEAR(logo.box.center().x(), area.left() + 0.9 * area.width(), 3);
    EXPECT_NEAR(logo.box.center().y(), area.top() - 0.065 * area.height(), 3);
}

// Long tick labels at the ends of both tracks, the logo and the titles all stay inside the
// figure: its outermost pixels are white.
TEST_F(FigureTest, NothingIsCutAtTheFigureEdges) {
    const las::LasLog log = four_curve_log();
    FigureInput input = input_for(log);
    input.scales[0] = {-123456.5, 9876543.25, {}, "GAPI"};
    input.scales[1] = {9876543.25, -123456.5, {}, "OHMM"};
    const QImage image = draw(input).image.convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (const int y : {0, 1, 2, image.height() - 3, image.height() - 2, image.height() - 1}) {
            dark += qGray(image.pixel(x, y)) < 200;
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        for (const int x : {0, 1, 2, image.width() - 3, image.width() - 2, image.width() - 1}) {
            dark += qGray(image.pixel(x, y)) < 200;
        }
    }
    EXPECT_EQ(dark, 0);
}

// ---- the figure's make-up ----------------------------------------------------------------

struct AxisLook {
    QVector<double> ticks;
    QVector<QString> labels;
};

AxisLook visible_ticks(QCPAxis& axis) {
    AxisLook look;
    axis.ticker()->generate(axis.range(), QLocale::c(), 'g', 6, look.ticks, nullptr, &look.labels);
    return look;
}

TEST_F(FigureTest, HorizontalAxesFollowScaleAndRange) {
    const las::LasLog log = four_curve_log();
    struct Case {
        std::string scale;
        TrackScale track;
        QCPRange shown;
        bool reversed;
        QVector<double> ticks;
    };
    for (const Case& c : std::vector<Case>{
             {"linear", {0.0, 200.0, {1, 10, 100}, "GAPI"}, {0.0, 200.0}, false, {0.0, 200.0}},
             {"linear", {0.2, 2000.0, {1, 10, 100, 1000}, "OHMM"}, {0.2, 2000}, false, {0.2, 2000}},
             {"log",
              {0.2, 2000.0, {1, 10, 100, 1000}, "OHMM"},
              {0.2, 2000},
              false,
              {1, 10, 100, 1000}},
             {"log", {5.0, 1000.0, {1, 10, 100}, "OHMM"}, {5.0, 1000.0}, false, {10, 100}},
             {"log", {0.5, 1.0, {}, "OHMM"}, {0.5, 1.0}, false, {}},
             // gamma on a log scale: the left end 0 can't be shown; the decade at or below the
             // smallest sample (C's 1.0) is
             {"log", {0.0, 200.0, {1, 10, 100}, "GAPI"}, {1.0, 200.0}, false, {1, 10, 100}},
             {"linear", {500.0, 10.0, {1, 10, 100}, "X"}, {10.0, 500.0}, true, {10.0, 500.0}},
             {"linear", {1000000.0, 0.0, {}, ""}, {0.0, 1000000.0}, true, {0.0, 1000000.0}},
         }) {
        SCOPED_TRACE(c.scale + " " + std::to_string(c.track.axis_min));
        FigureInput input = input_for(log);
        input.tracks[1].scale = c.scale;
        input.scales[1] = c.track;
        const auto figure = build_log_figure(input, "ornel.png");
        QCPAxis& axis = *figure->axisRects()[1]->axis(QCPAxis::atBottom);
        EXPECT_EQ(axis.scaleType(), c.scale == "log" ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        EXPECT_DOUBLE_EQ(axis.range().lower, c.shown.lower);
        EXPECT_DOUBLE_EQ(axis.range().upper, c.shown.upper);
        EXPECT_EQ(axis.rangeReversed(), c.reversed);
        const AxisLook look = visible_ticks(axis);
        EXPECT_EQ(look.ticks, c.ticks);
        for (const QString& label : look.labels) EXPECT_FALSE(label.isEmpty());
        EXPECT_EQ(axis.label().toStdString(), c.track.unit);
    }
}

TEST_F(FigureTest, ManyDecadesKeepTheirTicksWithFewerLabels) {
    const las::LasLog log = four_curve_log();
    FigureInput input = input_for(log);
    input.tracks[1].scale = "log";
    input.scales[1].axis_min = 1.0;
    input.scales[1].axis_max = 1e20;
    input.scales[1].decade_ticks.clear();
    for (double tick = 1.0; tick < 1e20; tick *= 10) input.scales[1].decade_ticks.push_back(tick);
    const auto figure = build_log_figure(input, "ornel.png");
    const AxisLook look = visible_ticks(*figure->axisRects()[1]->axis(QCPAxis::atBottom));
    EXPECT_EQ(look.ticks.size(), 20);
    EXPECT_LE(std::count_if(look.labels.begin(), look.labels.end(),
                            [](const QString& label) { return !label.isEmpty(); }),
              8);
    EXPECT_EQ(look.labels.front(), "1e0");  // shown as 10 with a raised 0, like the others
}

TEST_F(FigureTest, DepthAxisPutsTheWindowsFirstEndAtTheTop) {
    const las::LasLog log = four_curve_log();
    for (const auto& [top, bottom] : std::vector<std::pair<double, double>>{
             {1000.0, 2000.0}, {2000.0, 1000.0}, {1200.0, 1200.0}}) {
        FigureInput input = input_for(log);
        input.user_depth_min = top;
        input.user_depth_max = bottom;
        const auto figure = build_log_figure(input, "ornel.png");
        for (QCPAxisRect* rect : figure->axisRects()) {
            QCPAxis& axis = *rect->axis(QCPAxis::atLeft);
            EXPECT_EQ(axis.label(), "Depth M");
            // Pixel rows grow downward: the top end has the smaller pixel coordinate.
            EXPECT_LE(axis.coordToPixel(top), axis.coordToPixel(bottom)) << top;
            if (top == bottom) continue;  // spread around the middle
            EXPECT_NEAR(axis.coordToPixel(top), rect->top(), 1.0);
            EXPECT_NEAR(axis.coordToPixel(bottom), rect->bottom(), 1.0);
        }
    }
}

TEST_F(FigureTest, TitlesLabelsAndCurves) {
    const las::LasLog log = four_curve_log();
    const auto figure = build_log_figure(input_for(log), "ornel.png");
    auto* title = qobject_cast<QCPTextElement*>(figure->plotLayout()->element(0, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(), log_plot_get_version());
    EXPECT_EQ(title->font().pixelSize(), 16);

    QStringList item_texts;
    for (int i = 0; i < figure->itemCount(); ++i) {
        if (auto* text = qobject_cast<QCPItemText*>(figure->item(i))) item_texts << text->text();
    }
    EXPECT_EQ(item_texts, QStringList({"Track 1", "Track 2"}));

    struct Line {
        QString name;
        QColor colour;
    };
    const std::vector<std::vector<Line>> expected{
        {{"A", colour_of(shade_red)}, {"B", colour_of(shade_blue)}},
        {{"C", colour_of(shade_green)}, {"D", colour_of(shade_orange)}}};
    for (int track = 0; track < 2; ++track) {
        const QList<QCPAbstractPlottable*> lines = figure->axisRects()[track]->plottables();
        ASSERT_EQ(lines.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(lines[i]->name(), expected[track][i].name);
            EXPECT_EQ(lines[i]->pen().color(), expected[track][i].colour);
            EXPECT_DOUBLE_EQ(lines[i]->pen().widthF(), 1.0);
        }
        for (const auto side : {QCPAxis::atLeft, QCPAxis::atBottom}) {
            EXPECT_TRUE(figure->axisRects()[track]->axis(side)->grid()->visible());
        }
    }
}

TEST_F(FigureTest, ResOrGammaPairsShareTheirAxes) {
    const las::LasLog log = four_curve_log();
    for (const auto& [type1, type2, shared] :
         std::vector<std::tuple<std::string, std::string, bool>>{{"res", "res", true},
                                                                 {"gamma", "gamma", true},
                                                                 {"res", "gamma", false},
                                                                 {"auto", "auto", false},
                                                                 {"user", "user", false},
                                                                 {"Res", "Res", false}}) {
        SCOPED_TRACE(type1 + " " + type2);
        FigureInput input = input_for(log);
        input.tracks[0].type = type1;
        input.tracks[1].type = type2;
        input.scales[0] = input.scales[1] = {0.2, 2000.0, {1, 10, 100, 1000}, "OHMM"};
        const auto figure = build_log_figure(input, "ornel.png");
        QCPAxisRect* track1 = figure->axisRects()[0];
        QCPAxisRect* track2 = figure->axisRects()[1];
        track2->axis(QCPAxis::atBottom)->setRange(5.0, 50.0);
        track1->axis(QCPAxis::atLeft)->setRange(1100.0, 1300.0);
        EXPECT_EQ(track1->axis(QCPAxis::atBottom)->range() == QCPRange(5.0, 50.0), shared);
        EXPECT_EQ(track2->axis(QCPAxis::atLeft)->range() == QCPRange(1100.0, 1300.0), shared);
    }
}

// ---- the pieces --------------------------------------------------------------------------

TEST(AxisEnds, MakesEveryRangeShowable) {
    struct Case {
        double first, second;
        bool log;
        double smallest;  // the smallest positive sample to show, NaN for none
        double lower, upper;
        bool first_is_lower;
    };
    for (const Case& c : std::vector<Case>{
             {0.2, 2000.0, false, nan, 0.2, 2000.0, true},
             {500.0, 10.0, false, nan, 10.0, 500.0, false},
             // A log end of 0 or less without a positive sample: a tenth of 1 or of the other end.
             {0.0, 200.0, true, nan, 0.1, 200.0, true},
             {1000000.0, 0.0, true, nan, 0.1, 1000000.0, false},
             {0.0, 0.5, true, nan, 0.05, 0.5, true},
             {-5.0, -10.0, true, nan, 0.1, 1.0, false},
             {0.0, 0.0, true, nan, 0.1, 1.0, true},
             // With one: the power of ten at or below it, and below the other end.
             {0.0, 200.0, true, 0.0004, 1e-4, 200.0, true},
             {0.0, 200.0, true, 0.1, 0.1, 200.0, true},
             {-3.0, 1000.0, true, 0.0331957787, 0.01, 1000.0, true},
             {1000000.0, 0.0, true, 7.2, 1.0, 1000000.0, false},
             {0.0, 0.5, true, 3.0, 0.1, 0.5, true},
             {0.0, 100.0, true, 100.0, 10.0, 100.0, true},
             {0.0, 200.0, true, 1e-320, 1e-298, 200.0, true},
             {0.2, 2000.0, true, 0.001, 0.2, 2000.0, true},  // no end at 0 or less: as given
             {-5.0, -10.0, true, 4.0, 0.1, 1.0, false},
             {5.0, 5.0, false, nan, 4.75, 5.25, true},
             {0.0, 0.0, false, nan, -0.05, 0.05, true},
             {-2.0, -2.0, false, nan, -2.1, -1.9, true},
         }) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second) + " " +
                     std::to_string(c.smallest));
        const AxisEnds ends = axis_ends(c.first, c.second, c.log, "axis", c.smallest);
        EXPECT_DOUBLE_EQ(ends.lower, c.lower);
        EXPECT_DOUBLE_EQ(ends.upper, c.upper);
        EXPECT_EQ(ends.first_is_lower, c.first_is_lower);
    }
}

TEST(AxisEnds, RefusesEndsThatCantBeDrawn) {
    for (const auto& [first, second] : std::vector<std::pair<double, double>>{
             {nan, 1.0}, {0.0, inf}, {-inf, 0.0}, {-1e300, 1e300}, {-1e-300, 1e-300}}) {
        const std::string text = failure_text([&] { axis_ends(first, second, false, "Track 1"); });
        EXPECT_EQ(text.rfind("Track 1", 0), 0u) << text;
    }
    // The message says which way the ends fail.
    EXPECT_NE(failure_text([] {
                  axis_ends(-1e300, 1e300, false, "Track 1");
              }).find("are too far apart to draw"),
              std::string::npos);
    EXPECT_NE(failure_text([] {
                  axis_ends(-1e-300, 1e-300, false, "Track 1");
              }).find("are too close together to draw"),
              std::string::npos);
}

std::vector<std::pair<double, double>> as_pairs(const std::vector<LinePoint>& points) {
    std::vector<std::pair<double, double>> pairs;
    for (const LinePoint& p : points) pairs.emplace_back(p.depth, p.value);
    return pairs;
}

TEST(ReduceLine, KeepsWhatTheLineLooksLike) {
    using Pairs = std::vector<std::pair<double, double>>;
    struct Case {
        const char* what;
        std::vector<double> depth, values;
        Pairs expected;  // NaN pairs compare unequal: gaps are written as {-1, -1}
    };
    // Ten rows over depth 0 to 10: one row per unit of depth.
    for (const Case& c : std::vector<Case>{
             {"one sample per row: all kept",
              {0.5, 1.5, 2.5},
              {3, 1, 2},
              {{0.5, 3}, {1.5, 1}, {2.5, 2}}},
             {"one row: first, smallest, largest, last",
              {1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 2.5},
              {5, 9, 1, 7, 2, 6, 4},
              {{1.0, 5}, {1.1, 9}, {1.2, 1}, {1.5, 6}, {2.5, 4}}},
             {"a gap breaks the line",
              {0.5, 1.5, 2.5, 3.5, 4.5},
              {1, 2, nan, 3, 4},
              {{0.5, 1}, {1.5, 2}, {-1, -1}, {3.5, 3}, {4.5, 4}}},
             {"a gap inside one row can't be seen: the run goes on",
              {1.1, 1.2, 1.3, 1.4, 2.5},
              {1, nan, 3, 4, 2},
              {{1.1, 1}, {1.4, 4}, {2.5, 2}}},
             {"a lone sample between gaps draws nothing",
              {0.5, 1.5, 2.5, 3.5, 4.5},
              {1, nan, 2, nan, 3},
              {}},
             {"a missing depth breaks the line too",
              {0.5, 1.5, nan, 3.5, 4.5},
              {1, 2, 3, 4, 5},
              {{0.5, 1}, {1.5, 2}, {-1, -1}, {3.5, 4}, {4.5, 5}}},
             {"samples outside the window make one row each side",
              {-3, -2, -1, 0.5, 11, 12, 13},
              {1, 9, 2, 3, 4, 0, 5},
              {{-3, 1}, {-2, 9}, {-1, 2}, {0.5, 3}, {11, 4}, {12, 0}, {13, 5}}},
             {"depth that turns back keeps the sample order",
              {0.5, 2.5, 1.5},
              {1, 2, 3},
              {{0.5, 1}, {2.5, 2}, {1.5, 3}}},
         }) {
        SCOPED_TRACE(c.what);
        Pairs got = as_pairs(reduce_line(c.depth, c.values, 0.0, 10.0, 10));
        for (auto& [d, v] : got) {
            if (std::isnan(v)) d = v = -1;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(ReduceLine, AMillionSamplesBecomeAFewPerRow) {
    std::vector<double> depth(1000000), values(1000000);
    for (std::size_t i = 0; i < depth.size(); ++i) {
        depth[i] = 1000.0 + i * 0.001;
        values[i] = std::sin(i * 0.37) * 50.0;
    }
    const auto points = reduce_line(depth, values, 1000.0, 2000.0, 2000);
    EXPECT_LE(points.size(), 4u * 2000u);
    EXPECT_GE(points.size(), 2000u);
}

// ---- legends -----------------------------------------------------------------------------

Qt::Alignment legend_place(const QCustomPlot& figure, int track) {
    return figure.axisRects()[track]->insetLayout()->insetAlignment(0);
}

// Track 1 runs from 0 to 100 across and from 1000 to 2000 down; B stays at 50 (the middle)
// unless a case says otherwise.
TEST_F(FigureTest, LegendTakesThePlaceThatHidesLeast) {
    struct Case {
        std::string what;
        std::function<double(double)> a;
        std::function<double(double)> b;
        Qt::Alignment place;
    };
    const auto middle = [](double) { return 50.0; };
    const std::vector<Case> cases{
        {"nothing near the top right", middle, middle, Qt::AlignTop | Qt::AlignRight},
        {"along the right edge at the top", [](double d) { return d < 1300 ? 96.0 : 50.0; }, middle,
         Qt::AlignTop | Qt::AlignLeft},
        {"along the left edge", [](double) { return 3.0; }, [](double) { return 6.0; },
         Qt::AlignTop | Qt::AlignRight},
        {"filling the top right corner",
         [](double d) { return d < 1150 ? (int(d) % 2 ? 60.0 : 100.0) : 30.0; },
         [](double) { return 30.0; }, Qt::AlignTop | Qt::AlignLeft},
        {"filling both top corners",
         [](double d) { return d < 1150 ? (int(d) % 2 ? 0.0 : 100.0) : 50.0; }, middle,
         Qt::AlignBottom | Qt::AlignLeft},
        {"a constant curve on the frame", [](double) { return 100.0; }, middle,
         Qt::AlignTop | Qt::AlignRight},
        // Core points between missing rows: a pair 1 m (half a point) apart, or one sample
        // alone, at the top right while the top left is free.
        {"an isolated pair of samples at the top right",
         [](double d) { return d == 1040 || d == 1041 ? 95.0 : nan; }, middle,
         Qt::AlignTop | Qt::AlignLeft},
        {"a lone sample at the top right", [](double d) { return d == 1040 ? 95.0 : nan; }, middle,
         Qt::AlignTop | Qt::AlignLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const las::LasLog log = make_log({{"A", "GAPI", c.a},
                                          {"B", "GAPI", c.b},
                                          {"C", "OHMM", [](double) { return 5.0; }},
                                          {"D", "OHMM", [](double) { return 8.0; }}});
        const auto figure = build_log_figure(input_for(log), "ornel.png");
        EXPECT_EQ(legend_place(*figure, 0), c.place);
    }

    // Samples 40 m apart; in the window 1020 to 1420 the first segment of A runs from above
    // the window, beyond the right end, to the middle: no sample lies in the top right box,
    // yet the segment crosses it.
    const las::LasLog sparse =
        make_log({{"A", "GAPI", [](double d) { return d < 1020 ? 150.0 : 50.0; }},
                  {"B", "GAPI", [](double) { return 50.0; }},
                  {"C", "OHMM", [](double) { return 5.0; }},
                  {"D", "OHMM", [](double) { return 8.0; }}},
                 26, 40.0);
    FigureInput input = input_for(sparse);
    input.user_depth_min = 1020.0;
    input.user_depth_max = 1420.0;
    const auto figure = build_log_figure(input, "ornel.png");
    EXPECT_EQ(legend_place(*figure, 0), Qt::AlignTop | Qt::AlignLeft);
}

TEST(LegendPlace, CountsEveryPieceOfLineAndPrefersTheTopRightOnATie) {
    const QRectF area(0, 0, 300, 500);
    const QSizeF size(60, 30);
    const auto line = [](std::initializer_list<QPointF> points) { return QPolygonF(points); };
    struct Case {
        std::string what;
        std::vector<QPolygonF> lines;
        Qt::Alignment place;
    };
    for (const Case& c : std::vector<Case>{
             {"no lines", {}, Qt::AlignTop | Qt::AlignRight},
             {"one segment across the top, samples outside every box",
              {line({{-50, 10}, {350, 10}})},
              Qt::AlignBottom | Qt::AlignLeft},
             {"lines everywhere but less in the left middle",
              {line({{0, 5}, {300, 5}}), line({{0, 495}, {300, 495}}), line({{295, 0}, {295, 500}}),
               line({{150, 0}, {150, 500}}), line({{5, 0}, {5, 200}}), line({{5, 300}, {5, 500}}),
               line({{20, 250}, {30, 250}})},
              Qt::AlignVCenter | Qt::AlignLeft},
             {"a missing point breaks the line",
              {line({{270, -20}, {qQNaN(), qQNaN()}, {270, 520}})},
              Qt::AlignTop | Qt::AlignRight},
             {"a lone point weighs as a short stroke",
              {line({{270, 15}})},
              Qt::AlignTop | Qt::AlignLeft},
             {"so does a short piece between breaks",
              {line({{qQNaN(), qQNaN()}, {270, 15}, {270.5, 15.2}, {qQNaN(), qQNaN()}})},
              Qt::AlignTop | Qt::AlignLeft},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(best_legend_place(area, size, c.lines), c.place);
    }
    EXPECT_DOUBLE_EQ(covered_length(QRectF(0, 0, 10, 10), {line({{-10, 5}, {20, 5}})}), 10.0);
    // A short piece half inside the box: half of its weight.
    EXPECT_DOUBLE_EQ(covered_length(QRectF(0, 0, 10, 10), {line({{9.5, 5}, {10.5, 5}})}), 1.0);
}

// The top right is where the legend would stand by default: a curve there stays visible.
TEST_F(FigureTest, ACurveAlongTheTopRightStaysVisibleInTheJpeg) {
    const las::LasLog log =
        make_log({{"A", "GAPI", [](double d) { return d < 1300 ? 96.0 : 50.0; }},
                  {"B", "GAPI", [](double) { return 50.0; }},
                  {"C", "OHMM", [](double) { return 5.0; }},
                  {"D", "OHMM", [](double) { return 8.0; }}});
    const FigureInput input = input_for(log);
    const Drawn drawn = draw(input);
    const QRect area = track_areas(input)[0];
    const QRect top_right(area.left() + area.width() * 3 / 4, area.top(), area.width() / 4,
                          area.height() / 4);
    // The line 96 % across inks (nearly) every row of the band.
    EXPECT_GT(ink_in(drawn.image, top_right, Ink::red).box.height(), top_right.height() * 9 / 10);
}

// Each legend label keeps every character in the JPEG: a label with underscores inks more
// than the same label with blanks in their place.
TEST_F(FigureTest, LegendLabelsKeepTheirUnderscoresInTheJpeg) {
    const auto dark_in_legends = [&](const std::string& a, const std::string& b) {
        las::LasLog log = make_log({{a, "GAPI", [](double) { return 20.0; }},
                                    {b, "GAPI", [](double) { return 30.0; }},
                                    {"C", "OHMM", [](double) { return 5.0; }},
                                    {"D", "OHMM", [](double) { return 8.0; }}});
        FigureInput input = input_for(log);
        input.tracks[0].chan1 = a;
        input.tracks[0].chan2 = b;
        fs::remove_all("output_files");
        const QImage image = draw(input).image.convertToFormat(QImage::Format_RGB32);
        const auto figure = build_log_figure(input, "ornel.png");
        auto* legend =
            qobject_cast<QCPLegend*>(figure->axisRects()[0]->insetLayout()->elementAt(0));
        std::vector<int> dark_per_item;
        for (int i = 0; i < legend->itemCount(); ++i) {
            const QRectF r = legend->item(i)->outerRect();
            const QRect box = QRectF(r.topLeft() * jpeg_scale, r.size() * jpeg_scale)
                                  .toRect()
                                  .adjusted(0, -2, 0, 4);
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x)
                    dark += qGray(image.pixel(x, y)) < 160;
            }
            dark_per_item.push_back(dark);
        }
        return dark_per_item;
    };
    const std::vector<int> underscores = dark_in_legends("HD1_PPC2", "GR_A_B");
    const std::vector<int> blanks = dark_in_legends("HD1 PPC2", "GR A B");
    ASSERT_EQ(underscores.size(), 2u);
    ASSERT_EQ(blanks.size(), 2u);
    // An underscore is some 14 x 2 pixels at 200 dpi.
    EXPECT_GE(underscores[0] - blanks[0], 15);
    EXPECT_GE(underscores[1] - blanks[1], 2 * 15);
}

// ---- edges -------------------------------------------------------------------------------

// A constant curve at the track's automatic maximum and one at its minimum lie on the frame;
// both show, alike.
TEST_F(FigureTest, CurvesAtEitherEndOfTheRangeShowAlike) {
    const las::LasLog log = make_log({{"A", "IN", [](double) { return 8.5; }},
                                      {"B", "IN", [](double) { return 36.0; }},
                                      {"C", "OHMM", [](double) { return 5.0; }},
                                      {"D", "OHMM", [](double) { return 8.0; }}});
    FigureInput input = input_for(log);
    input.scales[0] = {8.5, 36.0, {1, 10}, "IN"};
    const Drawn drawn = draw(input);
    const QRect area = track_areas(input)[0];
    // Below the legend, a strip 6 pixels wide on each side of each frame line.
    const QRect left(area.left() - 6, area.top() + area.height() / 4, 13, area.height() / 2);
    const QRect right(area.right() + 1 - 6, left.top(), 13, left.height());
    const InkSpread at_min = ink_in(drawn.image, left, Ink::red);
    const InkSpread at_max = ink_in(drawn.image, right, Ink::blue);
    EXPECT_GE(at_min.box.height(), left.height() - 1);
    EXPECT_GE(at_max.box.height(), right.height() - 1);
    // Alike: at least one pixel of full colour in every row on both sides (where the line
    // straddles pixels, its edges blend with the frame or the background).
    EXPECT_GE(at_min.count, left.height());
    EXPECT_GE(at_max.count, right.height());
}

// ---- ticks -------------------------------------------------------------------------------

std::vector<double> decades_below(double axis_max) {
    std::vector<double> decades;
    for (double p = 1.0; p < axis_max; p *= 10) decades.push_back(p);
    return decades;
}

// No two labels of one axis touch, and every label lies inside the figure.
void expect_labels_apart_and_inside(const QCPAxis& axis) {
    const std::vector<QRectF> boxes = tick_label_boxes(axis);
    const QRectF figure(0, 0, 864, 576);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(figure.contains(boxes[i])) << i;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
        }
    }
}

QVector<double> sub_ticks(QCPAxis& axis) {
    QVector<double> ticks, subs;
    QVector<QString> labels;
    axis.ticker()->generate(axis.range(), QLocale::c(), 'g', 6, ticks, &subs, &labels);
    return subs;
}

TEST_F(FigureTest, LogAxesLabelDecadesInOneFormApartWithMinorTicksThroughout) {
    const las::LasLog log = four_curve_log();
    struct Case {
        double lower, upper;
        bool powers;  // labels as 10 with a raised exponent
        // Minor ticks run from end to end; a power of ten that is no decade tick (below 1, or
        // the right end) gets one too.
        double first_minor;
        double last_minor;
    };
    for (const Case& c : std::vector<Case>{
             {0.2, 2000.0, false, 0.2, 2000.0},
             {1.0, 1000.0, false, 2.0, 1000.0},
             {0.1, 2e7, true, 0.1, 2e7},
             {1e-5, 1e16, true, 1e-5, 1e16},
             {0.5, 1.0, false, 0.5, 1.0},
         }) {
        SCOPED_TRACE(std::to_string(c.lower) + " " + std::to_string(c.upper));
        FigureInput input = input_for(log);
        input.tracks[1].scale = "log";
        input.scales[1] = {c.lower, c.upper, decades_below(c.upper), "OHMM"};
        const auto figure = build_log_figure(input, "ornel.png");
        QCPAxis& axis = *figure->axisRects()[1]->axis(QCPAxis::atBottom);
        const QVector<double> ticks = axis.tickVector();
        const QVector<QString> labels = axis.tickVectorLabels();
        // Every decade below the right end has its tick, labelled or not.
        QVector<double> expected;
        for (const double d : decades_below(c.upper)) {
            if (d >= c.lower) expected.append(d);
        }
        EXPECT_EQ(ticks, expected);
        int labelled = 0;
        for (const QString& label : labels) {
            if (label.isEmpty()) continue;
            ++labelled;
            EXPECT_EQ(label.startsWith("1e"), c.powers) << label.toStdString();
        }
        if (!ticks.isEmpty()) {
            EXPECT_GE(labelled, std::min<int>(ticks.size(), 3));
        }
        expect_labels_apart_and_inside(axis);
        const QVector<double> minor = sub_ticks(axis);
        ASSERT_FALSE(minor.isEmpty());
        EXPECT_NEAR(minor.front(), c.first_minor, c.first_minor * 1e-9);
        EXPECT_NEAR(minor.back(), c.last_minor, c.last_minor * 1e-9);
    }
}

TEST_F(FigureTest, DepthAxisHasAboutTenNiceLabelsApart) {
    const las::LasLog log = four_curve_log();
    for (const auto& [top, bottom] :
         std::vector<std::pair<double, double>>{{1100.0, 1200.0},
                                                {1100.0, 1500.0},
                                                {1000.0, 5667.0},
                                                {1500.0, 1501.0},
                                                {2363.2, 2692.2},
                                                {1234567.0, 1234567.5}}) {
        SCOPED_TRACE(std::to_string(top) + " " + std::to_string(bottom));
        FigureInput input = input_for(log);
        input.user_depth_min = top;
        input.user_depth_max = bottom;
        const auto figure = build_log_figure(input, "ornel.png");
        QCPAxis& axis = *figure->axisRects()[0]->axis(QCPAxis::atLeft);
        QVector<double> shown;
        QStringList labels;
        for (qsizetype i = 0; i < axis.tickVector().size(); ++i) {
            if (!axis.range().contains(axis.tickVector()[i])) continue;
            shown.append(axis.tickVector()[i]);
            labels << axis.tickVectorLabels()[i];
        }
        EXPECT_GE(shown.size(), 7);
        EXPECT_LE(shown.size(), 13);
        // A nice step: 1, 2, 2.5 or 5 x 10^k.
        const double step = shown[1] - shown[0];
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                    std::abs(mantissa - 2.5) < 1e-6 || std::abs(mantissa - 5) < 1e-6)
            << step;
        for (const QString& label : labels) {
            EXPECT_FALSE(std::regex_search(label.toStdString(), std::regex(R"(\.\d*0$|e)")))
                << label.toStdString();
        }
        EXPECT_FALSE(sub_ticks(axis).isEmpty());
        expect_labels_apart_and_inside(axis);
    }
}

TEST_F(FigureTest, LinearEndLabelsShowInFullInsideTheFigure) {
    const las::LasLog log = four_curve_log();
    for (const auto& [lower, upper] : std::vector<std::pair<double, double>>{
             {-123456.789, 9876543.25}, {0.30000000000000004, 1e-5}, {-98765.4321, 12345678.9}}) {
        FigureInput input = input_for(log);
        input.scales[0] = {lower, upper, {}, "GAPI"};
        input.scales[1] = {upper, lower, {}, "OHMM"};
        const auto figure = build_log_figure(input, "ornel.png");
        for (QCPAxisRect* rect : figure->axisRects()) {
            expect_labels_apart_and_inside(*rect->axis(QCPAxis::atBottom));
        }
        const QCPAxis& axis = *figure->axisRects()[0]->axis(QCPAxis::atBottom);
        if (lower == -123456.789) {
            // Beyond 1e6 a power of ten: 9.877 times 10 with a raised 6.
            EXPECT_EQ(axis.tickVectorLabels(), QVector<QString>({"-123457", "9.877e6"}));
        }
    }
}

// ---- end labels, log ends, shades, legend labels -------------------------------------------

TEST(EndLabels, FourSignificantDigitsMoreOnlyWhereTheEndsWouldReadAlike) {
    struct Case {
        double first, second;
        std::string first_label, second_label;
    };
    for (const Case& c : std::vector<Case>{
             {0.0331957787, 191.6497803, "0.0332", "191.6"},
             {-3169.171088, 58579.5313, "-3169", "58580"},  // the integer part stays whole
             {-123456.789, 0.30000000000000004, "-123457", "0.3"},
             {1e-5, 2e7, "1e-5", "2e7"},  // beyond 1e-4 and 1e6: a power of ten
             {9876543.25, 999999.7, "9.877e6", "1e6"},
             {0.0001, 0.00009999, "0.0001", "9.999e-5"},
             {0.0, 1000000.0, "0", "1e6"},
             {7.599399567, 7.599500179, "7.599", "7.6"},
             // A near-constant curve: as many digits as tell its ends apart.
             {7.59912, 7.59938, "7.5991", "7.5994"},
             {58579.41, 58579.47, "58579.4", "58579.5"},
             {-2.5e-7, -2.50001e-7, "-2.5e-7", "-2.50001e-7"},
             {5.0, 5.0, "5", "5"},
         }) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        const auto labels = end_labels(c.first, c.second);
        EXPECT_EQ(labels[0], c.first_label);
        EXPECT_EQ(labels[1], c.second_label);
    }
}

// A log track whose automatic left end is 0 or less reaches down to the decade of its
// smallest positive sample in the depth window (1000 to 2000); samples outside the window
// and samples at or below 0 play no part.
TEST_F(FigureTest, LogAxesReachTheSmallestPositiveSample) {
    struct Case {
        std::string what;
        std::function<double(double)> c, d;
        double axis_min;
        double shown_lower;
    };
    const auto ten = [](double) { return 10.0; };
    for (const Case& c : std::vector<Case>{
             {"zeros beside permeabilities down to 0.0004",
              [](double d) { return d < 1500 ? 0.0 : 0.0004 + (d - 1500) * 0.0002; }, ten, 0.0,
              1e-4},
             {"negative samples", [](double d) { return d < 1500 ? -3.0 : 0.05; }, ten, -3.0, 0.01},
             {"a tiny positive sample",
              [](double d) { return d == 1700 ? 3.2e-9 : (d < 1100 ? 0.0 : 5.0); }, ten, 0.0, 1e-9},
             {"the smallest outside the window is not looked at",
              [](double d) { return d > 2000 ? 1e-6 : 0.02; }, ten, 0.0, 0.01},
             {"no positive sample: a tenth of 1", [](double) { return 0.0; },
              [](double) { return nan; }, 0.0, 0.1},
             {"the chan2 curve's smallest", [](double) { return 5.0; },
              [](double d) { return d < 1500 ? -1.0 : 0.07; }, -1.0, 0.01},
         }) {
        SCOPED_TRACE(c.what);
        const las::LasLog log = make_log({{"A", "GAPI", [](double) { return 1.0; }},
                                          {"B", "GAPI", [](double) { return 2.0; }},
                                          {"C", "MD", c.c},
                                          {"D", "MD", c.d}},
                                         1201, 1.0);
        FigureInput input = input_for(log);
        input.user_depth_min = 1000.0;
        input.user_depth_max = 2000.0;
        input.tracks[1].scale = "log";
        input.scales[1] = {c.axis_min, 100.0, {1, 10}, "MD"};
        const auto figure = build_log_figure(input, "ornel.png");
        const QCPAxis& axis = *figure->axisRects()[1]->axis(QCPAxis::atBottom);
        EXPECT_DOUBLE_EQ(axis.range().lower, c.shown_lower);
        EXPECT_DOUBLE_EQ(axis.range().upper, 100.0);
    }
}

// Relative luminance and CIE L* of an sRGB colour.
double luminance(const CurveShade& s) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(s.red) + 0.7152 * linear(s.green) + 0.0722 * linear(s.blue);
}

double lightness(const CurveShade& s) {
    const double y = luminance(s);
    const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
    return 116 * f - 16;
}

TEST(CurveShades, PrintAndReadAsTheirNames) {
    struct Expected {
        const CurveShade& shade;
        const char* name;
        double hue_from, hue_to;  // degrees of HSV hue that read as the name
    };
    for (const Expected& e : std::vector<Expected>{{track_shades[0][0], "red", -15, 12},
                                                   {track_shades[0][1], "blue", 215, 250},
                                                   {track_shades[1][0], "green", 95, 145},
                                                   {track_shades[1][1], "orange", 22, 40}}) {
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(e.shade.name, e.name);
        // WCAG contrast against white.
        EXPECT_GE(1.05 / (luminance(e.shade) + 0.05), 3.0);
        double hue = QColor(e.shade.red, e.shade.green, e.shade.blue).hsvHueF() * 360;
        if (hue > 180 && e.hue_from < 0) hue -= 360;
        EXPECT_GE(hue, e.hue_from);
        EXPECT_LE(hue, e.hue_to);
    }
    for (const auto& track : track_shades) {
        EXPECT_GE(std::abs(lightness(track[0]) - lightness(track[1])), 15.0) << track[0].name;
    }
}

// A curve found by a letter-case match is labelled as the settings write it.
TEST_F(FigureTest, LegendLabelsAreTheSettingsNames) {
    const las::LasLog log = make_log({{"x_loc", "M", [](double) { return 20.0; }},
                                      {"B", "M", [](double) { return 30.0; }},
                                      {"C", "OHMM", [](double) { return 5.0; }},
                                      {"d", "OHMM", [](double) { return 8.0; }}});
    FigureInput input = input_for(log);
    input.tracks[0] = {"x_loc", "B", "linear", "auto"};
    input.tracks[1] = {"d", "d", "linear", "auto"};
    input.labels = {{{"X_LOC", "B"}, {"D", "D"}}};
    const auto figure = build_log_figure(input, "ornel.png");
    QStringList names;
    for (QCPAxisRect* rect : figure->axisRects()) {
        for (QCPAbstractPlottable* line : rect->plottables()) names << line->name();
    }
    EXPECT_EQ(names, QStringList({"X_LOC", "B", "D"}));
    // Without labels, the names of `tracks`.
    input.labels = {};
    const auto plain = build_log_figure(input, "ornel.png");
    EXPECT_EQ(plain->axisRects()[0]->plottables()[0]->name(), "x_loc");
}

// A whole plot: the reader's warnings, then the figure's, on standard error; standard output
// holds the range lines and the two paths, byte for byte as without warnings.
TEST_F(FigureTest, FigureWarningsFollowTheReadersAndLeaveStandardOutputAlone) {
    static ConfigStore settings;
    settings.load_text(
        "[TRACK1]\nplots = 2\nusermin = 55\nusermax = 150\n"
        "[TRACK2]\nplots = 2\nusermin = 0.2\nusermax = 2000\n");
    log_plot_set_config(settings);
    // The last row is short: the reader drops it with a warning.
    std::ofstream("well.las") << "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n"
                                 "~C\n DEPT.M :\n GR.GAPI :\n RT.OHMM :\n"
                                 "~A\n1000 50 10\n1001 60 20\n1002 70 30\n1003 80\n";
    std::ostringstream errors;
    std::streambuf* const old = std::cerr.rdbuf(errors.rdbuf());
    testing::internal::CaptureStdout();
    plot_log("well.las", "output_files/well", 1000, 1002, {"DEPT", "GR", "GR", "RT", "RT"}, "2",
             {{"GR", "GR", "linear", "user"}, {"RT", "RT", "log", "res"}});
    const std::string console = testing::internal::GetCapturedStdout();
    std::cerr.rdbuf(old);
    EXPECT_EQ(errors.str(),
              "warning: well.las: line 14: incomplete last row (2 values where 3 curves are "
              "declared) dropped\n"
              "warning: well.las: Track 1: 1 sample of GR lies beyond the left end of the "
              "scale (55.0) and is cut off\n");
    const std::vector<std::string> lines = lines_of(console);
    ASSERT_EQ(lines.size(), 4u) << console;
    EXPECT_EQ(lines[0], "Track 1 xaxis min =  55.0  xaxis xmax =  150.0");
    EXPECT_EQ(lines[1], "Track 2 xaxis min =  0.2  xaxis xmax =  2000.0");
    EXPECT_TRUE(
        std::regex_match(lines[2], std::regex(R"(output_files/\d{8}_\d{6}/well_summary\.jpg)")))
        << lines[2];
    EXPECT_TRUE(
        std::regex_match(lines[3], std::regex(R"(output_files/\d{8}_\d{6}/well_summary\.pdf)")))
        << lines[3];
}

}  // namespace
