// SPDX-License-Identifier: GPL-3.0-or-later
// A track's grid in the live view (internal to the module).
#pragma once

#include <qcustomplot.h>

#include <utility>
#include <vector>

#include "track_grid.h"

namespace view {

// The lines of a track's grid at the places and in the pens of the figure's, drawn on the grid
// layer straight from their list.
class TrackGridLines : public QCPLayerable {
  public:
    TrackGridLines(QCustomPlot* plot, QCPAxisRect* rect)
        : QCPLayerable(plot, QStringLiteral("grid")), rect_(rect) {}

    void set_lines(std::vector<log_plot::GridLine> lines) { lines_ = std::move(lines); }
    const std::vector<log_plot::GridLine>& lines() const { return lines_; }

  protected:
    QRect clipRect() const override { return rect_->rect(); }
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
        applyAntialiasingHint(painter, mAntialiased, QCP::aeGrid);
    }
    void draw(QCPPainter* painter) override {
        const QRect r = rect_->rect();
        const QCPAxis* axis = rect_->axis(QCPAxis::atBottom);
        for (const log_plot::GridLine& line : lines_) {
            const log_plot::GridPen pen = log_plot::grid_pen(line.kind);
            painter->setPen(QPen(QColor(pen.grey, pen.grey, pen.grey), pen.width));
            const double x = axis->coordToPixel(line.across);
            painter->drawLine(QLineF(x, r.top(), x, r.bottom()));
        }
    }

  private:
    QCPAxisRect* rect_;
    std::vector<log_plot::GridLine> lines_;
};

}  // namespace view
