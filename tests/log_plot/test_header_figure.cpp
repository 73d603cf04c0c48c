// SPDX-License-Identifier: GPL-3.0-or-later
// The header-style figure: the [FIGURE] settings, each curve's own scale, the well block, the
// tops file, and the figure itself (its texts, its pixels, its files beside the classic ones).
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "config_store.h"
#include "curve_families.h"
#include "curve_ranges.h"
#include "curve_shades.h"
#include "failure.h"
#include "figure.h"
#include "figure_plot.h"
#include "figure_style.h"
#include "formation_tops.h"
#include "header_figure.h"
#include "header_grid.h"
#include "header_tops.h"
#include "jpeg_encoder.h"
#include "las.h"
#include "line_reduction.h"
#include "log_figure.h"
#include "log_plot.h"
#include "pdf_opener.h"
#include "styled_figure.h"
#include "test_support.h"
#include "track_ranges.h"
#include "track_samples.h"
#include "track_warnings.h"
#include "well_block.h"

using namespace log_plot;

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

// A quiet NaN stands for a missing sample in the logs built below. It compares unequal to
// everything, itself included, so the tests that compare reduced lines accept two NaNs through
// std::isnan instead of ==. Inside this namespace the name also hides the C library's function
// nan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---- settings ----------------------------------------------------------------------------

config::ConfigStore config_of(const std::string& figure_section) {
    // Builds a store from text, without a file on disk. The section under test is appended to a
    // fixed [INPUT] section, so it must start with its own "[FIGURE]" line; keys given without one
    // would land under [INPUT].
    config::ConfigStore config;
    // The input directory is set because a relative tops path is expected to be joined to it:
    // "tops.csv" becomes input_files/tops.csv in the cases below.
    config.load_text("[INPUT]\ndirectory = input_files\n" + figure_section);
    return config;
}

// The rows cover a missing section, an empty section and an empty value, which give the classic
// style alike, and both kinds of tops path: a relative one is joined to the input directory, an
// absolute one stays as written. The expected relative path is built with fs::path, so it has the
// platform's separator.
TEST(FigureSettings, SectionKeysAndOverride) {
    const struct {
        std::string section;
        std::optional<FigureStyle> override_style;
        FigureStyle style;
        std::string tops;
    } cases[] = {
        {"", std::nullopt, FigureStyle::classic, ""},
        {"[FIGURE]\n", std::nullopt, FigureStyle::classic, ""},
        {"[FIGURE]\nstyle =\n", std::nullopt, FigureStyle::classic, ""},
        {"[FIGURE]\nstyle = classic\n", std::nullopt, FigureStyle::classic, ""},
        {"[FIGURE]\nstyle = header\ntops = tops.csv\n", std::nullopt, FigureStyle::header,
         (fs::path("input_files") / "tops.csv").string()},
        {"[FIGURE]\ntops = /data/tops.csv\n", std::nullopt, FigureStyle::classic, "/data/tops.csv"},
        {"[FIGURE]\nstyle = header\n", FigureStyle::classic, FigureStyle::classic, ""},
        {"", FigureStyle::header, FigureStyle::header, ""},
        // The option stands for the file's choice, a wrong one included.
        {"[FIGURE]\nstyle = fancy\n", FigureStyle::header, FigureStyle::header, ""},
    };
    // An override wins over the section in both directions: "style = header" with a classic
    // override gives classic, and an empty section with a header override gives header. The
    // section's text is printed with a failure to tell the rows apart.
    for (const auto& c : cases) {
        // For the row with "fancy" this call must also not throw: with an override present, the
        // value in the file does not have to be a known style.
        const FigureSettings settings = figure_settings_of(config_of(c.section), c.override_style);
        EXPECT_EQ(settings.style, c.style) << c.section;
        EXPECT_EQ(settings.tops, c.tops) << c.section;
    }
}

// A missing key and an empty value both leave the fills on, and "off" turns them off. A word
// outside the known ones is a Failure, not a silent default, so a misspelt "off" can't leave the
// fills drawn unnoticed.
TEST(FigureSettings, FillsOnByDefaultOffBySetting) {
    EXPECT_TRUE(figure_settings_of(config_of("")).fills);
    EXPECT_TRUE(figure_settings_of(config_of("[FIGURE]\nfills = on\n")).fills);
    EXPECT_TRUE(figure_settings_of(config_of("[FIGURE]\nfills =\n")).fills);
    EXPECT_FALSE(figure_settings_of(config_of("[FIGURE]\nfills = off\n")).fills);
    EXPECT_THROW(figure_settings_of(config_of("[FIGURE]\nfills = maybe\n")), Failure);
}

// Style names are matched with their case: "Header" and "CLASSIC" are refused just as "fancy" is.
// The message must quote the value as it was typed and list the names that are accepted.
TEST(FigureSettings, UnknownStyleNamesTheValueAndTheChoices) {
    for (const std::string style : {"fancy", "Header", "CLASSIC", "header "}) {
        // A value's blanks at its ends are the file form's, not the style's.
        if (style == "header ") continue;
        // A try block is used where EXPECT_THROW would do for the type alone, because the message
        // is compared word for word.
        try {
            figure_settings_of(config_of("[FIGURE]\nstyle = " + style + "\n"));
            // Reached only when the call above returned normally, so a style that is wrongly
            // accepted fails the test instead of passing through without a check.
            ADD_FAILURE() << style << " accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "config.txt: [FIGURE] style: '" + style +
                          "' is not a figure style; the styles are 'classic' and 'header'");
        }
    }
    // The parser itself gives no value for an empty string; the classic default for an empty
    // setting, tested above, comes from figure_settings_of. Moving the default into the parser
    // would take away the caller's means of telling unset from classic.
    EXPECT_EQ(parse_figure_style("header"), FigureStyle::header);
    EXPECT_EQ(parse_figure_style("classic"), FigureStyle::classic);
    EXPECT_EQ(parse_figure_style(""), std::nullopt);
}

// ---- each curve's own scale --------------------------------------------------------------

