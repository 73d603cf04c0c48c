// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window, for the files of the gui module (and its tests): its widgets, its store
// of settings and the actions of its two buttons. Built by build_main_window (main_window.h).
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

#include "config_store.h"
#include "gui_parts.h"
#include "press_form.h"

class QGridLayout;
class QLineEdit;

namespace gui {

class ConsoleCopy;
class OutcomeBar;

class MainWindow : public QWidget {
  public:
    // An empty window holding `settings`; build() makes its widgets.
    explicit MainWindow(config::ConfigStore settings);

    // Makes the widgets, shows the logo and fills the form. Throws std::runtime_error (one line
    // naming the file and what is wrong) when the logo or one of the form's settings is missing
    // or unreadable.
    void build();

    // The window's store of settings; the engine is handed it before each job.
    config::ConfigStore& settings() { return config_; }
    const config::ConfigStore& settings() const { return config_; }
    // Makes the store a new one loaded from config.txt, as read_config does, and takes it as
    // what the file holds. Returns false when there is no config.txt.
    bool read_settings();

    // Fills the form from the store and sets CURVES c1-c4 from the four track channels (in
    // memory).
    void set_gui_vals();
    // Enables msg_entry, replaces its text and disables it again.
    void write_message(std::string_view text);

    OutcomeBar* outcome_bar() const { return outcome_bar_; }

    // The buttons' actions.
    void plot_button_clicked();
    void quit_button_clicked();

  private:
    void build_form(QGridLayout* grid);
    void build_track(QGridLayout* grid, int track, int first_row);
    // Saves the store over config.txt; throws ConfigFileError.
    void write_config();

    // plot_action.cpp
    bool follow_the_file();
    void take_the_file(config::ConfigStore on_disk);
    press::FormTexts form_texts() const;
    bool scales_valid();
    bool form_copied(const ConsoleCopy& console);
    bool checks_passed();
    bool saved(const ConsoleCopy& console);
    void run_and_tell(const ConsoleCopy& console);

    config::ConfigStore config_;
    // The form's settings as config.txt held them when the window last read or saved it.
    FormSettings settings_on_file_;
    FormFields fields_{};
    QLineEdit* msg_entry_ = nullptr;
    OutcomeBar* outcome_bar_ = nullptr;
};

// The window while it exists, else nullptr.
MainWindow* the_window();

}  // namespace gui
