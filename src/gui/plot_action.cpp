// SPDX-License-Identifier: GPL-3.0-or-later
// The Plot button: read config.txt again, copy the form into it, check the two scales, the depths
// and the input's type, save, run the job. The fields, their save order and the scale checks are
// the Plot press's rules (press_form.h).
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "failure_dialog.h"
#include "file_change_dialog.h"
#include "gui_parts.h"
#include "log_listing.h"
#include "log_plot.h"
#include "outcome_bar.h"
#include "output_names.h"
#include "plot_job.h"
#include "press_form.h"
#include "window.h"

namespace gui {

// Passes everything written to std::cout on unchanged and keeps a copy, so that the failure
// dialog can show what the console shows without anyone parsing it back.
class ConsoleCopy : public std::streambuf {
  public:
    explicit ConsoleCopy(std::ostream& stream = std::cout)
        : stream_(stream), console_(stream.rdbuf(this)) {}
    ~ConsoleCopy() override { stream_.rdbuf(console_); }
    ConsoleCopy(const ConsoleCopy&) = delete;
    ConsoleCopy& operator=(const ConsoleCopy&) = delete;

    const std::string& text() const { return copy_; }

  protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        copy_ += traits_type::to_char_type(ch);
        return console_->sputc(traits_type::to_char_type(ch));
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        copy_.append(data, static_cast<std::size_t>(size));
        return console_->sputn(data, size);
    }
    int sync() override { return console_->pubsync(); }

  private:
    std::ostream& stream_;
    std::streambuf* console_;
    std::string copy_;
};

namespace {

// The press's console lines in the dialog, without the empty lines around them, under a
// sentence that names the file concerned.
void show_failure(OutcomeBar& bar, const std::string& sentence, const ConsoleCopy& console) {
    std::string_view lines = console.text();
    while (lines.starts_with('\n')) lines.remove_prefix(1);
    while (lines.ends_with('\n')) lines.remove_suffix(1);
    bar.tell_failure(to_q(sentence), to_q(lines));
}

// The user's input anywhere in the program, dropped while it lives. The job runs on the loop's
// own thread, so clicks and keys made meanwhile wait in the queue; without this they would all
// arrive once it ends: typed text in a field and in the next save, each click on Plot a job.
class InputBlock : public QObject {
  public:
    InputBlock() { QCoreApplication::instance()->installEventFilter(this); }
    // What the window system sent during the job is fetched and delivered to the filter before
    // it goes.
    ~InputBlock() override {
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                event->accept();  // taken: no shortcut is looked for either
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
            case QEvent::NativeGesture:
            case QEvent::Gesture:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }
};

// Runs the job for `type` under a busy cursor; the form and Plot take no input until the input
// queued meanwhile has been dropped. A plot is told in the outcome bar with its warnings (the
// lines the job wrote to standard error); so is a plot whose PDF no viewer could be started
// for, which counts as plotted here though the job reports its failure.
// Whether the job failed, in the window's words: a job that failed only in handing its PDF to
// the viewer has still plotted.
enum class JobEnd { plotted, failed, not_opened };

// How the job ended, and its failure's text when it failed.
struct JobResult {
    JobEnd end = JobEnd::failed;
    std::string failure;
};

JobResult run_job(const std::string& type, const config::ConfigStore& config, OutcomeBar& bar) {
    namespace fs = std::filesystem;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    int result = 0;
    JobResult job;
    JobEnd& end = job.end;
    {
        const InputBlock block;
        const ConsoleCopy warnings(std::cerr);
        bar.forget_opened_pdf();
        try {
            const log_plot::PlotOutcome outcome = log_plot::window_job(type);
            result = outcome.failed == log_plot::PlotOutcome::Failed::no ? 0 : 1;
            job.failure = outcome.failure;
            if (result == 0) {
                end = JobEnd::plotted;
                bar.tell_plotted(std::string(without_end_blanks(config.get("INPUT", "file"))),
                                 outcome.files.pdf, warnings.text());
            } else if (!bar.last_opened_pdf().empty() && fs::exists(bar.last_opened_pdf())) {
                end = JobEnd::not_opened;
                bar.tell_opener_failure(bar.last_opened_pdf(), "no PDF viewer could be started");
            } else {
                bar.clear_outcome();
            }
        } catch (const std::exception& failure) {
            // The job entries catch their own failures; this only keeps one that escapes them from
            // ending the program inside the event loop.
            console_line(std::string("The plot job stopped unexpectedly: ") + failure.what());
            result = 1;
        } catch (...) {
            console_line("The plot job stopped unexpectedly.");
            result = 1;
        }
    }
    QGuiApplication::restoreOverrideCursor();
    if (result == 1) console_line(press::failed_press_line);
    return job;
}

// A setting's text for the question, quoted; a key that isn't there says so.
QString described(const std::optional<std::string>& value) {
    return value ? "\"" + to_q(*value) + "\"" : QString("missing");
}

}  // namespace

