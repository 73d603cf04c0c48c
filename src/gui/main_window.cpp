// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: its widgets on one grid, the form fill (the fields and their
// cases from the Plot press's table, press_form.h) and quitting.
#include "main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "gui_parts.h"
#include "log_plot.h"
#include "outcome_bar.h"
#include "pdf_opener.h"
#include "window.h"

namespace gui {

namespace {

constexpr int cell_margin = 5;  // on every side of every widget

constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment centre = Qt::AlignCenter;

enum class Look { section, plain };

// Pixel width of a text field `chars` characters wide, a character being the font's average
// character width, with the frame and inner margins that QLineEdit::sizeHint adds to its own
// default. (The width of "0" would make the form wider than the 700 px window at common fonts.)
int field_width(const QLineEdit* field, int chars) {
    const QFontMetrics metrics(field->font());
    const QMargins text = field->textMargins();
    const QMargins contents = field->contentsMargins();
    constexpr int line_edit_side_margin = 2;  // QLineEdit's fixed inner margin on each side
    const int text_px = chars * metrics.averageCharWidth() + text.left() + text.right() +
                        contents.left() + contents.right() + 2 * line_edit_side_margin;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    return field->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text_px, metrics.height()), field)
        .width();
}

void set_text_colour(QWidget* widget, QPalette::ColorRole role, const char* colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, QColor(colour));
    widget->setPalette(palette);
}

// Widgets are placed as they are made, on the grid of the window's form; the order of making is
// the order of Tab.
void place(QGridLayout* grid, QWidget* widget, const QString& name, int row, int column, int span,
           Qt::Alignment side) {
    widget->setObjectName(name);
    grid->addWidget(widget, row, column, 1, span, side);
}

void add_label(QGridLayout* grid, const QString& name, const char* text, Look look, int row,
               int column, Qt::Alignment side) {
    auto* label = new QLabel(text);
    if (look == Look::section) {
        set_text_colour(label, QPalette::WindowText, "darkblue");
        label->setFont(QFont("Helvetica", 12, QFont::Bold));
    } else {
        set_text_colour(label, QPalette::WindowText, "black");
    }
    place(grid, label, name, row, column, 1, side);
}

QLineEdit* add_field(QGridLayout* grid, const QString& name, int chars, int row, int column,
                     int span, Qt::Alignment side) {
    auto* field = new QLineEdit;
    set_text_colour(field, QPalette::Text, "black");
    field->setFixedWidth(field_width(field, chars));
    place(grid, field, name, row, column, span, side);
    return field;
}

// A list the user can only pick from, whose shown text the program may set to any text:
// an editable list with a read-only text, so that currentText() is always the shown text.
QComboBox* add_list(QGridLayout* grid, const QString& name, const QStringList& entries, int row,
                    int column) {
    auto* list = new QComboBox;
    list->setEditable(true);
    list->lineEdit()->setReadOnly(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    give_list_its_behaviour(list);
    list->lineEdit()->setCursor(Qt::ArrowCursor);  // a click opens the list; no text to select
    list->addItems(entries);
    place(grid, list, name, row, column, 1, left);
    list->setCurrentIndex(0);
    return list;
}

// Return and Enter press a focused button, as Space does. Auto-default would do that too, but it
// also changes how a style sizes and draws the button; a filter leaves the look as it is and
// acts only for the button that has the focus (Return in a text field presses nothing).
class PressOnReturn : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        if (!key->isAutoRepeat()) static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

template <typename Action>
void add_button(QGridLayout* grid, const char* name, const char* text, int row, int column,
                Qt::Alignment side, QObject* receiver, Action action) {
    auto* button = new QPushButton(text);
    button->setAutoDefault(false);
    button->installEventFilter(new PressOnReturn(button));
    QObject::connect(button, &QPushButton::clicked, receiver, action);
    place(grid, button, name, row, column, 1, side);
}

}  // namespace

MainWindow::MainWindow(config::ConfigStore settings)
    : config_(std::move(settings)), settings_on_file_(form_settings(config_)) {}