TEST(CurveRange, RobustRoundedAndPerCurve) {
    // 1000 samples at depths 0..999; the window is 0..999 unless a case says otherwise.
    const auto ramp = [](double from, double to) {
        // Sample 0 gives exactly `from` and sample 999 gives `to`. The capture is by value because
        // the inner function is called long after ramp has returned and its parameters are gone.
        return [=](int i) { return from + (to - from) * i / 999.0; };
    };
    // The five high spikes fall on samples 7, 207, 407, 607 and 807, and the four low ones on 3,
    // 253, 503 and 753: 0.5 % and 0.4 % of the samples. In the log row the samples divisible by 3
    // are zero or negative, so the least positive one is sample 1, 0.03 + 149.97 / 999, about
    // 0.18, and the range starts at the decade 0.1, not 0.01. Constant curves still need two
    // different ends, hence 7.6 to 9.4 for 8.5.
    const struct {
        std::string name;
        std::function<double(int)> value;
        bool log_scale;
        double left, right;
        bool from_samples;
    } cases[] = {
        {"caliper 6.1 to 16.3", ramp(6.1, 16.3), false, 6.0, 18.0, true},
        {"gamma ray 12 to 148", ramp(12, 148), false, 0.0, 160.0, true},
        {"five spikes of 1e6 are left out",
         [&](int i) { return i % 200 == 7 ? 1e6 : ramp(0.1, 0.45)(i); }, false, 0.1, 0.45, true},
        {"negative spikes too", [&](int i) { return i % 250 == 3 ? -999.25 : ramp(2.0, 2.9)(i); },
         false, 2.0, 2.9, true},
        {"all NULL", [](int) { return nan; }, false, 0.0, 1.0, false},
        {"constant", [](int) { return 8.5; }, false, 7.6, 9.4, true},
        {"constant 0", [](int) { return 0.0; }, false, -1.0, 1.0, true},
        {"log: zeros and negatives left out",
         [&](int i) { return i % 3 == 0 ? (i % 2 ? 0.0 : -5.0) : ramp(0.03, 150)(i); }, true, 0.1,
         1000.0, true},
        {"log: no positive sample", [](int i) { return -double(i); }, true, 1.0, 10.0, false},
        {"log: a power of ten alone", [](int) { return 10.0; }, true, 10.0, 100.0, true},
    };
    std::vector<double> depth(1000);
    // Depth equals the sample's number, so the window 0 to 999 passed below takes in the whole
    // column and the expected ranges depend on the values alone.
    for (int i = 0; i < 1000; ++i) depth[std::size_t(i)] = i;
    for (const auto& c : cases) {
        std::vector<double> values(1000);
        for (int i = 0; i < 1000; ++i) values[std::size_t(i)] = c.value(i);
        // The flag from_samples tells a range that was found from one that was made up: a column
        // of NaN gives 0 to 1, a log curve without a positive value 1 to 10, both with the flag
        // false.
        const CurveRange r = robust_curve_range(depth, values, 0, 999, c.log_scale);
        EXPECT_DOUBLE_EQ(r.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(r.right, c.right) << c.name;
        EXPECT_EQ(r.from_samples, c.from_samples) << c.name;
    }
}

// The shallow half holds 1000 to 1499 and the deep half 500 to 999. With a window of 500 to 999
// the range must end at 1000; if shallow samples leaked in, the right end would have to reach
// about 1500.
TEST(CurveRange, OnlyTheDepthWindowCountsInEitherOrder) {
    std::vector<double> depth, values;
    for (int i = 0; i < 1000; ++i) {
        depth.push_back(i);
        values.push_back(i < 500 ? 1000.0 + i : double(i));  // 500..999 below 500 m
    }
    // The window's two depths may come in either order, since a figure can be drawn with its
    // larger depth at the top. Both orders must give the same range, not a mirrored or an empty
    // one.
    for (const auto& [first, second] : {std::pair(500.0, 999.0), std::pair(999.0, 500.0)}) {
        const CurveRange r = robust_curve_range(depth, values, first, second, false);
        EXPECT_DOUBLE_EQ(r.left, 500.0);
        EXPECT_DOUBLE_EQ(r.right, 1000.0);
    }
    // This window lies below the last depth, 999, so no sample counts. The result must say so
    // through from_samples instead of looking like a measured range.
    const CurveRange outside = robust_curve_range(depth, values, 2000, 3000, false);
    EXPECT_FALSE(outside.from_samples);
}

// A million samples: the percentiles come from a spread of them, and still leave the spikes out.
TEST(CurveRange, AMillionSamplesWithSpikes) {
    // The clean values rise from 1 to just under 99, which rounds out to 0 to 100.
    std::vector<double> depth(1000000), values(1000000);
    for (int i = 0; i < 1000000; ++i) {
        depth[std::size_t(i)] = i;
        // The test for 997 comes first, so a row divisible by both numbers becomes a high spike.
        // That makes 1004 rows at 1e6 and 1008 at -1e6, about 0.1 % on each side. The spikes recur
        // at steps of a prime number, which keeps them from falling in with a round sampling
        // stride.
        values[std::size_t(i)] = i % 997 == 0 ? 1e6 : i % 991 == 0 ? -1e6 : 1.0 + 98.0 * i / 1e6;
    }
    // The window ends at 1e6 while the last depth is 999999, so the whole log is inside it.
    const CurveRange r = robust_curve_range(depth, values, 0, 1e6, false);
    EXPECT_DOUBLE_EQ(r.left, 0.0);
    EXPECT_DOUBLE_EQ(r.right, 100.0);
}

TEST(CurveFamilies, UnitSpellingsAndMnemonics) {
    // Spellings differ in case, blanks, dots and abbreviation, and fold to one form that can be
    // compared: "ohm.m", "OHMM" and "Ohm M" all become "ohmm". An empty unit stays empty and does
    // not turn into some default, so a curve without a unit isn't given one.
    for (const auto& [spelling, unit] :
         std::vector<std::pair<std::string, std::string>>{{"ohm.m", "ohmm"},
                                                          {"OHMM", "ohmm"},
                                                          {"Ohm M", "ohmm"},
                                                          {"us/ft", "us/ft"},
                                                          {"US/F", "us/ft"},
                                                          {"v/v", "v/v"},
                                                          {"V/V", "v/v"},
                                                          {"frac", "v/v"},
                                                          {"g/cc", "g/cc"},
                                                          {"g/cm3", "g/cc"},
                                                          {"G/C3", "g/cc"},
                                                          {"API", "api"},
                                                          {"GAPI", "api"},
                                                          {"PU", "%"},
                                                          {"mD", "md"},
                                                          {"", ""}}) {
        EXPECT_EQ(normalise_unit(spelling), unit) << spelling;
    }
    // family_of returns null for a mnemonic it doesn't know. The wrapper turns that into an empty
    // string, so known and unknown names can stand in one table and null is not dereferenced.
    const auto family = [](const char* mnemonic) -> std::string {
        const CurveFamily* f = family_of(mnemonic);
        return f == nullptr ? "" : std::string(f->name);
    };
    // Names with endings, such as RT90, MEL15 and DPHI_LS, still find their family, and "rxo"
    // shows that case doesn't matter. DRHO must find none although it shares letters with RHOB: a
    // loose match on part of a name would put it on the density's scale.
    for (const auto& [mnemonic, name] :
         std::vector<std::pair<const char*, const char*>>{{"RT90", "resistivity"},
                                                          {"rxo", "resistivity"},
                                                          {"MEL15", "resistivity"},
                                                          {"AT90", "resistivity"},
                                                          {"ILD", "resistivity"},
                                                          {"NPHI", "porosity"},
                                                          {"SPHI", "porosity"},
                                                          {"DPHI_LS", "porosity"},
                                                          {"RHOB", "density"},
                                                          {"DRHO", ""},
                                                          {"GR", "gamma ray"},
                                                          {"GRC", "gamma ray"},
                                                          {"DTCO", "sonic"},
                                                          {"CALI", "caliper and bit size"},
                                                          {"BS", "caliper and bit size"},
                                                          {"SP", "spontaneous potential"},
                                                          {"PEFZ", "photoelectric factor"},
                                                          {"KLOGH", ""},
                                                          {"SW", ""},
                                                          {"", ""}}) {
        EXPECT_EQ(family(mnemonic), name) << mnemonic;
    }
}

// The scale rules of one track: curves of one kind share, conventional scales by family, presets
// to their family, robust ranges with a smallest span, no widening to equal decade counts.
TEST(TrackRanges, SharedConventionalPresetAndRobust) {
    // The depths are 0 to 999 and the window is the same, so a curve's samples all count and each
    // expected scale can be worked out from its value function.
    std::vector<double> depth(1000);
    for (int i = 0; i < 1000; ++i) depth[std::size_t(i)] = i;
    using Values = std::function<double(int)>;
    // The return type is spelled out as std::function, since a Curve below stores a Values and
    // `times` takes one; both the ramps and the plain lambdas fit.
    const auto ramp = [](double from, double to) -> Values {
        return [=](int i) { return from + (to - from) * i / 999.0; };
    };
    // Scales another curve by a constant. The first case uses it on rt, 2 to 40, to make an RXO of
    // 7.8 to 156 that keeps a ratio of 3.9 at every sample; on two separate scales that ratio
    // could not be read off the track.
    const auto times = [](Values v, double k) -> Values { return [=](int i) { return k * v(i); }; };
    struct Curve {
        std::string mnemonic, unit;
        Values value;
    };
    // The ends are given as drawn, so left may be greater than right: neutron runs 0.45 to -0.15
    // and sonic 140 to 40. Code that swaps them into rising order would break these rows.
    struct Expected {
        double left, right;
        ScaleRule rule;
    };
    // Held in a variable because the first case uses the same curve twice, once as it is and once
    // multiplied.
    const Values rt = ramp(2, 40);
    // In the gamma ray row every 20th sample is 180: 50 of 1000, or 5 %, so the conventional 150
    // is widened by one step of 50 to 200. In the noise row the data span just 0.0045, yet the
    // scale spans 0.014, from 0.196 to 0.21. A preset names its family; with an empty name, or
    // when no curve on the track belongs to the family, it goes to both curves.
    const struct {
        std::string name;
        std::vector<Curve> curves;
        bool log_scale;
        std::optional<PresetRange> preset;
        std::vector<Expected> expected;
        bool shared;
    } cases[] = {
        {"an invasion profile: RXO 3.9 times RT90 on one conventional scale",
         {{"RT90", "ohm.m", rt}, {"RXO", "OHMM", times(rt, 3.9)}},
         true,
         {},
         {{0.2, 2000, ScaleRule::conventional}, {0.2, 2000, ScaleRule::conventional}},
         true},
        {"microlog pair on a linear track: one robust range over both",
         {{"MEL15", "OHMM", ramp(2, 9)}, {"MEL20", "ohm.m", ramp(2.1, 12.3)}},
         false,
         {},
         {{2, 14, ScaleRule::robust}, {2, 14, ScaleRule::robust}},
         true},
        {"one unit, no family: permeabilities share",
         {{"KLOGH", "mD", ramp(0.5, 80)}, {"KLOGV", "MD", ramp(0.01, 5)}},
         true,
         {},
         {{0.01, 100, ScaleRule::robust}, {0.01, 100, ScaleRule::robust}},
         true},
        {"water saturation keeps its own decades beside a resistivity",
         {{"RT", "ohmm", ramp(1, 500)}, {"SW", "v/v", ramp(0.05, 1.0)}},
         true,
         {},
         {{0.2, 2000, ScaleRule::conventional}, {0.01, 1, ScaleRule::robust}},
         false},
        {"neutron and density on their compatible scales",
         {{"NPHI", "V/V", ramp(0.05, 0.35)}, {"RHOB", "g/cm3", ramp(2.1, 2.7)}},
         false,
         {},
         {{0.45, -0.15, ScaleRule::conventional}, {1.95, 2.95, ScaleRule::conventional}},
         false},
        {"neutron in porosity units, sonic reversed",
         {{"TNPH", "PU", ramp(5, 35)}, {"DT", "US/F", ramp(60, 110)}},
         false,
         {},
         {{45, -15, ScaleRule::conventional}, {140, 40, ScaleRule::conventional}},
         false},
        {"gamma ray widened by 50 where over 1 % lies beyond 150; caliper 6-16",
         {{"GR", "GAPI", [](int i) { return i % 20 == 0 ? 180.0 : 40.0 + i % 90; }},
          {"CALI", "in", ramp(7.5, 12)}},
         false,
         {},
         {{0, 200, ScaleRule::conventional}, {6, 16, ScaleRule::conventional}},
         false},
        {"a gamma track's preset goes to the gamma ray only",
         {{"CALI", "in", ramp(7.5, 12)}, {"GR", "API", ramp(10, 140)}},
         false,
         PresetRange{0, 200, "gamma ray"},
         {{6, 16, ScaleRule::conventional}, {0, 200, ScaleRule::preset}},
         false},
        {"a res track without a resistivity: the preset for both",
         {{"A", "", ramp(1, 5)}, {"B", "", ramp(10, 50)}},
         true,
         PresetRange{0.2, 2000, "resistivity"},
         {{0.2, 2000, ScaleRule::preset}, {0.2, 2000, ScaleRule::preset}},
         false},
        {"user: both as typed",
         {{"GR", "API", ramp(10, 140)}, {"NPHI", "v/v", ramp(0.1, 0.3)}},
         false,
         PresetRange{-5, 5, ""},
         {{-5, 5, ScaleRule::preset}, {-5, 5, ScaleRule::preset}},
         false},
        {"noise of 0.0045 v/v is not stretched across the track",
         {{"XPOR", "v/v", ramp(0.2, 0.2045)}},
         false,
         {},
         {{0.196, 0.21, ScaleRule::robust}},
         false},
        {"a caliper in mm is not put on an inch scale",
         {{"CALI", "mm", ramp(150, 400)}},
         false,
         {},
         {{150, 400, ScaleRule::robust}},
         false},
        {"no sample in the window",
         {{"GR", "API", [](int) { return nan; }}},
         false,
         {},
         {{0, 1, ScaleRule::empty}},
         false},
    };
    for (const auto& c : cases) {
        // The columns are all filled before a TrackCurve is made from one, so the outer vector no
        // longer grows, and moves nothing, while a curve may refer to its data.
        std::vector<std::vector<double>> columns;
        for (const Curve& curve : c.curves) {
            columns.emplace_back(1000);
            // The column was just added at its full length, so each sample is assigned in place.
            // The function is called with the row number, which is also the depth.
            for (int i = 0; i < 1000; ++i) columns.back()[std::size_t(i)] = curve.value(i);
        }
        // Mnemonic and unit go in together, because the rule depends on both: CALI in inches gets
        // the conventional 6 to 16, while CALI in mm falls back to a robust range.
        std::vector<TrackCurve> curves;
        for (std::size_t k = 0; k < c.curves.size(); ++k)
            curves.push_back({c.curves[k].mnemonic, c.curves[k].unit, columns[k]});
        const auto scales = track_ranges(depth, curves, 0, 999, c.log_scale, c.preset);
        // Stops this test when the number of scales is wrong, since the loop below indexes the
        // expected list by the scales' positions.
        ASSERT_EQ(scales.size(), c.expected.size()) << c.name;
        for (std::size_t k = 0; k < scales.size(); ++k) {
            // Ends such as 0.196 have no exact binary form and come out of arithmetic, so they are
            // compared within 1e-9. The rule and the shared flag are compared exactly: two curves
            // may have equal ends without sharing a scale, as in the res and user rows.
            EXPECT_NEAR(scales[k].left, c.expected[k].left, 1e-9) << c.name << " " << k;
            EXPECT_NEAR(scales[k].right, c.expected[k].right, 1e-9) << c.name << " " << k;
            EXPECT_EQ(scales[k].rule, c.expected[k].rule) << c.name << " " << k;
            EXPECT_EQ(scales[k].shared, c.shared) << c.name << " " << k;
        }
    }
}

// ---- tops files --------------------------------------------------------------------------

TEST(TopsFile, ColumnsInAnyOrderAndBadRowsAsWarnings) {
    const struct {
        std::string name;
        std::string text;
        std::vector<std::pair<std::string, double>> tops;
        std::vector<std::string> warnings;
    } cases[] = {
        {"name then depth",
         "name,depth\nViking,1001.5\nColony,1010\n",
         {{"Viking", 1001.5}, {"Colony", 1010}},
         {}},
        {"any order and case, extra columns, CRLF, quotes",
         "Well,DEPTH,Source,Name\r\nW1,1001.5,pick,\"Basal, Quartz\"\r\n\r\nW1, 1020 ,pick,Top\r\n",
         {{"Basal, Quartz", 1001.5}, {"Top", 1020}},
         {}},
        {"a bad depth and a short row are left out",
         "name,depth\nA,10x\nB\nC,12\n,13\n",
         {{"C", 12}},
         {"t.csv: line 2: depth '10x' is not a number; the top is left out",
          "t.csv: line 3: the row has 1 field, too few for its name and depth",
          "t.csv: line 5: a top without a name; it is left out"}},
        {"no depth column",
         "name,md\nA,10\n",
         {},
         {"t.csv: line 1: the header row names no 'depth' column; no tops drawn"}},
        {"empty file", "", {}, {"t.csv: no header row; no tops drawn"}},
        {"header after blank lines, UTF-8 mark",
         "\xEF\xBB\xBF\n\nname,depth\nA,5\n",
         {{"A", 5}},
         {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        const auto tops = parse_tops_text(c.text, "t.csv", warnings);
        // The tops are copied into pairs, which compare and print by themselves. Names and depths
        // are then checked together with their order, which is the order of the rows in the file
        // and not of the depths.
        std::vector<std::pair<std::string, double>> got;
        for (const auto& t : tops) got.emplace_back(t.name, t.depth);
        EXPECT_EQ(got, c.tops) << c.name;
        // The whole list is compared, so an extra warning for a good file fails as surely as a
        // missing one for a bad file.
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
}

TEST(TopsFile, MissingFileOrFolderWarns) {
    // The relative paths below resolve inside this working directory, where nothing but the folder
    // made on the next line exists.
    test_support::ScopedWorkDir work("varendo-tops");
    // A folder passes a test for existence, and on some platforms it can even be opened as a
    // stream. The reader must still report it, instead of taking it for an empty file.
    fs::create_directory("folder.csv");
    for (const std::string path : {"missing.csv", "folder.csv"}) {
        std::vector<std::string> warnings;
        EXPECT_TRUE(read_tops_file(path, warnings).empty());
        // Guards the access to warnings[0] on the next line, and holds the reader to one warning
        // for one unreadable file.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].starts_with(path + ": ")) << warnings[0];
    }
}

// A LAS 3.0 log's own tops data set, space-delimited with a quoted name, one bad depth.
TEST(TopsOfLog, TheLas3TopsDataSet) {
    const std::string text =
        "~Version\n VERS. 3.0 :\n WRAP. NO :\n DLM. SPACE :\n~Well\n NULL. -999.25 :\n"
        "~Log_Definition\n DEPT.M :\n~Log_Data | Log_Definition\n1000\n1001\n"
        "~Tops_Definition\n TOPN. : Top Name {S}\n TOPT.M : Top Depth {F}\n"
        "~Tops_Data | Tops_Definition\n# name depth\n\"Basal Quartz\" 1000.5\nViking 10x\n"
        "Colony 1001\n~Perforations_Data\n 1 2 3\n";
    const las::LasLog log = las::parse_las(text, "w3.las");
    std::vector<std::string> warnings;
    // The rows of the tops section reach the caller through the parsed log; the file's name is
    // passed along just for the warnings.
    const auto tops = tops_of_log(log, "w3.las", warnings);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(tops[0].name, "Basal Quartz");
    EXPECT_DOUBLE_EQ(tops[0].depth, 1000.5);
    EXPECT_EQ(tops[1].name, "Colony");
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "w3.las: line 18: top depth '10x' is not a number; the top is left out"}));
    // The log's own data are the two rows 1000 and 1001. Rows of the tops or the perforations must
    // not be taken for samples of the index.
    EXPECT_EQ(log.index().values.size(), 2u);
}

TEST(TopsOfLog, TheSharedLas3SampleHasThreeTops) {
    // The sample lives outside this test's own folder, so the test is skipped where it isn't found
    // and does not fail there.
    const fs::path sample = fs::path(VARENDO_SHARED_DIR) / "las-corpus" / "lasio_sample_3.0.las";
    if (!fs::exists(sample)) GTEST_SKIP() << sample;
    const las::LasLog log = las::read_las(sample);
    std::vector<std::string> warnings;
    const auto tops = tops_of_log(log, sample.string(), warnings);
    std::vector<std::pair<std::string, double>> got;
    for (const auto& t : tops) got.emplace_back(t.name, t.depth);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{
                       {"Viking", 545.5}, {"Colony", 602.0}, {"Basal Quartz", 615.0}}));
    EXPECT_TRUE(warnings.empty());
}

