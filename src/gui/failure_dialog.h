// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that tells the user what went wrong, for failures that a user who started the
// program from a launcher would otherwise never see on the console.
#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace gui {

// A dialog over `parent` (nullptr: on its own) titled with the product title, holding `text`
// and, after an empty line, `details` (plain text, selectable), with one button; Return and
// Escape close it.
// Not yet shown; it deletes itself when closed.
QMessageBox* make_failure_dialog(QWidget* parent, const QString& text, const QString& details = {});

// Opens the dialog over `parent` and returns at once: the window stays blocked until the user
// closes it. An earlier failure dialog still open over `parent` is closed first.
void open_failure_dialog(QWidget* parent, const QString& text, const QString& details = {});

// Shows the dialog and returns once the user has closed it, for callers without an event loop
// of their own (a failure at start). A QApplication must exist.
void show_failure_dialog(QWidget* parent, const QString& text, const QString& details = {});

// While set, the two calls above and the outcome bar's failures (tell_failure) hand their texts
// to `hook` and show nothing. For tests.
using FailureDialogHook =
    std::function<void(QWidget* parent, const QString& text, const QString& details)>;
void set_failure_dialog_for_testing(FailureDialogHook hook);
// Hands the texts to the hook when one is set; whether one was.
bool failure_taken_for_testing(QWidget* parent, const QString& text, const QString& details);

}  // namespace gui
