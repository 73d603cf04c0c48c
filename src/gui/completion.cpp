// SPDX-License-Identifier: GPL-3.0-or-later
// Completion in the form's text fields: Input File proposes the logs of the input folder of the
// chosen Type (".las" files for LAS, ".csv" for CSV, in any letter case), the depth and channel
// fields the curves of the log that Input File names, each by a prefix in any letter case. The
// proposals show whole, the popup as wide as the longest needs; Tab takes the highlighted one. A
// channel field that names a curve of that log shows the curve's unit and description as its
// tooltip. The fields keep what the user types or picks; nothing is shown when a log can't be read.
#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "gui_parts.h"
#include "log_listing.h"

namespace gui {

namespace {

namespace fs = std::filesystem;

// The listing of one log, kept while the file is unchanged so that moving between the fields
// reads nothing again.
struct Listing {
    fs::path path;
    fs::file_time_type time;
    std::uintmax_t size = 0;
    std::vector<log_plot::CurveHeader> curves;
};

class FormCompletion : public QObject {
  public:
    FormCompletion(QObject* owner, const FormFields& fields)
        : QObject(owner),
          type_(list_field(fields, press::input_type)),
          input_file_(text_field(fields, press::input_file)),
          channels_{text_field(fields, press::index_chan), text_field(fields, press::track1_chan1),
                    text_field(fields, press::track1_chan2),
                    text_field(fields, press::track2_chan1),
                    text_field(fields, press::track2_chan2)} {}

    void attach() {
        files_ = new QStringListModel(this);
        curves_ = new QStringListModel(this);
        complete_from(input_file_, files_);
        input_file_->installEventFilter(this);
        QObject::connect(input_file_, &QLineEdit::textChanged, this, [this] { refresh_curves(); });
        QObject::connect(type_, &QComboBox::currentTextChanged, this, [this] { refresh_files(); });
        for (QLineEdit* field : channels_) {
            complete_from(field, curves_);
            field->installEventFilter(this);
            QObject::connect(field, &QLineEdit::textChanged, this,
                             [this, field] { show_curve_of(field); });
        }
        refresh_files();
        refresh_curves();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            take_highlighted_on_tab(watched, static_cast<QKeyEvent*>(event));
            return false;  // the completer and the field go on: Tab moves to the next field
        }
        if (event->type() == QEvent::FocusIn) {
            // The folder and the log may have changed since: a conversion writes a LAS file
            // beside its CSV input.
            if (watched == input_file_) {
                refresh_files();
            } else if (qobject_cast<QLineEdit*>(watched)) {
                refresh_curves();
            }
        }
        return false;
    }

  private:
    std::vector<QLineEdit*> all_fields() const {
        std::vector<QLineEdit*> fields = channels_;
        fields.push_back(input_file_);
        return fields;
    }

    void complete_from(QLineEdit* field, QStringListModel* model) {
        auto* completer = new QCompleter(model, field);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchStartsWith);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        field->setCompleter(completer);
        // Installed after the completer's own filter on its popup, so this one sees keys first.
        completer->popup()->installEventFilter(this);
        completer->popup()->setTextElideMode(Qt::ElideMiddle);  // beyond the screen's width
        QObject::connect(model, &QAbstractItemModel::modelReset, this,
                         [this, completer] { fit_popup(completer); });
    }

    // Tab in an open popup takes the highlighted proposal or, with none highlighted, the first
    // one, unless what was typed is a proposal already (in any letter case).
    void take_highlighted_on_tab(QObject* popup, const QKeyEvent* key) {
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::NoModifier) return;
        for (QLineEdit* field : all_fields()) {
            QCompleter* completer = field->completer();
            if (!completer || completer->popup() != popup || !completer->popup()->isVisible()) {
                continue;
            }
            QModelIndex chosen = completer->popup()->currentIndex();
            if (!chosen.isValid()) {
                const QAbstractItemModel* shown = completer->completionModel();
                for (int row = 0; row < shown->rowCount(); ++row) {
                    if (shown->index(row, 0).data().toString().compare(field->text(),
                                                                       Qt::CaseInsensitive) == 0) {
                        return;
                    }
                }
                chosen = shown->index(0, 0);
            }
            if (chosen.isValid()) field->setText(chosen.data().toString());
            completer->popup()->hide();
            return;
        }
    }

    // Wide enough for the longest proposal, never narrower than its field, at most the screen.
    static void fit_popup(QCompleter* completer) {
        QAbstractItemView* popup = completer->popup();
        const QFontMetrics metrics(popup->font());
        int longest = 0;
        const QAbstractItemModel* model = completer->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            longest = std::max(longest,
                               metrics.horizontalAdvance(model->index(row, 0).data().toString()));
        }
        // The item's own margins, the frame and room for a scroll bar.
        const int width = longest + 4 * metrics.averageCharWidth() + 2 * popup->frameWidth() +
                          popup->verticalScrollBar()->sizeHint().width();
        const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
        popup->setMinimumWidth(std::min(width, screen));
    }

    void refresh_files() {
        // The files of the chosen Type; another type (one that the form fill showed from the
        // settings) has no files to propose.
        const QString suffix = "." + type_->currentText();
        QStringList names;
        for (const std::string& name : log_plot::list_input_logs(INPUT_DIR)) {
            const QString shown = to_q(name);
            if (shown.endsWith(suffix, Qt::CaseInsensitive)) names << shown;
        }
        if (names != files_->stringList()) files_->setStringList(names);
    }

    void refresh_curves() {
        const std::string file = to_std(input_file_->text());
        Listing next;
        std::error_code error;
        if (!file.empty()) {
            next.path = fs::path(INPUT_DIR) / file;
            next.time = fs::last_write_time(next.path, error);
            if (!error) next.size = fs::file_size(next.path, error);
        }
        if (file.empty() || error) {
            next = Listing{};
        } else if (next.path == listing_.path && next.time == listing_.time &&
                   next.size == listing_.size) {
            return;
        } else {
            next.curves = log_plot::list_log_curves(next.path);
        }
        listing_ = std::move(next);
        QStringList names;
        for (const log_plot::CurveHeader& curve : listing_.curves) names << to_q(curve.mnemonic);
        if (names != curves_->stringList()) curves_->setStringList(names);
        for (QLineEdit* field : channels_) show_curve_of(field);
    }

    // "ILD (OHMM): Deep induction" for a field that names ILD in any letter case.
    void show_curve_of(QLineEdit* field) const {
        const QString name = field->text().trimmed();
        QString tip;
        for (const log_plot::CurveHeader& curve : listing_.curves) {
            if (name.compare(to_q(curve.mnemonic), Qt::CaseInsensitive) != 0) continue;
            tip = to_q(curve.mnemonic);
            if (!curve.unit.empty()) tip += " (" + to_q(curve.unit) + ")";
            if (!curve.description.empty()) tip += ": " + to_q(curve.description);
            break;
        }
        field->setToolTip(tip);
    }

    QComboBox* type_;
    QLineEdit* input_file_;
    std::vector<QLineEdit*> channels_;  // Depth Chan and the four track channels
    QStringListModel* files_ = nullptr;
    QStringListModel* curves_ = nullptr;
    Listing listing_;
};

}  // namespace

void set_up_completion(QObject* owner, const FormFields& fields) {
    (new FormCompletion(owner, fields))->attach();
}

}  // namespace gui
