// SPDX-License-Identifier: GPL-3.0-or-later
// The labels at the two ends of a linear track.
#pragma once

#include <array>
#include <string>

namespace log_plot {

// `value` rounded to `digits` significant digits, but never to fewer than the digits of its
// integer part, without trailing zeros: plain from 1e-4 up to below 1e6 ("0.0332", "58580",
// "-123457"), else a mantissa and a bare exponent ("1e-5", "9.877e6"), which the axis shows
// as a power of ten.
std::string short_number(double value, int digits);

// The labels of the ends `first` and `second`: 4 significant digits, more only where the two
// labels of different ends would otherwise read the same (a near-constant curve).
std::array<std::string, 2> end_labels(double first, double second);

}  // namespace log_plot
