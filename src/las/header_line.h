// One header line of a ~V, ~W, ~C or ~P section (internal to the module).
#pragma once

#include <string_view>

#include "las.h"

namespace las {

// Splits "MNEM.UNIT VALUE : DESCRIPTION": the mnemonic runs to the first period, the unit from
// there to the first blank, the value to the last colon. Tolerates a missing colon, a missing
// period and colons inside the unit or the value (hh:mm). The text must already be UTF-8.
HeaderItem parse_header_line(std::string_view line);

}  // namespace las
