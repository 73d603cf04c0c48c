// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the range lines and the warnings write them.
#pragma once

#include <string>

namespace log_plot {

// A number as the range lines write it: shortest round-trip digits, ".0" on whole values,
// an exponent ("1e+16", "1e-05") from 1e16 up and below 1e-4.
std::string format_range_number(double value);

}  // namespace log_plot