// ---- the well block ----------------------------------------------------------------------

las::LasLog log_with_well(const std::string& version, const std::string& well_lines) {
    // The smallest log that parses: an index of two rows and the given ~W lines. The version is a
    // parameter because LAS 1.2 puts the value of a well item after the colon, where 2.0 puts it
    // before.
    const std::string text = "~V\n VERS. " + version + " :\n WRAP. NO :\n~W\n" + well_lines +
                             "~C\n DEPT.M :\n~A\n1 \n2\n";
    return las::parse_las(text, "w.las");
}

// The details keep a fixed order: identifier, company, field. The API number appears just when
// there is no UWI, so the first case shows 100123 and not 42. Without a usable WELL item the
// file's name takes the well's place.
TEST(WellBlock, NamesTheWellFromTheWellSection) {
    const struct {
        std::string name, version, lines;
        std::string well;
        std::vector<std::string> details;
    } cases[] = {
        {"everything",
         "2.0",
         " WELL. ANY ET AL 12 : WELL\n UWI. 100123 : UNIQUE WELL ID\n API. 42 : API\n"
         " COMP. ANY OIL INC. : COMPANY\n FLD. WILDCAT : FIELD\n",
         "ANY ET AL 12",
         {"UWI 100123", "Company ANY OIL INC.", "Field WILDCAT"}},
        {"API without UWI, no company",
         "2.0",
         " WELL. W-1 :\n API. 4212345 :\n FLD. EDAM :\n",
         "W-1",
         {"API 4212345", "Field EDAM"}},
        {"blank items count as absent", "2.0", " WELL. :\n UWI. :\n COMP. :\n", "w.las", {}},
        {"LAS 1.2, its value after the colon",
         "1.2",
         " WELL. WELL: ANY ET AL OIL WELL #12\n COMP. COMPANY: ANY OIL\n",
         "ANY ET AL OIL WELL #12",
         {"Company ANY OIL"}},
    };
    for (const auto& c : cases) {
        const las::LasLog log = log_with_well(c.version, c.lines);
        // The path has a folder in front, to show that the block keeps the file's name alone. The
        // expected window text also shows that whole depths are printed without decimals.
        const WellBlock block = well_block(log, "input_files/w.las", 1500, 1800, "M");
        EXPECT_EQ(block.well, c.well) << c.name;
        EXPECT_EQ(block.details, c.details) << c.name;
        EXPECT_EQ(block.file, "w.las");
        EXPECT_EQ(block.window, "Depth 1500 to 1800 M");
    }
}

