// SPDX-License-Identifier: GPL-3.0-or-later
#include "failure_dialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <utility>

#include "gui_parts.h"
#include "log_plot.h"

namespace gui {

namespace {

FailureDialogHook& hook() {
    static FailureDialogHook current;
    return current;
}

const char* const dialog_name = "failure_dialog";

}  // namespace

QMessageBox* make_failure_dialog(QWidget* parent, const QString& text, const QString& details) {
    auto* dialog = new QMessageBox(parent);
    dialog->setObjectName(dialog_name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setIcon(QMessageBox::Critical);
    dialog->setWindowTitle(to_q(log_plot::log_plot_get_version()));
    // Plain text: a file name may hold '<' or '&', which rich text would take as markup. The
    // details share the one label, since QMessageBox's informative text has no plain format.
    dialog->setTextFormat(Qt::PlainText);
    dialog->setText(details.isEmpty() ? text : text + "\n\n" + details);
    // Selectable by the mouse only: keyboard selection would take Return from the button.
    dialog->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One button, the default and the escape button alike: Return and Escape both close.
    QPushButton* close = dialog->addButton(QMessageBox::Close);
    dialog->setDefaultButton(close);
    dialog->setEscapeButton(close);
    dialog->setAccessibleName("Failure");
    return dialog;
}

void open_failure_dialog(QWidget* parent, const QString& text, const QString& details) {
    if (hook()) {
        hook()(parent, text, details);
        return;
    }
    if (parent) {
        for (auto* earlier : parent->findChildren<QMessageBox*>(dialog_name)) earlier->close();
    }
    QMessageBox* dialog = make_failure_dialog(parent, text, details);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->show();
}

void show_failure_dialog(QWidget* parent, const QString& text, const QString& details) {
    if (hook()) {
        hook()(parent, text, details);
        return;
    }
    QPointer<QMessageBox> dialog = make_failure_dialog(parent, text, details);
    dialog->exec();
}

bool failure_taken_for_testing(QWidget* parent, const QString& text, const QString& details) {
    if (!hook()) return false;
    hook()(parent, text, details);
    return true;
}

void set_failure_dialog_for_testing(FailureDialogHook new_hook) {
    hook() = std::move(new_hook);
}

}  // namespace gui
