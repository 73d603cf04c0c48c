// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_grid.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "header_track.h"

namespace log_plot {

namespace {

// Lines at fixed places across the track, the decades as ticks and the rest as sub-ticks, so
// that the grid draws them with two pens. No labels: the scale header carries the values.
class FixedGridTicker : public QCPAxisTicker {
  public:
    FixedGridTicker(QVector<double> lines, QVector<double> light)
        : lines_(std::move(lines)), light_(std::move(light)) {}

    void generate(const QCPRange&, const QLocale&, QChar, int, QVector<double>& ticks,
                  QVector<double>* sub_ticks, QVector<QString>* labels) override {
        ticks = lines_;
        if (sub_ticks != nullptr) *sub_ticks = light_;
        if (labels != nullptr) labels->fill(QString(), ticks.size());
    }

  private:
    QVector<double> lines_;
    QVector<double> light_;
};

}  // namespace

void set_track_grid(QCPAxis& axis, const CurveScale& scale) {
    QVector<double> lines, light;
    for (const GridLine& line : track_grid_lines(scale.left, scale.right, scale.log_scale)) {
        (line.kind == GridLineKind::between ? light : lines).append(line.across);
    }
    axis.setTicker(QSharedPointer<FixedGridTicker>::create(lines, light));
    axis.setTicks(true);
    axis.setSubTicks(scale.log_scale);
    axis.setTickLabels(false);
    axis.setTickLength(0, 0);
    axis.setSubTickLength(0, 0);
    axis.grid()->setVisible(true);
    axis.grid()->setZeroLinePen(Qt::NoPen);
    const auto pen = [](GridLineKind kind) {
        const GridPen p = grid_pen(kind);
        return QPen(QColor(p.grey, p.grey, p.grey), p.width);
    };
    axis.grid()->setPen(pen(scale.log_scale ? GridLineKind::decade : GridLineKind::division));
    if (scale.log_scale) {
        axis.grid()->setSubGridVisible(true);
        axis.grid()->setSubGridPen(pen(GridLineKind::between));
    }
}

}  // namespace log_plot
