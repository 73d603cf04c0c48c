// SPDX-License-Identifier: GPL-3.0-or-later
// The outcome of the last press, in a bar below the form: what was plotted and where, with
// buttons that open the PDF and its folder; a PDF that no viewer opened; the warnings of the
// press; a failure, with what the press printed. The bar never blocks the window, it is reached
// with Tab, and screen readers hear its news. The window's PDF opener lives here too: it starts the
// desktop's opener as a child, so that an opener that finds no application is heard of.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "failure_dialog.h"
#include "gui_state.h"
#include "log_plot.h"
#include "main_window.h"
#include "pdf_opener.h"
#include "spawn_child.h"

namespace gui {

namespace {

namespace fs = std::filesystem;

QPointer<QFrame> bar;
QPointer<QLabel> outcome_label;
QPointer<QPushButton> open_pdf_button;
QPointer<QPushButton> open_folder_button;
QPointer<QPushButton> warnings_button;
QPointer<QPushButton> details_button;
std::string shown_pdf;       // the PDF that the bar names
std::string shown_warnings;  // the press's warnings, as printed
QString shown_details;       // what the failed press printed
std::string opened_pdf;      // the PDF last handed to the viewer
unsigned press = 0;          // counts the presses (clear_outcome), so that late news is known

void announce(QWidget* widget) {
    QAccessibleEvent change(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&change);
}

void set_text(const QString& text) {
    outcome_label->setText(text);
    outcome_label->setAccessibleName(text);
    announce(outcome_label);
}

// What xdg-open's exit status says.
QString opener_status_text(int status) {
    switch (status) {
        case 3:
            return "no application to open it was found";
        case 4:
            return "the application failed to open it";
        default:
            return "the desktop's opener ended with status " + QString::number(status);
    }
}

// Starts the desktop's opener (xdg-open) for `path` as a child, without waiting; its exit is
// looked for a few times a second, and a failure is told in the bar. Throws Failure when it
// can't be started.
void start_opener(const std::string& path, bool is_pdf) {
    const char* opener = "xdg-open";
    sys::SpawnRequest request;
    request.argv = {opener, path};
    request.search_path = true;
    const pid_t pid = sys::spawn(request);
    const int error = pid < 0 ? errno : 0;
    if (error != 0) {
        // The PDF's failure in the words of the plot job's report.
        throw std::runtime_error("can't open " + path + " in the desktop's " +
                                 (is_pdf ? std::string("PDF viewer")
                                         : std::string("file manager: ") + opener +
                                               " can't be started (" + std::strerror(error) + ")"));
    }
    auto* watch = new QTimer(bar ? static_cast<QObject*>(bar) : QCoreApplication::instance());
    const auto started = std::chrono::steady_clock::now();
    const unsigned started_in = press;
    QObject::connect(watch, &QTimer::timeout, watch, [watch, pid, path, started, started_in] {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == 0) {
            // The opener may wait as long as the application runs: looked at rarely then.
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(10))
                watch->setInterval(2000);
            return;
        }
        watch->deleteLater();
        if (ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 0) return;
        // The opener of an earlier press, ending late, has nothing to say about this one.
        if (started_in != press) return;
        tell_opener_failure(path, opener_status_text(WEXITSTATUS(status)));
    });
    watch->start(100);
}

void open_folder_of_shown() {
    try {
        start_opener(fs::path(shown_pdf).parent_path().string(), false);
    } catch (const std::exception& failure) {
        tell_opener_failure(shown_pdf, to_q(failure.what()));
    }
}

// A box beside the window (it blocks nothing) with `heading` and the selectable `text`.
void show_text_box(const QString& heading, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Information, to_q(log_plot::log_plot_get_version()),
                                heading, QMessageBox::Close, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(text);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setWindowModality(Qt::NonModal);
    box->show();  // open() would make it window-modal
}

