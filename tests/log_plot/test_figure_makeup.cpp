// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's make-up: axes by scale and range, the depth axis, titles and labels, shared
// axes; the pieces beneath it: axis ends and the line reduction.
#include "figure_fixture.h"

using namespace log_plot;

namespace {

using namespace figure_test;
using figure_test::inf;
using figure_test::nan;

// ---- the figure's make-up ----------------------------------------------------------------

struct AxisLook {
    // Both vectors run in parallel: labels[i] belongs to ticks[i], and a tick that is drawn
    // without a label has an empty string, so the sizes stay equal.
    QVector<double> ticks;
    QVector<QString> labels;
};

// Asks the axis's own ticker directly, for the range the axis has at this moment. The result
// follows a later setRange without a replot, unlike the tick vectors stored in the axis.
AxisLook visible_ticks(QCPAxis& axis) {
    AxisLook look;
    // The null pointer stands where the minor ticks would go; QCustomPlot then leaves them out.
    axis.ticker()->generate(axis.range(), QLocale::c(), 'g', 6, look.ticks, nullptr, &look.labels);
    return look;
}

// Each case replaces the scale of the second track only. A linear axis has ticks at its two ends
// and takes no notice of the decades; a log axis has the decades that lie inside its range. With
// ends 5 and 1000 the decade 1 falls outside, which leaves 10 and 100.
TEST_F(FigureTest, HorizontalAxesFollowScaleAndRange) {
    const las::LasLog log = four_curve_log();
    struct Case {
        std::string scale;
        TrackScale track;
        // Always written with the smaller end first, as QCPRange keeps it. The direction stands in
        // `reversed` alone: ends 500 and 10 are expected as the range 10 to 500 with `reversed`
        // true.
        QCPRange shown;
        bool reversed;
        // In ascending order, for reversed axes too. Empty where no decade lies inside the range,
        // as for 0.5 to 1.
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
        // None of these axes has more than four ticks, so each tick must keep its label. The loop
        // checks nothing for the case without ticks.
        for (const QString& label : look.labels) EXPECT_FALSE(label.isEmpty());
        EXPECT_EQ(axis.label().toStdString(), c.track.unit);
    }
}

// Ticks and labels thin out separately: all 20 decades keep their tick, while at most 8 of them
// may carry a label.
TEST_F(FigureTest, ManyDecadesKeepTheirTicksWithFewerLabels) {
    const las::LasLog log = four_curve_log();
    FigureInput input = input_for(log);
    input.tracks[1].scale = "log";
    input.scales[1].axis_min = 1.0;
    input.scales[1].axis_max = 1e20;
    input.scales[1].decade_ticks.clear();
    // Powers of ten up to 1e22 are exact in a double, so the repeated product arrives at exactly
    // 1e20 and the strict comparison stops there. That leaves 1e0 to 1e19, the 20 ticks expected
    // below.
    for (double tick = 1.0; tick < 1e20; tick *= 10) input.scales[1].decade_ticks.push_back(tick);
    const auto figure = build_log_figure(input, "ornel.png");
    const AxisLook look = visible_ticks(*figure->axisRects()[1]->axis(QCPAxis::atBottom));
    EXPECT_EQ(look.ticks.size(), 20);
    EXPECT_LE(std::count_if(look.labels.begin(), look.labels.end(),
                            [](const QString& label) { return !label.isEmpty(); }),
              8);
    EXPECT_EQ(look.labels.front(), "1e0");  // shown as 10 with a raised 0, like the others
}

// The order of the two ends decides the direction, not their size: a window from 2000 to 1000 puts
// 2000 at the top. Both tracks are checked, since each has a depth axis of its own.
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
            // A QRect's bottom() is top() + height() - 1, so a range spread over the full height
            // can miss an edge row by one pixel. The tolerance of 1 allows for that.
            EXPECT_NEAR(axis.coordToPixel(top), rect->top(), 1.0);
            EXPECT_NEAR(axis.coordToPixel(bottom), rect->bottom(), 1.0);
        }
    }
}

