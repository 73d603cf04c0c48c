// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_track.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "axis_ends.h"
#include "axis_tickers.h"
#include "curve_names.h"
#include "failure.h"
#include "figure_input.h"
#include "figure_track.h"
#include "header_fills.h"
#include "header_grid.h"
#include "las.h"
#include "line_reduction.h"
#include "raster_band_curve.h"
#include "track_position.h"
#include "track_ranges.h"

namespace log_plot {

namespace {

// As the classic figure: rows of the depth axis for the line reduction, a little finer than
// the JPEG's pixel rows.
constexpr int depth_rows = 1400;
constexpr int header_row_height = 20;
constexpr int header_padding = 4;

// The track types whose value ends come from `input.scales`; for other types curve_scales passes
// no preset to track_ranges.
bool fixed_range(const std::string& type) {
    return type == "res" || type == "gamma" || type == "user";
}

// Where values lie across the track, 0 at the left edge and 1 at the right. Every curve of
// the track is drawn on this one axis of 0 to 1; its own scale is the mapping, which follows
// the line reduction (each row's first, smallest, largest and last sample): a few thousand
// points are mapped instead of every sample.
TrackPositions across(const CurveScale& scale) {
    return TrackPositions(scale.left, scale.right, scale.log_scale, scale.clamped);
}

// The curve's pen, dashed for a track's second curve: 5 points on, 3 off whatever the width.
QPen curve_pen(const CurveScale& scale, double width, Qt::PenCapStyle cap) {
    QPen pen(scale.colour, width, Qt::SolidLine, cap, Qt::RoundJoin);
    if (scale.dashed) {
        pen.setCapStyle(Qt::FlatCap);
        // Qt counts dashes in pen widths, hence the division: at width 1.5 the pattern is 3.33 and
        // 2 widths, again 5 and 3 points. The flat cap matters because round or square caps would
        // lengthen each dash by a pen width and eat into the gaps.
        pen.setDashPattern({5.0 / width, 3.0 / width});
    }
    return pen;
}

void add_curve(QCPAxisRect& rect, const std::vector<double>& depth,
               const std::vector<double>& values, const AxisEnds& depth_ends,
               const CurveScale& scale) {
    // The samples between gaps, which a line can't show, found in the reduction's own pass.
    std::vector<std::size_t> alone;
    // The reduction leaves a lone sample out of the line, since one point draws no stroke; `alone`
    // receives the row numbers of such samples.
    const std::vector<LinePoint> line = reduce_line_and_isolated(
        depth, values, depth_ends.lower, depth_ends.upper, depth_rows, alone);
    const TrackPositions position = across(scale);
    QVector<QCPCurveData> points;
    points.reserve(static_cast<qsizetype>(line.size()));
    for (const LinePoint& point : line) {
        // A NaN marks a break between two pieces of line. It is passed on unmapped, so that
        // QCPCurve interrupts the line there.
        const double x = std::isnan(point.value) ? point.value : position(point.value);
        points.append(QCPCurveData(points.size(), point.depth, x));
    }
    auto* curve = new RasterBandCurve(rect.axis(QCPAxis::atLeft), rect.axis(QCPAxis::atBottom));
    // `true` promises data already sorted by the curve parameter. It holds because each point's
    // parameter is its place in the vector, which also keeps the points joined in reading order.
    curve->data()->set(points, true);
    curve->setPen(curve_pen(scale, 1.0, Qt::RoundCap));
    curve->setName(QString::fromStdString(scale.mnemonic));
    curve->setLayer(QStringLiteral("curves"));

    // A dot each for the samples between gaps, 3.5 points across.
    if (alone.empty()) return;
    QVector<QCPCurveData> dots;
    dots.reserve(static_cast<qsizetype>(alone.size()));
    // `alone` holds indices into the full `depth` and `values`, not into the reduced line, so
    // these samples get their scale mapping here.
    for (const std::size_t row : alone)
        dots.append(QCPCurveData(dots.size(), depth[row], position(values[row])));
    // The plot takes ownership of a plottable on construction, so nothing here deletes it.
    auto* markers = new QCPCurve(rect.axis(QCPAxis::atLeft), rect.axis(QCPAxis::atBottom));
    markers->data()->set(dots, true);
    // Without this the dots would be joined to one another across the gaps.
    markers->setLineStyle(QCPCurve::lsNone);
    markers->setPen(QPen(scale.colour, 0.5));
    markers->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDisc, scale.colour, scale.colour, 3.5));
    markers->setName(QString::fromStdString(scale.mnemonic) + QStringLiteral(" samples"));
    markers->setLayer(QStringLiteral("curves"));
}