// The window's depths are rounded to the decimals of the log's depth step, at most 2: the ~W
// STEP where it is a number other than 0, else the index's first step; 2 where neither is known.
TEST(WellBlock, DepthsRoundedToTheLogsStep) {
    // A step of 0.1524 has four decimals, cut to 2: 975.05511475 becomes 975.06. A step of -0.5
    // has one, so 1500.26 becomes 1500.3; the sign doesn't count. A step of 0 falls back to the
    // index, 100 to 100.25, which gives two decimals, and 1800.2 is still printed without a
    // trailing zero.
    const struct {
        std::string step_line, index;
        double top, bottom;
        std::string window;
    } cases[] = {
        {" STEP.M 0.1524 :\n", "1\n2\n", 975.05511475, 2383.6391147, "Depth 975.06 to 2383.64 M"},
        {" STEP.M -0.5 :\n", "1\n2\n", 1500.26, 1800.74, "Depth 1500.3 to 1800.7 M"},
        {" STEP.M 1 :\n", "1\n2\n", 1500.26, 1800, "Depth 1500 to 1800 M"},
        {" STEP.M 0 :\n", "100\n100.25\n", 1500.126, 1800.2, "Depth 1500.13 to 1800.2 M"},
        {"", "7\n", 0.004, 12.3456, "Depth 0 to 12.35 M"},  // no step known: 2 decimals
    };
    for (const auto& c : cases) {
        // An empty step_line leaves the STEP item out of the section altogether, which is the last
        // case. Its index has a single row, so no step can be taken from there either.
        const std::string text = "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n WELL. W :\n" + c.step_line +
                                 "~C\n DEPT.M :\n~A\n" + c.index;
        const las::LasLog log = las::parse_las(text, "w.las");
        EXPECT_EQ(well_block(log, "w.las", c.top, c.bottom, "M").window, c.window) << c.step_line;
    }
}

// ---- the names of the tops ----------------------------------------------------------------

// Every laid-out name inside the track, below the one above it by a label's height or more.
void expect_apart(const std::vector<TopName>& names, double height, double label_height,
                  const std::string& what) {
    // label_y is the middle of a label, hence the halves. A margin of 2 is kept at both ends: in a
    // track of 500 with labels of 12 the middles lie from 8 to 492. Neighbours are compared in
    // list order, so the names must already come in order down the track. The 1e-9 allows for
    // rounding in the sums.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_GE(names[i].label_y - label_height / 2, 2.0 - 1e-9) << what << " " << i;
        EXPECT_LE(names[i].label_y + label_height / 2, height - 2.0 + 1e-9) << what << " " << i;
        if (i > 0) {
            EXPECT_GE(names[i].label_y - names[i - 1].label_y, label_height - 1e-9)
                << what << " " << i;
        }
    }
}

TEST(TopNames, NeverOverlapEachOtherOrTheTracksEnds) {
    // The window 2000 to 4000 is drawn over 500 units, a quarter of a unit for each unit of depth.
    // Tops 8 apart in depth lie 2 apart on the track where a label needs 12, so the labels have to
    // be moved away from their lines.
    constexpr double height = 500, label = 12;
    const struct {
        std::string name;
        std::vector<FormationTop> tops;
        std::vector<std::string> texts;
    } cases[] = {
        {"four tops within 24 ft",
         {{"Lansing", 3000}, {"Kansas City", 3008}, {"Cherokee", 3016}, {"Marmaton", 3024}},
         {"Lansing 3000", "Kansas City 3008", "Cherokee 3016", "Marmaton 3024"}},
        {"two tops at one depth share a label",
         {{"A", 2800}, {"B", 2800}, {"C", 3500}},
         {"A / B 2800", "C 3500"}},
        {"a top at the window's top stays below the frame",
         {{"Top", 2000}, {"Next", 2001}},
         {"Top 2000", "Next 2001"}},
        {"tops at the window's bottom move up",
         {{"X", 3999}, {"Y", 3999.5}, {"Z", 4000}},
         {"X 3999", "Y 3999.5", "Z 4000"}},
        {"tops outside the window are left out, any order",
         {{"Below", 4500}, {"Mid", 3000}, {"Above", 1500}},
         {"Mid 3000"}},
    };
    for (const auto& c : cases) {
        // The list is handed over unsorted in the last case. The layout has to drop what lies
        // outside the window and put the rest in order by itself.
        const auto names = lay_out_top_names(c.tops, 2000, 4000, height, label);
        std::vector<std::string> texts;
        for (const TopName& n : names) texts.push_back(n.text);
        // The texts are compared before the positions. A layout that avoided overlaps by dropping
        // a name would satisfy expect_apart, but not this.
        EXPECT_EQ(texts, c.texts) << c.name;
        expect_apart(names, height, label, c.name);
        // line_y marks the top's true depth and may lie right on the track's end, as for a top at
        // 2000 or 4000. It therefore has the bounds 0 and the height, without the margin that the
        // labels keep.
        for (const TopName& n : names) {
            EXPECT_GE(n.line_y, 0.0) << c.name;
            EXPECT_LE(n.line_y, height) << c.name;
        }
    }
    // A window drawn upward (its first depth the larger) puts the deepest top at the bottom
    // of the list's order reversed: the labels still go down the track in order.
    const auto upward =
        lay_out_top_names({{"Deep", 3900}, {"Shallow", 2100}}, 4000, 2000, height, label);
    // With 4000 at the top, the top at 3900 lies just 100 from the start of the window and comes
    // first, though it is the deeper one. The order follows the track and not the depth.
    ASSERT_EQ(upward.size(), 2u);
    EXPECT_EQ(upward[0].text, "Deep 3900");
    expect_apart(upward, height, label, "upward");
}

// More tops than the track holds: neighbours share labels; no name is lost and none overlaps.
TEST(TopNames, MoreThanTheTrackHoldsAreJoined) {
    // A hundred tops from 2000 to 3980 on a track of 200: they lie 2 apart where a label needs 12,
    // so moving the labels can't be enough and some must be joined.
    std::vector<FormationTop> tops;
    std::vector<std::string> wanted;
    for (int i = 0; i < 100; ++i) {
        wanted.push_back(std::string("T").append(std::to_string(i)));
        tops.push_back({wanted.back(), 2000.0 + 20 * i});
    }
    const auto names = lay_out_top_names(tops, 2000, 4000, 200, 12);
    // Between the two margins of 2 there are 196 units, which is 16 whole labels of 12; the bound
    // allows one more, 17.
    EXPECT_LE(names.size(), std::size_t(196 / 12) + 1);
    expect_apart(names, 200, 12, "many");
    // Each text ends in a blank here, and the search below is for the name with a blank after it.
    // Without that, "T1" would be found inside "T10" and a lost name would go unseen.
    std::string all;
    for (const TopName& n : names) all.append(n.text).append(" ");
    for (const std::string& name : wanted) {
        EXPECT_NE(all.find(name + ' '), std::string::npos) << name;
    }
}

// ---- the figure --------------------------------------------------------------------------

// Caliper beside gamma ray on track 1 (auto, linear), resistivities on track 2 (auto, log); a
// spike in GR; depths 1000 to 2000.
las::LasLog pair_log() {
    // The ranges are chosen so that the scales can be told apart: caliper 6 to 15.95 in a sawtooth
    // of 200 samples, gamma ray 20 to 120, RT 1 to 1000 over three decades, and RXO 0.5 to 10.5.
    las::LasLog log;
    std::vector<double> depth, cali, gr, rt, rxo;
    for (int i = 0; i <= 1000; ++i) {
        const double d = 1000.0 + i;
        depth.push_back(d);
        cali.push_back(6.0 + 10.0 * (i % 200) / 200.0);
        // One sample of 1001 is 5000. It stretches a plain minimum-to-maximum range, but is too
        // rare to move the header style's conventional 0 to 150.
        gr.push_back(i == 500 ? 5000.0 : 20.0 + 100.0 * i / 1000.0);
        rt.push_back(std::pow(10.0, 3.0 * i / 1000.0));
        rxo.push_back(0.5 + i / 100.0);
    }
    // The depths go in first, because a LAS log's first curve is its index.
    log.append_curve("DEPT", depth, "M");
    log.append_curve("CALI", cali, "in");
    log.append_curve("GR", gr, "gAPI");
    log.append_curve("RT", rt, "ohm.m");
    log.append_curve("RXO", rxo, "ohm.m");
    log.set_well_item("WELL", "NORTH 7");
    log.set_well_item("UWI", "100091604920W300");
    return log;
}

// Makes a complete input for the header style, which the tests then change in one or two places.
// It holds a pointer to the log, so the log must outlive the input and whatever is still to be
// worked out from it.
FigureInput header_input(const las::LasLog& log) {
    FigureInput input;
    input.log = &log;
    input.depth_unit = "Depth M";
    // The range of track 1 reaches to the spike at 5000, as one shared scale over both curves
    // would. The header style has to pass over it for an auto track, and the header test expects 6
    // to 16 and 0 to 150 instead.
    input.scales[0] = {6.0, 5000.0, {1, 10, 100, 1000}, "in"};
    input.scales[1] = {1.0, 1000.0, {1, 10, 100}, "ohm.m"};
    input.tracks[0] = {"CALI", "GR", "linear", "auto"};
    input.tracks[1] = {"RT", "RXO", "log", "auto"};
    input.user_depth_min = 1000.0;
    input.user_depth_max = 2000.0;
    input.out_file = "output_files/well";
    input.style = FigureStyle::header;
    input.log_file = "input_files/well.las";
    // Two tops lie inside the window of 1000 to 2000 and one on each side of it, so the same input
    // shows both what is drawn and what is left out.
    input.tops = {{"Viking", 1250.0}, {"Colony", 1700.0}, {"Deeper", 2500.0}, {"Above", 900.0}};
    return input;
}

std::vector<QString> item_texts(QCustomPlot& figure) {
    // Collects the text items in the order they were added and skips lines and other items, for
    // which the cast gives null. Texts that are elements of the layout, such as the footer, are
    // not items and must be looked for in the layout.
    std::vector<QString> texts;
    for (int i = 0; i < figure.itemCount(); ++i) {
        if (auto* text = qobject_cast<QCPItemText*>(figure.item(i))) texts.push_back(text->text());
    }
    return texts;
}

