// SPDX-License-Identifier: GPL-3.0-or-later
// How the form's drop-down lists behave under the mouse and the keyboard, and how wide they are.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <utility>

#include "gui_parts.h"

namespace gui {

// The width a list needs to show `text` whole in its text field: the list's frame and arrow
// around a text field as wide as QLineEdit needs for the text without scrolling it (its inner
// margin of 2 px on each side and a cursor's pixel).
int list_width_for(const QComboBox* list, const QString& text) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = true;
    option.frame = list->hasFrame();
    option.rect = QRect(0, 0, 200, 30);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    const QLineEdit* line = list->lineEdit();
    const QMargins text_margins = line->textMargins();
    const QMargins contents = line->contentsMargins();
    constexpr int line_edit_side_margin = 2;
    const int text_px = QFontMetrics(line->font()).horizontalAdvance(text) + 1 +
                        2 * line_edit_side_margin + text_margins.left() + text_margins.right() +
                        contents.left() + contents.right();
    return option.rect.width() - field.width() + text_px;
}

namespace {

// The keyboard and the mouse on a drop-down list. Its popup opens on a press into its read-only
// text, as a press on the arrow does, and on Space, as a list without a text field opens. The
// wheel turns the list only while it has the focus: over an unfocused list it goes on to the
// form around it, so that scrolling past a list can't change it unnoticed.
//
// On the press: the popup takes the mouse as it opens, so the release of that same click reaches
// the popup outside its entries, which closes it. QComboBox's own press on the arrow guards
// against that with a private timer, and this does the same by swallowing that one release.
class PopupOnClick : public QObject {
  public:
    explicit PopupOnClick(QComboBox* list) : QObject(list), list_(list), text_(list->lineEdit()) {}

    // Only pointers are compared before the event's type is known: events still come while the
    // list is being destroyed, when it is no longer a QComboBox.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == text_ || watched == list_) && event->type() == QEvent::KeyPress) {
            return on_key(static_cast<QKeyEvent*>(event));
        }
        if (watched == text_) return on_text(event);
        if (watched == list_) {
            // Fonts and style are final only once the list is shown.
            if (event->type() == QEvent::Show) {
                list_->setMinimumWidth(list_width_for(list_, list_->currentText()));
            } else if (event->type() == QEvent::Wheel && !list_->hasFocus()) {
                event->ignore();  // on to the parent, which scrolls
                return true;
            }
            return false;
        }
        switch (event->type()) {  // the popup
            case QEvent::MouseButtonRelease:
                if (std::exchange(swallow_release_, false)) return true;
                break;
            case QEvent::MouseButtonPress:
            case QEvent::Hide:
                swallow_release_ = false;
                break;
            default:
                break;
        }
        return false;
    }

  private:
    bool on_key(const QKeyEvent* key) {
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            if (!list_->view()->isVisible()) list_->showPopup();
            return true;
        }
        return type_ahead(key);
    }

    // A typed letter picks the next entry that starts with it, and letters typed in quick
    // succession the entry that starts with all of them, as a list without a text field does
    // ("c" on Type picks CSV); the read-only text field would take them for nothing.
    bool type_ahead(const QKeyEvent* key) {
        if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace()) return false;
        const bool goes_on =
            typed_.isValid() && typed_.elapsed() < QApplication::keyboardInputInterval();
        typed_.start();
        prefix_ = goes_on ? prefix_ + text : text;
        // One letter again and again steps through the entries that start with it.
        const bool one_letter = prefix_.count(prefix_.at(0)) == prefix_.size();
        const QString wanted = one_letter ? prefix_.left(1) : prefix_;
        const int count = list_->count();
        if (count == 0) return true;
        const int from = list_->currentIndex();
        for (int step = one_letter ? 1 : 0; step <= count; ++step) {
            const int at = ((from < 0 ? 0 : from) + step) % count;
            if (list_->itemText(at).startsWith(wanted, Qt::CaseInsensitive)) {
                list_->setCurrentIndex(at);
                break;
            }
        }
        return true;
    }

    bool on_text(QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick) {
            return false;
        }
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
        if (list_->view()->isVisible()) return true;
        list_->showPopup();
        QWidget* popup = list_->view()->window();
        if (popup != list_->window() && popup->isVisible()) {
            if (!watching_popup_) popup->installEventFilter(this);
            watching_popup_ = true;
            swallow_release_ = true;
        }
        return true;
    }

    QComboBox* list_;
    QObject* text_;
    bool watching_popup_ = false;
    bool swallow_release_ = false;
    QString prefix_;  // the letters typed in quick succession
    QElapsedTimer typed_;
};

}  // namespace

void give_list_its_behaviour(QComboBox* list) {
    // Strong, not the wheel focus of a QComboBox: a wheel turn over the list gives it no focus.
    list->setFocusPolicy(Qt::StrongFocus);
    auto* behaviour = new PopupOnClick(list);
    list->installEventFilter(behaviour);
    list->lineEdit()->installEventFilter(behaviour);
}

}  // namespace gui
