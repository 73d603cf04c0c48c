// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster_band_curve.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace log_plot {

namespace {

// The points of the line that fall into one pixel row of the device.
struct RowRun {
    QPointF first;
    QPointF last;
    double left, right, top, bottom;
    int count;
    long row;

    RowRun(const QPointF& p, long row_index)
        : first(p),
          last(p),
          left(p.x()),
          right(p.x()),
          top(p.y()),
          bottom(p.y()),
          count(1),
          row(row_index) {}

    void add(const QPointF& p) {
        last = p;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
        ++count;
    }
};

bool is_point(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

class BandBuilder {
  public:
    BandBuilder(const QTransform& to_device, double half_width)
        : to_device_(to_device), half_(half_width) {}

    void add(const QPointF& p) {
        if (!is_point(p)) {
            end_piece();
            return;
        }
        const long row = std::lround(std::floor(to_device_.map(p).y()));
        if (run_ && run_->row == row) {
            run_->add(p);
            return;
        }
        if (run_) finish(*run_);
        run_.emplace(p, row);
    }

    void end_piece() {
        if (run_) finish(*run_);
        run_.reset();
        previous_.reset();
        cut();
    }

    const std::vector<QRectF>& bands() const { return bands_; }
    const QVector<QPointF>& path() const { return path_; }

  private:
    // A run is complete: its band, and the line to it from the run before.
    void finish(const RowRun& run) {
        if (run.count > 1) {
            bands_.emplace_back(QPointF(run.left - half_, run.top - half_),
                                QPointF(run.right + half_, run.bottom + half_));
        }
        if (previous_) connect(*previous_, run);
        previous_ = run;
    }

    // The line from one row run to the next, unless their two bands already cover it.
    void connect(const RowRun& from, const RowRun& to) {
        const bool covered = from.count > 1 && to.count > 1 && std::abs(from.row - to.row) <= 1 &&
                             from.left <= to.right && to.left <= from.right;
        if (covered) {
            cut();
            return;
        }
        if (path_.isEmpty() || !is_point(path_.back()) || path_.back() != from.last) {
            cut();
            path_.append(from.last);
        }
        path_.append(to.first);
    }

    void cut() {
        if (!path_.isEmpty() && is_point(path_.back())) path_.append(QPointF(qQNaN(), qQNaN()));
    }

    QTransform to_device_;
    double half_;
    std::optional<RowRun> previous_;  // the last complete run of this piece of line
    std::optional<RowRun> run_;       // the run being read; none after a break in the line
    std::vector<QRectF> bands_;
    QVector<QPointF> path_;
};

void draw_polyline_in_pieces(QPainter& painter, const QVector<QPointF>& path) {
    constexpr qsizetype piece = 64;
    const auto draw = [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i + 1 < end; i += piece) {
            painter.drawPolyline(path.constData() + i, int(std::min(piece + 1, end - i)));
        }
    };
    qsizetype begin = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (is_point(path[i])) continue;
        draw(begin, i);
        begin = i + 1;
    }
    draw(begin, path.size());
}

}  // namespace

void RasterBandCurve::drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const {
    clip_to_range(painter);
    if (painter->modes().testFlag(QCPPainter::pmVectorized)) {
        QCPCurve::drawCurveLine(painter, lines);
        return;
    }
    QPen pen = painter->pen();
    if (pen.style() == Qt::CustomDashLine) {
        clip_to_dashes(painter, pen);
        pen.setStyle(Qt::SolidLine);
        painter->setPen(pen);
    } else if (pen.style() != Qt::SolidLine) {  // a dashed line needs its whole path
        QCPCurve::drawCurveLine(painter, lines);
        return;
    }
    if (pen.color().alpha() == 0) return;
    applyDefaultAntialiasingHint(painter);

    const QTransform& to_device = painter->transform();
    const double device_per_unit = std::max(std::abs(to_device.m22()), 1e-9);
    const double width =
        pen.isCosmetic() ? std::max(pen.widthF(), 1.0) / device_per_unit : pen.widthF();
    BandBuilder builder(to_device, width / 2);
    for (const QPointF& p : lines) builder.add(p);
    builder.end_piece();

    painter->setPen(Qt::NoPen);
    painter->setBrush(pen.color());
    painter->drawRects(builder.bands().data(), int(builder.bands().size()));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    draw_polyline_in_pieces(*painter, builder.path());
}

QRect RasterBandCurve::clipRect() const {
    // Whole units only; drawCurveLine narrows it to half the pen's width.
    return QCPCurve::clipRect().adjusted(-1, 0, 1, 0);
}

// QCustomPlot maps a horizontal range to [left, left + width] of the rect: a line at either end
// keeps its full width, and nothing reaches further out.
void RasterBandCurve::clip_to_range(QCPPainter* painter) const {
    const QRect rect = keyAxis()->axisRect()->rect();
    const double half = std::max(painter->pen().widthF(), 1.0) / 2;
    painter->setClipRect(
        QRectF(rect.left() - half, rect.top() - 1.0, rect.width() + 2 * half, rect.height()),
        Qt::IntersectClip);
}

// Stripes across the track, as tall as the pattern's dashes (in points, the pattern's units
// times the pen's width) and as far apart as its gaps, from the track's top down.
void RasterBandCurve::clip_to_dashes(QCPPainter* painter, const QPen& pen) const {
    const QList<qreal> pattern = pen.dashPattern();
    const double width = std::max(pen.widthF(), 1.0);
    double period = 0.0;
    for (const qreal part : pattern) period += part * width;
    if (pattern.size() < 2 || !(period >= 1.0)) return;
    const QRect rect = keyAxis()->axisRect()->rect();
    // Whole points: a region of rectangles clips far faster than a path of them.
    QRegion stripes;
    const int left = rect.left() - int(std::ceil(2.0 * width));
    const int across = rect.width() + int(std::ceil(4.0 * width));
    for (double y = rect.top(); y < rect.bottom() + 1;) {
        for (qsizetype i = 0; i + 1 < pattern.size(); i += 2) {
            const double on = pattern[i] * width, off = pattern[i + 1] * width;
            stripes += QRect(left, int(std::lround(y)), across, std::max(1, int(std::lround(on))));
            y += on + off;
        }
    }
    painter->setClipRegion(stripes, Qt::IntersectClip);
}

}  // namespace log_plot
