// SPDX-License-Identifier: GPL-3.0-or-later
#include "axis_tickers.h"

#include <algorithm>
#include <cmath>

namespace log_plot {

namespace {

// Space kept between two neighbouring tick labels, in points.
constexpr double label_gap = 6.0;

// Label forms: "1" to "100000" while every labelled decade is below 10^6; from there the plain
// numbers grow too long, and all labels take QCustomPlot's power form ("1e+08" shows as 10
// with a raised 8), so that one axis never mixes the two.
QString decade_label(double decade, bool powers) {
    if (!powers) return QString::number(decade, 'f', 0);
    return QStringLiteral("1e%1").arg(int(std::lround(std::log10(decade))));
}

int exponent_of(double decade) {
    return int(std::lround(std::log10(decade)));
}

double axis_length(const QCPAxis& axis) {
    const QCPAxisRect* rect = axis.axisRect();
    return axis.orientation() == Qt::Horizontal ? rect->width() : rect->height();
}

}  // namespace

QSizeF tick_label_size(const QFont& font, const QString& text, bool log_axis) {
    // The same measures as QCustomPlot's axis painter: whole-point font metrics, the exponent
    // at three quarters of the size, 2 points between the parts.
    const QFontMetrics metrics(font);
    const int e = text.indexOf(QLatin1Char('e'));
    if (e <= 0) {
        return metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, text).size();
    }
    QString exponent = text.mid(e + 1);
    if (exponent.startsWith(QLatin1Char('+'))) exponent.remove(0, 1);
    QFont small = font;
    small.setPixelSize(int(font.pixelSize() * 0.75));
    // Only a log axis shortens "1·10" to "10".
    QString base_text = text.left(e);
    base_text = log_axis && base_text == QLatin1String("1")
                    ? QStringLiteral("10")
                    : base_text + QChar(0xB7) + QStringLiteral("10");
    const QRect base = metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, base_text);
    const QRect raised = QFontMetrics(small).boundingRect(0, 0, 0, 0, Qt::TextDontClip, exponent);
    return QSizeF(base.width() + raised.width() + 2, base.height());
}

std::vector<QRectF> tick_label_boxes(const QCPAxis& axis) {
    std::vector<QRectF> boxes;
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    const QRect rect = axis.axisRect()->rect();
    const double out = axis.offset() + std::max(axis.tickLengthOut(), 0) + axis.tickLabelPadding();
    for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (labels[i].isEmpty() || !axis.range().contains(ticks[i])) continue;
        const QSizeF size = tick_label_size(axis.tickLabelFont(), labels[i],
                                            axis.scaleType() == QCPAxis::stLogarithmic);
        const double at = axis.coordToPixel(ticks[i]);
        switch (axis.axisType()) {
            case QCPAxis::atBottom:
                boxes.emplace_back(QPointF(at - size.width() / 2, rect.bottom() + out), size);
                break;
            case QCPAxis::atLeft:
                boxes.emplace_back(
                    QPointF(rect.left() - out - size.width(), at - size.height() / 2), size);
                break;
            default:
                break;  // the frame axes carry no labels
        }
    }
    return boxes;
}

LogDecadeTicker::LogDecadeTicker(const QCPAxis& axis, std::vector<double> decades)
    : axis_(axis), decades_(std::move(decades)) {}

