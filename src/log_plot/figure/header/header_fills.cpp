// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_fills.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "axis_ends.h"
#include "curve_families.h"
#include "figure_input.h"
#include "header_track.h"
#include "las.h"
#include "log_figure.h"

namespace log_plot {

namespace {

// Rows of the fill's outline: a little finer than the JPEG's pixel rows of a track.
constexpr std::size_t fill_rows = 2000;

bool starts_with_any(const std::string& name, std::initializer_list<const char*> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* p) { return name.starts_with(p); });
}

// Where a value lies across the track on a curve's scale, 0 to 1, pinned to the edges.
double across_scale(const CurveScale& scale, double value) {
    // Handed back as it came, so that fill_between sees the gap: on a log scale a NaN would
    // otherwise fail the test below and land on the left edge.
    if (!std::isfinite(value)) return value;
    double x = 0.0;
    if (scale.log_scale) {
        if (!(value > 0.0)) return 0.0;
        // On a scale from 0.2 to 2000, a value of 20 gives (1.3 + 0.7) / (3.3 + 0.7) = 0.5, the
        // middle of the track.
        x = (std::log10(value) - std::log10(scale.left)) /
            (std::log10(scale.right) - std::log10(scale.left));
    } else {
        // A scale that falls to the right works too, as both differences change sign: from 0.45 to
        // -0.15, a value of 0.15 gives -0.3 / -0.6 = 0.5.
        x = (value - scale.left) / (scale.right - scale.left);
    }
    return std::clamp(x, 0.0, 1.0);
}

// Depth is the key, on the left axis, and the place across the track the value. The plot owns the
// graph. The layer "fills" has to exist already, so add_fill_layer comes first.
QCPGraph* fill_graph(QCPAxisRect& rect, const QVector<QCPGraphData>& data) {
    auto* graph = new QCPGraph(rect.axis(QCPAxis::atLeft), rect.axis(QCPAxis::atBottom));
    graph->data()->set(data, false);  // a log may run upward: sorted by depth here
    graph->setPen(Qt::NoPen);
    graph->setLayer(QStringLiteral("fills"));
    return graph;
}

// Fills between the curve `a` and `b` where pick(x_a, x_b) differs from x_a, in `colour`.
template <typename Pick>
void fill_between(QCPAxisRect& rect, const FigureInput& input, const CurveScale& a,
                  const CurveScale& b, const AxisEnds& depth, const QColor& colour, Pick pick) {
    const std::vector<double>& d = input.log->index().values;
    const std::vector<double>& va = input.log->curve(a.mnemonic).values;
    const std::vector<double>& vb = input.log->curve(b.mnemonic).values;
    const std::size_t n = std::min({d.size(), va.size(), vb.size()});
    // Trimmed from both ends, so the depths may run either way; a NaN depth at an end fails the
    // comparison and is dropped as well.
    std::size_t first = 0, end = n;
    while (first < end && !(depth.lower <= d[first] && d[first] <= depth.upper)) ++first;
    while (end > first && !(depth.lower <= d[end - 1] && d[end - 1] <= depth.upper)) --end;
    // The division rounds down: 5000 rows give a stride of 2 and 2500 points, while 3999 rows are
    // all kept.
    const std::size_t stride = std::max<std::size_t>(1, (end - first) / fill_rows);
    QVector<QCPGraphData> base, edge;
    for (std::size_t i = first; i < end; i += stride) {
        const double xa = across_scale(a, va[i]), xb = across_scale(b, vb[i]);
        const bool both = std::isfinite(xa) && std::isfinite(xb);
        // Both outlines get the NaN at the same depth, so that the fill breaks there instead of
        // bridging the gap.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        base.append(QCPGraphData(d[i], both ? xa : nan));
        edge.append(QCPGraphData(d[i], both ? pick(xa, xb) : nan));
    }
    if (base.isEmpty()) return;
    // Has neither pen nor brush and serves only as the border that the other graph fills to. Where
    // pick returns x_a the two coincide, and nothing shows.
    QCPGraph* under = fill_graph(rect, base);
    QCPGraph* over = fill_graph(rect, edge);
    over->setBrush(colour);
    over->setChannelFillGraph(under);
}

}  // namespace

FillRole fill_role(const std::string& mnemonic) {
    // Upper case, so that the prefixes below match a mnemonic in any case; toupper needs the
    // unsigned char, as a negative char is undefined for it.
    std::string name;
    for (const char c : mnemonic) name += char(std::toupper(static_cast<unsigned char>(c)));
    const CurveFamily* family = family_of(name);
    if (family == nullptr) return FillRole::none;
    if (family->name == "density") return FillRole::density;
    // A porosity curve without one of these prefixes falls through to none, and so gets no
    // crossover fill.
    if (family->name == "porosity" && starts_with_any(name, {"N", "TN", "CN", "APLC", "PHIN"}))
        return FillRole::neutron;
    if (family->name == "caliper and bit size")
        return starts_with_any(name, {"BS", "BIT"}) ? FillRole::bit_size : FillRole::caliper;
    return FillRole::none;
}

void add_fill_layer(QCustomPlot& figure) {
    add_layer_without_buffers(figure, "fills", "grid", false);
}

void add_track_fills(QCPAxisRect& rect, const FigureInput& input,
                     const std::vector<CurveScale>& scales, const AxisEnds& depth) {
    if (!input.fills || scales.size() != 2) return;
    // Takes the first curve with the role and points into the caller's `scales`. Two curves of one
    // role leave the other role null, and so no fill.
    const auto find = [&](FillRole role) -> const CurveScale* {
        for (const CurveScale& s : scales) {
            if (fill_role(s.mnemonic) == role) return &s;
        }
        return nullptr;
    };
    const CurveScale* neutron = find(FillRole::neutron);
    const CurveScale* density = find(FillRole::density);
    if (neutron != nullptr && density != nullptr && neutron->rule == ScaleRule::conventional &&
        density->rule == ScaleRule::conventional) {
        // On the compatible scales: density left of neutron, light yellow; right, grey.
        fill_between(rect, input, *neutron, *density, depth, QColor(255, 236, 120, 150),
                     [](double n, double d) { return std::min(n, d); });
        // The mirror of the call above: with neutron at 0.6 and density at 0.4, min fills 0.4 to
        // 0.6 in yellow and max gives 0.6, so no grey.
        fill_between(rect, input, *neutron, *density, depth, QColor(150, 150, 150, 110),
                     [](double n, double d) { return std::max(n, d); });
    }
    const CurveScale* caliper = find(FillRole::caliper);
    const CurveScale* bit = find(FillRole::bit_size);
    if (caliper != nullptr && bit != nullptr) {
        // The hole wider than the bit: on a scale that grows to the right, the caliper right of it.
        const bool grows_right = caliper->left < caliper->right;
        // On scales from 6 to 16, a bit of 8.5 lies at 0.25 and a caliper of 11 at 0.5, so that
        // span is filled; a caliper of 8 gives max 0.25, and nothing is.
        fill_between(rect, input, *bit, *caliper, depth, QColor(205, 160, 100, 130),
                     [grows_right](double b, double c) {
                         return grows_right ? std::max(b, c) : std::min(b, c);
                     });
    }
}

}  // namespace log_plot
