// SPDX-License-Identifier: GPL-3.0-or-later
#include "depth_window.h"

#include <algorithm>
#include <cctype>

namespace view {

// Moves, zooms and resizes the visible depth range. Each operation works out a wished-for window
// without checking the log's ends, then passes it through kept_inside, which settles the span
// first and the position second. Nothing is stored, so callers must keep the returned window.
DepthWindow kept_inside(DepthWindow window, const DepthExtent& extent) {
    const double whole = extent.bottom - extent.top;
    double span = std::max(window.span(), whole / 1000.0);
    if (!(span > 0.0)) span = 1.0;  // a log of one depth
    if (span >= whole) {
        const double middle = (extent.top + extent.bottom) / 2.0;
        return whole > 0.0 ? DepthWindow{extent.top, extent.bottom}
                           : DepthWindow{middle - span / 2.0, middle + span / 2.0};
    }
    // The span is less than the extent here, so the clamp's lower bound can't exceed its upper
    // one.
    double top = std::clamp(window.top, extent.top, extent.bottom - span);
    return {top, top + span};
}

DepthWindow scrolled(const DepthWindow& window, double fraction, const DepthExtent& extent) {
    const double shift = fraction * window.span();
    return kept_inside({window.top + shift, window.bottom + shift}, extent);
}

DepthWindow zoomed(const DepthWindow& window, double factor, double anchor,
                   const DepthExtent& extent) {
    const double span = window.span() * factor;
    // The anchor's share of the window is preserved: 100 to 200 zoomed by 0.5 about 125 keeps it a
    // quarter down, giving 112.5 to 162.5.
    const double at = window.span() > 0.0 ? (anchor - window.top) / window.span() : 0.5;
    const double top = anchor - at * span;
    return kept_inside({top, top + span}, extent);
}

DepthWindow jumped(const DepthWindow& window, double depth, const DepthExtent& extent) {
    return kept_inside({depth, depth + window.span()}, extent);
}

DepthWindow with_span(const DepthWindow& window, double span, const DepthExtent& extent) {
    const double middle = (window.top + window.bottom) / 2.0;
    return kept_inside({middle - span / 2.0, middle + span / 2.0}, extent);
}

double span_at_scale(double ratio, double height_px, double dots_per_inch,
                     const std::string& unit) {
    std::string u;
    for (char c : unit) u += char(std::toupper(static_cast<unsigned char>(c)));
    // Pixels become inches on the screen, then metres in the ground: 960 pixels at 96 dots per
    // inch and 1:200 give 50.8 m.
    const double metres = ratio * height_px / dots_per_inch * 0.0254;
    const bool feet = u == "F" || u == "FT" || u == "FEET" || u == "FOOT" || u == "USFT";
    return feet ? metres / 0.3048 : metres;
}

}  // namespace view
