// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_canvas.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "las.h"
#include "track_grid_lines.h"

namespace view {

namespace {

// The figure's print-safe shades of each track's two curves (red and blue, green and orange),
// so that the view and its export look alike.
const std::array<std::array<QColor, 2>, 2> curve_colours = {{
    {QColor(235, 10, 10), QColor(0, 35, 225)},
    {QColor(0, 112, 0), QColor(230, 110, 0)},
}};
// Each track's header has two rows whether or not it draws two curves, and an empty row keeps this
// height, so the tracks under the headers start at the same pixel.
constexpr int header_row_height = 18;

// Six significant digits, with an exponent where that is shorter: 0.2 stays 0.2, while 1234567
// gives 1.23457e+06.
QString number_text(double value) {
    return QString::number(value, 'g', 6);
}

// The least and the greatest height are the same, which fixes the row, while the width is left to
// the layout. The text starts empty; rebuild_curves fills it in.
QCPTextElement* header_text(QCustomPlot* plot, Qt::Alignment align) {
    auto* text = new QCPTextElement(plot, QString(), QFont(QStringLiteral("Helvetica"), 8));
    text->setTextFlags(int(align | Qt::AlignVCenter));
    text->setMinimumSize(10, header_row_height);
    text->setMaximumSize(QWIDGETSIZE_MAX, header_row_height);
    text->setMargins(QMargins(3, 0, 3, 0));
    return text;
}

// The value axis of a track spans 0 to 1 and shows nothing of its own: the scale header carries
// the values and the track's grid draws the lines.
void style_value_axis(QCPAxis& axis) {
    axis.setTicks(false);
    axis.setTickLabels(false);
    axis.setRange(0.0, 1.0);
    axis.grid()->setVisible(false);
}

}  // namespace

// Mouse tracking brings move events without a button held, which the cursor line needs, and strong
// focus lets the keys arrive. The layout is built here because the other methods use rects_,
// grids_, header_ and cursor_ without checking them for null.
LogCanvas::LogCanvas(QWidget* parent) : QCustomPlot(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setNotAntialiasedElements(QCP::aeAll);
    setMinimumSize(400, 300);
    build_layout();
}

// Runs once, from the constructor. Each track is a column: its header grid in row 0, its axis
// rectangle in row 1.
void LogCanvas::build_layout() {
    plotLayout()->clear();
    // Two paint buffers of the canvas's size, not four: every layer but the cursor's shares
    // one (the overlay, for selection rectangles the canvas never draws, needs none of its own),
    // and the cursor's, on top, is redrawn alone as the mouse moves.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    addLayer(QStringLiteral("cursor"), layer(QStringLiteral("overlay")), QCustomPlot::limAbove);
    layer(QStringLiteral("cursor"))->setMode(QCPLayer::lmBuffered);
    for (int t = 0; t < 2; ++t) {
        auto* head = new QCPLayoutGrid;
        plotLayout()->addElement(0, t, head);
        head->setRowSpacing(0);
        for (int r = 0; r < 2; ++r) {
            header_[t][r] = {header_text(this, Qt::AlignLeft), header_text(this, Qt::AlignHCenter),
                             header_text(this, Qt::AlignRight)};
            for (int c = 0; c < 3; ++c) head->addElement(r, c, header_[t][r][c]);
        }
        auto* rect = new QCPAxisRect(this);
        rects_[t] = rect;
        plotLayout()->addElement(1, t, rect);
        // Margins are fixed instead of following the tick labels: the top and bottom ones are
        // alike in both tracks, so one pixel row is the same depth in each. Track 0 has 60 pixels
        // at its left for the depth labels, and the header takes the same side margins to stay
        // over its track.
        rect->setAutoMargins(QCP::msNone);
        const QMargins margins(t == 0 ? 60 : 6, 2, 6, 6);
        rect->setMargins(margins);
        head->setMargins(QMargins(margins.left(), 4, margins.right(), 2));
        QCPAxis* depth = rect->axis(QCPAxis::atLeft);
        // Depth grows downwards. The axis range is still given as top, then bottom, the smaller
        // depth first.
        depth->setRangeReversed(true);
        depth->setTickLabels(t == 0);
        if (t == 1) {
            // Only the tick marks shrink to nothing; the ticks themselves still place the
            // horizontal grid lines.
            depth->setTickLength(0, 0);
            depth->setSubTickLength(0, 0);
        }
        depth->grid()->setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 0.5));
        for (const auto side : {QCPAxis::atTop, QCPAxis::atRight}) {
            rect->axis(side)->setVisible(true);
            rect->axis(side)->setTicks(false);
            rect->axis(side)->setTickLabels(false);
        }
        style_value_axis(*rect->axis(QCPAxis::atBottom));
        grids_[t] = new TrackGridLines(this, rect);
        grids_[t]->set_lines(log_plot::track_grid_lines(0.0, 1.0, false));