QString value_text(double value) {
    return QString::number(value, 'g', 6);
}

// Places text at an offset from `anchor`, with negative `dy` upwards, so it follows the frame when
// the layout moves it. `align` says which point of the text sits at that offset.
QCPItemText* add_text(QCustomPlot* plot, QCPItemAnchor* anchor, double dx, double dy,
                      Qt::Alignment align, const QString& text, const QColor& colour,
                      int size = 9) {
    auto* item = new QCPItemText(plot);
    item->setClipToAxisRect(false);
    item->position->setType(QCPItemPosition::ptAbsolute);
    item->position->setParentAnchor(anchor);
    // Must follow setParentAnchor, which resets the coordinates.
    item->position->setCoords(dx, dy);
    item->setPositionAlignment(align);
    item->setFont(figure_font(size));
    item->setColor(colour);
    item->setText(text);
    return item;
}

// The frame of the plotting area, exactly on its edges; its anchors hold the scale header.
QCPItemRect* add_frame(QCPAxisRect& rect) {
    QCPItemRect* frame = new_frame_item(rect);
    for (QCPItemPosition* corner : {frame->topLeft, frame->bottomRight}) {
        corner->setType(QCPItemPosition::ptAxisRectRatio);
        corner->setAxisRect(&rect);
    }
    frame->topLeft->setCoords(0.0, 0.0);
    frame->bottomRight->setCoords(1.0, 1.0);
    return frame;
}

// One row per curve above the frame, chan1's on top: the curve's left and right values at the
// row's ends, a short line and its name and unit in the middle, all in its colour.
void add_scale_header(QCPAxisRect& rect, QCPItemRect& frame,
                      const std::vector<CurveScale>& scales) {
    QCustomPlot* plot = rect.parentPlot();
    const int rows = int(scales.size());
    // Offsets count from the frame's top edge, negative upwards, with half the padding above the
    // rows and half below. Two rows have a header of 44 points: the box runs from -42 to -2 and
    // the rows are centred at -32 and -12.
    const double top = -double(scale_header_height(rows)) + header_padding / 2.0;

    auto* box = new QCPItemRect(plot);
    box->setClipToAxisRect(false);
    box->setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 0.6));
    box->setBrush(Qt::NoBrush);
    box->topLeft->setType(QCPItemPosition::ptAbsolute);
    box->topLeft->setParentAnchor(frame.topLeft);
    box->topLeft->setCoords(0, top);
    box->bottomRight->setType(QCPItemPosition::ptAbsolute);
    // The box lies above the frame, so its bottom right corner hangs from the frame's top right
    // one.
    box->bottomRight->setParentAnchor(frame.topRight);
    box->bottomRight->setCoords(0, -header_padding / 2.0);

    // Has to be the default size of add_text, or the measured name would differ from the drawn one
    // and the row would be off centre.
    const QFontMetricsF metrics(figure_font(9));
    for (int i = 0; i < rows; ++i) {
        const CurveScale& scale = scales[std::size_t(i)];
        const double y = top + (i + 0.5) * header_row_height;
        const QColor& colour = scale.colour;
        QString name = QString::fromStdString(scale.mnemonic);
        if (!scale.unit.empty())
            name += QStringLiteral(" (%1)").arg(QString::fromStdString(scale.unit));
        if (!scale.has_samples) name += QStringLiteral(": no samples");
        add_text(plot, frame.topLeft, 3, y, Qt::AlignLeft | Qt::AlignVCenter,
                 value_text(scale.left), colour);
        add_text(plot, frame.topRight, -3, y, Qt::AlignRight | Qt::AlignVCenter,
                 value_text(scale.right), colour);

        // The short line and the name, centred together.
        constexpr double line_length = 18, gap = 4;
        // A name 60 points wide gives 18 + 4 + 60 = 82: the line runs from -41 to -23 and the name
        // from -19 to 41 around the middle of the frame's top edge.
        const double width = line_length + gap + metrics.horizontalAdvance(name);
        auto* line = new QCPItemLine(plot);
        line->setClipToAxisRect(false);
        // The same pen builder as for the curve, so the sample line is dashed exactly when the
        // curve is.
        line->setPen(curve_pen(scale, 1.5, Qt::SquareCap));
        for (QCPItemPosition* end : {line->start, line->end}) {
            end->setType(QCPItemPosition::ptAbsolute);
            end->setParentAnchor(frame.top);
        }
        line->start->setCoords(-width / 2, y);
        line->end->setCoords(-width / 2 + line_length, y);
        add_text(plot, frame.top, -width / 2 + line_length + gap, y,
                 Qt::AlignLeft | Qt::AlignVCenter, name, colour);
    }
}

