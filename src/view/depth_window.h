// SPDX-License-Identifier: GPL-3.0-or-later
// The depth window of the viewer and how the wheel, the keys, the depth box and the depth-scale
// list move it. Pure arithmetic, kept inside the log's depth extent.
#pragma once

#include <string>

namespace view {

// `top` is the shallower end, shown at the top; always top < bottom.
struct DepthWindow {
    double top = 0.0;
    double bottom = 1.0;
    double span() const { return bottom - top; }
};

// The depth range of the log: the window can't leave it, and a window wider than it shows it
// whole.
struct DepthExtent {
    double top = 0.0;
    double bottom = 1.0;
};

// `window` moved into the extent without changing its span (or the extent whole when the span
// is wider); a span too narrow to show is widened to a thousandth of the extent.
DepthWindow kept_inside(DepthWindow window, const DepthExtent& extent);

// Moved down by `fraction` of its span (negative: up).
DepthWindow scrolled(const DepthWindow& window, double fraction, const DepthExtent& extent);
// Its span multiplied by `factor` about `anchor`, which stays where it is on the screen.
DepthWindow zoomed(const DepthWindow& window, double factor, double anchor,
                   const DepthExtent& extent);
// The same span with `depth` at its top.
DepthWindow jumped(const DepthWindow& window, double depth, const DepthExtent& extent);
// A window of `span` centred on the centre of `window`.
DepthWindow with_span(const DepthWindow& window, double span, const DepthExtent& extent);

// The depth span that a track `height_px` pixels high shows at 1:`ratio` on a screen of
// `dots_per_inch`, in the depth curve's `unit` (feet for F, FT, FEET, FOOT, USFT; metres
// otherwise).
double span_at_scale(double ratio, double height_px, double dots_per_inch, const std::string& unit);

}  // namespace view