        auto* cursor = new QCPItemStraightLine(this);
        cursor->setLayer(QStringLiteral("cursor"));
        cursor->setClipAxisRect(rect);
        cursor->setPen(QPen(QColor(0x20, 0x20, 0x20), 1.0, Qt::DashLine));
        // Items here take the bottom axis as their key, so their coordinates are (across, depth)
        // with across from 0 to 1. The curves are the other way round, with depth as the key.
        for (QCPItemPosition* p : {cursor->point1, cursor->point2}) {
            p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
            p->setAxisRect(rect);
        }
        cursor->setVisible(false);
        cursor_[t] = cursor;
    }
    // The header row takes next to none of the spare height, which goes to the tracks.
    plotLayout()->setRowStretchFactor(0, 0.01);
    plotLayout()->setRowSpacing(0);
    plotLayout()->setColumnSpacing(0);
}

// Sets the extent and shows the whole of it, but rebuilds no curve, draws nothing and emits no
// window_changed. The levels in drawn_ still view the former log's samples, so set_tracks must
// follow before anything calls update_lines.
void LogCanvas::set_log(const las::LasLog* log) {
    log_ = log;
    extent_ = {};
    if (log_ != nullptr && !log_->curves().empty()) {
        // The whole index is searched, so it need not be sorted. Without a single finite depth,
        // low stays above high and the extent keeps its default.
        double low = INFINITY, high = -INFINITY;
        for (double d : log_->index().values) {
            if (!std::isfinite(d)) continue;
            low = std::min(low, d);
            high = std::max(high, d);
        }
        if (low <= high) extent_ = {low, high};
        const QString label =
            QStringLiteral("Depth %1").arg(QString::fromStdString(log_->index().unit));
        // Trimming drops the space left at the end when the index has no unit.
        rects_[0]->axis(QCPAxis::atLeft)->setLabel(label.trimmed());
    }
    window_ = kept_inside({extent_.top, extent_.bottom}, extent_);
}

// The curves come first, since update_lines reduces from the levels that rebuild_curves makes.
// Queued replots let several setters called in a row share one drawing.
void LogCanvas::set_tracks(const std::array<TrackChoice, 2>& tracks) {
    tracks_ = tracks;
    rebuild_curves();
    update_lines();
    replot(rpQueuedReplot);
}

void LogCanvas::set_shared_scales(bool shared) {
    if (shared == shared_scales_) return;
    shared_scales_ = shared;
    set_tracks(tracks_);
}

void LogCanvas::set_tops(std::vector<log_plot::LogTop> tops) {
    tops_ = std::move(tops);
    rebuild_tops();
    replot(rpQueuedReplot);
}

