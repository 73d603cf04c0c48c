// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: config.txt read into a store of settings, and the window built around
// that store. Every widget's objectName is its name in the code (msg_entry, ...), so tests reach
// the widgets with findChild on the window.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <string>

#include "config_store.h"

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace gui {

// Makes `store` a new, empty store and loads "config.txt" from the working directory into it.
// Returns false, creating no file, when there is none. Throws ConfigFileError when the file is
// there but can't be read or parsed.
bool read_config(config::ConfigStore& store);

// Builds the window around `settings` (the window's store for the rest of the run: the engine is
// handed it before each job), fills the form and runs the event loop until the window is
// destroyed. A QApplication must exist. Throws std::runtime_error (one line naming the file and
// what is wrong) when the logo or one of the form's settings is missing or unreadable; no loop
// runs then.
void main_window(config::ConfigStore settings);
// main_window without the event loop: builds, shows the logo, fills the form and returns the
// window (deleted on close). Throws like main_window, leaving no window behind.
QWidget* build_main_window(config::ConfigStore settings);
// The window while it exists, else nullptr.
QWidget* current_window();

// The geometry text of the 700x700 window centred on a screen of the given size:
// "700x700+610+190" for 1920x1080. Offsets are truncated toward zero and may be negative.
std::string geometry_text(int screen_width, int screen_height);

// Where the window of `size` goes whose frame's top-left corner the geometry text puts at
// `position`: there, when the window's top row (its title bar and the form's first rows) lies
// inside the screen's `available` area; otherwise moved the least that brings it inside (on a
// small screen, or one scaled so that 700 px don't fit, the top row is what must stay
// reachable: the rest of the form scrolls).
QPoint on_screen_position(const QPoint& position, const QSize& size, const QRect& available);

// The frame of a window, title bar included, brought inside `available` once the window manager
// has framed it: `frame` is the frame's rectangle, `margins` what the frame adds around the
// inside. Where the whole frame fits it keeps its size and moves the least; where it doesn't,
// the inside shrinks by what the frame adds (the form scrolls). The returned rectangle is the
// frame's.
QRect fitted_frame(const QRect& frame, const QMargins& margins, const QRect& available);

// The window's PDF opener (main_window sets it): the desktop's opener (xdg-open) started as a
// child; its failure to open the file, seen later, is told in the bar below the form. Throws
// std::runtime_error when it can't be started.
void open_in_viewer(const std::string& absolute_path);

}  // namespace gui
