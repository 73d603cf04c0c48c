// SPDX-License-Identifier: GPL-3.0-or-later
#include "curve_families.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace log_plot {

namespace {

// Looks up what is conventional for a curve from one constant table of families. The mnemonic goes
// through family_of, which tries exact names, then the excluded names, then prefixes; the unit
// goes through normalise_unit, whose result conventional_scale and unit_span compare letter for
// letter. Callers must therefore normalise a unit before passing it to either of those. The
// pointers handed out point into the table, which lasts as long as the program, so nobody frees
// them. `none` fills the scale slots a family doesn't use.
constexpr ConventionalScale none{"", 0.0, 0.0, false};

// Exact names first, then prefixes; a prefix list that would catch another family's curve
// (SPHI is a porosity, DRHO a density correction) has that name in the other family's exact
// list or in `not_members`.
const std::array<CurveFamily, 8> families{{
    {"gamma ray",
     {"GR", "CGR", "SGR", "ECGR", "HGR", "HSGR", "HCGR", "GRD", "GRS", "GRC", "GRN", "GAMMA", "GAM",
      "EHGR"},
     {"GR", "GAM", "ECGR", "HSGR", "HCGR", "SGR", "CGR"},
     {{{"api", 0.0, 150.0, false}, none, none}},
     true},
    {"resistivity",
     {"RT",   "RD",   "RS",  "RM",  "RXO", "RXOZ", "RLLD", "RLLS", "ILD",  "ILM",  "IL",   "SFL",
      "SFLU", "SFLA", "LLD", "LLS", "LL8", "MSFL", "MLL",  "MINV", "MNOR", "RDEP", "RMED", "RSHAL"},
     {"RES", "RT", "RLA", "AHT", "AHO", "AT", "ILD", "ILM", "LLD", "LLS", "MEL", "RXO"},
     {{{"ohmm", 0.2, 2000.0, true}, none, none}}},
    {"porosity",
     {"NPHI", "NPOR", "TNPH", "NPHS", "NPLS", "CNC",  "CNCF", "NEU",
      "PHIN", "CNL",  "APLC", "DPHI", "DPOR", "DPHZ", "SPHI", "PHIE",
      "PHIT", "PHID", "PHIS", "DPHS", "NPHL", "DPHL", "NPSS", "DPSS"},
     {"NPH", "NPOR", "TNPH", "DPH", "DPOR", "PHI", "NPL", "NPS", "DPS", "CNC"},
     {{{"v/v", 0.45, -0.15, false}, {"%", 45.0, -15.0, false}, none}}},
    {"density",
     {"RHOB", "RHOZ", "DEN", "ZDEN", "RHOM", "DENB", "HDEN", "RHO8", "BDCFM", "RHO"},
     {"RHOB", "RHOZ", "ZDEN", "DEN", "RHO"},
     {{{"g/cc", 1.95, 2.95, false}, none, none}}},
    {"sonic",
     {"DT", "DTC", "DTCO", "DT4P", "DTLN", "DTLF", "AC", "DTSM", "SONIC", "DT24"},
     {"DT", "AC", "SON"},
     {{{"us/ft", 140.0, 40.0, false}, none, none}}},
    {"caliper and bit size",
     {"CALI", "CAL", "CALX", "CALY", "HCAL", "C1", "C2", "C13", "C24", "LCAL", "BS", "BIT",
      "BITSIZE"},
     {"CAL", "HCAL", "BS", "BIT"},
     {{{"in", 6.0, 16.0, false}, none, none}}},
    {"spontaneous potential", {"SP", "SPBR", "SSP"}, {"SP"}, {{none, none, none}}},
    {"photoelectric factor",
     {"PE", "PEF", "PEFZ", "PEFL", "PEF8", "PEFA"},
     {"PEF"},
     {{{"b/e", 0.0, 10.0, false}, none, none}}},
}};

// Curves whose names start like a family's but are not of it.
constexpr std::array<std::string_view, 6> not_members{"DRHO", "DRHB", "HDRA",
                                                      "ZCOR", "DCAL", "SPD"};

// The table's names and prefixes are written in capitals, so a mnemonic must pass through here
// before it is compared with them.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string normalise_unit(std::string_view unit) {
    std::string u;
    for (const char c : unit) {
        if (c == ' ' || c == '\t' || c == '.') continue;
        u += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Keys are matched after the loop above, so they must be in lower case without blanks or dots,
    // or they would never match. The table is searched once and its result isn't looked up again,
    // so each right-hand side has to be the final name.
    static const std::pair<std::string_view, std::string_view> aliases[] = {
        {"ohm-m", "ohmm"},  {"ohm/m", "ohmm"},    {"ohmmeter", "ohmm"}, {"ohm", "ohmm"},
        {"us/f", "us/ft"},  {"usec/ft", "us/ft"}, {"µs/ft", "us/ft"},   {"uspf", "us/ft"},
        {"frac", "v/v"},    {"fraction", "v/v"},  {"dec", "v/v"},       {"m3/m3", "v/v"},
        {"cfcf", "v/v"},    {"ft3/ft3", "v/v"},   {"pu", "%"},          {"percent", "%"},
        {"lpu", "%"},       {"spu", "%"},         {"dpu", "%"},         {"g/cm3", "g/cc"},
        {"g/c3", "g/cc"},   {"gm/cc", "g/cc"},    {"gr/cc", "g/cc"},    {"g/cm^3", "g/cc"},
        {"gapi", "api"},    {"inch", "in"},       {"inches", "in"},     {"b/elec", "b/e"},
        {"barns/e", "b/e"}, {"be", "b/e"},
    };
    for (const auto& [spelling, unit_name] : aliases) {
        if (u == spelling) return std::string(unit_name);
    }
    // An unlisted unit isn't an error: it comes back in its reduced form, "mV" as "mv".
    return u;
}

const std::array<CurveFamily, 8>& curve_families() {
    return families;
}

const CurveFamily* family_of(std::string_view mnemonic) {
    const std::string name = upper(mnemonic);
    if (name.empty()) return nullptr;
    for (const CurveFamily& family : families) {
        for (const std::string_view n : family.names) {
            if (!n.empty() && n == name) return &family;
        }
    }
    // Checked after the exact names and before the prefixes. The test is itself a prefix test, so
    // "SPD1" is turned away too, where the prefix "SP" would have made it a spontaneous potential.
    for (const std::string_view n : not_members) {
        if (name.starts_with(n)) return nullptr;
    }
    const CurveFamily* best = nullptr;
    std::size_t best_length = 0;
    for (const CurveFamily& family : families) {
        for (const std::string_view p : family.prefixes) {
            // Unfilled slots of the array are empty texts, which every name starts with, hence the
            // first test. The longest match is kept across the whole table: "RHOB2" matches "RHO"
            // with 3 letters and "RHOB" with 4, and the latter counts.
            if (!p.empty() && name.starts_with(p) && p.size() > best_length) {
                best = &family;
                best_length = p.size();
            }
        }
    }
    return best;
}

// The order of a family's scales matters for blank units. Porosity on a linear track gives 45 to
// -15 for "%", but 0.45 to -0.15 for a blank unit, because "v/v" stands first; on a log track it
// gives nullptr.
const ConventionalScale* conventional_scale(const CurveFamily& family, std::string_view unit,
                                            bool log_scale) {
    for (const ConventionalScale& scale : family.scales) {
        // Unused slots have equal ends and must be dropped before the unit is looked at, since a
        // blank unit would accept them. The spontaneous potential family has only such slots, so
        // it gets nullptr here.
        if (scale.left == scale.right || scale.log_scale != log_scale) continue;
        if (unit.empty() || scale.unit == unit) return &scale;
    }
    return nullptr;
}

// Covers "mv" as well, a unit for which no family has a conventional scale.
double unit_span(std::string_view unit) {
    static const std::pair<std::string_view, double> spans[] = {
        {"v/v", 0.6},   {"%", 60.0},  {"g/cc", 1.0}, {"us/ft", 100.0},
        {"api", 150.0}, {"in", 10.0}, {"b/e", 10.0}, {"mv", 100.0},
    };
    for (const auto& [name, span] : spans) {
        if (name == unit) return span;
    }
    return 0.0;
}

}  // namespace log_plot
