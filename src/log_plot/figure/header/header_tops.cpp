// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_tops.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "figure_input.h"
#include "figure_track.h"

namespace log_plot {

namespace {

// Ten significant digits without trailing zeros: 2800.0 gives "2800", 2800.5 gives "2800.5".
std::string depth_text(double depth) {
    return QString::number(depth, 'g', 10).toStdString();
}

// One label in the making. `depths` holds the depth of the last top only: when neighbours are
// joined, the depths before it move into `names`, and the finished text is always `names`, a space
// and `depths`.
struct Group {
    std::string names;  // "A / B"
    std::string depths;
    double line_y;
    double desired;  // the label's centre where it sits just above its line
};

}  // namespace

std::vector<TopName> lay_out_top_names(const std::vector<FormationTop>& tops, double top_depth,
                                       double bottom_depth, double height, double label_height,
                                       double margin) {
    // The window may run either way. `low` and `high` serve the inside test, while the mapping to
    // points keeps the signed ends, so a depth that falls down the track works too.
    const double low = std::min(top_depth, bottom_depth), high = std::max(top_depth, bottom_depth);
    if (!(height > 0.0) || !(high > low)) return {};
    std::vector<std::pair<double, const FormationTop*>> inside;
    for (const FormationTop& top : tops) {
        if (low <= top.depth && top.depth <= high) {
            // With 1000 to 1200 on 400 points, a top at 1050 lies at 50 / 200 * 400 = 100 points;
            // with the ends swapped, at 300.
            inside.emplace_back((top.depth - top_depth) / (bottom_depth - top_depth) * height,
                                &top);
        }
    }
    // Grouping compares a top with the last group only, so equal depths must be adjacent. The
    // stable sort keeps tops at one depth in input order, which is the order of "A / B".
    std::stable_sort(inside.begin(), inside.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // Tops at one depth share a label.
    std::vector<Group> groups;
    for (const auto& [y, top] : inside) {
        // Exact comparison is enough, since equal depths went through the same arithmetic.
        if (!groups.empty() && groups.back().line_y == y) {
            groups.back().names += " / " + top->name;
            continue;
        }
        groups.push_back({top->name, depth_text(top->depth), y, y - label_height / 2 - 1});
    }
    // More labels than the track holds: the closest neighbours share one, until they fit.
    const double first = margin + label_height / 2, last = height - margin - label_height / 2;
    // n labels need n - 1 steps between the first and the last centre. For height 100, labels of
    // 20 and margin 2 the centres run from 12 to 88: 76 / 20 gives 3 steps, so 4 labels.
    const auto fits = std::max<std::size_t>(1, std::size_t((last - first) / label_height) + 1);
    // `fits` is at least 1, so there are two or more groups here and `closest + 1` exists. On
    // equal gaps the upper pair is joined.
    while (groups.size() > fits) {
        std::size_t closest = 0;
        for (std::size_t i = 1; i + 1 < groups.size(); ++i) {
            if (groups[i + 1].line_y - groups[i].line_y <
                groups[closest + 1].line_y - groups[closest].line_y)
                closest = i;
        }
        // "A" at 100 and "B" at 105 become names "A 100 / B" with depths "105". The joined group
        // keeps the upper line's `line_y`, so the groups stay sorted and a leader points to that
        // line.
        Group& a = groups[closest];
        const Group& b = groups[closest + 1];
        a.names = a.names + " " + a.depths + " / " + b.names;
        a.depths = b.depths;
        a.desired = (a.desired + b.desired) / 2;
        // `b` refers to the element erased here, so it must be read before this.
        groups.erase(groups.begin() + std::ptrdiff_t(closest) + 1);
    }
    if (groups.empty()) return {};

    // Down from the top, each label below the one above it; then up from the bottom.
    std::vector<double> centre(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The inner max keeps the clamp's bounds in order on a track shorter than one label.
        centre[i] = std::clamp(groups[i].desired, first, std::max(first, last));
        if (i > 0) centre[i] = std::max(centre[i], centre[i - 1] + label_height);
    }
    // With labels of 20 and centres allowed from 12 to 88, wishes of 80 and 85 become 80 and 100
    // on the way down, then 68 and 88 on the way up.
    for (std::size_t i = groups.size(); i-- > 0;) {
        const double limit = i + 1 < groups.size() ? centre[i + 1] - label_height : last;
        centre[i] = std::min(centre[i], limit);
    }
    std::vector<TopName> names;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        names.push_back({groups[i].names + " " + groups[i].depths, groups[i].line_y, centre[i]});
    }
    return names;
}

// The depth window is read back from the axis, so draw_header_track must have set its range and
// direction first.
void place_top_names(QCPAxisRect& rect, const FigureInput& input) {
    QCustomPlot* plot = rect.parentPlot();
    QCPAxis* depth_axis = rect.axis(QCPAxis::atLeft);
    QCPAxis* value_axis = rect.axis(QCPAxis::atBottom);
    const QCPRange range = depth_axis->range();
    const bool downward = depth_axis->rangeReversed();
    const double top_depth = downward ? range.lower : range.upper;
    const double bottom_depth = downward ? range.upper : range.lower;
    const double height = rect.height(), width = rect.width();
    if (!(height > 0.0) || !(width > 0.0)) return;
    const QFont font = figure_font(8);
    const QFontMetricsF metrics(font);
    constexpr double pad = 2.0, leader = 10.0, inset = 1.5;
    const double label_height = metrics.height() + 2 * pad;
    // The inverse of the mapping in lay_out_top_names: points down the track back to a depth.
    const auto depth_at = [&](double y) {
        return top_depth + y / height * (bottom_depth - top_depth);
    };
    const auto place = [&](QCPItemPosition* p, double x_ratio, double y) {
        p->setAxisRect(&rect);
        p->setAxes(value_axis, depth_axis);
        p->setTypeX(QCPItemPosition::ptAxisRectRatio);
        p->setTypeY(QCPItemPosition::ptPlotCoords);
        // Coordinates go last, because changing a position's type converts the ones it already
        // has.
        p->setCoords(x_ratio, depth_at(y));
    };
    // A point more between labels than they are tall: a later pass of the layout may change the
    // track's height a little, and the labels keep their depths.
    for (const TopName& name :
         lay_out_top_names(input.tops, top_depth, bottom_depth, height, label_height + 1)) {
        // Leaves room for the leader, the padding and the inset on both sides: a track 200 points
        // wide gives the text 183.
        const QString text = metrics.elidedText(QString::fromStdString(name.text), Qt::ElideRight,
                                                width - leader - 2 * pad - 2 * inset);
        const double label_width = metrics.horizontalAdvance(text) + 2 * pad;
        auto* label = new QCPItemText(plot);
        label->setLayer(QStringLiteral("legend"));
        label->setClipToAxisRect(false);
        place(label->position, 1.0 - inset / width, name.label_y);
        label->setPositionAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setPadding(QMargins(int(pad), int(pad), int(pad), int(pad)));
        label->setFont(font);
        label->setColor(QColor(0x20, 0x20, 0x20));
        label->setBrush(Qt::white);
        label->setText(text);
        // Repeats the `desired` formula of lay_out_top_names with the same height of `label_height
        // + 1`; the two must change together. A label within half a point of that place counts as
        // unmoved and gets no leader.
        if (std::abs(name.label_y - (name.line_y - (label_height + 1) / 2 - 1)) < 0.5) continue;
        // Moved off its line: a short leader from the label's left to the line.
        auto* line = new QCPItemLine(plot);
        line->setLayer(QStringLiteral("legend"));
        line->setClipToAxisRect(false);
        line->setPen(QPen(QColor(0x40, 0x40, 0x40), 0.6));
        const double left = 1.0 - (inset + label_width) / width;
        place(line->start, left, name.label_y);
        place(line->end, std::max(0.0, left - leader / width), name.line_y);
    }
}

}  // namespace log_plot
