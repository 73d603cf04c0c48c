// SPDX-License-Identifier: GPL-3.0-or-later
// The product's title: the window's, and the one each plot carries.
#pragma once

namespace log_plot {

inline constexpr const char* product_title = "Varendo Version 4.0";

}  // namespace log_plot
