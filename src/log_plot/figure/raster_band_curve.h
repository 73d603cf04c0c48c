// SPDX-License-Identifier: GPL-3.0-or-later
// A QCPCurve that draws long, dense lines quickly on raster devices.
#pragma once

#include <qcustomplot.h>

namespace log_plot {

// Qt's antialiased stroker is slow for a line that sweeps back and forth across its track
// within each pixel row, as a dense noisy log does even after reduction: 0.4 to 1.6 s for one
// curve of 1,400 rows at 2400 x 1600 pixels. In one pixel row such a line covers one stretch,
// from its smallest to its largest value there. This curve fills that stretch as a rectangle
// as tall as the pen is wide, and strokes only the pieces of line that the rectangles leave
// out, in short polylines (a long path is slow too). Vector output (the PDF) gets the plain
// line. A pen of Qt::CustomDashLine is drawn on raster devices as the solid band line cut
// into dashes along the depth axis, by the pen's pattern in points; vector output gets the
// pen's own dashes.
class RasterBandCurve : public QCPCurve {
  public:
    using QCPCurve::QCPCurve;

    // Samples between gaps, each a piece of line that draws nothing, as (depth, value): the
    // legend keeps clear of them all the same.
    void set_lone_samples(QVector<QPointF> samples) { lone_samples_ = std::move(samples); }
    const QVector<QPointF>& lone_samples() const { return lone_samples_; }

  protected:
    // The track's plotting area widened by half the pen across: a line along an end of the
    // range lies on the frame, and would otherwise lose the half of its width beyond it.
    QRect clipRect() const override;
    void clip_to_range(QPainter& painter, const QPen& pen) const;
    void clip_to_dashes(QPainter& painter, const QPen& pen) const;
    void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override;

  private:
    QVector<QPointF> lone_samples_;
};

}  // namespace log_plot
