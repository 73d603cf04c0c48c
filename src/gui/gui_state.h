// The window's shared state, for the files of the gui module only. Each pointer lives from
// build_main_window until the window is destroyed (QPointer turns null then).
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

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

// Completion in the input file field and the channel fields, from the input folder and the
// named log's header; tooltips naming a channel's curve. Called once the form is filled.
void set_up_completion();

// One console line, flushed at once so that it interleaves rightly with the engine's output.
void console_line(std::string_view text);

inline std::string to_std(const QString& text) {
    return text.toStdString();
}
inline QString to_q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace gui
