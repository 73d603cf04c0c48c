// SPDX-License-Identifier: GPL-3.0-or-later
// The outcome of the last press, in a bar below the form: what was plotted and where, with
// buttons that open the PDF and its folder; a PDF that no viewer opened; the warnings of the
// press; a failure, with what the press printed. The bar never blocks the window, it is reached
// with Tab, and screen readers hear its news. The window's PDF opener lives here too: it starts the
// desktop's opener as a child, so that an opener that finds no application is heard of.
#include "outcome_bar.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "failure_dialog.h"
#include "gui_parts.h"
#include "log_plot.h"
#include "main_window.h"
#include "pdf_opener.h"
#include "spawn_child.h"
#include "window.h"

namespace gui {

namespace {

namespace fs = std::filesystem;

void announce(QWidget* widget) {
    QAccessibleEvent change(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&change);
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
// looked for a few times a second by a timer that `owner` owns, and `failed` hears of an exit
// status other than 0. Throws std::runtime_error when it can't be started.
void start_opener(const std::string& path, bool is_pdf, QObject* owner,
                  std::function<void(int status)> failed) {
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
    auto* watch = new QTimer(owner);
    const auto started = std::chrono::steady_clock::now();
    QObject::connect(watch, &QTimer::timeout, watch, [watch, pid, started, failed] {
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
        if (failed) failed(WEXITSTATUS(status));
    });
    watch->start(100);
}

QPushButton* add_button(QHBoxLayout* row, const char* name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(true);
    row->addWidget(button);
    return button;
}

}  // namespace

OutcomeBar::OutcomeBar(QWidget* window) : window_(window) {
    setObjectName("outcome_bar");
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    label_ = new QLabel;
    label_->setObjectName("outcome_label");
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label_->setFocusPolicy(Qt::TabFocus);
    row->addWidget(label_, 1);
    open_pdf_button_ = add_button(row, "open_pdf_button", "Open PDF");
    open_folder_button_ = add_button(row, "open_folder_button", "Open Folder");
    warnings_button_ = add_button(row, "warnings_button", "Warnings");
    connect(open_pdf_button_, &QPushButton::clicked, this, [this] {
        try {
            log_plot::open_pdf(shown_pdf_);
        } catch (const std::exception& failure) {
            tell_opener_failure(shown_pdf_, to_q(failure.what()));
        }
    });
    connect(open_folder_button_, &QPushButton::clicked, this, [this] {
        try {
            start_opener(fs::path(shown_pdf_).parent_path().string(), false);
        } catch (const std::exception& failure) {
            tell_opener_failure(shown_pdf_, to_q(failure.what()));
        }
    });
    details_button_ = add_button(row, "details_button", "Details");
    connect(warnings_button_, &QPushButton::clicked, this,
            [this] { show_text_box("Warnings of the last plot", to_q(shown_warnings_)); });
    connect(details_button_, &QPushButton::clicked, this,
            [this] { show_text_box("What the plot reported", shown_details_); });
    hide();
}

void OutcomeBar::set_text(const QString& text) {
    label_->setText(text);
    label_->setAccessibleName(text);
    announce(label_);
}

// The opener of an earlier press, ending late, has nothing to say about this one.
void OutcomeBar::start_opener(const std::string& path, bool is_pdf) {
    const unsigned started_in = press_;
    gui::start_opener(path, is_pdf, this, [this, path, started_in](int status) {
        if (started_in == press_) tell_opener_failure(path, opener_status_text(status));
    });
}

// A box beside the window (it blocks nothing) with `heading` and the selectable `text`.
void OutcomeBar::show_text_box(const QString& heading, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Information, to_q(log_plot::log_plot_get_version()),
                                heading, QMessageBox::Close, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(text);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setWindowModality(Qt::NonModal);
    box->show();  // open() would make it window-modal
}

void OutcomeBar::tell_plotted(const std::string& input, const std::string& pdf,
                              const std::string& warnings) {
    shown_pdf_ = pdf;
    shown_warnings_ = warnings;
    const std::string folder = fs::path(pdf).parent_path().string();
    int count = 0;
    for (const char c : warnings) count += c == '\n';
    set_text("Plotted " + to_q(input) + ": " + to_q(folder));
    open_pdf_button_->setVisible(true);
    open_folder_button_->setVisible(true);
    warnings_button_->setVisible(count > 0);
    warnings_button_->setText(count == 1 ? QString("1 Warning")
                                         : QString::number(count) + " Warnings");
    details_button_->setVisible(false);
    show();
}

void OutcomeBar::tell_failure(const QString& text, const QString& details) {
    if (failure_taken_for_testing(window_, text, details)) return;
    shown_pdf_.clear();
    shown_warnings_.clear();
    shown_details_ = details;
    set_text(text);
    open_pdf_button_->setVisible(false);
    open_folder_button_->setVisible(false);
    warnings_button_->setVisible(false);
    details_button_->setVisible(!details.isEmpty());
    show();
}

void OutcomeBar::tell_opener_failure(const std::string& path, const QString& why) {
    const std::string pdf = path.ends_with(".pdf") ? path : shown_pdf_;
    const fs::path jpeg = fs::path(pdf).replace_extension(".jpg");
    if (shown_pdf_ != pdf) {
        shown_pdf_ = pdf;
        shown_warnings_.clear();
        warnings_button_->setVisible(false);
    }
    const QString what = path.ends_with(".pdf") ? "The PDF" : "The folder";
    set_text("Plotted: " + to_q(pdf) + " and " + to_q(jpeg.filename().string()) + ". " + what +
             " was not opened: " + why + ".");
    open_pdf_button_->setVisible(false);
    open_folder_button_->setVisible(true);
    details_button_->setVisible(false);
    show();
}

void OutcomeBar::clear_outcome() {
    ++press_;
    shown_pdf_.clear();
    shown_warnings_.clear();
    hide();
}

void OutcomeBar::open_in_viewer(const std::string& path) {
    opened_pdf_ = path;
    start_opener(path, true);
}

// Without a window the opener is only waited for.
void open_in_viewer(const std::string& absolute_path) {
    if (MainWindow* window = the_window()) {
        window->outcome_bar()->open_in_viewer(absolute_path);
        return;
    }
    start_opener(absolute_path, true, QCoreApplication::instance(), nullptr);
}

}  // namespace gui
