// SPDX-License-Identifier: GPL-3.0-or-later
// The window's frame kept on screen. Before a window is shown its frame is unknown: the window
// manager adds the title bar and borders afterwards, and a window placed by its inside alone may
// then stand with its bottom edge beyond the screen.
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>

#include "gui_parts.h"
#include "main_window.h"

namespace gui {

namespace {

constexpr int window_size = 700;

}  // namespace

QPoint on_screen_position(const QPoint& position, const QSize& size, const QRect& available) {
    // The top row: the title bar and the form's first rows, the whole width of the window.
    if (available.contains(position) &&
        available.contains(QPoint(position.x() + size.width() - 1, position.y()))) {
        return position;
    }
    int x = position.x();
    if (x + size.width() - 1 > available.right()) x = available.right() + 1 - size.width();
    x = std::max(x, available.left());
    const int y = std::clamp(position.y(), available.top(), available.bottom());
    return {x, y};
}

std::string geometry_text(int screen_width, int screen_height) {
    // width / 2 - 350 as a fraction truncated toward zero is (width - 700) / 2 in integers:
    // C++ division truncates toward zero, so a height of 699 gives 0, not -1.
    const int x = (screen_width - window_size) / 2;
    const int y = (screen_height - window_size) / 2;
    return std::to_string(window_size) + "x" + std::to_string(window_size) + "+" +
           std::to_string(x) + "+" + std::to_string(y);
}

// "WxH+X+Y" onto the window: size of the inside, position of the frame's top-left corner,
// brought inside `available` where the window's top row would leave it. A window larger than
// the available area (high scaling, a small screen) is cut to it; the form scrolls inside.
void apply_geometry(QWidget* target, const std::string& geometry, const QRect& available) {
    int width = 0, height = 0, x = 0, y = 0;
    if (std::sscanf(geometry.c_str(), "%dx%d+%d+%d", &width, &height, &x, &y) == 4) {
        const QSize size = QSize(width, height).boundedTo(available.size());
        target->resize(size);
        target->move(on_screen_position(QPoint(x, y), size, available));
    }
}

QRect fitted_frame(const QRect& frame, const QMargins& margins, const QRect& available) {
    const int frame_width = margins.left() + margins.right();
    const int frame_height = margins.top() + margins.bottom();
    QSize size = frame.size();
    if (size.width() > available.width())
        size.setWidth(std::max(available.width(), frame_width + 1));
    if (size.height() > available.height())
        size.setHeight(std::max(available.height(), frame_height + 1));
    const int x =
        std::max(available.left(), std::min(frame.left(), available.right() + 1 - size.width()));
    const int y =
        std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

namespace {

// How long after the show the window manager's placing is followed.
constexpr int settle_ms = 2000;

class FrameKeeper : public QObject {
  public:
    explicit FrameKeeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        QTimer::singleShot(settle_ms, this, [this] {
            if (window_) window_->removeEventFilter(this);
            deleteLater();
        });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                // After the event: the frame's new extents are known once it is handled.
                QTimer::singleShot(0, this, [this] { fit(); });
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void fit() {
        if (!window_ || !window_->isVisible() || window_->isMaximized() ||
            window_->isFullScreen()) {
            return;
        }
        const QRect frame = window_->frameGeometry();
        const QRect inside = window_->geometry();
        QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(),
                         frame.right() - inside.right(), frame.bottom() - inside.bottom());
        if (margins.isNull()) return;  // not framed (yet)
        // At a fractional scale the frame's device pixels come as whole logical pixels, rounded
        // down: a pixel more on each side that may be cut keeps the last device pixel on screen.
        const qreal ratio = window_->devicePixelRatioF();
        if (ratio != static_cast<int>(ratio)) margins += QMargins(0, 0, 1, 1);
        const QScreen* screen = window_->screen();
        if (!screen) return;
        const QRect padded =
            frame.adjusted(0, 0, margins.right() - (frame.right() - inside.right()),
                           margins.bottom() - (frame.bottom() - inside.bottom()));
        const QRect fitted = fitted_frame(padded, margins, screen->availableGeometry());
        if (fitted == padded) return;
        const QSize inner = inside.size() - (padded.size() - fitted.size());
        if (inner != inside.size()) window_->resize(inner);
        if (fitted.topLeft() != frame.topLeft()) window_->move(fitted.topLeft());
    }

    QPointer<QWidget> window_;
};

}  // namespace

void keep_frame_on_screen(QWidget* window) {
    new FrameKeeper(window);
}

}  // namespace gui