bool has_text(const std::vector<QString>& texts, const QString& text) {
    // The whole text must match, not a part of it. Short labels such as "6" would otherwise be
    // found inside "16" or a depth.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// For tests that need no change to the input. The logo's name is relative, so it works where the
// fixture has already saved one in the working directory.
std::unique_ptr<QCustomPlot> header_figure_of(const las::LasLog& log) {
    return build_header_figure(header_input(log), "ornel.png");
}

// Gives its tests a working directory with a logo in it and keeps the PDF from being opened on the
// screen. The directory is a member, so it exists before SetUp writes the logo and goes away after
// TearDown.
class HeaderFigureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QImage logo(300, 100, QImage::Format_ARGB32);
        logo.fill(QColor(0, 170, 170));
        // An ASSERT, because without the logo the figures can't be built, and the later failures
        // would hide the cause.
        ASSERT_TRUE(logo.save("ornel.png", "PNG"));
        // The opener is set through a free function and so holds for the whole process, not just
        // for this object. That is why TearDown takes it back: the do-nothing opener must not stay
        // in place for later tests.
        set_pdf_opener([](const std::string&) {});
    }
    void TearDown() override { set_pdf_opener(nullptr); }
    test_support::ScopedWorkDir work_{"varendo-header"};
};

TEST_F(HeaderFigureTest, HeaderNamesEachCurveItsUnitScaleAndTheWell) {
    const las::LasLog log = pair_log();
    const auto figure = build_header_figure(header_input(log), "ornel.png");
    // The texts are read from the built figure before anything is painted, so this test doesn't
    // depend on fonts or pixels.
    const auto texts = item_texts(*figure);
    for (const char* expected : {"CALI (in)", "GR (gAPI)", "RT (ohm.m)", "RXO (ohm.m)", "NORTH 7",
                                 "UWI 100091604920W300", "well.las", "Depth 1000 to 2000 M",
                                 // The conventional scales: caliper 6 to 16 in, gamma ray 0 to
                                 // 150 API (its one spike is under 1 % of the samples), the two
                                 // resistivities on one scale of 0.2 to 2000 ohm.m.
                                 "6", "16", "0", "150", "0.2", "2000"}) {
        EXPECT_TRUE(has_text(texts, QString::fromUtf8(expected))) << expected;
    }
    // The tops inside the window are named, those outside are not drawn.
    EXPECT_TRUE(has_text(texts, "Viking 1250"));
    EXPECT_TRUE(has_text(texts, "Colony 1700"));
    // Compared by their beginnings, because the text of a top carries its depth after the name.
    for (const QString& text : texts) {
        EXPECT_FALSE(text.startsWith("Deeper") || text.startsWith("Above")) << text.toStdString();
    }
    // The program's title moved to the footer.
    bool footer = false;
    // The flag true makes QCustomPlot search nested layouts too. The footer is a text element of
    // the layout, which item_texts doesn't return.
    for (auto* element : figure->plotLayout()->elements(true)) {
        if (auto* text = qobject_cast<QCPTextElement*>(element))
            footer = footer || text->text() == "Varendo Version 4.0";
    }
    EXPECT_TRUE(footer);
}

// A preset goes to the curves of its family: the gamma ray takes the gamma track's 0 to 200, the
// caliper beside it keeps its own 6 to 16; both resistivities take the res track's range.
TEST_F(HeaderFigureTest, FixedRangesGoToTheirFamily) {
    const las::LasLog log = pair_log();
    FigureInput input = header_input(log);
    // A fixed type turns the track's scale into a preset. Its range now has to reach the header,
    // where for an auto track it was passed over.
    input.tracks[0].type = "gamma";
    input.scales[0] = {0.0, 200.0, {1, 10, 100}, "in"};
    input.tracks[1].type = "res";
    input.scales[1] = {0.3, 3000.0, {1, 10, 100, 1000}, "ohm.m"};
    const auto texts = item_texts(*build_header_figure(input, "ornel.png"));
    // Counts, not mere presence: "200" and "0" once each show that the gamma ray alone took the
    // preset, while 6 and 16 are still there for the caliper. The ends 0.3 and 3000 appear twice,
    // since both resistivities have a scale row of their own even with equal ranges.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("200")), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("0")), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("6")), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("16")), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("3000")), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("0.3")), 2);
}

TEST_F(HeaderFigureTest, FailuresAsTheClassicFigures) {
    const las::LasLog log = pair_log();
    FigureInput input = header_input(log);
    input.tracks[1].chan2 = "NOPE";
    EXPECT_THROW(build_header_figure(input, "ornel.png"), Failure);
    // The input is made afresh, so that the unknown scale is the one thing wrong with it and the
    // earlier channel name can't be what throws.
    input = header_input(log);
    input.tracks[0].scale = "semilog";
    EXPECT_THROW(build_header_figure(input, "ornel.png"), Failure);
    // Here the input is good and the logo file is missing. This too must be a Failure and not a
    // figure without a logo.
    EXPECT_THROW(build_header_figure(header_input(log), "missing.png"), Failure);
}

// Track 1's two curves. Caliper and gamma ray both cross their track in the header
// style, where the classic figure squeezes the caliper against the left edge.
TEST_F(HeaderFigureTest, EachCurveSpreadsOverItsTrack) {
    const las::LasLog log = pair_log();
    const FigureInput input = header_input(log);
    const auto figure = build_header_figure(input, "ornel.png");
    const QRect area = figure->axisRects().front()->rect();
    write_jpeg(*figure, "h.jpg");
    const QImage image = QImage("h.jpg").convertToFormat(QImage::Format_RGB32);
    // The figure is 864 points wide and the JPEG 2400 pixels, about 2.78 pixels to a point. The
    // axis rectangle is in points, so its edges are multiplied by this before pixels are read.
    const double scale = 2400.0 / 864;
    // Returns the width of a colour's ink as a share of the track's width. With no ink at all,
    // high stays below low and the result is negative, so the comparison below fails as it should.
    const auto ink_span = [&](const QColor& colour) {
        int low = image.width(), high = -1;
        for (int y = int(area.top() * scale) + 2; y < int(area.bottom() * scale) - 2; ++y) {
            for (int x = int(area.left() * scale); x <= int(area.right() * scale); ++x) {
                const QRgb p = image.pixel(x, y);
                const int dr = qRed(p) - colour.red(), dg = qGreen(p) - colour.green(),
                          db = qBlue(p) - colour.blue();
                // Colours are compared by squared distance with a limit of 70, since smoothing of
                // the line's edges and JPEG compression leave few pixels at exactly the curve's
                // colour.
                if (dr * dr + dg * dg + db * db > 70 * 70) continue;
                low = std::min(low, x);
                high = std::max(high, x);
            }
        }
        return (high - low) / (area.width() * scale);
    };
    const auto shade = [](const CurveShade& c) { return QColor(c.red, c.green, c.blue); };
    // The caliper covers almost all of its 6 to 16. The gamma ray's 20 to 120 on 0 to 150 is a
    // share of 0.67, just short of the limit; its spike, drawn at the right edge, widens the ink
    // to about 0.87. A change in how spikes are drawn would show up here.
    EXPECT_GT(ink_span(shade(header_track_shades[0][0])), 0.7);
    EXPECT_GT(ink_span(shade(header_track_shades[0][1])), 0.7);
}

// The files are drawn from the layout that building left (draw_log_figure holds it): the same
// pixels as QCustomPlot's own painting, which lays the figure out again as it draws.
TEST_F(HeaderFigureTest, DrawnFromTheLayoutItWasBuiltWith) {
    const las::LasLog log = pair_log();
    const auto figure = build_header_figure(header_input(log), "ornel.png");
    // Taken before the layout is held, so this reference goes through the ordinary painting, which
    // lays the figure out anew.
    const QImage expected = figure->toPixmap(864, 576, 2400.0 / 864).toImage();
    std::string error;
    const QByteArray expected_jpeg = encode_jpeg_in_halves(expected, 92, 200, error);
    {
        // The layout is held just for this block, that is, for the one call that writes the file.
        // Both images go through the same encoder with the same settings, so equal bytes follow
        // from equal pixels.
        const HeldLayout held(*figure);
        write_jpeg(*figure, "h.jpg");
    }
    EXPECT_EQ(QByteArray::fromStdString(test_support::read_file("h.jpg")), expected_jpeg);
}

TEST(LogGrid, DecadesAndTwoToNineOfEach) {
    std::vector<double> decades, between;
    // An axis may run either way. The values must come out rising in both cases, which the checks
    // of front and back below depend on.
    for (const auto& [left, right] : {std::pair(0.2, 2000.0), std::pair(2000.0, 0.2)}) {
        log_grid_values(left, right, decades, between);
        EXPECT_EQ(decades, (std::vector<double>{1, 10, 100, 1000}));
        ASSERT_EQ(between.size(), 4u * 8 + 1);  // 0.2-0.9, 2-9, 20-90, 200-900, 2000
        EXPECT_DOUBLE_EQ(between.front(), 0.2);
        // The eight values 0.2 to 0.9 fill the places 0 to 7, so place 8 is the first of the next
        // decade, 2. A 1 in this list would shift it: decade values belong to the other list
        // alone.
        EXPECT_DOUBLE_EQ(between[8], 2.0);
        EXPECT_DOUBLE_EQ(between.back(), 2000.0);
    }
    // Within one decade: its 2-9 lines and no decade; nothing for ends that can't be drawn.
    log_grid_values(2, 8, decades, between);
    EXPECT_TRUE(decades.empty());
    EXPECT_EQ(between, (std::vector<double>{2, 3, 4, 5, 6, 7, 8}));
    // Zero has no logarithm. Both lists must come back empty, the lines from 2 to 8 of the
    // previous call included.
    log_grid_values(0, 10, decades, between);
    EXPECT_TRUE(decades.empty() && between.empty());
}

