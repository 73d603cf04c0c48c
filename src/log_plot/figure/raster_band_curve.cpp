// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster_band_curve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "band_thread.h"
#include "figure_plot.h"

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

// A stretch of the path between breaks, drawn as polylines of at most 65 points, each sharing
// its first point with the last of the one before: a long path is slow to stroke.
struct Piece {
    qsizetype begin;
    int count;
};

std::vector<Piece> polyline_pieces(const QVector<QPointF>& path) {
    constexpr qsizetype piece = 64;
    std::vector<Piece> pieces;
    const auto add = [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i + 1 < end; i += piece) {
            pieces.push_back({i, int(std::min(piece + 1, end - i))});
        }
    };
    qsizetype begin = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (is_point(path[i])) continue;
        add(begin, i);
        begin = i + 1;
    }
    add(begin, path.size());
    return pieces;
}

// What a line's band of rows paints: its row bands, then its pieces of polyline, in the order
// the whole line paints them.
struct LineInBand {
    std::vector<QRectF> bands;
    std::vector<Piece> pieces;
};

void paint_line(QPainter& painter, const QPen& pen, const LineInBand& line,
                const QVector<QPointF>& path) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawRects(line.bands.data(), int(line.bands.size()));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Piece& piece : line.pieces)
        painter.drawPolyline(path.constData() + piece.begin, piece.count);
}

// Below this many points a line is painted on one thread: two painters cost more than they save.
constexpr qsizetype points_worth_two_threads = 256;

// The image is cut into two bands of rows where half the line's points lie above, and each band
// is painted by a painter of its own, on two threads: each gets the row bands and pieces that
// reach into it, in the line's order, and clips as the figure's painter does. A pixel is painted
// by one of them only, with what the figure's painter would paint there, so the image is the
// same as one painter makes.
// `layer_clip` is the rectangle QCustomPlot's layer clipped to, and `clip_as_line` clips as the
// line's drawing did since.
bool paint_in_two_bands(QCPPainter& painter, BandThread* thread, const QRect& layer_clip,
                        const std::function<void(QPainter&)>& clip_as_line, const QPen& pen,
                        const LineInBand& whole, const QVector<QPointF>& path) {
    auto* image = dynamic_cast<QImage*>(painter.device());
    if (thread == nullptr || !thread->usable() || image == nullptr || image->isNull() ||
        path.size() < points_worth_two_threads || painter.clipRegion().isEmpty()) {
        return false;
    }
    // Each point's row on the device, once (a break's is NaN).
    const QTransform to_device = painter.transform();
    std::vector<double> rows(std::size_t(path.size()));
    std::vector<double> point_rows;
    point_rows.reserve(rows.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        rows[std::size_t(i)] = to_device.map(path[i]).y();
        if (is_point(path[i])) point_rows.push_back(rows[std::size_t(i)]);
    }
    if (point_rows.size() < std::size_t(points_worth_two_threads)) return false;
    const auto middle = point_rows.begin() + std::ptrdiff_t(point_rows.size() / 2);
    std::nth_element(point_rows.begin(), middle, point_rows.end());
    const int split = std::clamp(int(std::floor(*middle)), 1, image->height() - 1);

    // A shape paints up to half the pen's width beyond its rows, and its edge pixels one further:
    // it goes to the upper band if it reaches above the split, to the lower one if it reaches
    // below, to both if both.
    const double reach =
        std::max(pen.widthF(), 1.0) * std::max(std::abs(to_device.m22()), 1.0) / 2 + 2.0;
    LineInBand parts[2];
    const auto share = [&](double top, double bottom, auto add_to) {
        if (top - reach < split) add_to(parts[0]);
        if (bottom + reach >= split) add_to(parts[1]);
    };
    for (const QRectF& band : whole.bands) {
        const QRectF on_device = to_device.mapRect(band);
        share(on_device.top(), on_device.bottom(),
              [&](LineInBand& part) { part.bands.push_back(band); });
    }
    for (const Piece& piece : whole.pieces) {
        const auto first = rows.begin() + piece.begin;
        const auto [top, bottom] = std::minmax_element(first, first + piece.count);
        share(*top, *bottom, [&](LineInBand& part) { part.pieces.push_back(piece); });
    }

    // QCustomPlot's layer clipped to the plottable's rectangle before it turned antialiasing on,
    // which moves raster drawing by half a unit.
    QTransform at_layer_clip = to_device;
    if (painter.antialiasing()) at_layer_clip.translate(-0.5, -0.5);
    uchar* const pixels = const_cast<uchar*>(image->constBits());
    const auto paint_part = [&](int part) {
        QImage rows_of(pixels, image->width(), image->height(), image->bytesPerLine(),
                       image->format());
        rows_of.setDevicePixelRatio(image->devicePixelRatio());
        QPainter band(&rows_of);
        band.setRenderHints(painter.renderHints());
        band.setClipRect(part == 0 ? QRect(0, 0, image->width(), split)
                                   : QRect(0, split, image->width(), image->height() - split));
        band.setTransform(at_layer_clip);
        band.setClipRect(layer_clip, Qt::IntersectClip);
        band.setTransform(to_device);
        clip_as_line(band);
        paint_line(band, pen, parts[part], path);
    };
    thread->run_both([&] { paint_part(1); }, [&] { paint_part(0); });
    return true;
}

}  // namespace

void RasterBandCurve::drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const {
    const QPen entry_pen = painter->pen();
    clip_to_range(*painter, entry_pen);
    if (painter->modes().testFlag(QCPPainter::pmVectorized)) {
        QCPCurve::drawCurveLine(painter, lines);
        return;
    }
    QPen pen = entry_pen;
    if (pen.style() == Qt::CustomDashLine) {
        clip_to_dashes(*painter, pen);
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

    LineInBand whole{builder.bands(), polyline_pieces(builder.path())};
    const auto* plot = dynamic_cast<const FigurePlot*>(parentPlot());
    const auto clip_as_line = [&](QPainter& band) {
        clip_to_range(band, entry_pen);
        if (entry_pen.style() == Qt::CustomDashLine) clip_to_dashes(band, entry_pen);
    };
    if (!paint_in_two_bands(*painter, plot != nullptr ? plot->band_thread() : nullptr,
                            clipRect().translated(0, -1), clip_as_line, pen, whole,
                            builder.path())) {
        paint_line(*painter, pen, whole, builder.path());
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
}

QRect RasterBandCurve::clipRect() const {
    // Whole units only; drawCurveLine narrows it to half the pen's width.
    return QCPCurve::clipRect().adjusted(-1, 0, 1, 0);
}

// QCustomPlot maps a horizontal range to [left, left + width] of the rect: a line at either end
// keeps its full width, and nothing reaches further out.
void RasterBandCurve::clip_to_range(QPainter& painter, const QPen& pen) const {
    const QRect rect = keyAxis()->axisRect()->rect();
    const double half = std::max(pen.widthF(), 1.0) / 2;
    painter.setClipRect(
        QRectF(rect.left() - half, rect.top() - 1.0, rect.width() + 2 * half, rect.height()),
        Qt::IntersectClip);
}

// Stripes across the track, as tall as the pattern's dashes (in points, the pattern's units
// times the pen's width) and as far apart as its gaps, from the track's top down.
void RasterBandCurve::clip_to_dashes(QPainter& painter, const QPen& pen) const {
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
    painter.setClipRegion(stripes, Qt::IntersectClip);
}

}  // namespace log_plot
