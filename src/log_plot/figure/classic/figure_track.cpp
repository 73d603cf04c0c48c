// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_track.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "axis_ends.h"
#include "axis_tickers.h"
#include "curve_names.h"
#include "end_labels.h"
#include "failure.h"
#include "figure_input.h"
#include "las.h"
#include "line_reduction.h"
#include "raster_band_curve.h"
#include "track_samples.h"

namespace log_plot {

namespace {

// Rows of the depth axis for the line reduction: a little finer than the JPEG's pixel rows
// (the axis spans some 1300 of its 1600), so the reduced line looks the same there.
constexpr int depth_rows = 1400;

// A curve keeps its sample order (QCPGraph would sort by depth, which redraws a log whose
// depth index turns back), and gets the points of its reduced line only: QCustomPlot's own
// sampling works in whole points and shows as steps at 200 dpi.
QCPAbstractPlottable* add_line(QCPAxisRect& rect, const std::vector<double>& depth,
                               const std::vector<double>& values, const AxisEnds& depth_ends,
                               const QString& name, const QColor& colour) {
    std::vector<LinePoint> lone;
    const std::vector<LinePoint> line =
        reduce_line(depth, values, depth_ends.lower, depth_ends.upper, depth_rows, &lone);
    QVector<QCPCurveData> points;
    points.reserve(static_cast<qsizetype>(line.size()));
    for (const LinePoint& point : line) {
        points.append(QCPCurveData(points.size(), point.depth, point.value));
    }
    auto* curve = new RasterBandCurve(rect.axis(QCPAxis::atLeft), rect.axis(QCPAxis::atBottom));
    curve->data()->set(points, true);
    QVector<QPointF> lone_samples;
    for (const LinePoint& point : lone) lone_samples.append(QPointF(point.depth, point.value));
    curve->set_lone_samples(std::move(lone_samples));
    curve->setPen(QPen(colour, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    curve->setName(name);
    curve->setLayer(QStringLiteral("curves"));
    return curve;
}

// The top and right axes keep the layout's room for the frame; the frame itself is an item.
void style_frame_axis(QCPAxis& axis) {
    axis.setVisible(true);
    axis.setBasePen(Qt::NoPen);
    axis.setTicks(false);
    axis.setTickLabels(false);
    axis.grid()->setVisible(false);
}

// Tick labels are centred on their ticks, so a label at an end of the axis reaches half its
// width past the frame; the margins keep room for it, also at the figure's edges. `first` and
// `last` are the widest labels that can stand at the left and the right end.
void keep_room_for_end_labels(QCPAxisRect& rect, const QCPAxis& axis, double first, double last) {
    if (axis.rangeReversed()) std::swap(first, last);
    QMargins margins = rect.minimumMargins();
    margins.setLeft(std::max(margins.left(), int(std::ceil(first / 2)) + 8));
    margins.setRight(std::max(margins.right(), int(std::ceil(last / 2)) + 8));
    rect.setMinimumMargins(margins);
}

void set_horizontal_ticks(QCPAxisRect& rect, QCPAxis& axis, const TrackScale& scale,
                          bool log_scale) {
    const QFont font = axis.tickLabelFont();
    if (log_scale) {
        auto ticker = QSharedPointer<LogDecadeTicker>::create(axis, scale.decade_ticks);
        axis.setTicker(ticker);
        // "1e8" labels show as 10 with a raised 8.
        axis.setNumberFormat(QStringLiteral("gb"));
        // The end labels depend on the thinning, which depends on the axis's length: keep
        // room for the outermost decades in view in either form.
        std::vector<double> shown;
        for (const double tick : scale.decade_ticks) {
            if (axis.range().contains(tick)) shown.push_back(tick);
        }
        if (shown.empty()) return;
        const auto widest = [&](double decade) {
            const QString plain = QString::number(decade, 'f', 0);
            const QString power = QStringLiteral("1e%1").arg(std::lround(std::log10(decade)));
            return std::max(tick_label_size(font, plain).width(),
                            tick_label_size(font, power).width());
        };
        keep_room_for_end_labels(rect, axis, widest(shown.front()), widest(shown.back()));
    } else {
        const auto labels = end_labels(scale.axis_min, scale.axis_max);
        const QString min_label = QString::fromStdString(labels[0]);
        const QString max_label = QString::fromStdString(labels[1]);
        auto ticker = QSharedPointer<QCPAxisTickerText>::create();
        ticker->addTick(scale.axis_min, min_label);
        ticker->addTick(scale.axis_max, max_label);
        axis.setTicker(ticker);
        const double min_width = tick_label_size(font, min_label, false).width();
        const double max_width = tick_label_size(font, max_label, false).width();
        // Widths in the order the ends appear on an axis that runs from lower to upper.
        if (scale.axis_min <= scale.axis_max) {
            keep_room_for_end_labels(rect, axis, min_width, max_width);
        } else {
            keep_room_for_end_labels(rect, axis, max_width, min_width);
        }
    }
}

// The frame runs exactly through the ends of both ranges, where a curve at an end of its range
// is drawn. The axes' own base lines can't serve: QCustomPlot maps a range one unit past the
// rect's last column and row, and puts the right and top base lines there on vector devices
// but not on raster ones, so the PDF and the JPEG would differ at the edges.
void add_frame(QCPAxisRect& rect, QCPAxis& depth_axis, const AxisEnds& depth) {
    QCPItemRect* frame = new_frame_item(rect);
    // Across, the rect's fractions (the range's ends whatever the scale and a shared axis
    // do); down, the depth window itself.
    for (QCPItemPosition* corner : {frame->topLeft, frame->bottomRight}) {
        corner->setAxisRect(&rect);
        corner->setAxes(rect.axis(QCPAxis::atBottom), &depth_axis);
        corner->setTypeX(QCPItemPosition::ptAxisRectRatio);
        corner->setTypeY(QCPItemPosition::ptPlotCoords);
    }
    frame->topLeft->setCoords(0.0, depth.lower);
    frame->bottomRight->setCoords(1.0, depth.upper);
}

void add_title(QCPAxisRect& rect, const QString& text) {
    auto* title = new QCPItemText(rect.parentPlot());
    title->setClipToAxisRect(false);
    title->position->setType(QCPItemPosition::ptAxisRectRatio);
    title->position->setAxisRect(&rect);
    title->position->setCoords(0.5, 0.0);
    title->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    title->setPadding(QMargins(0, 0, 0, 5));
    title->setFont(figure_font(12));
    title->setText(text);
}

void add_legend(QCPAxisRect& rect, const std::vector<QCPAbstractPlottable*>& lines) {
    auto* legend = new QCPLegend;
    rect.insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
    legend->setLayer(QStringLiteral("legend"));
    legend->setFont(figure_font(10));
    legend->setBorderPen(QPen(QColor(0xbb, 0xbb, 0xbb), 0.8));
    legend->setBrush(QColor(255, 255, 255, 230));
    legend->setIconSize(22, 8);
    legend->setMargins(QMargins(6, 3, 6, 3));
    legend->setRowSpacing(0);
    for (QCPAbstractPlottable* line : lines) line->addToLegend(legend);
    // An item draws clipped to its own box; the box reaches a little below the text, so that
    // an underscore, which sits at the bottom of the text's height, is never cut off.
    for (int i = 0; i < legend->itemCount(); ++i) legend->item(i)->setMargins(QMargins(0, 1, 0, 3));
}

}  // namespace

void style_axis(QCPAxis& axis) {
    const QPen frame(Qt::black, 0.8, Qt::SolidLine, Qt::SquareCap);
    axis.setBasePen(Qt::NoPen);  // the frame item draws the line
    axis.setTickPen(frame);
    axis.setSubTickPen(QPen(Qt::black, 0.6));
    axis.setTickLength(0, 4);
    axis.setSubTickLength(0, 2);
    axis.setTickLabelFont(figure_font(10));
    axis.setLabelFont(figure_font(10));
    axis.setTickLabelPadding(3);
    axis.setLabelPadding(4);
    axis.grid()->setPen(QPen(QColor(0xd8, 0xd8, 0xd8), 0.5));
    axis.grid()->setZeroLinePen(Qt::NoPen);
}

QCPItemRect* new_frame_item(QCPAxisRect& rect) {
    auto* frame = new QCPItemRect(rect.parentPlot());
    frame->setLayer(QStringLiteral("axes"));
    frame->setClipToAxisRect(false);
    frame->setPen(QPen(Qt::black, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    frame->setBrush(Qt::NoBrush);
    return frame;
}

QFont figure_font(int size_pt) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Pixel sizes are the figure's own units (points), whatever the resolution of the device;
    // without hinting, text measures the same when laid out and when drawn at 200 dpi.
    font.setPixelSize(size_pt);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void draw_track(QCPAxisRect& rect, const FigureInput& input, const TrackLook& look) {
    const TrackSpec& track = input.tracks[look.index];
    const TrackScale& scale = input.scales[look.index];
    const std::string name = look.title.toStdString();
    QCPAxis& depth_axis = *rect.axis(QCPAxis::atLeft);
    QCPAxis& value_axis = *rect.axis(QCPAxis::atBottom);

    // Everything that can fail is checked first, in the order of the drawing steps: the
    // curves, the scale, the depth limits, the horizontal limits.
    const bool both_curves = track.chan1 != track.chan2;
    const std::vector<double>* chan1 =
        both_curves ? &curve_or_fail(*input.log, track.chan1).values : nullptr;
    const std::vector<double>& chan2 = curve_or_fail(*input.log, track.chan2).values;
    if (track.scale != "linear" && track.scale != "log") {
        throw Failure(name + ": '" + track.scale +
                      "' is not a valid scale; the scales are 'linear' and 'log'");
    }
    const bool log_scale = track.scale == "log";
    const AxisEnds depth =
        axis_ends(input.user_depth_min, input.user_depth_max, false, name + " depth axis");
    const AxisEnds across = shown_ends(*input.log, track, scale,
                                       depth_window(input.user_depth_min, input.user_depth_max),
                                       name + " horizontal axis");

    const std::vector<double>& depth_values = input.log->index().values;
    std::vector<QCPAbstractPlottable*> lines;
    if (both_curves) {
        lines.push_back(add_line(rect, depth_values, *chan1, depth,
                                 QString::fromStdString(curve_label(input, look.index, 0)),
                                 look.chan1_colour));
    }
    lines.push_back(add_line(rect, depth_values, chan2, depth,
                             QString::fromStdString(curve_label(input, look.index, 1)),
                             look.chan2_colour));

    value_axis.setScaleType(log_scale ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    depth_axis.setRange(depth.lower, depth.upper);
    // QCustomPlot puts the lower end of a vertical axis at the bottom; the first end
    // (user_depth_min) belongs at the top.
    depth_axis.setRangeReversed(depth.first_is_lower);
    value_axis.setRange(across.lower, across.upper);
    value_axis.setRangeReversed(!across.first_is_lower);

    for (QCPAxis* axis : {&depth_axis, &value_axis}) style_axis(*axis);
    // Depths as plain numbers ("1000000", "1520.5"), not QCustomPlot's "1·10⁶".
    depth_axis.setNumberFormat(QStringLiteral("g"));
    depth_axis.setTicker(QSharedPointer<DepthTicker>::create(depth_axis));
    style_frame_axis(*rect.axis(QCPAxis::atTop));
    style_frame_axis(*rect.axis(QCPAxis::atRight));
    add_frame(rect, depth_axis, depth);
    set_horizontal_ticks(rect, value_axis, scale, log_scale);

    add_title(rect, look.title);
    value_axis.setLabel(QString::fromStdString(scale.unit));
    depth_axis.setLabel(QString::fromStdString(input.depth_unit));
    add_legend(rect, lines);
    depth_axis.grid()->setVisible(true);
    value_axis.grid()->setVisible(true);
}

}  // namespace log_plot
