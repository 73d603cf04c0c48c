// SPDX-License-Identifier: GPL-3.0-or-later
// Where a track's legend hides the least of its curves.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <vector>

// The places a legend may take inside its track, in the order of preference on a tie: the top
// right first, then the other corners, then the middles of the edges.

class QCustomPlot;

namespace log_plot {

const std::vector<Qt::Alignment>& legend_places();

// The box of a legend of `size` at `place` inside `area` (the track's plotting area less the
// legend's inset).
QRectF legend_box(const QRectF& area, const QSizeF& size, Qt::Alignment place);

// The length of the lines inside `box`: every piece of each line counts, also a straight
// segment between two samples outside the box that crosses it. A point with a coordinate that
// is not finite breaks its line; a piece between breaks shorter than 2 points (a lone point
// among them) counts as 2 points, shared out among its points inside the box.
double covered_length(const QRectF& box, const std::vector<QPolygonF>& lines);

// The place among legend_places() whose box covers the least of `lines`; on a tie the earlier.
Qt::Alignment best_legend_place(const QRectF& area, const QSizeF& size,
                                const std::vector<QPolygonF>& lines);

// Moves the legend of every track of a laid-out figure to its best place. It decides in the
// figure's own units, once, so that the JPEG and the PDF show the legend at the same place.
void place_legends(QCustomPlot& figure);

}  // namespace log_plot
