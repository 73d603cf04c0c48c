// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_change_dialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <utility>

#include "gui_parts.h"
#include "log_plot.h"

namespace gui {

namespace {

// Holds the one hook for the process, empty until a test sets it; the reference lets the setter
// assign into the same object that ask_about_file_change tests.
FileChangeHook& hook() {
    static FileChangeHook current;
    return current;
}

// These object names carry the answer: the maker puts them on the buttons and
// ask_about_file_change compares the pressed button's name with them.
const char* const take_name = "take_file_button";
const char* const keep_name = "keep_window_button";

}  // namespace

// Doesn't delete itself on close, so the caller can still read clickedButton() after exec() and
// must then delete it.
QMessageBox* make_file_change_dialog(QWidget* parent, const QString& text) {
    auto* dialog = new QMessageBox(parent);
    dialog->setObjectName("file_change_dialog");
    dialog->setIcon(QMessageBox::Question);
    dialog->setWindowTitle(to_q(log_plot::log_plot_get_version()));
    // Plain text: the values may hold '<' or '&'.
    dialog->setTextFormat(Qt::PlainText);
    dialog->setText(text);
    dialog->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* take = dialog->addButton("Take the File's Values", QMessageBox::AcceptRole);
    take->setObjectName(take_name);
    QPushButton* keep = dialog->addButton("Keep the Window's Values", QMessageBox::ActionRole);
    keep->setObjectName(keep_name);
    QPushButton* cancel = dialog->addButton(QMessageBox::Cancel);
    // Return takes the file's values, which loses nothing that was saved; Escape does nothing.
    dialog->setDefaultButton(take);
    dialog->setEscapeButton(cancel);
    dialog->setAccessibleName("config.txt changed");
    return dialog;
}

FileChoice ask_about_file_change(QWidget* parent, const QString& text) {
    if (hook()) return hook()(parent, text);
    // exec() runs a nested event loop in which the parent may be destroyed and take the dialog
    // with it; the QPointer then turns null.
    QPointer<QMessageBox> dialog = make_file_change_dialog(parent, text);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->exec();
    if (!dialog) return FileChoice::cancel;  // its parent went meanwhile
    // Copied before the delete, which destroys the buttons too. With no clicked button the name is
    // empty, matches neither constant and ends as cancel.
    const QString pressed = dialog->clickedButton() ? dialog->clickedButton()->objectName() : "";
    delete dialog;
    if (pressed == take_name) return FileChoice::take_file;
    if (pressed == keep_name) return FileChoice::keep_window;
    return FileChoice::cancel;
}

// An empty function brings the real dialog back.
void set_file_change_dialog_for_testing(FileChangeHook new_hook) {
    hook() = std::move(new_hook);
}

}  // namespace gui
