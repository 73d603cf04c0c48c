// SPDX-License-Identifier: GPL-3.0-or-later
// Tick marks and tick labels of the figure's axes: the decades of a log track and the depth
// axis. Both decide from the axis's current length, so they are right after every layout pass.
#pragma once

#include <qcustomplot.h>

#include <vector>

namespace log_plot {

// The width and height, in the figure's points, that QCustomPlot gives a tick label of `text`
// in `font`: a label "1e+08" shows as 10 with a raised 8 (the axis's "b" number format), on a
// linear axis as 1·10 with a raised 8, and "2.5e7" as 2.5·10 with a raised 7.
QSizeF tick_label_size(const QFont& font, const QString& text, bool log_axis = true);

// The boxes of the labelled ticks of a laid-out axis, in the figure's points.
std::vector<QRectF> tick_label_boxes(const QCPAxis& axis);

// Major ticks at the given powers of ten; minor ticks at 2..9 x 10^k over the whole range
// shown, also before the first and after the last major tick. Labels are plain numbers while
// every labelled decade is below 10^6, otherwise all are 10 with a raised exponent. When
// neighbouring labels would come closer than a gap, only decades whose exponent is a multiple of
// 2 (3, ...) keep their labels; every tick mark stays.
class LogDecadeTicker : public QCPAxisTicker {
  public:
    LogDecadeTicker(const QCPAxis& axis, std::vector<double> decades);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks,
                  QVector<QString>* tickLabels) override;

  private:
    struct Labelled {
        QVector<double> ticks;
        QVector<QString> labels;
        int every = 1;
    };
    Labelled labelled(const QCPRange& range) const;

    const QCPAxis& axis_;
    std::vector<double> decades_;
};

// Ticks at steps of 1, 2, 2.5 or 5 x 10^k, about ten labelled over the axis (fewer when the
// axis is too short for their labels), minor ticks between, labels as plain numbers without
// needless decimals.
class DepthTicker : public QCPAxisTicker {
  public:
    explicit DepthTicker(const QCPAxis& axis) : axis_(axis) {}

  protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

  private:
    const QCPAxis& axis_;
    double step_ = 1.0;
};

}  // namespace log_plot
