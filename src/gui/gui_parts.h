// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the settings window and their helpers, for the files of the gui module only.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config_store.h"
#include "output_names.h"
#include "press_form.h"

class QAccessibleEvent;
class QLabel;

namespace gui {

inline constexpr int text_width = 25;        // characters of the ordinary text fields
inline constexpr int message_width = 50;     // characters of msg_entry
inline constexpr int input_file_width = 50;  // characters of input_file_entry
inline constexpr const char* INPUT_DIR = press::input_folder;
inline constexpr const char* OUTPUT_DIR = press::output_folder;

// The form's fields indexed by press::Field, each a QComboBox or a QLineEdit.
using FormFields = std::array<QWidget*, press::field_count>;
inline QLineEdit* text_field(const FormFields& fields, press::Field field) {
    return static_cast<QLineEdit*>(fields[field]);
}
inline QComboBox* list_field(const FormFields& fields, press::Field field) {
    return static_cast<QComboBox*>(fields[field]);
}

// The form's settings (the sections and keys of press::form_fields) as a store holds them, in
// the form's order; nullopt for a key the store lacks.
using FormSettings = std::array<std::optional<std::string>, press::field_count>;
FormSettings form_settings(const config::ConfigStore& store);
// config.txt as it is now. Throws ConfigFileError when it is gone or can't be read or parsed.
config::ConfigStore config_on_disk();

// A field's text: a list's shown text, a text field's text.
QString widget_text(const QWidget* field);

// The width a list needs to show `text` whole in its text field.
int list_width_for(const QComboBox* list, const QString& text);
// Opens the list's popup on a click into its text and on Space; lets the wheel turn it only
// while it has the focus.
void give_list_its_behaviour(QComboBox* list);

// The form's logo: ornel.png of the working folder at a quarter of its size, named for assistive
// technology. Throws std::runtime_error naming the file when it is missing or no PNG picture.
QLabel* logo_label();
// Makes each label of the form the buddy of its field and names the fields by their labels.
void name_the_fields(QWidget* form, const FormFields& fields, QLineEdit* message);
// For a moment after `window` is shown, while the window manager frames and places it, keeps its
// whole frame inside the screen's available area (fitted_frame). An unframed window is let be.
void keep_frame_on_screen(QWidget* window);
// "WxH+X+Y" onto the window (frame_fit.cpp).
void apply_geometry(QWidget* target, const std::string& geometry, const QRect& available);

// The input log as the job names it (for a CSV input, the CSV file).
std::string input_path(const config::ConfigStore& settings);
// Settings of config.txt that the job would take but plot wrongly or fail on later: depths that
// would draw the log upside down, an input file whose name says the other Type, a Depth Chan that
// isn't in the log. Each refusal names the field (press_checks.cpp).
std::vector<std::string> plain_refusals(const config::ConfigStore& settings);

// Completion in the input file field and the channel fields, from the input folder and the
// named log's header; tooltips naming a channel's curve, for as long as `owner` lives. Called
// once the form is filled.
void set_up_completion(QObject* owner, const FormFields& fields);

// While set, `hook` sees each accessibility event that announces a new text of the message
// field, before Qt passes it on to assistive technology (which it does only while one listens).
// For tests.
void set_announcements_for_testing(std::function<void(QAccessibleEvent*)> hook);

// The text without blanks and tabs at its ends.
std::string_view without_end_blanks(std::string_view text);
// A number as the job reads a depth or a scale limit: the whole text one decimal number ("1e3",
// "-.5"), blanks around it allowed; nullopt for any other text, which the job itself refuses.
std::optional<double> decimal_number(std::string_view text);

// A plot job's failure (its report's argument text) in the form's words: the field that caused
// it, by its label, and what to do. Nothing for a failure that no field explains.
struct FailureWords {
    std::string sentence;
    QWidget* field = nullptr;
};
std::optional<FailureWords> failure_in_words(const FormFields& fields, const std::string& failure,
                                             const std::string& input_file,
                                             const std::string& input_path);

// One console line, flushed at once so that it interleaves rightly with the engine's output.
void console_line(std::string_view text);

// Between the bytes of settings, file names and console text and the widgets' text: UTF-8 as
// such, any other byte kept through the round trip (to_std(to_q(b)) == b for all bytes b).
QString to_q(std::string_view bytes);
std::string to_std(const QString& text);
// QString's case change, but keeping the kept bytes of to_q, which QString would turn into
// U+FFFD.
QString upper_case(const QString& text);
QString lower_case(const QString& text);

}  // namespace gui
