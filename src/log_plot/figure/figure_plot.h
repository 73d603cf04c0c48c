// SPDX-License-Identifier: GPL-3.0-or-later
// The QCustomPlot that both figure styles are built on.
#pragma once

#include <qcustomplot.h>

namespace log_plot {

class BandThread;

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

    // A thread that the figure's curves may paint a band of an image on, while the caller
    // paints the rest; none unless lent (BandThreadLent).
    BandThread* band_thread() const { return band_thread_; }
    void lend_band_thread(BandThread* thread) { band_thread_ = thread; }

  protected:
    void updateLayout() override;

  private:
    bool layout_held_ = false;
    BandThread* band_thread_ = nullptr;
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

// Lends a thread to a FigurePlot for this object's life, while its image is painted; any other
// plot paints on the caller's thread only.
class BandThreadLent {
  public:
    BandThreadLent(QCustomPlot& figure, BandThread& thread);
    ~BandThreadLent();
    BandThreadLent(const BandThreadLent&) = delete;
    BandThreadLent& operator=(const BandThreadLent&) = delete;

  private:
    FigurePlot* plot_;
};

}  // namespace log_plot