// The form's text of each field as the press saves it, in the field's `saved` case.
press::FormTexts MainWindow::form_texts() const {
    press::FormTexts texts;
    for (std::size_t i = 0; i < press::field_count; ++i) {
        const QString text = widget_text(fields_[i]);
        switch (press::form_fields[i].saved) {
            case press::Case::kept:
                texts[i] = to_std(text);
                break;
            case press::Case::upper:
                texts[i] = to_std(upper_case(text));
                break;
            case press::Case::lower:
                texts[i] = to_std(lower_case(text));
                break;
        }
    }
    return texts;
}

// Both checks run; a second failure's message replaces the first's.
bool MainWindow::scales_valid() {
    const std::vector<std::string> refusals = press::scale_refusals(config_);
    for (const std::string& refusal : refusals) write_message(refusal);
    return refusals.empty();
}

// The form shows config.txt as it is now. A file that lacks one of the form's settings can't
// fill it: the form keeps its values then, and a dialog names the setting.
void MainWindow::take_the_file(config::ConfigStore on_disk) {
    for (const press::FormField& f : press::form_fields) {
        if (on_disk.has_key(f.section, f.key)) continue;
        open_failure_dialog(
            this, to_q(std::string("config.txt has no key '") + f.key + "' in a section [" +
                       f.section + "]: the form keeps its values."));
        return;
    }
    config_ = std::move(on_disk);
    settings_on_file_ = form_settings(config_);
    set_gui_vals();
    write_message("Config.txt reloaded: nothing was plotted");
}

// Makes the store what config.txt holds now, so that the save keeps what the user changed in the
// file by hand while the window was open (a [FIGURE] section, keys the window doesn't show). When
// the file changed a setting that the form shows, the user says which values count: the file's
// go into the form and the press stops there, or the window's are saved over them. Returns
// whether the press goes on.
bool MainWindow::follow_the_file() {
    config::ConfigStore on_disk;
    try {
        on_disk = config_on_disk();
    } catch (const std::exception& failure) {
        // Standard output holds the press's console lines alone.
        std::cerr << failure.what() << "; the window's settings are saved as they are\n"
                  << std::flush;
        return true;
    }
    const FormSettings now = form_settings(on_disk);
    QString changes;
    for (std::size_t i = 0; i < press::field_count; ++i) {
        if (now[i] == settings_on_file_[i]) continue;
        changes += fields_[i]->accessibleName() + ": " + described(now[i]) + " in the file, " +
                   described(settings_on_file_[i]) + " before\n";
    }
    if (!changes.isEmpty()) {
        const QString question =
            "config.txt was changed outside the window since the window last read or saved "
            "it:\n\n" +
            changes +
            "\nTake the file's values into the form (nothing is saved or plotted), or keep the "
            "window's values and save them over the file's?";
        switch (ask_about_file_change(this, question)) {
            case FileChoice::take_file:
                take_the_file(std::move(on_disk));
                return false;
            case FileChoice::cancel:
                return false;
            case FileChoice::keep_window:
                settings_on_file_ = now;  // seen and answered: not asked again
                break;
        }
    }
    config_ = std::move(on_disk);
    return true;
}
// The form copied into the store. Nothing is saved when the copy fails.
bool MainWindow::form_copied(const ConsoleCopy& console) {
    const std::string not_saved = "config.txt was not saved and nothing was plotted.";
    try {
        press::save_form(config_, form_texts());
        return true;
    } catch (const config::ConfigMissing& missing) {
        // OUTPUT or TRACKS, or a section of the form's that the file lost by hand and the user
        // chose to keep the window's values for.
        console_line("config.txt has no section [" + missing.name() +
                     "]: the settings were not saved and nothing was plotted.");
    } catch (const config::ConfigFileError& refused) {
        // A field holds a line break or a NUL: the copy stops at it, nothing is saved.
        console_line(std::string(refused.what()) +
                     ": the settings were not saved and nothing was plotted.");
    }
    show_failure(*outcome_bar_, not_saved, console);
    return false;
}