// One track's block, four rows from `first_row`: Scale with the user scale limits beside it,
// Type, Channel 1 and Channel 2. Its fields are the track's run of press::Field.
void MainWindow::build_track(QGridLayout* grid, int track, int first_row) {
    const QStringList options_scale{"linear", "log"};
    const QStringList options_track_type{"res", "gamma", "auto", "user"};
    const QString name = "track" + QString::number(track);
    const std::size_t first =
        press::track1_scale + (track - 1) * (press::track2_scale - press::track1_scale);
    auto at = [first](press::Field track1_field) {
        return first + (track1_field - press::track1_scale);
    };
    const int row = first_row;

    add_label(grid, name + "_label", track == 1 ? "Track 1" : "Track 2", Look::section, row, 0,
              centre);
    add_label(grid, name + "_scale_label", "Scale", Look::plain, row, 1, centre);
    fields_[at(press::track1_scale)] =
        add_list(grid, name + "_scale_combo_box", options_scale, row, 2);
    add_label(grid, name + "_scale_user_min", "user scale min", Look::plain, row, 3, left);
    add_label(grid, name + "_scale_user_max", "user scale max", Look::plain, row, 4, left);
    add_label(grid, name + "_type_label", "Type", Look::plain, row + 1, 1, centre);
    fields_[at(press::track1_type)] =
        add_list(grid, name + "_type_combo_box", options_track_type, row + 1, 2);
    fields_[at(press::track1_usermin)] =
        add_field(grid, name + "_scale_user_min_entry", text_width, row + 1, 3, 1, centre);
    fields_[at(press::track1_usermax)] =
        add_field(grid, name + "_scale_user_max_entry", text_width, row + 1, 4, 1, centre);
    add_label(grid, name + "_ch1_label", "Channel 1", Look::plain, row + 2, 1, centre);
    fields_[at(press::track1_chan1)] =
        add_field(grid, name + "_ch1_entry", text_width, row + 2, 2, 1, left);
    add_label(grid, name + "_ch2_label", "Channel 2", Look::plain, row + 3, 1, centre);
    fields_[at(press::track1_chan2)] =
        add_field(grid, name + "_ch2_entry", text_width, row + 3, 2, 1, left);
}

void MainWindow::build_form(QGridLayout* grid) {
    using namespace press;
    add_label(grid, "type_label", "Type", Look::section, 0, 0, centre);
    fields_[input_type] = add_list(grid, "type_combo_box", {"LAS", "CSV"}, 0, 2);
    add_label(grid, "input_file_label", "Input File", Look::section, 1, 0, centre);
    fields_[input_file] = add_field(grid, "input_file_entry", input_file_width, 1, 2, 2, left);
    add_label(grid, "index_chan_label", "Depth Chan", Look::section, 2, 0, centre);
    fields_[index_chan] = add_field(grid, "index_chan_entry", text_width, 2, 2, 1, left);

    build_track(grid, 1, 3);
    build_track(grid, 2, 7);

    add_label(grid, "depths_label", "Depths", Look::section, 11, 0, centre);
    add_label(grid, "depths_min_label", "Min", Look::plain, 11, 1, centre);
    fields_[depths_min] = add_field(grid, "depths_min_entry", text_width, 11, 2, 1, left);
    add_label(grid, "depths_max_label", "Max", Look::plain, 12, 1, centre);
    fields_[depths_max] = add_field(grid, "depths_max_entry", text_width, 12, 2, 1, left);

    add_label(grid, "msg_label", "Message", Look::section, 13, 0, centre);
    msg_entry_ = add_field(grid, "msg_entry", message_width, 13, 2, 2, left);
    write_message("Config.txt loaded Ok");

    add_button(grid, "plot_button", "Plot", 14, 2, centre, this, [this] { plot_button_clicked(); });
    add_button(grid, "quit_button", "quit", 14, 4, left, this, [this] { quit_button_clicked(); });

    place(grid, logo_label(), "image_label", 15, 4, 1, right);
}

namespace {

// A missing setting of the form, named with the section and key it was looked up by.
std::string stored(const config::ConfigStore& config, const char* section, const char* key) {
    try {
        return config.get(section, key);
    } catch (const config::ConfigMissing&) {
        if (!config.has_section(section)) {
            throw std::runtime_error(std::string("config.txt: the section [") + section +
                                     "] is missing");
        }
        throw std::runtime_error(std::string("config.txt: the key '") + key +
                                 "' is missing from the section [" + section + "]");
    }
}

QString in_case(const QString& text, press::Case change) {
    switch (change) {
        case press::Case::upper:
            return upper_case(text);
        case press::Case::lower:
            return lower_case(text);
        case press::Case::kept:
            break;
    }
    return text;
}

void show_text(QLineEdit* field, const std::string& value) {
    field->setText(to_q(value));
}
// A shown text that is none of the entries widens the list to show it whole ("semilog" would
// otherwise show as its end only); the list is never narrower than its entries need.
void show_text(QComboBox* list, const QString& value) {
    list->setEditText(value);
    list->setMinimumWidth(list_width_for(list, value));
    list->lineEdit()->setCursorPosition(0);
}

// Sees each announcement of the message field; for tests, where no screen reader is there to
// make Qt pass them on.
std::function<void(QAccessibleEvent*)>& announcement_hook() {
    static std::function<void(QAccessibleEvent*)> hook;
    return hook;
}

}  // namespace