// Replaces all drawn curves: scales first, then the headers and grids that show them, and last the
// levels. It needs extent_ from set_log, and it leaves the new curves without points until
// update_lines runs. Without a log it only empties the headers.
void LogCanvas::rebuild_curves() {
    for (auto& track : drawn_) {
        for (Drawn& d : track) removePlottable(d.curve);
        track.clear();
    }
    for (std::size_t t = 0; t < 2; ++t) {
        for (auto& row : header_[t]) {
            for (QCPTextElement* text : row) text->setText(QString());
        }
        if (log_ == nullptr) continue;
        const TrackChoice& track = tracks_[t];
        std::vector<std::string> names = {track.chan1};
        // A channel chosen twice is drawn once.
        if (track.chan2 != track.chan1) names.push_back(track.chan2);
        for (std::size_t c = 0; c < names.size(); ++c) {
            if (!log_->has_curve(names[c])) continue;
            const las::Curve& curve = log_->curve(names[c]);
            Drawn d;
            d.mnemonic = curve.mnemonic;
            d.scale = scale_of_curve(track, curve.values);
            QCPAxisRect* rect = rects_[t];
            d.curve = new QCPCurve(rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atBottom));
            // The colour goes by the place among the curves drawn, not among those chosen: if
            // chan1 is not in the log, chan2 takes the first colour and the first header row.
            d.curve->setPen(QPen(curve_colours[t][drawn_[t].size()], 1.0));
            d.curve->setName(QString::fromStdString(curve.mnemonic));
            drawn_[t].push_back(d);
        }
        std::vector<Drawn>& drawn = drawn_[t];
        if (shared_scales_ && drawn.size() == 2 && drawn[0].scale.clamped &&
            drawn[1].scale.clamped) {
            // Automatic ranges: the one scale spans both curves' (the fixed ones are alike).
            ViewScale& a = drawn[0].scale;
            // Ranges of 10 to 80 and 40 to 120 both become 10 to 120. This has to precede the
            // headers and the grid, which read the scale.
            a.left = std::min(a.left, drawn[1].scale.left);
            a.right = std::max(a.right, drawn[1].scale.right);
            drawn[1].scale = a;
        }
        for (std::size_t c = 0; c < drawn.size(); ++c) {
            const las::Curve& curve = log_->curve(drawn[c].mnemonic);
            const auto& row = header_[t][c];
            QString name = QString::fromStdString(curve.mnemonic);
            if (!curve.unit.empty())
                name += QStringLiteral(" (%1)").arg(QString::fromStdString(curve.unit));
            row[0]->setText(number_text(drawn[c].scale.left));
            row[1]->setText(name);
            row[2]->setText(number_text(drawn[c].scale.right));
            for (QCPTextElement* text : row) text->setTextColor(curve_colours[t][c]);
        }
        // A track without curves keeps a linear track's divisions, not a former curve's grid.
        const ViewScale scale = drawn_[t].empty() ? ViewScale{} : drawn_[t].front().scale;
        grids_[t]->set_lines(log_plot::track_grid_lines(scale.left, scale.right, scale.log_scale));
    }
    // Each curve's levels cost a pass over its samples, some 25 ms for a million rows: the
    // curves are passed over at once, on threads of their own.
    std::vector<std::future<LineLevels>> built;
    for (const auto& track : drawn_) {
        for (const Drawn& d : track) {
            const std::vector<double>& values = log_->curve(d.mnemonic).values;
            // The reference is to the log's own vector, so it outlives this loop. The threads only
            // read the log and extent_, and drawn_ is not written until the results are collected
            // below.
            built.push_back(std::async(std::launch::async, [this, &values] {
                return LineLevels(log_->index().values, values, extent_);
            }));
        }
    }
    // Results are taken in the order the work was started, so the same nested loops pair each with
    // its curve; get() waits for the thread.
    std::size_t next = 0;
    for (auto& track : drawn_) {
        for (Drawn& d : track) d.levels = built[next++].get();
    }
}

// A top is a line across both tracks, but its name is written in the right one only. top_items_
// lists lines and names together so that the next call can remove them all.
void LogCanvas::rebuild_tops() {
    for (QCPAbstractItem* item : top_items_) removeItem(item);
    top_items_.clear();
    const QPen pen(QColor(0x40, 0x40, 0x40), 0.7, Qt::DashLine);
    for (const log_plot::LogTop& top : tops_) {
        for (std::size_t t = 0; t < 2; ++t) {
            QCPAxisRect* rect = rects_[t];
            auto* line = new QCPItemStraightLine(this);
            line->setPen(pen);
            line->setClipAxisRect(rect);
            for (QCPItemPosition* p : {line->point1, line->point2}) {
                p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
                p->setAxisRect(rect);
            }
            line->point1->setCoords(0.0, top.depth);
            line->point2->setCoords(1.0, top.depth);
            top_items_.push_back(line);
            if (t != 1) continue;
            auto* name = new QCPItemText(this);
            name->setClipAxisRect(rect);
            name->position->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
            name->position->setAxisRect(rect);
            name->position->setCoords(1.0, top.depth);
            // The text's lower right corner is pinned to the line's right end, so the name sits
            // just above the line.
            name->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
            name->setPadding(QMargins(0, 0, 3, 1));
            name->setFont(QFont(QStringLiteral("Helvetica"), 8));
            name->setBrush(QColor(255, 255, 255, 200));
            name->setText(QString::fromStdString(top.name));
            top_items_.push_back(name);
        }
    }
}

// Before the first layout the rectangle has no height, and the canvas's own less 60 stands in. The
// result is at least 1, so callers may divide by it.
int LogCanvas::track_height() const {
    const int h = rects_[0]->rect().height();
    return h > 0 ? h : std::max(1, height() - 60);
}

// Any track but 0 or 1 throws std::out_of_range; a negative one turns into a huge index and does
// too.
std::vector<ViewScale> LogCanvas::track_scales(int track) const {
    std::vector<ViewScale> scales;
    for (const Drawn& d : drawn_.at(std::size_t(track))) scales.push_back(d.scale);
    return scales;
}

std::vector<log_plot::GridLine> LogCanvas::track_grid(int track) const {
    return grids_.at(std::size_t(track))->lines();
}

std::vector<std::string> LogCanvas::drawn_curves() const {
    std::vector<std::string> names;
    for (const auto& track : drawn_) {
        for (const Drawn& d : track) names.push_back(d.mnemonic);
    }
    return names;
}

