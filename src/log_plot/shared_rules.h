// SPDX-License-Identifier: GPL-3.0-or-later
// Rules that several parts of the engine share: reading numbers from settings texts. Paths and
// names come from the Plot press's rules (output_names.h).
#pragma once

#include <string>
#include <string_view>

#include "output_names.h"

// The whole text must be one decimal number, blanks around it allowed ("1e3", " 100 ", "-.5").
// Throws Failure whose one argument is a message quoting the text.
double read_number(std::string_view text);
// The whole text must be an optional sign and decimal digits, blanks around it allowed.
long long read_whole_number(std::string_view text);