// On the figure's log track (0.2 to 2000 ohm.m) the line at 20 is drawn, lighter than the decade
// line at 10, and there is none at 25.
TEST_F(HeaderFigureTest, LogTrackShowsLightLinesBetweenDecades) {
    const las::LasLog log = pair_log();
    const auto figure = build_header_figure(header_input(log), "ornel.png");
    write_jpeg(*figure, "h.jpg");
    const QRect area = figure->axisRects().back()->rect();
    const QImage image = QImage("h.jpg").convertToFormat(QImage::Format_RGB32);
    const double scale = 2400.0 / 864;
    // The mean darkness (255 - grey) of the column at `value`, over the track's height.
    const auto darkness = [&](double value) {
        // The scale covers four decades, from 0.2 to 2000, so 20 lies at 2 / 4 = 0.5 of the width,
        // 10 at about 0.42 and 25 at about 0.52. The formula holds for this range alone; a log
        // with another scale needs other numbers.
        const double at = (std::log10(value) - std::log10(0.2)) / 4.0;
        const int x = int(std::lround((area.left() + at * area.width()) * scale));
        // The mean runs over the track's whole height, so a curve that crosses the column in a few
        // rows adds little, while a grid line counts in every row. Four pixels are left out at
        // each end to keep the frame out of the sum.
        double sum = 0;
        int rows = 0;
        for (int y = int(area.top() * scale) + 4; y < int(area.bottom() * scale) - 4; ++y) {
            int least = 255;  // the column's line may fall between two pixels
            for (int dx = -1; dx <= 1; ++dx) least = std::min(least, qGray(image.pixel(x + dx, y)));
            sum += 255 - least;
            ++rows;
        }
        return sum / rows;
    };
    // 25 lies between the lines at 20 and 30 and measures the bare track. The three checks
    // together give the order wanted: nothing, a light line, and a line darker by more than 10
    // levels at the decade.
    EXPECT_GT(darkness(20), 10.0);
    EXPECT_LT(darkness(25), darkness(20) / 3);
    EXPECT_GT(darkness(10), darkness(20) + 10);
}

// The two curves of each track differ in greyscale by 60 of 255 levels or more, by Qt's grey
// and by the Rec. 601 weights.
TEST(HeaderShades, TracksCurvesApartInGreyscale) {
    for (const auto& track : header_track_shades) {
        // qGray works in whole numbers with weights of its own, while this is the Rec. 601 sum in
        // floating point. The two differ a little, so a pair of shades near the limit could meet
        // one and miss the other.
        const auto luma = [](const CurveShade& c) {
            return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
        };
        const auto grey = [](const CurveShade& c) { return qGray(c.red, c.green, c.blue); };
        EXPECT_GE(std::abs(grey(track[0]) - grey(track[1])), 60) << track[0].name;
        EXPECT_GE(std::abs(luma(track[0]) - luma(track[1])), 60.0) << track[0].name;
    }
}

// A track's second curve is dashed in the JPEG: a constant curve's column in its colour is
// broken into dashes, where the first curve's is whole. The scale row's line is dashed too.
TEST_F(HeaderFigureTest, SecondCurveIsDashedInTrackAndScaleRow) {
    las::LasLog log;
    std::vector<double> depth, a, b;
    for (int i = 0; i <= 1000; ++i) {
        depth.push_back(1000.0 + i);
        // The values go back and forth by one unit, so the ink lies around 30.5 and 70.5, the
        // places measured below.
        a.push_back(i % 2 ? 30.0 : 31.0);  // two curves of no family, in units of their own
        b.push_back(i % 2 ? 70.0 : 71.0);
    }
    log.append_curve("DEPT", depth, "M");
    log.append_curve("A", a, "u1");
    log.append_curve("B", b, "u2");
    log.append_curve("C", a, "u3");
    FigureInput input = header_input(log);
    input.tracks[0] = {"A", "B", "linear", "user"};
    input.scales[0] = {0.0, 100.0, {1, 10}, "u1"};
    // The same channel twice means one curve on the track. It takes the role of the second
    // channel, and the check at the end makes sure that it isn't dashed for that reason.
    input.tracks[1] = {"C", "C", "linear", "user"};
    input.scales[1] = {0.0, 100.0, {1, 10}, "u3"};
    // Without tops, the lines counted at the end and the ink in the tracks come from the curves
    // and their scale rows, not from markers of the tops.
    input.tops.clear();
    const auto figure = build_header_figure(input, "ornel.png");
    write_jpeg(*figure, "d.jpg");
    const QRect area = figure->axisRects().front()->rect();
    const QImage image = QImage("d.jpg").convertToFormat(QImage::Format_RGB32);
    const double scale = 2400.0 / 864;
    // The share of the track's pixel rows with ink of `shade` near the value `at` (0 to 100).
    const auto inked_rows = [&](const CurveShade& shade, double at) {
        const int x = int(std::lround((area.left() + at / 100.0 * area.width()) * scale));
        int inked = 0, rows = 0;
        for (int y = int(area.top() * scale) + 4; y < int(area.bottom() * scale) - 4; ++y) {
            bool ink = false;
            for (int dx = -4; dx <= 4 && !ink; ++dx) {
                const QRgb p = image.pixel(x + dx, y);
                const int dr = qRed(p) - shade.red, dg = qGreen(p) - shade.green,
                          db = qBlue(p) - shade.blue;
                ink = dr * dr + dg * dg + db * db < 60 * 60;
            }
            inked += ink;
            ++rows;
        }
        return double(inked) / rows;
    };
    // The first curve must be whole, 95 % of the rows or more. The dashed one is held between 0.5
    // and 0.8: above the range the gaps have closed, below it the dashes are too thin or the curve
    // is missing.
    EXPECT_GT(inked_rows(header_track_shades[0][0], 30.5), 0.95);
    const double dashed = inked_rows(header_track_shades[0][1], 70.5);
    EXPECT_GT(dashed, 0.5);
    EXPECT_LT(dashed, 0.8);
    // The lone curve of track 2 is its chan2, and solid.
    int dashed_lines = 0;
    // Just one dashed line item is expected among the header's items: the scale row of B. A, and C
    // alone on its track, have solid ones.
    for (int i = 0; i < figure->itemCount(); ++i) {
        if (auto* line = qobject_cast<QCPItemLine*>(figure->item(i))) {
            dashed_lines += line->pen().style() == Qt::CustomDashLine;
        }
    }
    EXPECT_EQ(dashed_lines, 1);
}

// The warnings describe the figure of the style drawn. The classic figure puts an auto track's
// SP and resistivity on one scale stretched by two spikes; the header style gives each its own
// robust scale and pins the spikes to its edge. A user track puts both on one scale in both.
TEST(HeaderWarnings, DescribeTheFigureDrawn) {
    las::LasLog log;
    std::vector<double> depth, sp, rt, a, b;
    for (int i = 0; i <= 1000; ++i) {
        depth.push_back(1000.0 + i);
        // Apart from the spikes, SP runs from -40 to 0 and RT from 2 to 12, which are the right
        // ends that the header style's warnings name. Each spike is a single sample, so each
        // warning counts 1.
        sp.push_back(i == 100 ? 5000.0 : -40.0 + 0.04 * i);
        rt.push_back(i == 200 ? 9000.0 : 2.0 + 0.01 * i);
        a.push_back(i == 300 ? -1.0 : 5.0);
        b.push_back(50.0);
    }
    log.append_curve("DEPT", depth, "M");
    log.append_curve("SP", sp, "mV");
    log.append_curve("RT", rt, "ohm.m");
    log.append_curve("A", a, "u1");
    log.append_curve("B", b, "u2");
    FigureInput input;
    input.log = &log;
    input.depth_unit = "Depth M";
    // As in an auto range, the ends span both curves with their spikes, -40 to 9000. The classic
    // figure's warnings are worked out from this; the header style finds its own scales.
    input.scales[0] = {-40.0, 9000.0, {}, "mV"};
    input.scales[1] = {1.0, 100.0, {}, "u1"};
    input.tracks[0] = {"SP", "RT", "linear", "auto"};
    input.tracks[1] = {"A", "B", "log", "user"};
    input.user_depth_min = 1000.0;
    input.user_depth_max = 2000.0;

    // For the classic figure just two phrases are looked for. Further warnings may be there, and
    // the test doesn't tie down their wording.
    const std::vector<std::string> classic = figure_warnings(input);
    const auto has = [](const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has(classic, "Track 1: SP (mV) and RT (ohm.m) have different units"));
    EXPECT_TRUE(has(classic, "the type \"user\" with a range like that would show them"));

    // The same input with another style. The whole list is compared here, so the warning about
    // different units on track 1 must be gone: its curves no longer share a scale. Track 2 keeps
    // its own, because a user range still puts both curves on one scale.
    input.style = FigureStyle::header;
    EXPECT_EQ(
        figure_warnings(input),
        (std::vector<std::string>{
            "Track 1: 1 sample of SP lies beyond the right end of its scale (0) and is drawn "
            "at the edge",
            "Track 1: 1 sample of RT lies beyond the right end of its scale (12) and is "
            "drawn at the edge",
            "Track 2: A (u1) and B (u2) have different units but share one scale, labelled u1",
            "Track 2: 1 sample of A is 0 or less and can't be shown on a log scale"}));
}