void MainWindow::write_message(std::string_view text) {
    if (!msg_entry_) return;
    msg_entry_->setEnabled(true);
    msg_entry_->clear();
    msg_entry_->insert(to_q(text));
    msg_entry_->setEnabled(false);
    // Announced: the field never has the focus, and a screen reader says nothing of the text
    // changes of a field that hasn't.
    QAccessibleValueChangeEvent change(msg_entry_, msg_entry_->text());
    if (announcement_hook()) announcement_hook()(&change);
    QAccessible::updateAccessibility(&change);
}

void set_announcements_for_testing(std::function<void(QAccessibleEvent*)> hook) {
    announcement_hook() = std::move(hook);
}

QString widget_text(const QWidget* field) {
    if (const auto* list = qobject_cast<const QComboBox*>(field)) return list->currentText();
    return static_cast<const QLineEdit*>(field)->text();
}

void MainWindow::set_gui_vals() {
    for (std::size_t i = 0; i < press::field_count; ++i) {
        const press::FormField& f = press::form_fields[i];
        const QString text = in_case(to_q(stored(config_, f.section, f.key)), f.shown);
        if (auto* list = qobject_cast<QComboBox*>(fields_[i])) {
            show_text(list, text);
        } else {
            show_text(static_cast<QLineEdit*>(fields_[i]), to_std(text));
        }
        if (i != press::track2_usermax) continue;
        // The stored texts, not the upper-cased ones shown; in memory only.
        for (std::size_t n = 0; n < press::curve_keys.size(); ++n) {
            const press::FormField& channel = press::form_fields[press::curve_channels[n]];
            config_.set("CURVES", press::curve_keys[n],
                        stored(config_, channel.section, channel.key));
        }
    }
}

void MainWindow::build() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(to_q(log_plot::log_plot_get_version()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    apply_geometry(this, geometry_text(screen->size().width(), screen->size().height()),
                   screen->availableGeometry());

    // The form keeps its natural size in the window's top-left corner. With the default fonts
    // it may be wider than the 700 px window; a scroll area then keeps all of it reachable
    // instead of the window growing or the widgets being squeezed over each other.
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    // Half the spacing on each side of a widget, the other half from its neighbour.
    grid->setContentsMargins(cell_margin, cell_margin, cell_margin, cell_margin);
    grid->setHorizontalSpacing(2 * cell_margin);
    grid->setVerticalSpacing(2 * cell_margin);
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own between quit and Type
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(form);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroll);
    build_form(grid);
    outcome_bar_ = new OutcomeBar(this);
    whole->addWidget(outcome_bar_);
    name_the_fields(form, fields_, msg_entry_);
    set_gui_vals();
    set_up_completion(this, fields_);
    form->adjustSize();
    fields_[press::input_type]->setFocus();  // the form's first field, once the window is shown
}

MainWindow* the_window() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<MainWindow*>(widget)) return window;
    }
    return nullptr;
}

QWidget* build_main_window(config::ConfigStore settings) {
    delete the_window();  // at most one window
    auto built = std::make_unique<MainWindow>(std::move(settings));
    built->build();  // a throw deletes the window half built
    return built.release();
}

QWidget* current_window() {
    return the_window();
}

void main_window(config::ConfigStore settings) {
    // The plots' PDFs go to the desktop's viewer through the window, which hears of its failure.
    log_plot::set_pdf_opener(open_in_viewer);
    QWidget* built = build_main_window(std::move(settings));
    keep_frame_on_screen(built);
    built->show();
    QApplication::exec();
    delete the_window();  // quit and close delete it already; this covers an ended loop
}

void MainWindow::quit_button_clicked() {
    close();
}

}  // namespace gui
