// SPDX-License-Identifier: GPL-3.0-or-later
// The curve families of the header style and the spellings of their units: one table, read by
// the scale rules (track_ranges.h) and written out in the README and varendo(1).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace log_plot {

// A unit as the scale rules compare it: letter case, blanks and dots dropped, then the usual
// spellings of one unit made one ("OHMM", "ohm.m" -> "ohmm"; "g/cm3", "G/C3" -> "g/cc";
// "frac", "V/V" -> "v/v"; "GAPI" -> "api"; "US/F" -> "us/ft"; "PU" -> "%"; "inch" -> "in").
std::string normalise_unit(std::string_view unit);

// A conventional scale of a family for curves in one unit: the values at the track's left and
// right edges (a reversed scale has left > right), on a log or a linear track.
struct ConventionalScale {
    std::string_view unit;  // normalised; "" also takes curves whose unit is blank
    double left;
    double right;
    bool log_scale;
};

struct CurveFamily {
    std::string_view name;
    // Mnemonics of the family: exact names, then name prefixes (the longest matching prefix of
    // every family wins). Letter case doesn't count.
    std::array<std::string_view, 24> names;
    std::array<std::string_view, 12> prefixes;
    std::array<ConventionalScale, 3> scales;  // unused entries have an empty unit and left == right
    bool widen_by_50 =
        false;  // the right end grows by 50 while more than 1 % of samples lie beyond
};

// The families, in the README's order.
const std::array<CurveFamily, 8>& curve_families();

// The family of a mnemonic ("RT90" -> resistivity, "NPHI" -> porosity), or nullptr.
const CurveFamily* family_of(std::string_view mnemonic);

// The conventional scale of `family` for a curve in `unit` (already normalised) on a track of
// the given kind, or nullptr. A blank unit takes the first scale of the track's kind.
const ConventionalScale* conventional_scale(const CurveFamily& family, std::string_view unit,
                                            bool log_scale);

// The span of values a curve of this unit usually covers, for the smallest span of a robust
// range (0: no such span known).
double unit_span(std::string_view unit);

}  // namespace log_plot
