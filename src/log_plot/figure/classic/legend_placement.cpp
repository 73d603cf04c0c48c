// SPDX-License-Identifier: GPL-3.0-or-later
#include "legend_placement.h"

#include <qcustomplot.h>

#include <cmath>
#include <limits>

#include "raster_band_curve.h"

namespace log_plot {

namespace {

// A line passing within this distance (points) of the legend's frame counts as covered: it
// would touch the frame or be hidden by the pen that draws it.
constexpr double clearance = 2.0;

// A piece of line shorter than this (a lone sample, a pair of core points between missing
// rows) weighs as a segment of this length: its own length would count it as next to nothing,
// and a legend over it would hide all there is of it.
constexpr double least_piece = 2.0;

bool is_point(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The length of the segment a-b inside `box` (Liang-Barsky clipping).
double clipped_length(const QRectF& box, const QPointF& a, const QPointF& b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return 0.0;  // parallel to this side and outside it
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return 0.0;
    }
    const double length = std::hypot(dx, dy);
    // A single point (or a segment along the box) inside still hides something.
    return length > 0.0 ? (t1 - t0) * length : 1.0;
}

// The curve's reduced line in the figure's points, as it is drawn, then its lone samples, each
// a piece of its own.
QPolygonF drawn_line(const QCPCurve& curve) {
    const QCPAxis* depth = curve.keyAxis();
    const QCPAxis* across = curve.valueAxis();
    const bool log = across->scaleType() == QCPAxis::stLogarithmic;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QPolygonF line;
    const auto add = [&](double key, double value) {
        if (!std::isfinite(key) || !std::isfinite(value) || (log && value <= 0.0)) {
            line.append(QPointF(nan, nan));
            return;
        }
        line.append(QPointF(across->coordToPixel(value), depth->coordToPixel(key)));
    };
    for (auto it = curve.data()->constBegin(); it != curve.data()->constEnd(); ++it) {
        add(it->key, it->value);
    }
    if (const auto* band = dynamic_cast<const RasterBandCurve*>(&curve)) {
        for (const QPointF& sample : band->lone_samples()) {
            line.append(QPointF(nan, nan));
            add(sample.x(), sample.y());
        }
    }
    return line;
}

}  // namespace

const std::vector<Qt::Alignment>& legend_places() {
    static const std::vector<Qt::Alignment> places{
        Qt::AlignTop | Qt::AlignRight,      Qt::AlignTop | Qt::AlignLeft,
        Qt::AlignBottom | Qt::AlignLeft,    Qt::AlignBottom | Qt::AlignRight,
        Qt::AlignVCenter | Qt::AlignRight,  Qt::AlignVCenter | Qt::AlignLeft,
        Qt::AlignBottom | Qt::AlignHCenter, Qt::AlignTop | Qt::AlignHCenter,
    };
    return places;
}

QRectF legend_box(const QRectF& area, const QSizeF& size, Qt::Alignment place) {
    QRectF box(QPointF(0, 0), size);
    if (place & Qt::AlignLeft) {
        box.moveLeft(area.left());
    } else if (place & Qt::AlignRight) {
        box.moveRight(area.right());
    } else {
        box.moveLeft(area.center().x() - size.width() / 2);
    }
    if (place & Qt::AlignTop) {
        box.moveTop(area.top());
    } else if (place & Qt::AlignBottom) {
        box.moveBottom(area.bottom());
    } else {
        box.moveTop(area.center().y() - size.height() / 2);
    }
    return box;
}

namespace {

// A segment wholly beyond one side of the box has none of its length inside: what clipped_length
// finds, without clipping (most of a track's line lies above or below a legend's box).
bool beyond_one_side(const QRectF& box, const QPointF& a, const QPointF& b) {
    return (a.y() < box.top() && b.y() < box.top()) ||
           (a.y() > box.bottom() && b.y() > box.bottom()) ||
           (a.x() < box.left() && b.x() < box.left()) ||
           (a.x() > box.right() && b.x() > box.right());
}

}  // namespace

double covered_length(const QRectF& box, const std::vector<QPolygonF>& lines) {
    double covered = 0.0;
    for (const QPolygonF& line : lines) {
        qsizetype i = 0;
        while (i < line.size()) {
            if (!is_point(line[i])) {
                ++i;
                continue;
            }
            // One piece: the points from i up to the next break.
            double inside = 0.0;
            double length = 0.0;
            qsizetype points_inside = 0;
            const qsizetype first = i;
            for (; i < line.size() && is_point(line[i]); ++i) {
                const bool next = i + 1 < line.size() && is_point(line[i + 1]);
                if (next && !beyond_one_side(box, line[i], line[i + 1])) {
                    inside += clipped_length(box, line[i], line[i + 1]);
                }
                // Only a short piece needs its length and its points inside; a long one stops
                // measuring them (this runs for every place over every point of the lines).
                if (length >= least_piece) continue;
                if (box.contains(line[i])) ++points_inside;
                if (next) {
                    const QPointF step = line[i + 1] - line[i];
                    length += std::sqrt(step.x() * step.x() + step.y() * step.y());
                }
            }
            if (length < least_piece) {
                inside = least_piece * double(points_inside) / double(i - first);
            }
            covered += inside;
        }
    }
    return covered;
}

Qt::Alignment best_legend_place(const QRectF& area, const QSizeF& size,
                                const std::vector<QPolygonF>& lines) {
    Qt::Alignment best = legend_places().front();
    double least = std::numeric_limits<double>::infinity();
    for (const Qt::Alignment place : legend_places()) {
        const QRectF box =
            legend_box(area, size, place).adjusted(-clearance, -clearance, clearance, clearance);
        const double covered = covered_length(box, lines);
        // A lead of under a point is a tie: the earlier place wins.
        if (covered < least - 0.5) {
            least = covered;
            best = place;
        }
    }
    return best;
}

void place_legends(QCustomPlot& figure) {
    for (QCPAxisRect* rect : figure.axisRects()) {
        QCPLayoutInset* inset = rect->insetLayout();
        for (int i = 0; i < inset->elementCount(); ++i) {
            auto* legend = qobject_cast<QCPLegend*>(inset->elementAt(i));
            if (legend == nullptr) continue;
            std::vector<QPolygonF> lines;
            for (QCPAbstractPlottable* plottable : rect->plottables()) {
                if (auto* curve = qobject_cast<QCPCurve*>(plottable)) {
                    lines.push_back(drawn_line(*curve));
                }
            }
            const QSizeF size = legend->minimumOuterSizeHint();
            inset->setInsetAlignment(i, best_legend_place(inset->rect(), size, lines));
        }
    }
}

}  // namespace log_plot
