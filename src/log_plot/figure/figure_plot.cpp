// SPDX-License-Identifier: GPL-3.0-or-later
#include "figure_plot.h"

namespace log_plot {

// Lets scoped objects switch a FigurePlot's layout pass and its lent thread: each casts the plot
// once, leaves any other kind of plot alone, and on destruction sets the default, not the earlier
// value.
void FigurePlot::updateLayout() {
    if (!layout_held_) QCustomPlot::updateLayout();
}

HeldLayout::HeldLayout(QCustomPlot& figure) : plot_(dynamic_cast<FigurePlot*>(&figure)) {
    if (plot_ != nullptr) plot_->hold_layout(true);
}

HeldLayout::~HeldLayout() {
    if (plot_ != nullptr) plot_->hold_layout(false);
}

BandThreadLent::BandThreadLent(QCustomPlot& figure, BandThread& thread)
    : plot_(dynamic_cast<FigurePlot*>(&figure)) {
    if (plot_ != nullptr) plot_->lend_band_thread(&thread);
}

BandThreadLent::~BandThreadLent() {
    if (plot_ != nullptr) plot_->lend_band_thread(nullptr);
}

}  // namespace log_plot
