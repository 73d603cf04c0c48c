// Rules that several parts of the engine share: the engine's settings, reading numbers from
// settings texts, and joining a folder and a name into a path text.
#pragma once

#include <string>
#include <string_view>

class ConfigStore;

// The engine's current settings; throws Failure when none have been handed over.
const ConfigStore& engine_config();
// A setting of the current settings; a missing section or key throws ConfigMissing.
std::string engine_setting(std::string_view section, std::string_view key);

// The whole text must be one decimal number, blanks around it allowed ("1e3", " 100 ", "-.5").
// Throws Failure whose one argument is a message quoting the text.
double read_number(std::string_view text);
// The whole text must be an optional sign and decimal digits, blanks around it allowed.
long long read_whole_number(std::string_view text);

// folder and name joined with the platform's separator; an empty name gives the folder, an
// absolute name stands alone.
std::string path_text(const std::string& folder, const std::string& name);

// Every occurrence of `from` in `text` replaced by `to` (case-sensitive).
std::string replace_all(std::string text, std::string_view from, std::string_view to);
