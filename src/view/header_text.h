// SPDX-License-Identifier: GPL-3.0-or-later
// The log's header as the viewer's header panel shows it.
#pragma once

#include <string>
#include <vector>

namespace las {
class LasLog;
}

namespace view {

// The well items (~W), the curves with units and descriptions, the parameters (~P) and the
// warnings, one section after the other, one line per item.
std::string header_text(const las::LasLog& log, const std::vector<std::string>& warnings);

// One entry of a curve list: "MNEMONIC (UNIT)  DESCRIPTION", without the parts that are empty.
std::string curve_entry(const std::string& mnemonic, const std::string& unit,
                        const std::string& description);

}  // namespace view
