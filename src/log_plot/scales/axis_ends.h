// SPDX-License-Identifier: GPL-3.0-or-later
// The two ends of an axis as the figure shows them.
#pragma once

#include <limits>
#include <string>

namespace log_plot {

struct AxisEnds {
    double lower = 0.0;  // the smaller end
    double upper = 0.0;  // the larger end
    // The end given first is the smaller one: it sits at the start of the axis (the left of a
    // horizontal axis; for the depth axis, whose first end is its top, this means depth grows
    // downward).
    bool first_is_lower = true;
};

// The ends `first` and `second` of the axis `axis` (a name for messages) made showable: equal
// ends are spread apart, and on a log scale an end of 0 or less is replaced by the power of ten
// at or below `smallest_positive`, the smallest positive sample that the axis should show (NaN
// when there is none; see the .cpp). Throws Failure naming the axis when an end is not a finite
// number or the ends are too far apart or too close together to draw.
AxisEnds axis_ends(double first, double second, bool log_scale, const std::string& axis,
                   double smallest_positive = std::numeric_limits<double>::quiet_NaN());

}  // namespace log_plot