// A well and a file name too long for the block are shortened with an ellipsis, and the two
// sides of the block keep apart; the PDF names the well and the program.
TEST_F(HeaderFigureTest, LongNamesShortenedAndThePdfsTitle) {
    las::LasLog log = pair_log();
    const std::string well(120, 'W');
    log.set_well_item("WELL", well);
    // The log is changed before the input is made, and the input points to it, so the figure sees
    // the new well name.
    FigureInput input = header_input(log);
    input.log_file = "input_files/" + std::string(150, 'f') + ".las";
    const auto figure = build_header_figure(input, "ornel.png");
    const QCPItemText* well_text = nullptr;
    const QCPItemText* file_text = nullptr;
    for (int i = 0; i < figure->itemCount(); ++i) {
        auto* text = qobject_cast<QCPItemText*>(figure->item(i));
        if (text == nullptr) continue;
        // The items are found by how they begin, because the end of a shortened text isn't known
        // beforehand.
        if (text->text().startsWith("WWW")) well_text = text;
        if (text->text().startsWith("fff")) file_text = text;
    }
    ASSERT_NE(well_text, nullptr);
    ASSERT_NE(file_text, nullptr);
    EXPECT_TRUE(well_text->text().endsWith(QChar(0x2026)));
    // The file's name is checked for an ellipsis anywhere and for its ending, so the cut falls
    // before ".las" and the kind of file stays readable. The well's name, in contrast, is cut at
    // its end.
    EXPECT_TRUE(file_text->text().contains(QChar(0x2026)));
    EXPECT_TRUE(file_text->text().endsWith(".las"));
    // The well's text starts at its position and runs right, the file's text ends at its position.
    // Adding the one width and taking off the other gives the facing edges, which must lie more
    // than 8 apart.
    const double well_right = well_text->position->pixelPosition().x() +
                              QFontMetricsF(well_text->font()).horizontalAdvance(well_text->text());
    const double file_left = file_text->position->pixelPosition().x() -
                             QFontMetricsF(file_text->font()).horizontalAdvance(file_text->text());
    EXPECT_LT(well_right + 8, file_left);

    // The rest needs the pdfinfo tool. The checks of the texts above have already run when the
    // test is skipped here.
    if (std::system("pdfinfo -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdfinfo";
    // A figure with the ordinary short names is used for the title. The temporary log lives until
    // the end of this statement, so it is still there while the PDF is written.
    write_pdf(*header_figure_of(pair_log()), "t.pdf");
    ASSERT_EQ(std::system("pdfinfo t.pdf > t.txt"), 0);
    const std::string info = read_file("t.txt");
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Title: +NORTH 7 \(well\.las\)\n)"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Creator: +Varendo Version 4\.0\n)"))) << info;
}

// A tops file set for the classic figure, which draws no tops, gets one warning; the header
// style reads it (here: a missing one, with its own warning).
TEST(TopsFile, SetForTheClassicFigureWarnsOnce) {
    las::LasLog log = pair_log();
    // For the classic style the printed text must be exactly this one line. For the header style
    // the string is unused, since its warning about the missing file has a wording of its own.
    for (const auto& [style, expected] :
         {std::pair(FigureStyle::classic,
                    std::string("warning: input_files/tops.csv: tops are drawn only in the header "
                                "style ([FIGURE] style = header)\n")),
          std::pair(FigureStyle::header, std::string())}) {
        FigureSettings settings;
        settings.style = style;
        settings.tops = "input_files/tops.csv";
        FigureInput input;
        input.log = &log;
        // The capture covers just this call, so the printed text is what the settings step itself
        // said.
        testing::internal::CaptureStderr();
        take_figure_settings(input, settings, "input_files/well.las");
        const std::string printed = testing::internal::GetCapturedStderr();
        if (style == FigureStyle::classic) {
            EXPECT_EQ(printed, expected);
            EXPECT_TRUE(input.tops.empty());
        } else {
            // The tops file doesn't exist, so a warning is expected here too. What must not appear
            // is the advice to switch to the style that is already set.
            EXPECT_EQ(printed.find("only in the header style"), std::string::npos) << printed;
        }
    }
}

// Rows are numbers into the log, not into the window. In the third case the window 3 to 8 takes in
// rows 2 to 7: row 2 has a value above it and row 7 one below it, but both neighbours lie outside,
// so the two count as alone. The window's ends themselves belong to it.
TEST(IsolatedSamples, AValueWithGapsOrTheWindowsEdgeOnBothSides) {
    const std::vector<double> depth{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        std::string name;
        std::vector<double> values;
        DepthWindow window;
        std::vector<std::size_t> rows;
    } cases[] = {
        {"between NULLs", {nan, 5, nan, 6, 7, nan, 8, nan, nan}, {1, 9}, {1, 6}},
        {"at the log's ends", {5, nan, 6, 7, nan, nan, nan, nan, 9}, {1, 9}, {0, 8}},
        {"at the window's edges", {5, 6, 7, nan, 8, 9, nan, 2, 3}, {3, 8}, {2, 7}},
        {"a whole line: none", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 9}, {}},
        {"all NULL: none", {nan, nan, nan, nan, nan, nan, nan, nan, nan}, {1, 9}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isolated_samples(depth, c.values, c.window), c.rows) << c.name;
        // The figure finds them in the pass that reduces the line, the window given either way.
        for (const auto& [first, second] : {std::pair(c.window.lower, c.window.upper),
                                            std::pair(c.window.upper, c.window.lower)}) {
            // The list starts with a 99 that no case expects. It shows that the function replaces
            // the contents and doesn't add to them, also when it finds nothing.
            std::vector<std::size_t> rows{99};
            reduce_line_and_isolated(depth, c.values, first, second, 4, rows);
            EXPECT_EQ(rows, c.rows) << c.name;
        }
    }
}

// On a long log with gaps of every length, NaN depths and a depth index that turns back, the
// single pass gives the line of reduce_line and the rows of isolated_samples.
TEST(IsolatedSamples, FoundInTheReductionsPassAsOnTheirOwn) {
    std::vector<double> depth, values;
    unsigned seed = 7;
    // A small generator with a fixed start, so each run tests the same log on every platform.
    // Unsigned arithmetic wraps around by definition, and the shift binds tighter than the mask,
    // which leaves 15 bits, 0 to 32767.
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16 & 0x7fff; };
    for (int i = 0; i < 20000; ++i) {
        // The depth climbs from 1000 to 2499.9 in the first 15000 rows and falls back to 1000.3 in
        // the rest, so the log passes through the window 1200 to 2100 twice. A shortcut that takes
        // the index as sorted would miss one of the passes.
        depth.push_back(i < 15000 ? 1000.0 + i * 0.1 : 2500.0 - (i - 15000) * 0.3);
        if (next() % 97 == 0) depth.back() = nan;
        // About one value in five is missing, which leaves runs and gaps of many lengths, with
        // single samples among them.
        values.push_back(next() % 5 == 0 ? nan : double(next() % 1000));
    }
    std::vector<std::size_t> rows;
    const auto line = reduce_line_and_isolated(depth, values, 1200.0, 2100.0, 300, rows);
    const auto expected = reduce_line(depth, values, 1200.0, 2100.0, 300);
    ASSERT_EQ(line.size(), expected.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // NaN marks a break in the reduced line and isn't equal to itself, so two points agree
        // when their numbers are equal or when both are NaN.
        EXPECT_TRUE(line[i].depth == expected[i].depth ||
                    (std::isnan(line[i].depth) && std::isnan(expected[i].depth)));
        EXPECT_TRUE(line[i].value == expected[i].value ||
                    (std::isnan(line[i].value) && std::isnan(expected[i].value)));
    }
    EXPECT_EQ(rows, isolated_samples(depth, values, {1200.0, 2100.0}));
    // Two empty lists would also be equal. This makes sure that the comparison above had something
    // to compare.
    EXPECT_GT(rows.size(), 100u);
}

// Core points (a sample between NULLs) are dots in the header style's JPEG, in the curve's
// colour; the classic figure draws its line, and says how many of them it can't show.
TEST_F(HeaderFigureTest, IsolatedSamplesAreDotsAndTheClassicFigureCountsThem) {
    las::LasLog log;
    std::vector<double> depth, core, gr;
    for (int i = 0; i <= 1000; ++i) {
        depth.push_back(1000.0 + i);
        // The points fall on rows 50, 150 and so on to 950. Ten of them lie inside the window, and
        // none is near an end of the track.
        core.push_back(i % 100 == 50 ? 0.5 : nan);  // 10 points
        gr.push_back(60.0);
    }
    log.append_curve("DEPT", depth, "M");
    log.append_curve("CORE", core, "u");
    log.append_curve("GR", gr, "API");
    FigureInput input = header_input(log);
    // The user range of 0 to 1 puts the value 0.5 in the middle of the track, which is the column
    // scanned below.
    input.tracks[0] = {"CORE", "CORE", "linear", "user"};
    input.scales[0] = {0.0, 1.0, {1}, "u"};
    input.tracks[1] = {"GR", "GR", "linear", "user"};
    input.scales[1] = {0.0, 150.0, {1, 10, 100}, "API"};
    input.tops.clear();
    const auto figure = build_header_figure(input, "ornel.png");
    write_jpeg(*figure, "dots.jpg");
    const QRect area = figure->axisRects().front()->rect();
    const QImage image = QImage("dots.jpg").convertToFormat(QImage::Format_RGB32);
    const double scale = 2400.0 / 864;
    // A lone curve is its track's chan2: track 1's second shade.
    const CurveShade& shade = header_track_shades[0][1];
    int dots = 0;
    bool inked = false;
    const int x = int(std::lround((area.left() + 0.5 * area.width()) * scale));
    // Walks down that one column and counts where ink begins. A dot covers several rows, but just
    // its first adds to the count. Two dots that touched would count as one, and a line through
    // the points would give a single count.
    for (int y = int(area.top() * scale) + 2; y < int(area.bottom() * scale) - 2; ++y) {
        const QRgb p = image.pixel(x, y);
        const int dr = qRed(p) - shade.red, dg = qGreen(p) - shade.green,
                  db = qBlue(p) - shade.blue;
        const bool ink = dr * dr + dg * dg + db * db < 60 * 60;
        dots += ink && !inked;
        inked = ink;
    }
    EXPECT_EQ(dots, 10);

    input.style = FigureStyle::classic;
    const std::vector<std::string> warnings = figure_warnings(input);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "Track 1: 10 samples of CORE stand alone between gaps and can't be shown "
                        "as a line"),
              warnings.end());
    input.style = FigureStyle::header;
    // The header style draws the single samples, so a warning that they can't be shown would be
    // false there.
    for (const std::string& w : figure_warnings(input))
        EXPECT_EQ(w.find("alone"), std::string::npos) << w;
}

