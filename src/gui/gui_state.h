// SPDX-License-Identifier: GPL-3.0-or-later
// The window's shared state, for the files of the gui module only. Each pointer lives from
// build_main_window until the window is destroyed (QPointer turns null then).
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAccessibleEvent;
class QLabel;
class QVBoxLayout;
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config_store.h"
#include "press_form.h"

namespace gui {

extern QPointer<QWidget> window;

extern QPointer<QComboBox> type_combo_box;
extern QPointer<QComboBox> track1_scale_combo_box;
extern QPointer<QComboBox> track1_type_combo_box;
extern QPointer<QComboBox> track2_scale_combo_box;
extern QPointer<QComboBox> track2_type_combo_box;

extern QPointer<QLineEdit> input_file_entry;
extern QPointer<QLineEdit> index_chan_entry;
extern QPointer<QLineEdit> track1_ch1_entry;
extern QPointer<QLineEdit> track1_ch2_entry;
extern QPointer<QLineEdit> track1_scale_user_min_entry;
extern QPointer<QLineEdit> track1_scale_user_max_entry;
extern QPointer<QLineEdit> track2_ch1_entry;
extern QPointer<QLineEdit> track2_ch2_entry;
extern QPointer<QLineEdit> track2_scale_user_min_entry;
extern QPointer<QLineEdit> track2_scale_user_max_entry;
extern QPointer<QLineEdit> depths_min_entry;
extern QPointer<QLineEdit> depths_max_entry;
extern QPointer<QLineEdit> msg_entry;

// The form's settings (the sections and keys of press::form_fields) as a store holds them, in
// the form's order; nullopt for a key the store lacks.
using FormSettings = std::array<std::optional<std::string>, press::field_count>;
FormSettings form_settings(const config::ConfigStore& store);
// The form's settings as config.txt held them when the window last read or saved it.
extern FormSettings settings_on_file;
// config.txt as it is now. Throws ConfigFileError when it is gone or can't be read or parsed.
config::ConfigStore config_on_disk();

// The form's fields in the order of press::form_fields, each a QComboBox or a QLineEdit.
std::array<QWidget*, press::field_count> form_widgets();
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
void name_the_fields(QWidget* form);
// "WxH+X+Y" onto the window (frame_fit.cpp).
void apply_geometry(QWidget* target, const std::string& geometry, const QRect& available);

// The input log as the job names it (for a CSV input, the CSV file).
std::string input_path();
// Settings of config.txt that the job would take but plot wrongly or fail on later: depths that
// would draw the log upside down, an input file whose name says the other Type, a Depth Chan that
// isn't in the log. Each refusal names the field (press_checks.cpp).
std::vector<std::string> plain_refusals();

// Completion in the input file field and the channel fields, from the input folder and the
// named log's header; tooltips naming a channel's curve. Called once the form is filled.
void set_up_completion();

// While set, `hook` sees each accessibility event that announces a new text of the message
// field, before Qt passes it on to assistive technology (which it does only while one listens).
// For tests.
void set_announcements_for_testing(std::function<void(QAccessibleEvent*)> hook);

// The bar below the form that tells the outcome of the last press (outcome_bar.cpp): built into
// the window's layout, hidden until there is something to tell.
void build_outcome_bar(QVBoxLayout* whole);
// "Plotted NAME: FOLDER", with buttons that open the PDF and its folder, and one that shows the
// press's warnings (their lines as printed) when it had any.
void tell_plotted(const std::string& input, const std::string& pdf, const std::string& warnings);
// The files were written but `path` wasn't opened, for the reason `why`: the files named, with
// the button that opens their folder.
void tell_opener_failure(const std::string& path, const QString& why);
// A press that saved or plotted nothing: `text` (the failure in the user's words) in the bar, with
// a button that shows `details` (what the press printed). Taken by the failure dialog's test
// hook while one is set.
void tell_failure(const QString& text, const QString& details);
// Hides the bar: the press had no plot to tell of.
void clear_outcome();
// The PDF last handed to open_in_viewer.
const std::string& last_opened_pdf();
void forget_opened_pdf();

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
std::optional<FailureWords> failure_in_words(const std::string& failure,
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
