// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_grid.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "header_track.h"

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

// Where `value` lies across a log scale, 0 at the left edge and 1 at the right.
double across_log(double left, double right, double value) {
    return (std::log10(value) - std::log10(left)) / (std::log10(right) - std::log10(left));
}

}  // namespace

void log_grid_values(double left, double right, std::vector<double>& decades,
                     std::vector<double>& between) {
    decades.clear();
    between.clear();
    const double low = std::min(left, right), high = std::max(left, right);
    if (!(low > 0.0) || !std::isfinite(high) || !(high > low)) return;
    const double first = std::floor(std::log10(low));
    const double last = std::ceil(std::log10(high));
    // Beyond some 60 decades the light lines would merge into a grey field: decades only.
    const bool light = last - first <= 60;
    for (double k = first; k <= last && k - first <= 400; ++k) {
        const double decade = std::pow(10.0, k);
        const double tolerance = decade * 1e-9;
        if (low - tolerance <= decade && decade <= high + tolerance) decades.push_back(decade);
        if (!light) continue;
        for (int m = 2; m <= 9; ++m) {
            const double v = m * decade;
            if (low - tolerance <= v && v <= high + tolerance) between.push_back(v);
        }
    }
}

void set_track_grid(QCPAxis& axis, const CurveScale& scale) {
    QVector<double> lines, light;
    if (scale.log_scale) {
        std::vector<double> decades, between;
        log_grid_values(scale.left, scale.right, decades, between);
        for (const double v : decades) lines.append(across_log(scale.left, scale.right, v));
        for (const double v : between) light.append(across_log(scale.left, scale.right, v));
    } else {
        for (int i = 1; i < 10; ++i) lines.append(i / 10.0);
    }
    std::sort(lines.begin(), lines.end());
    std::sort(light.begin(), light.end());
    axis.setTicker(QSharedPointer<FixedGridTicker>::create(lines, light));
    axis.setTicks(true);
    axis.setSubTicks(scale.log_scale);
    axis.setTickLabels(false);
    axis.setTickLength(0, 0);
    axis.setSubTickLength(0, 0);
    axis.grid()->setVisible(true);
    axis.grid()->setZeroLinePen(Qt::NoPen);
    if (scale.log_scale) {
        axis.grid()->setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 0.6));
        axis.grid()->setSubGridVisible(true);
        axis.grid()->setSubGridPen(QPen(QColor(0xdc, 0xdc, 0xdc), 0.4));
    } else {
        axis.grid()->setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 0.5));
    }
}