QPushButton* add_button(QHBoxLayout* row, const char* name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(true);
    row->addWidget(button);
    return button;
}

}  // namespace

void build_outcome_bar(QVBoxLayout* whole) {
    bar = new QFrame;
    bar->setObjectName("outcome_bar");
    bar->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(bar);
    outcome_label = new QLabel;
    outcome_label->setObjectName("outcome_label");
    outcome_label->setWordWrap(true);
    outcome_label->setTextFormat(Qt::PlainText);
    outcome_label->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
    outcome_label->setFocusPolicy(Qt::TabFocus);
    row->addWidget(outcome_label, 1);
    open_pdf_button = add_button(row, "open_pdf_button", "Open PDF");
    open_folder_button = add_button(row, "open_folder_button", "Open Folder");
    warnings_button = add_button(row, "warnings_button", "Warnings");
    QObject::connect(open_pdf_button, &QPushButton::clicked, [] {
        try {
            log_plot::open_pdf(shown_pdf);
        } catch (const std::exception& failure) {
            tell_opener_failure(shown_pdf, to_q(failure.what()));
        }
    });
    QObject::connect(open_folder_button, &QPushButton::clicked, [] { open_folder_of_shown(); });
    details_button = add_button(row, "details_button", "Details");
    QObject::connect(warnings_button, &QPushButton::clicked,
                     [] { show_text_box("Warnings of the last plot", to_q(shown_warnings)); });
    QObject::connect(details_button, &QPushButton::clicked,
                     [] { show_text_box("What the plot reported", shown_details); });
    bar->hide();
    whole->addWidget(bar);
}

void tell_plotted(const std::string& input, const std::string& pdf, const std::string& warnings) {
    if (!bar) return;
    shown_pdf = pdf;
    shown_warnings = warnings;
    const std::string folder = fs::path(pdf).parent_path().string();
    int count = 0;
    for (const char c : warnings) count += c == '\n';
    set_text("Plotted " + to_q(input) + ": " + to_q(folder));
    open_pdf_button->setVisible(true);
    open_folder_button->setVisible(true);
    warnings_button->setVisible(count > 0);
    warnings_button->setText(count == 1 ? QString("1 Warning")
                                        : QString::number(count) + " Warnings");
    details_button->setVisible(false);
    bar->show();
}

void tell_failure(const QString& text, const QString& details) {
    if (failure_taken_for_testing(window, text, details)) return;
    if (!bar) return;
    shown_pdf.clear();
    shown_warnings.clear();
    shown_details = details;
    set_text(text);
    open_pdf_button->setVisible(false);
    open_folder_button->setVisible(false);
    warnings_button->setVisible(false);
    details_button->setVisible(!details.isEmpty());
    bar->show();
}

void tell_opener_failure(const std::string& path, const QString& why) {
    if (!bar) return;
    const std::string pdf = path.ends_with(".pdf") ? path : shown_pdf;
    const fs::path jpeg = fs::path(pdf).replace_extension(".jpg");
    if (shown_pdf != pdf) {
        shown_pdf = pdf;
        shown_warnings.clear();
        warnings_button->setVisible(false);
    }
    const QString what = path.ends_with(".pdf") ? "The PDF" : "The folder";
    set_text("Plotted: " + to_q(pdf) + " and " + to_q(jpeg.filename().string()) + ". " + what +
             " was not opened: " + why + ".");
    open_pdf_button->setVisible(false);
    open_folder_button->setVisible(true);
    details_button->setVisible(false);
    bar->show();
}

void clear_outcome() {
    ++press;
    if (!bar) return;
    shown_pdf.clear();
    shown_warnings.clear();
    bar->hide();
}

const std::string& last_opened_pdf() {
    return opened_pdf;
}

void forget_opened_pdf() {
    opened_pdf.clear();
}

void open_in_viewer(const std::string& absolute_path) {
    opened_pdf = absolute_path;
    start_opener(absolute_path, true);
}

}  // namespace gui
