// SPDX-License-Identifier: GPL-3.0-or-later
// The QCustomPlot that both figure styles are built on.
#pragma once

#include <qcustomplot.h>

namespace log_plot {

// QCustomPlot lays the whole figure out again each time it draws (toPainter too): every axis
// makes its ticks and measures its labels anew. A figure that was laid out at the size its files
// are drawn at can hold that layout while they are drawn, and so measures its text once.
class FigurePlot : public QCustomPlot {
  public:
    using QCustomPlot::QCustomPlot;

    // While held, drawing uses the layout as it stands: only for a figure laid out at the
    // viewport it is drawn at, and not changed since.
    void hold_layout(bool held) { layout_held_ = held; }

    // The brush that toPainter fills the viewport with before it draws.
    const QBrush& background_brush() const { return mBackgroundBrush; }

  protected:
    void updateLayout() override;

  private:
    bool layout_held_ = false;
};

// Holds the layout of a FigurePlot for this object's life; any other plot lays itself out as
// it draws.
class HeldLayout {
  public:
    explicit HeldLayout(QCustomPlot& figure);
    ~HeldLayout();
    HeldLayout(const HeldLayout&) = delete;
    HeldLayout& operator=(const HeldLayout&) = delete;

  private:
    FigurePlot* plot_;
};

}  // namespace log_plot
