// What a Plot press of the window does with the stored settings, without a window: the settings
// of config.txt prepared as the form would hand them over, checked, and one plot run.
#pragma once

#include <memory>
#include <optional>
#include <string>

class ConfigStore;
class QApplication;

namespace plot_press {

constexpr int exit_ok = 0;
constexpr int exit_job_failed = 1;
constexpr int exit_setup = 2;  // wrong option, config.txt unusable, scale or type refused

// The text of config.txt in the working directory, read now; exits 2 when there is none or it
// can't be read.
std::string read_settings_text();
// Makes `text` the settings that every later plot of this process starts from, in place of
// config.txt: a run reads the file once, so that all of its plots use the same settings.
void use_settings_text(std::string text);

// Loads the settings (those given to use_settings_text, else config.txt) and makes the Plot
// press's changes, `file` standing for the input file field; exits 2 when that can't be done.
ConfigStore prepared_settings(const std::optional<std::string>& file);
// The Plot action's two scale checks and its dispatch on the input type, then the figure style
// of config.txt (unless --style overrides it); exits 2 on what stops every plot, with the
// action's own console lines, or a line naming the refused style.
void check_settings(const ConfigStore& config);

// Makes the application that every plot of this process draws in; before the first plot, kept
// while plots run.
std::unique_ptr<QApplication> start_application(char* program, bool open_pdf);
// One plot in this process with the settings of config.txt (`file` in place of the input file);
// the job reports its own failure, the action adds "Error!". Returns the exit status.
int plot(const std::optional<std::string>& file);

}  // namespace plot_press