LogDecadeTicker::Labelled LogDecadeTicker::labelled(const QCPRange& range) const {
    Labelled result;
    for (const double decade : decades_) {
        if (range.contains(decade)) result.ticks.append(decade);
    }
    if (result.ticks.isEmpty()) return result;
    // Every n-th decade labelled, n the smallest that keeps neighbouring labels apart at the
    // axis's present length (decades are evenly spaced on a log axis). The plain form first;
    // when a labelled decade reaches 10^6, all labels take the power form and n is found again.
    const double per_decade = range.lower > 0 && range.upper > range.lower
                                  ? axis_length(axis_) / std::log10(range.upper / range.lower)
                                  : 0.0;
    for (const bool powers : {false, true}) {
        result.labels.clear();
        double widest = 0.0;
        for (const double decade : result.ticks) {
            result.labels.append(decade_label(decade, powers));
            widest = std::max(widest,
                              tick_label_size(axis_.tickLabelFont(), result.labels.back()).width());
        }
        const double needed = axis_.orientation() == Qt::Horizontal
                                  ? widest + label_gap
                                  : QFontMetrics(axis_.tickLabelFont()).height() + label_gap;
        result.every = 1;
        while (result.every < result.ticks.size() && result.every * per_decade < needed) {
            ++result.every;
        }
        bool large = false;
        for (const double decade : result.ticks) {
            large = large || (exponent_of(decade) % result.every == 0 && decade >= 1e6);
        }
        if (!large) break;
    }
    for (qsizetype i = 0; i < result.ticks.size(); ++i) {
        if (exponent_of(result.ticks[i]) % result.every != 0) result.labels[i].clear();
    }
    return result;
}

void LogDecadeTicker::generate(const QCPRange& range, const QLocale&, QChar, int,
                               QVector<double>& ticks, QVector<double>* subTicks,
                               QVector<QString>* tickLabels) {
    Labelled chosen = labelled(range);
    ticks = chosen.ticks;
    if (tickLabels) *tickLabels = chosen.labels;

    if (subTicks) {
        subTicks->clear();
        if (range.lower > 0 && std::isfinite(range.upper)) {
            // 1..9 x 10^k from the decade at or below the left end; a power of ten that is no
            // major tick (the right end 1000, decades below 1) gets a minor mark too.
            double decade = std::pow(10.0, std::floor(std::log10(range.lower)));
            for (int guard = 0; decade <= range.upper && guard < 700; ++guard, decade *= 10.0) {
                for (int m = 1; m <= 9; ++m) {
                    const double tick = m * decade;
                    if (tick < range.lower || tick > range.upper) continue;
                    if (m == 1 && ticks.contains(tick)) continue;
                    subTicks->append(tick);
                }
            }
        }
    }
}

double DepthTicker::getTickStep(const QCPRange& range) {
    // About ten labelled ticks; never closer than the labels' height and a gap allow.
    const double span = range.size();
    const double label_height = QFontMetrics(axis_.tickLabelFont()).height() + label_gap;
    const double length = std::max(axis_length(axis_), 1.0);
    const double min_step = span * label_height / length;
    const double target = span / 10.0;
    double best = 0.0;
    double best_error = 0.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(target)));
    for (const double scale : {magnitude / 10, magnitude, magnitude * 10}) {
        for (const double mantissa : {1.0, 2.0, 2.5, 5.0}) {
            const double step = mantissa * scale;
            if (step < min_step) continue;
            const double error = std::abs(std::log(step / target));
            if (best == 0.0 || error < best_error - 1e-12) {
                best = step;
                best_error = error;
            }
        }
    }
    if (best == 0.0) {  // a very short axis: the nice step just above what the labels need
        const double m = std::pow(10.0, std::ceil(std::log10(min_step)));
        best = m / 2 >= min_step ? m / 2 : m;
    }
    step_ = best;
    return best;
}

int DepthTicker::getSubTickCount(double tickStep) {
    // Minor ticks at a nice fraction of the step: 0.2 of a 1, 0.5 of a 2 or 2.5, 1 of a 5.
    const double mantissa = tickStep / std::pow(10.0, std::floor(std::log10(tickStep)));
    if (std::abs(mantissa - 2.0) < 1e-6) return 3;
    return 4;
}

QString DepthTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    if (std::abs(tick) >= 1e15) return QString::number(tick, 'g', 10);
    // As many decimals as the step needs (2.5 one more than 2), then none that are zero.
    int decimals = std::max(0, -int(std::floor(std::log10(step_) + 1e-9)));
    const double mantissa = step_ / std::pow(10.0, std::floor(std::log10(step_) + 1e-9));
    if (std::abs(mantissa - 2.5) < 1e-6) ++decimals;
    if (std::abs(tick) < step_ * 1e-6) tick = 0.0;  // no "-0" or "1e-13" at the origin
    QString text = QString::number(tick, 'f', std::min(decimals, 15));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

}  // namespace log_plot
