// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers read from settings texts: the depths, the scale limits and the track count.
#pragma once

#include <string>
#include <string_view>

namespace log_plot {

// The whole text must be one decimal number, blanks around it allowed ("1e3", " 100 ", "-.5").
// Throws Failure whose one argument is a message quoting the text.
double read_number(std::string_view text);
// The whole text must be an optional sign and decimal digits, blanks around it allowed.
long long read_whole_number(std::string_view text);

}  // namespace log_plot