// A synthetic neutron-density log: porous (density left of neutron) from 1200 to 1400, shaly
// (density right of it) from 1600 to 1800, the curves on one another elsewhere.
// `upward`: the rows from the deepest up, as some logs run.
las::LasLog crossover_log(bool upward) {
    las::LasLog log;
    std::vector<double> depth, nphi, rhob, cali, bs;
    for (int i = 0; i <= 1000; ++i) {
        // The same depths and values in both directions, with the rows reversed. The conditions
        // below test the depth and not the row number, so the zones stay where they are.
        const double d = upward ? 2000.0 - i : 1000.0 + i;
        depth.push_back(d);
        // 0.15 v/v lies where 2.45 g/cc does on the compatible scales.
        const bool porous = d >= 1200 && d < 1400, shaly = d >= 1600 && d < 1800;
        // On the compatible scales neutron 0.35 moves left to about 0.17 of the track, and density
        // 2.15 to 0.2. Elsewhere both curves lie at 0.5, so there is no area between them to fill.
        nphi.push_back(shaly ? 0.35 : 0.15);
        rhob.push_back(porous ? 2.15 : 2.45);
        // The hole is wider than the bit from 1500 to 1550 alone, 12 inches against 8.5. Elsewhere
        // the caliper equals the bit size exactly.
        cali.push_back(d >= 1500 && d < 1550 ? 12.0 : 8.5);
        bs.push_back(8.5);
    }
    log.append_curve("DEPT", depth, "M");
    log.append_curve("NPHI", nphi, "v/v");
    log.append_curve("RHOB", rhob, "g/cc");
    log.append_curve("CALI", cali, "in");
    log.append_curve("BS", bs, "in");
    return log;
}

// Yellow where the density lies left of the neutron, grey where right, nothing where they
// agree; the caliper beyond the bit size shaded; the grid's lines still visible over the fills;
// none of it with fills off.
TEST_F(HeaderFigureTest, CrossoverAndWashoutFills) {
    // Both directions must give the same colours. A fill that took left and right from the order
    // of the rows would swap yellow and grey in a log that runs upward.
    for (const bool upward : {false, true}) {
        SCOPED_TRACE(upward ? "upward" : "downward");
        const las::LasLog log = crossover_log(upward);
        FigureInput input = header_input(log);
        input.tracks[0] = {"NPHI", "RHOB", "linear", "auto"};
        input.tracks[1] = {"CALI", "BS", "linear", "auto"};
        input.tops.clear();
        // Reads one pixel at a share of the track's width and a depth. The window is 1000 to 2000,
        // so depth 1300 lies at 0.3 of the height; points are turned into pixels as in the tests
        // above.
        const auto pixel_at = [&](const QImage& image, const QRect& area, double across, double d) {
            const double scale = 2400.0 / 864;
            const int x = int(std::lround((area.left() + across * area.width()) * scale));
            const int y =
                int(std::lround((area.top() + (d - 1000) / 1000 * area.height()) * scale));
            return image.pixel(x, y);
        };
        for (const bool fills : {true, false}) {
            input.fills = fills;
            const auto figure = build_header_figure(input, "ornel.png");
            write_jpeg(*figure, "fill.jpg");
            const QRect left = figure->axisRects().front()->rect();
            const QRect right = figure->axisRects().back()->rect();
            const QImage image = QImage("fill.jpg").convertToFormat(QImage::Format_RGB32);
            // Neutron 0.15 sits at 0.5 of the track, density 2.15 at 0.2 and 2.45 at 0.5.
            const QRgb porous = pixel_at(image, left, 0.37, 1300);
            const QRgb shaly = pixel_at(image, left, 0.33, 1700);  // neutron 0.35 at 0.17
            const QRgb neither = pixel_at(image, left, 0.37, 1100);
            const QRgb washout = pixel_at(image, right, 0.45, 1525);  // 8.5 at 0.25, 12 at 0.6
            // White allows for small changes from the JPEG's compression, down to 241 in each
            // channel.
            const auto white = [](QRgb p) {
                return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
            };
            EXPECT_TRUE(white(neither)) << std::hex << neither;
            // With the fills off, the same three places must be as white as the zone where the
            // curves agree. The colour checks below don't apply, so the loop goes on to the next
            // round.
            if (!fills) {
                EXPECT_TRUE(white(porous) && white(shaly) && white(washout))
                    << std::hex << porous << " " << shaly << " " << washout;
                continue;
            }
            // Yellow is tested as red and green both well above blue, not as one exact shade, so
            // the tint can be adjusted without changing the test.
            EXPECT_GT(qRed(porous), qBlue(porous) + 40) << std::hex << porous;  // yellow
            EXPECT_GT(qGreen(porous), qBlue(porous) + 40) << std::hex << porous;
            EXPECT_LT(qGray(shaly), 235) << std::hex << shaly;  // grey
            // Red and blue within 12 levels of each other means no tint, which tells the grey zone
            // from the yellow one.
            EXPECT_LT(std::abs(qRed(shaly) - qBlue(shaly)), 12) << std::hex << shaly;
            EXPECT_FALSE(white(washout)) << std::hex << washout;
            // A grid line (at 0.4 of the track) shows through the yellow.
            EXPECT_LT(qGray(pixel_at(image, left, 0.4, 1300)), qGray(porous));
        }
    }
}

// The classic figure is what it was: no [FIGURE] section, style classic and a tops file that
// only the header style reads give the same files; the header style gives other ones.
TEST_F(HeaderFigureTest, ClassicFilesAreUnchangedByTheStyleSettings) {
    // The first input has nothing that the classic figure doesn't use. The second still carries
    // the tops and the log file's name, which must not change a single byte.
    const las::LasLog log = pair_log();
    FigureInput classic = header_input(log);
    classic.style = FigureStyle::classic;
    classic.tops.clear();
    classic.log_file.clear();
    FigureInput classic_with_extras = header_input(log);
    classic_with_extras.style = FigureStyle::classic;

    // Takes the road that chooses by the input's style, build_figure and then lay_out_figure. The
    // comparison below calls the classic functions directly, so a difference would come from the
    // choosing or from the extras.
    const auto jpeg_of = [](const FigureInput& input) {
        const auto figure = build_figure(input, "ornel.png");
        lay_out_figure(*figure, input);
        write_jpeg(*figure, "f.jpg");
        return read_file("f.jpg");
    };
    // The function is called on the spot. Each drawing writes over the same f.jpg, so the bytes
    // are read back before the next one starts.
    const auto direct = [&] {
        const auto figure = build_log_figure(classic, "ornel.png");
        lay_out_log_figure(*figure);
        write_jpeg(*figure, "f.jpg");
        return read_file("f.jpg");
    }();
    EXPECT_EQ(jpeg_of(classic), direct);
    EXPECT_EQ(jpeg_of(classic_with_extras), direct);
    // Shows that the comparison can tell figures apart: the same log in the header style must give
    // other bytes.
    EXPECT_NE(jpeg_of(header_input(log)), direct);
}

TEST_F(HeaderFigureTest, SameFilesNamesAndConsoleAsTheClassicStyle) {
    const las::LasLog log = pair_log();
    // Drawing prints the two paths, JPEG first and then PDF, one to a line. Scripts can rely on
    // that, so the third getline must find nothing.
    testing::internal::CaptureStdout();
    draw_log_figure(header_input(log));
    const std::string printed = testing::internal::GetCapturedStdout();
    std::istringstream lines(printed);
    std::string jpg, pdf, more;
    std::getline(lines, jpg);
    std::getline(lines, pdf);
    EXPECT_FALSE(std::getline(lines, more));
    EXPECT_TRUE(jpg.ends_with("/well_summary.jpg")) << printed;
    EXPECT_TRUE(pdf.ends_with("/well_summary.pdf")) << printed;
    const QImage image(QString::fromStdString(jpg));
    EXPECT_EQ(image.size(), QSize(2400, 1600));
    // An image file stores its resolution in dots per metre: 200 / 0.0254 is 7874.02, rounded to
    // 7874. With 2400 by 1600 pixels that makes a picture of 12 by 8 inches.
    EXPECT_EQ(image.dotsPerMeterX(), qRound(200 / 0.0254));
    // Text stays text: the page carries fonts, not only pictures.
    const std::string bytes = read_file(pdf);
    EXPECT_TRUE(bytes.starts_with("%PDF"));
    EXPECT_NE(bytes.find("/Font"), std::string::npos);
    std::smatch box;
    // The numbers between the brackets are read one by one, whatever blanks or decimals the writer
    // used. 864 by 576 points is 12 by 8 inches, the same size as the JPEG.
    ASSERT_TRUE(std::regex_search(bytes, box, std::regex(R"(/MediaBox\s*\[([^\]]*)\])")));
    std::istringstream numbers(box[1]);
    std::vector<double> corners;
    for (double n; numbers >> n;) corners.push_back(n);
    EXPECT_EQ(corners, (std::vector<double>{0, 0, 864, 576}));
}

// The PDF's text as a reader's tool finds it: the header, the well block and the tops are text,
// not pictures of text.
TEST_F(HeaderFigureTest, PdfTextNamesCurvesScalesTheWellAndTops) {
    // The tool may not be installed, and the test is then skipped. It has to be an outside reader:
    // the figure's own items would not show whether the PDF holds letters or drawn shapes.
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
    const las::LasLog log = pair_log();
    const auto figure = build_header_figure(header_input(log), "ornel.png");
    write_pdf(*figure, "h.pdf");
    ASSERT_EQ(std::system("pdftotext h.pdf h.txt"), 0);
    std::istringstream text(read_file("h.txt"));
    // Whole lines are compared, so each label has to come out as a line of its own. If labels
    // stood so close that the tool joined them, this test would fail too.
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    for (const char* expected : {"CALI (in)", "GR (gAPI)", "RT (ohm.m)", "RXO (ohm.m)", "6", "16",
                                 "150", "2000", "NORTH 7", "well.las", "Depth 1000 to 2000 M",
                                 "Viking 1250", "Colony 1700", "Varendo Version 4.0"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << expected << "\n"
            << read_file("h.txt");
    }
    // The top at 2500 lies below the window. Its absence is checked in the finished file as well,
    // where a clipped but still written text would be found.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Deeper 2500"), lines.end());
}

}  // namespace
