// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's words and marks: legends and their places, ticks and their labels, end
// labels, log axes' ends, curve shades and the figure's warnings.
#include "figure_fixture.h"

using namespace log_plot;

namespace {

using namespace figure_test;
using figure_test::inf;
using figure_test::nan;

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
    static config::ConfigStore settings;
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
