// SPDX-License-Identifier: GPL-3.0-or-later
// The question that a Plot press asks when config.txt was changed outside the window: take the
// file's values into the form, or keep the window's.
#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace gui {

enum class FileChoice {
    take_file,    // the form shows the file's values; nothing is saved or plotted
    keep_window,  // the press goes on and saves the form's values over the file's
    cancel,       // neither: the press stops and the form stays as it is
};

// A dialog over `parent` titled with the product title, holding `text` (plain text) and a
// button for each answer; Return takes the file's values, Escape cancels. Not yet shown.
QMessageBox* make_file_change_dialog(QWidget* parent, const QString& text);

// Shows the dialog and returns the user's answer once the dialog is closed.
FileChoice ask_about_file_change(QWidget* parent, const QString& text);

// While set, ask_about_file_change hands its text to `hook`, shows nothing and returns the
// hook's answer. For tests.
using FileChangeHook = std::function<FileChoice(QWidget* parent, const QString& text)>;
void set_file_change_dialog_for_testing(FileChangeHook hook);

}  // namespace gui
