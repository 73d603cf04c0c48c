// SPDX-License-Identifier: GPL-3.0-or-later
// The log viewer's window: a log's live figure with its depth window, the values at the cursor,
// the log's header, tops, track pickers, export and "Save as settings".
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QAction;

namespace view {

class LogCanvas;
struct LoadedLog;
struct ViewChoice;

class ViewerWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Opens the log at `path` in place of the one shown. A file that can't be read leaves the
    // view as it was and shows why, naming the file, in the window's message line; returns false
    // then.
    bool open_file(const QString& path);

    // Writes the current view's figure as the plot draws it: `base`.jpg and `base`.pdf. Returns
    // false after showing why in the message line.
    bool export_view(const QString& base);
    // The same into a new time-stamped folder of output_files/, the files named as the plot
    // names them (output_files/<stamp>/<log>_summary.jpg and .pdf).
    bool export_to_output_folder();
    // Writes the view's choices into config.txt of the working directory by the Plot press's rule.
    bool save_as_settings();
    // Moves the readout to `depth` as a mouse over the tracks at that depth does.
    void show_values_at(double depth);

    LogCanvas* canvas() const { return canvas_; }
    QString message() const;
    QString readout() const;
    QString header_text() const;
    QString status_text() const;
    QComboBox* scale_list() const { return scale_combo_box_; }
    QLineEdit* depth_box() const { return depth_entry_; }
    QListWidget* tops_list() const { return tops_list_; }
    // Figure > Classic Figure: the classic figure's look, live and exported.
    QAction* classic_figure_action() const { return classic_action_; }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void build_menus();
    QWidget* build_track_pickers();
    void fill_track_pickers();
    void take_track_pickers();
    void show_message(const QString& text, bool failure);
    void show_window_status();
    void scale_chosen(int index);
    void depth_entered();
    void open_dialog();
    void export_dialog();
    void add_recent(const QString& path);
    void fill_recent_menu();
    void load_tops();

    std::unique_ptr<LoadedLog> loaded_;
    std::unique_ptr<ViewChoice> choice_;
    LogCanvas* canvas_ = nullptr;
    QLabel* msg_label_ = nullptr;
    QLabel* status_label_ = nullptr;
    QPlainTextEdit* readout_text_ = nullptr;
    QPlainTextEdit* header_text_ = nullptr;
    QListWidget* tops_list_ = nullptr;
    QComboBox* scale_combo_box_ = nullptr;
    QLineEdit* depth_entry_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    QAction* classic_action_ = nullptr;
    struct TrackPickers {
        QComboBox* chan1_combo_box = nullptr;
        QComboBox* chan2_combo_box = nullptr;
        QComboBox* scale_combo_box = nullptr;
        QComboBox* type_combo_box = nullptr;
        QLineEdit* user_min_entry = nullptr;
        QLineEdit* user_max_entry = nullptr;
    };
    TrackPickers track_pickers_[2];
    bool filling_ = false;
    double cursor_depth_ = 0.0;
    double chosen_span_ = -1.0;  // the span of the depth scale chosen from the list
};

}  // namespace view
