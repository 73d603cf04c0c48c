// SPDX-License-Identifier: GPL-3.0-or-later
// The live figure: two tracks in the header style's look (each curve on its own scale under a
// scale header, grid, frame, formation tops) that the wheel, the mouse and the keys move
// through depth, with a cursor line that follows the mouse.
#pragma once

#include <qcustomplot.h>

#include <array>
#include <string>
#include <vector>

#include "curve_scale.h"
#include "depth_window.h"
#include "figure_of_log.h"
#include "line_levels.h"
#include "track_grid.h"
#include "view_choice.h"

namespace las {
class LasLog;
}

namespace view {

class TrackGridLines;

class LogCanvas : public QCustomPlot {
    Q_OBJECT
  public:
    explicit LogCanvas(QWidget* parent = nullptr);

    // The log drawn (not owned; it outlives its showing) and the unit of its depth index.
    void set_log(const las::LasLog* log);
    void set_tracks(const std::array<TrackChoice, 2>& tracks);
    // The classic figure's look: both curves of a track on one scale, which spans both. Else the
    // header style's, each curve on its own scale.
    void set_shared_scales(bool shared);
    void set_tops(std::vector<log_plot::LogTop> tops);
    void set_window(DepthWindow window);

    const DepthWindow& window() const { return window_; }
    const DepthExtent& extent() const { return extent_; }
    // The height of the tracks in pixels, for the depth scales.
    int track_height() const;
    // The scales of the curves drawn in track 0 or 1, chan1's first.
    std::vector<ViewScale> track_scales(int track) const;
    // The lines of track 0's or 1's grid across it, by the figure's rules for its first curve's
    // scale (ten divisions for a track without curves).
    std::vector<log_plot::GridLine> track_grid(int track) const;
    // The mnemonics drawn, track 1's first.
    std::vector<std::string> drawn_curves() const;

    // Draws the current window now (the benchmark's frame).
    void draw_now();

  signals:
    void window_changed(view::DepthWindow window);
    void cursor_moved(double depth);

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Drawn {
        std::string mnemonic;
        ViewScale scale;
        LineLevels levels;
        QCPCurve* curve = nullptr;
    };
    void build_layout();
    void rebuild_curves();
    void rebuild_tops();
    void update_lines();
    void move_to(DepthWindow window);
    double depth_at(double y) const;

    const las::LasLog* log_ = nullptr;
    std::array<TrackChoice, 2> tracks_;
    bool shared_scales_ = false;
    std::vector<log_plot::LogTop> tops_;
    std::array<QCPAxisRect*, 2> rects_{};
    std::array<TrackGridLines*, 2> grids_{};
    std::array<std::array<std::array<QCPTextElement*, 3>, 2>, 2> header_{};
    std::array<std::vector<Drawn>, 2> drawn_;
    std::array<QCPItemStraightLine*, 2> cursor_{};
    std::vector<QCPAbstractItem*> top_items_;
    DepthWindow window_;
    DepthExtent extent_;
    bool dragging_ = false;
    double drag_y_ = 0.0;
    DepthWindow drag_start_;
};

}  // namespace view
