// SPDX-License-Identifier: GPL-3.0-or-later
// One track of the log figure: its curves, axes, ticks, labels, legend and grid.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QCPAxis;
class QCPAxisRect;
class QCPItemRect;

namespace log_plot {

struct FigureInput;

// The figure is laid out in points (12 x 8 inches); fonts are sized in the same units, so that
// the JPEG and the PDF show the same layout.
QFont figure_font(int size_pt);

// The look of an axis with ticks in both figure styles: black ticks, no base line (the frame
// item draws it), labels in the figure's 10 pt font, a light grey grid.
void style_axis(QCPAxis& axis);
// The frame of a track's plotting area in both styles: an item on the axes layer, not clipped,
// black 0.8 pt with mitred corners, no fill; its corners are the caller's to place.
QCPItemRect* new_frame_item(QCPAxisRect& rect);

struct TrackLook {
    int index = 0;  // 0 for track 1 (left), 1 for track 2 (right)
    QColor chan1_colour;
    QColor chan2_colour;
    QString title;
};

// Draws the track `look.index` of `input` into `rect`. Throws Failure for a curve that the log
// lacks (naming the mnemonic), a scale other than "linear" and "log", and limits that can't be
// drawn.
void draw_track(QCPAxisRect& rect, const FigureInput& input, const TrackLook& look);

}  // namespace log_plot
