// SPDX-License-Identifier: GPL-3.0-or-later
// What the figure's JPEG shows: each curve in its colour and track, gaps, the logo, dense
// lines, the curves at the range's ends, nothing cut at the edges.
#include "figure_fixture.h"
#include "styled_figure.h"

using namespace log_plot;

namespace {

using namespace figure_test;
using figure_test::inf;
using figure_test::nan;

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

// Long lines are painted into the JPEG's image in two bands of rows, on two threads: the image
// is the one a single painter makes, for solid and dashed lines (the header style dashes a
// track's second curve), in both styles.
TEST_F(FigureTest, LinesPaintedInTwoBandsGiveTheImageOfOnePainter) {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 1.0);
    const auto noisy = [&](double low, double high) {
        return [&random, &noise, low, high, level = (low + high) / 2](double) mutable {
            level = std::clamp(level + noise(random) * (high - low) / 50, low, high);
            return noise(random) < -2.8 ? nan : level + (high - low) / 20 * noise(random);
        };
    };
    const las::LasLog log = make_log({{"A", "GAPI", noisy(20, 80)},
                                      {"B", "GAPI", noisy(10, 90)},
                                      {"C", "OHMM", noisy(1, 100)},
                                      {"D", "OHMM", noisy(5, 50)}},
                                     20001, 0.05);
    for (const FigureStyle style : {FigureStyle::classic, FigureStyle::header}) {
        SCOPED_TRACE(style == FigureStyle::classic ? "classic" : "header");
        FigureInput input = input_for(log);
        input.style = style;
        input.tracks[1] = {"C", "D", "log", "res"};
        input.scales[1] = {0.2, 2000.0, {1, 10, 100, 1000}, "OHMM"};
        const auto figure = build_figure(input, "ornel.png");
        const QImage one_painter =
            figure->toPixmap(figure_width_pt, figure_height_pt, jpeg_scale).toImage();
        std::string error;
        const QByteArray expected = encode_jpeg_in_halves(one_painter, 92, 200, error);
        ASSERT_TRUE(error.empty()) << error;
        write_jpeg(*figure, "f.jpg");
        EXPECT_EQ(QByteArray::fromStdString(test_support::read_file("f.jpg")), expected);
    }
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

}  // namespace