void style_depth_axis(QCPAxis& axis, const QString& label) {
    style_axis(axis);
    axis.setNumberFormat(QStringLiteral("g"));
    axis.setTicker(QSharedPointer<DepthTicker>::create(axis));
    axis.grid()->setVisible(true);
    axis.setLabel(label);
}

void draw_tops(QCPAxisRect& rect, const FigureInput& input, const AxisEnds& depth) {
    QCustomPlot* plot = rect.parentPlot();
    const QPen pen(QColor(0x40, 0x40, 0x40), 0.7, Qt::DashLine);
    for (const FormationTop& top : input.tops) {
        // Both ends of the window count as inside, as in lay_out_top_names, so a line and its name
        // appear together.
        if (!(depth.lower <= top.depth && top.depth <= depth.upper)) continue;
        auto* line = new QCPItemLine(plot);
        line->setClipToAxisRect(false);
        line->setPen(pen);
        // Across, the line is a fraction of the track; down, it is a depth. It therefore spans the
        // full width and needs no laid-out size, unlike the names.
        for (QCPItemPosition* end : {line->start, line->end}) {
            end->setAxisRect(&rect);
            end->setAxes(rect.axis(QCPAxis::atBottom), rect.axis(QCPAxis::atLeft));
            end->setTypeX(QCPItemPosition::ptAxisRectRatio);
            end->setTypeY(QCPItemPosition::ptPlotCoords);
        }
        line->start->setCoords(0.0, top.depth);
        line->end->setCoords(1.0, top.depth);
    }
}

}  // namespace

// Two rows take 2 * 20 + 4 = 44 points. add_scale_header places its box by this value.
int scale_header_height(int rows) {
    return rows * header_row_height + header_padding;
}

