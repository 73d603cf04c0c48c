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
#include <stdexcept>
#include <utility>

#include "gui_state.h"
#include "log_plot.h"
#include "pdf_opener.h"

namespace gui {

QPointer<QWidget> window;

QPointer<QComboBox> type_combo_box;
QPointer<QComboBox> track1_scale_combo_box;
QPointer<QComboBox> track1_type_combo_box;
QPointer<QComboBox> track2_scale_combo_box;
QPointer<QComboBox> track2_type_combo_box;

QPointer<QLineEdit> input_file_entry;
QPointer<QLineEdit> index_chan_entry;
QPointer<QLineEdit> track1_ch1_entry;
QPointer<QLineEdit> track1_ch2_entry;
QPointer<QLineEdit> track1_scale_user_min_entry;
QPointer<QLineEdit> track1_scale_user_max_entry;
QPointer<QLineEdit> track2_ch1_entry;
QPointer<QLineEdit> track2_ch2_entry;
QPointer<QLineEdit> track2_scale_user_min_entry;
QPointer<QLineEdit> track2_scale_user_max_entry;
QPointer<QLineEdit> depths_min_entry;
QPointer<QLineEdit> depths_max_entry;
QPointer<QLineEdit> msg_entry;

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

// Widgets are placed as they are made, on the grid of the window's form.
QGridLayout* grid = nullptr;

void place(QWidget* widget, const char* name, int row, int column, int span, Qt::Alignment side) {
    widget->setObjectName(name);
    grid->addWidget(widget, row, column, 1, span, side);
}

void add_label(const char* name, const char* text, Look look, int row, int column,
               Qt::Alignment side) {
    auto* label = new QLabel(text);
    if (look == Look::section) {
        set_text_colour(label, QPalette::WindowText, "darkblue");
        label->setFont(QFont("Helvetica", 12, QFont::Bold));
    } else {
        set_text_colour(label, QPalette::WindowText, "black");
    }
    place(label, name, row, column, 1, side);
}

QLineEdit* add_field(const char* name, int chars, int row, int column, int span,
                     Qt::Alignment side) {
    auto* field = new QLineEdit;
    set_text_colour(field, QPalette::Text, "black");
    field->setFixedWidth(field_width(field, chars));
    place(field, name, row, column, span, side);
    return field;
}

// A list the user can only pick from, whose shown text the program may set to any text:
// an editable list with a read-only text, so that currentText() is always the shown text.
QComboBox* add_list(const char* name, const QStringList& entries, int row, int column) {
    auto* list = new QComboBox;
    list->setEditable(true);
    list->lineEdit()->setReadOnly(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    give_list_its_behaviour(list);
    list->lineEdit()->setCursor(Qt::ArrowCursor);  // a click opens the list; no text to select
    list->addItems(entries);
    place(list, name, row, column, 1, left);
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

void add_button(const char* name, const char* text, int row, int column, Qt::Alignment side,
                void (*action)()) {
    auto* button = new QPushButton(text);
    button->setAutoDefault(false);
    button->installEventFilter(new PressOnReturn(button));
    QObject::connect(button, &QPushButton::clicked, button, [action] { action(); });
    place(button, name, row, column, 1, side);
}

void build_widgets() {
    const QStringList options_type{"LAS", "CSV"};
    const QStringList options_scale{"linear", "log"};
    const QStringList options_track_type{"res", "gamma", "auto", "user"};

    add_label("type_label", "Type", Look::section, 0, 0, centre);
    type_combo_box = add_list("type_combo_box", options_type, 0, 2);
    add_label("input_file_label", "Input File", Look::section, 1, 0, centre);
    input_file_entry = add_field("input_file_entry", input_file_width, 1, 2, 2, left);
    add_label("index_chan_label", "Depth Chan", Look::section, 2, 0, centre);
    index_chan_entry = add_field("index_chan_entry", text_width, 2, 2, 1, left);

    add_label("track1_label", "Track 1", Look::section, 3, 0, centre);
    add_label("track1_scale_label", "Scale", Look::plain, 3, 1, centre);
    track1_scale_combo_box = add_list("track1_scale_combo_box", options_scale, 3, 2);
    add_label("track1_scale_user_min", "user scale min", Look::plain, 3, 3, left);
    add_label("track1_scale_user_max", "user scale max", Look::plain, 3, 4, left);
    add_label("track1_type_label", "Type", Look::plain, 4, 1, centre);
    track1_type_combo_box = add_list("track1_type_combo_box", options_track_type, 4, 2);
    track1_scale_user_min_entry =
        add_field("track1_scale_user_min_entry", text_width, 4, 3, 1, centre);
    track1_scale_user_max_entry =
        add_field("track1_scale_user_max_entry", text_width, 4, 4, 1, centre);
    add_label("track1_ch1_label", "Channel 1", Look::plain, 5, 1, centre);
    track1_ch1_entry = add_field("track1_ch1_entry", text_width, 5, 2, 1, left);
    add_label("track1_ch2_label", "Channel 2", Look::plain, 6, 1, centre);
    track1_ch2_entry = add_field("track1_ch2_entry", text_width, 6, 2, 1, left);

    add_label("track2_label", "Track 2", Look::section, 7, 0, centre);
    add_label("track2_scale_label", "Scale", Look::plain, 7, 1, centre);
    track2_scale_combo_box = add_list("track2_scale_combo_box", options_scale, 7, 2);
    add_label("track2_scale_user_min", "user scale min", Look::plain, 7, 3, left);
    add_label("track2_scale_user_max", "user scale max", Look::plain, 7, 4, left);
    add_label("track2_type_label", "Type", Look::plain, 8, 1, centre);
    track2_type_combo_box = add_list("track2_type_combo_box", options_track_type, 8, 2);
    track2_scale_user_min_entry =
        add_field("track2_scale_user_min_entry", text_width, 8, 3, 1, centre);
    track2_scale_user_max_entry =
        add_field("track2_scale_user_max_entry", text_width, 8, 4, 1, centre);
    add_label("track2_ch1_label", "Channel 1", Look::plain, 9, 1, centre);
    track2_ch1_entry = add_field("track2_ch1_entry", text_width, 9, 2, 1, left);
    add_label("track2_ch2_label", "Channel 2", Look::plain, 10, 1, centre);
    track2_ch2_entry = add_field("track2_ch2_entry", text_width, 10, 2, 1, left);

    add_label("depths_label", "Depths", Look::section, 11, 0, centre);
    add_label("depths_min_label", "Min", Look::plain, 11, 1, centre);
    depths_min_entry = add_field("depths_min_entry", text_width, 11, 2, 1, left);
    add_label("depths_max_label", "Max", Look::plain, 12, 1, centre);
    depths_max_entry = add_field("depths_max_entry", text_width, 12, 2, 1, left);

    add_label("msg_label", "Message", Look::section, 13, 0, centre);
    msg_entry = add_field("msg_entry", message_width, 13, 2, 2, left);
    write_message("Config.txt loaded Ok");

    add_button("plot_button", "Plot", 14, 2, centre, plot_button_clicked);
    add_button("quit_button", "quit", 14, 4, left, quit_button_clicked);

    place(logo_label(), "image_label", 15, 4, 1, right);
}

// A missing setting of the form, named with the section and key it was looked up by.
std::string stored(const char* section, const char* key) {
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

void write_message(std::string_view text) {
    if (!msg_entry) return;
    msg_entry->setEnabled(true);
    msg_entry->clear();
    msg_entry->insert(to_q(text));
    msg_entry->setEnabled(false);
    // Announced: the field never has the focus, and a screen reader says nothing of the text
    // changes of a field that hasn't.
    QAccessibleValueChangeEvent change(msg_entry, msg_entry->text());
    if (announcement_hook()) announcement_hook()(&change);
    QAccessible::updateAccessibility(&change);
}

void set_announcements_for_testing(std::function<void(QAccessibleEvent*)> hook) {
    announcement_hook() = std::move(hook);
}

std::array<QWidget*, press::field_count> form_widgets() {
    return {type_combo_box,
            input_file_entry,
            index_chan_entry,
            track1_scale_combo_box,
            track1_type_combo_box,
            track1_ch1_entry,
            track1_ch2_entry,
            track1_scale_user_min_entry,
            track1_scale_user_max_entry,
            track2_scale_combo_box,
            track2_type_combo_box,
            track2_ch1_entry,
            track2_ch2_entry,
            track2_scale_user_min_entry,
            track2_scale_user_max_entry,
            depths_min_entry,
            depths_max_entry};
}

QString widget_text(const QWidget* field) {
    if (const auto* list = qobject_cast<const QComboBox*>(field)) return list->currentText();
    return static_cast<const QLineEdit*>(field)->text();
}

void set_gui_vals() {
    const auto widgets = form_widgets();
    for (std::size_t i = 0; i < press::field_count; ++i) {
        const press::FormField& f = press::form_fields[i];
        const QString text = in_case(to_q(stored(f.section, f.key)), f.shown);
        if (auto* list = qobject_cast<QComboBox*>(widgets[i])) {
            show_text(list, text);
        } else {
            show_text(static_cast<QLineEdit*>(widgets[i]), to_std(text));
        }
        if (i != press::track2_usermax) continue;
        // The stored texts, not the upper-cased ones shown; in memory only.
        for (std::size_t n = 0; n < press::curve_keys.size(); ++n) {
            const press::FormField& channel = press::form_fields[press::curve_channels[n]];
            config.set("CURVES", press::curve_keys[n], stored(channel.section, channel.key));
        }
    }
}

QWidget* build_main_window() {
    delete window;  // at most one window
    auto* built = new QWidget;
    window = built;
    built->setAttribute(Qt::WA_DeleteOnClose);
    built->setWindowTitle(to_q(log_plot::log_plot_get_version()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    apply_geometry(built, geometry_text(screen->size().width(), screen->size().height()),
                   screen->availableGeometry());

    // The form keeps its natural size in the window's top-left corner. With the default fonts
    // it may be wider than the 700 px window; a scroll area then keeps all of it reachable
    // instead of the window growing or the widgets being squeezed over each other.
    auto* form = new QWidget;
    grid = new QGridLayout(form);
    // Half the spacing on each side of a widget, the other half from its neighbour.
    grid->setContentsMargins(cell_margin, cell_margin, cell_margin, cell_margin);
    grid->setHorizontalSpacing(2 * cell_margin);
    grid->setVerticalSpacing(2 * cell_margin);
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own between quit and Type
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(form);
    auto* whole = new QVBoxLayout(built);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroll);
    try {
        build_widgets();
        build_outcome_bar(whole);
        name_the_fields(form);
        set_gui_vals();
        set_up_completion();
    } catch (...) {
        grid = nullptr;
        delete built;
        throw;
    }
    grid = nullptr;
    form->adjustSize();
    type_combo_box->setFocus();  // the form's first field, once the window is shown
    return built;
}

QWidget* current_window() {
    return window;
}

void main_window() {
    // The plots' PDFs go to the desktop's viewer through the window, which hears of its failure.
    log_plot::set_pdf_opener(open_in_viewer);
    QWidget* built = build_main_window();
    keep_frame_on_screen(built);
    built->show();
    QApplication::exec();
    delete window;  // quit and close delete it already; this covers an ended loop
}

void quit_button_clicked() {
    if (window) window->close();
}

}  // namespace gui