// The scales, then the window's own checks. The message field shows the last refusal, the
// dialog all of them.
bool MainWindow::checks_passed() {
    if (!scales_valid()) return false;
    const std::vector<std::string> refusals = plain_refusals(config_);
    if (refusals.empty()) return true;
    std::string lines;
    for (const std::string& refusal : refusals) {
        write_message(refusal);
        lines += (lines.empty() ? "" : "\n") + refusal;
    }
    outcome_bar_->tell_failure("config.txt was not saved and nothing was plotted.", to_q(lines));
    return false;
}

// Saves config.txt; a failed save is told and stops the press.
bool MainWindow::saved(const ConsoleCopy& console) {
    const std::string not_saved = "config.txt was not saved and nothing was plotted.";
    try {
        write_config();
        return true;
    } catch (const config::ConfigFileError& failure) {
        // The save writes beside the file and renames, so the old config.txt is still whole;
        // only a save in place (a folder where no file can be made, a hard link) may have
        // changed it, and only after room for all of it was found.
        console_line(std::string(failure.what()) +
                     (failure.file_changed() ? "; config.txt may be incomplete"
                                             : "; the previous config.txt is kept") +
                     " and nothing was plotted.");
        show_failure(*outcome_bar_,
                     failure.file_changed()
                         ? "config.txt may be incomplete and nothing was plotted."
                         : not_saved,
                     console);
    } catch (const std::exception& failure) {
        console_line(std::string(failure.what()) +
                     "; the previous config.txt is kept and nothing was plotted.");
        show_failure(*outcome_bar_, not_saved, console);
    }
    return false;
}

// Runs the job of the saved Type; a failure names its field, which takes the focus.
void MainWindow::run_and_tell(const ConsoleCopy& console) {
    const std::string type = config_.get("INPUT", "type");
    if (!press::plotted_type(type)) {
        console_line("");
        console_line(press::type_refusal(type));
        console_line("");
        show_failure(*outcome_bar_, input_path(config_) + " was not plotted.", console);
        return;
    }
    const JobResult job = run_job(type, config_, *outcome_bar_);
    if (job.end != JobEnd::failed) return;
    const std::string file(without_end_blanks(config_.get("INPUT", "file")));
    const auto words = failure_in_words(fields_, job.failure, file, input_path(config_));
    // The field that caused it takes the focus, and keeps it once the dialog is closed: set
    // after the click that pressed Plot has been handled whole (not at all once it is gone).
    if (words && words->field) {
        QTimer::singleShot(0, words->field, [field = words->field] {
            field->setFocus(Qt::OtherFocusReason);
            if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
        });
    }
    show_failure(*outcome_bar_,
                 (words ? words->sentence + "\n" : std::string()) + input_path(config_) +
                     " could not be plotted.",
                 console);
}

void MainWindow::plot_button_clicked() {
    if (!follow_the_file()) return;
    outcome_bar_->clear_outcome();
    ConsoleCopy console;
    if (!form_copied(console) || !checks_passed()) return;
    write_message("All inputs are valid");
    msg_entry_->repaint();  // the job may take a while before the loop paints again
    if (!saved(console)) return;
    log_plot::log_plot_set_config(config_);
    run_and_tell(console);
}

}  // namespace gui