TEST_F(FigureTest, TitlesLabelsAndCurves) {
    const las::LasLog log = four_curve_log();
    const auto figure = build_log_figure(input_for(log), "ornel.png");
    auto* title = qobject_cast<QCPTextElement*>(figure->plotLayout()->element(0, 0));
    // Must stop the test here: the cast gives null for an element of another type, and the next
    // lines dereference it.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(), log_plot_get_version());
    // QFont gives -1 here for a font sized in points, so this also holds the title to a size set
    // in pixels.
    EXPECT_EQ(title->font().pixelSize(), 16);

    QStringList item_texts;
    for (int i = 0; i < figure->itemCount(); ++i) {
        if (auto* text = qobject_cast<QCPItemText*>(figure->item(i))) item_texts << text->text();
    }
    // Compares the whole list, so a further text item on the figure fails the test as well as a
    // missing one.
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
        // Stops before lines[i] can run past the end of a shorter list.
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

// Axes are shared only when both types are the same and that type is "res" or "gamma". The
// comparison heeds letter case: "Res" with "Res" stays separate.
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
        // Equal scales in both tracks leave the types as the only difference between the cases.
        input.scales[0] = input.scales[1] = {0.2, 2000.0, {1, 10, 100, 1000}, "OHMM"};
        const auto figure = build_log_figure(input, "ornel.png");
        QCPAxisRect* track1 = figure->axisRects()[0];
        QCPAxisRect* track2 = figure->axisRects()[1];
        // The horizontal range is changed on track 2 and the depth range on track 1, so the two
        // checks below cover both directions of the link. The new ranges differ from the starting
        // ones; otherwise separate axes could look shared.
        track2->axis(QCPAxis::atBottom)->setRange(5.0, 50.0);
        track1->axis(QCPAxis::atLeft)->setRange(1100.0, 1300.0);
        // Comparing with `shared` tests both outcomes: a shared axis must have followed, and a
        // separate one must not have.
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
        // Keeps the direction once the ends are sorted, even when both were replaced: -5 and -10
        // on a log axis become 0.1 and 1, still with false because -5 is the larger. Equal ends
        // count as true.
        bool first_is_lower;
    };
    // Equal ends are widened by 5 % of their size on each side, so 5 becomes 4.75 to 5.25, and 0
    // by 0.05. On a log axis the replaced end must stay below the other one: with a smallest
    // sample of 100 and an upper end of 100, the decade 100 would leave no width, so 10 is taken.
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
    // The last two pairs are finite and distinct, yet their spans of 2e300 and 2e-300 lie outside
    // what QCustomPlot accepts between QCPRange::minRange and QCPRange::maxRange.
    for (const auto& [first, second] : std::vector<std::pair<double, double>>{
             {nan, 1.0}, {0.0, inf}, {-inf, 0.0}, {-1e300, 1e300}, {-1e-300, 1e-300}}) {
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with the axis name that was passed in.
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

// Pairs can be compared with == and printed by GoogleTest when a case fails.
std::vector<std::pair<double, double>> as_pairs(const std::vector<LinePoint>& points) {
    std::vector<std::pair<double, double>> pairs;
    for (const LinePoint& p : points) pairs.emplace_back(p.depth, p.value);
    return pairs;
}

TEST(ReduceLine, KeepsWhatTheLineLooksLike) {
    using Pairs = std::vector<std::pair<double, double>>;
    struct Case {
        const char* what;
        // Parallel vectors: depth[i] and values[i] make one sample, and a NaN in either breaks the
        // line.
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
        // Kept points stay in sample order, and one that fills two roles appears once. In the row
        // from 1.0 to 1.5 the values 5, 9, 1, 7, 2, 6 leave 5 (first), 9 (largest), 1 (smallest)
        // and 6 (last). With 1, NaN, 3, 4 in one row, 1 is both first and smallest and 4 both
        // largest and last, so two points remain.
        Pairs got = as_pairs(reduce_line(c.depth, c.values, 0.0, 10.0, 10));
        for (auto& [d, v] : got) {
            // Only the value marks a gap; whatever depth the gap point has is overwritten. No case
            // uses -1 as a sample value, so the marker can't be mistaken for data.
            if (std::isnan(v)) d = v = -1;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(ReduceLine, AMillionSamplesBecomeAFewPerRow) {
    // The samples lie 0.001 apart over 1000 units of depth. With 2000 rows of 0.5 each, about 500
    // samples share a row, or some 29 waves of the sine.
    std::vector<double> depth(1000000), values(1000000);
    for (std::size_t i = 0; i < depth.size(); ++i) {
        depth[i] = 1000.0 + i * 0.001;
        values[i] = std::sin(i * 0.37) * 50.0;
    }
    const auto points = reduce_line(depth, values, 1000.0, 2000.0, 2000);
    // At most first, smallest, largest and last for each row, so 8000 points. The lower bound of
    // one point per row catches a reduction that drops whole rows.
    EXPECT_LE(points.size(), 4u * 2000u);
    EXPECT_GE(points.size(), 2000u);
}

}  // namespace