// Sets both depth axes to the window and reduces each curve anew for the tracks' height in pixels,
// taken as 50 rows at least. It does not replot; that is left to the caller.
void LogCanvas::update_lines() {
    for (QCPAxisRect* rect : rects_)
        rect->axis(QCPAxis::atLeft)->setRange(window_.top, window_.bottom);
    if (log_ == nullptr) return;
    const int rows = std::max(50, track_height());
    for (auto& track : drawn_) {
        for (Drawn& d : track) {
            const log_plot::ReducedLine line = d.levels.line(window_, rows);
            QVector<QCPCurveData> points;
            points.reserve(qsizetype(line.depth.size()));
            for (std::size_t i = 0; i < line.depth.size(); ++i) {
                // The running index is the curve's parameter, so points are joined in the line's
                // order even where several share a depth. It also means they are sorted already,
                // as the `true` below tells set().
                points.append(
                    QCPCurveData(double(i), line.depth[i], across(d.scale, line.value[i])));
            }
            d.curve->data()->set(points, true);
        }
    }
}

// Emits the window as kept inside the log, not as asked for, and does so even if nothing changed:
// a receiver that calls set_window in turn must stop the loop itself.
void LogCanvas::set_window(DepthWindow window) {
    window_ = kept_inside(window, extent_);
    update_lines();
    replot(rpQueuedReplot);
    emit window_changed(window_);
}

void LogCanvas::move_to(DepthWindow window) {
    set_window(window);
}

void LogCanvas::draw_now() {
    update_lines();
    replot(rpImmediateRefresh);
}

// Both tracks share their range and height, so track 0's axis answers for either.
double LogCanvas::depth_at(double y) const {
    return rects_[0]->axis(QCPAxis::atLeft)->pixelToCoord(y);
}

void LogCanvas::wheelEvent(QWheelEvent* event) {
    // A notch of a common wheel is 120 units; finer devices give fractions, which work as well.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0) return;
    if (event->modifiers() & Qt::ControlModifier) {
        const double anchor = depth_at(event->position().y());
        // One notch forward gives a factor of 0.8 and one back 1.25, so opposite notches cancel
        // out. The depth under the mouse is the anchor.
        move_to(zoomed(window_, std::pow(1.25, -steps), anchor, extent_));
    } else {
        move_to(scrolled(window_, -0.1 * steps, extent_));
    }
    event->accept();
}

void LogCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        drag_y_ = event->position().y();
        drag_start_ = window_;
        setCursor(Qt::ClosedHandCursor);
    }
    setFocus();
    QCustomPlot::mousePressEvent(event);
}

void LogCanvas::mouseMoveEvent(QMouseEvent* event) {
    const double y = event->position().y();
    if (dragging_) {
        const int h = track_height();
        // Measured from where the drag began, so rounding does not build up from event to event.
        // With a span of 100 over 500 pixels, dragging up by 50 moves the window 10 deeper.
        const double shift = (drag_y_ - y) / double(h) * drag_start_.span();
        move_to(kept_inside({drag_start_.top + shift, drag_start_.bottom + shift}, extent_));
    }
    // Read after the move above, which has already set the axis to the new window.
    const double depth = depth_at(y);
    // Only the height of the mouse counts, so the line shows in both tracks whichever one the
    // mouse is over.
    const bool inside = rects_[0]->rect().top() <= y && y <= rects_[0]->rect().bottom();
    for (QCPItemStraightLine* line : cursor_) {
        line->point1->setCoords(0.0, depth);
        line->point2->setCoords(1.0, depth);
        line->setVisible(inside);
    }
    layer(QStringLiteral("cursor"))->replot();
    if (inside) emit cursor_moved(depth);
    QCustomPlot::mouseMoveEvent(event);
}

void LogCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        unsetCursor();
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void LogCanvas::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            move_to(scrolled(window_, 1.0, extent_));
            break;
        case Qt::Key_PageUp:
            move_to(scrolled(window_, -1.0, extent_));
            break;
        case Qt::Key_Down:
            move_to(scrolled(window_, 0.1, extent_));
            break;
        case Qt::Key_Up:
            move_to(scrolled(window_, -0.1, extent_));
            break;
        case Qt::Key_Home:
            move_to(jumped(window_, extent_.top, extent_));
            break;
        case Qt::Key_End:
            // The jump takes the window's top, so the span is subtracted to end at the log's
            // bottom.
            move_to(jumped(window_, extent_.bottom - window_.span(), extent_));
            break;
        default:
            // Other keys go to the base class, and the return skips the accept below.
            QCustomPlot::keyPressEvent(event);
            return;
    }
    event->accept();
}

void LogCanvas::resizeEvent(QResizeEvent* event) {
    // The base class goes first, since it takes over the new size that update_lines then cuts into
    // rows.
    QCustomPlot::resizeEvent(event);
    update_lines();
}

}  // namespace view