// Checks the input first, then builds `curves` and `scales` side by side, and finally copies the
// result of track_ranges into `scales` by position. The two vectors must keep the same order and
// length.
std::vector<CurveScale> curve_scales(const FigureInput& input, int index,
                                     const std::array<QColor, 2>& colours) {
    const TrackSpec& track = input.tracks[std::size_t(index)];
    const TrackScale& track_scale = input.scales[std::size_t(index)];
    const std::string name = "Track " + std::to_string(index + 1);
    // The same name in both channels means one curve. It is taken as the second channel below, so
    // it gets `colours[1]`, but it isn't dashed.
    const bool both = track.chan1 != track.chan2;
    // The checks in the classic figure's order: curves, scale, depth limits, horizontal limits.
    if (both) curve_or_fail(*input.log, track.chan1);
    curve_or_fail(*input.log, track.chan2);
    if (track.scale != "linear" && track.scale != "log") {
        throw Failure(name + ": '" + track.scale +
                      "' is not a valid scale; the scales are 'linear' and 'log'");
    }
    const bool log_scale = track.scale == "log";
    // Called for its check alone; draw_header_track works out the depth ends again.
    axis_ends(input.user_depth_min, input.user_depth_max, false, name + " depth axis");

    std::optional<PresetRange> preset;
    if (fixed_range(track.type)) {
        const AxisEnds ends = axis_ends(track_scale.axis_min, track_scale.axis_max, log_scale,
                                        name + " horizontal axis");
        // Puts the ends back in the order in which they were given, so a reversed scale stays
        // reversed: 150 to 0 has lower 0 and upper 150, and is passed on as 150, 0.
        preset =
            PresetRange{ends.first_is_lower ? ends.lower : ends.upper,
                        ends.first_is_lower ? ends.upper : ends.lower, preset_family(track.type)};
    }
    std::vector<TrackCurve> curves;
    std::vector<CurveScale> scales;
    for (int c = both ? 0 : 1; c < 2; ++c) {
        const std::string& mnemonic = c == 0 ? track.chan1 : track.chan2;
        // The lookup can rely on the curve being there, as curve_or_fail has already tested each
        // name used here.
        const las::Curve& curve = input.log->curve(mnemonic);
        curves.push_back({mnemonic, curve.unit, curve.values});
        CurveScale scale;
        scale.mnemonic = mnemonic;
        scale.unit = curve.unit;
        scale.colour = colours[std::size_t(c)];
        scale.log_scale = log_scale;
        scale.dashed = both && c == 1;
        scales.push_back(scale);
    }
    const std::vector<RuleScale> rules =
        track_ranges(input.log->index().values, curves, input.user_depth_min, input.user_depth_max,
                     log_scale, preset);
    for (std::size_t i = 0; i < scales.size(); ++i) {
        scales[i].left = rules[i].left;
        scales[i].right = rules[i].right;
        scales[i].rule = rules[i].rule;
        scales[i].shared = rules[i].shared;
        // Samples beyond a scale of the style's own choosing are drawn at its edge.
        scales[i].clamped = rules[i].rule != ScaleRule::preset;
        // A preset scale is known without samples, so its row never gets the "no samples" note.
        scales[i].has_samples = rules[i].rule == ScaleRule::preset || rules[i].has_samples;
    }
    return scales;
}

// `scales` must not be empty and should come from curve_scales for the same input, since the
// curves are looked up again by mnemonic.
void draw_header_track(QCPAxisRect& rect, const FigureInput& input,
                       const std::vector<CurveScale>& scales) {
    QCPAxis& depth_axis = *rect.axis(QCPAxis::atLeft);
    QCPAxis& value_axis = *rect.axis(QCPAxis::atBottom);
    const AxisEnds depth = axis_ends(input.user_depth_min, input.user_depth_max, false, "depth");

    const std::vector<double>& depth_values = input.log->index().values;
    for (const CurveScale& scale : scales) {
        add_curve(rect, depth_values, curve_or_fail(*input.log, scale.mnemonic).values, depth,
                  scale);
    }

    depth_axis.setRange(depth.lower, depth.upper);
    // An unreversed vertical axis has its lower end at the bottom. Reversing it when the first end
    // is the lower one puts the first end on top: 1500 to 1800 starts at 1500, 1800 to 1500 at
    // 1800.
    depth_axis.setRangeReversed(depth.first_is_lower);
    // Has to be exactly 0 to 1, the range into which add_curve maps each curve.
    value_axis.setRange(0.0, 1.0);
    // The axes draw no base line of their own; the frame from add_frame marks the edges.
    value_axis.setBasePen(Qt::NoPen);
    style_depth_axis(depth_axis, QString::fromStdString(input.depth_unit));
    // One grid serves the whole track, and it follows the first curve's scale even where a second
    // curve has its own.
    set_track_grid(value_axis, scales.front());
    for (const auto side : {QCPAxis::atTop, QCPAxis::atRight}) {
        QCPAxis& axis = *rect.axis(side);
        axis.setVisible(true);
        axis.setBasePen(Qt::NoPen);
        axis.setTicks(false);
        axis.setTickLabels(false);
        axis.grid()->setVisible(false);
    }

    add_track_fills(rect, input, scales, depth);
    // The frame comes before the scale header, whose items all hang from its anchors.
    QCPItemRect* frame = add_frame(rect);
    add_scale_header(rect, *frame, scales);
    draw_tops(rect, input, depth);
}

}  // namespace log_plot
