// SPDX-License-Identifier: GPL-3.0-or-later
// The first phase of a plot: curve selection, labels, track count, depth-window scan, presets,
// range lines, number forms and decade ticks. Nothing here draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "config_store.h"
#include "curve_names.h"
#include "engine_state.h"
#include "failure.h"
#include "las.h"
#include "log_plot.h"
#include "plot_job.h"
#include "plot_reading.h"
#include "test_support.h"
#include "track_scales.h"

using namespace log_plot;

namespace {

using test_support::ConsoleCapture;

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

// One line of the ~CURVE section and, by its position, one column of the data rows.
struct Column {
    std::string mnemonic;
    std::string unit;
};

// A LAS 2.0 text; NaN cells are written as the NULL value.
std::string las_text(const std::vector<Column>& columns,
                     const std::vector<std::vector<double>>& rows) {
    std::ostringstream out;
    out << "~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n~WELL INFORMATION\n NULL. -999.25 :\n"
        << "~CURVE INFORMATION\n";
    // The unit follows the dot without a space, because LAS ends the mnemonic at the dot and the
    // unit at the next space. An empty unit leaves the dot alone.
    for (const auto& c : columns) out << ' ' << c.mnemonic << '.' << c.unit << " : \n";
    out << "~A\n";
    for (const auto& row : rows) {
        // The substitute has to equal the NULL value in the header, or the reader would take the
        // gap for a sample. The stream writes six significant digits by default, so a table value
        // has to fit in six to arrive unchanged; 58579.5 just does.
        for (double v : row) out << ' ' << (std::isnan(v) ? -999.25 : v);
        out << '\n';
    }
    return out.str();
}

// Logs are built by way of the LAS reader and not by hand, so they carry what the reader does to
// names, such as DEPT given twice becoming DEPT:1 and DEPT:2.
las::LasLog make_log(const std::vector<Column>& columns,
                     const std::vector<std::vector<double>>& rows) {
    return las::parse_las(las_text(columns, rows), "test.las");
}

// The engine's settings for the scan and the presets; the engine keeps a reference.
config::ConfigStore& engine_settings() {
    // Static, because the engine goes on using this object after the function and the calling test
    // have returned.
    static config::ConfigStore store;
    // Assigning an empty store clears what an earlier case set but keeps the address, so a
    // reference the engine already holds stays valid. A test has to make its own set() calls after
    // this function, not before.
    store = config::ConfigStore();
    store.load_text(
        "[TRACK1]\nplots = 2\nusermin = 10\nusermax = 500\n"
        "[TRACK2]\nplots = 2\nusermin = -1.5\nusermax = 1e300\n");
    log_plot_set_config(store);
    return store;
}

// The scales are missing both when the track count is declined and when the call throws; the
// failure text tells the two apart.
struct Outcome {
    std::optional<TrackScales> scales;
    std::string console;
    std::string failure;  // argument text, empty when the call returned
};

// Runs the phase with the console captured and turns an exception into text, so that a table of
// cases can hold successes and failures side by side. The log is taken by reference because the
// phase removes and reorders its curves in place; callers look at it afterward or build a new one
// for the next run.
Outcome run_first_phase(las::LasLog& log, double dmin, double dmax,
                        const std::vector<std::string>& curves, const std::string& tracks,
                        const std::vector<TrackSpec>& track_list) {
    Outcome out;
    ConsoleCapture capture;
    try {
        // The options are read inside the try block too, so a setting that can't be read ends up
        // in the failure text like an error of the phase itself.
        out.scales = work_out_track_scales(log, dmin, dmax, curves, tracks, track_list,
                                           read_track_options(engine_config()));
    } catch (...) {
        out.failure = current_failure().arg_text();
    }
    // Read after a failure as well, which lets the tests check that nothing was printed before the
    // exception.
    out.console = capture.text();
    return out;
}

// The names in the log's present order, so a comparison covers both which curves were kept and
// which one is now the index.
std::vector<std::string> mnemonics(const las::LasLog& log) {
    std::vector<std::string> names;
    for (const auto& c : log.curves()) names.push_back(c.mnemonic);
    return names;
}

// The scale is linear here; a test that needs a logarithmic track builds its TrackSpec itself.
TrackSpec track(std::string chan1, std::string chan2, std::string type = "auto") {
    return {std::move(chan1), std::move(chan2), "linear", std::move(type)};
}

}  // namespace

TEST(FormatRangeNumber, WritesTheConsoleForm) {
    // The digits are the fewest that read back as the same double, so 0.1 + 0.2 needs 17 of them.
    // From 0.0001 up to just below 1e16 the form is plain, with ".0" after a whole number; outside
    // that range it is an exponent with a sign and at least two digits, and 1e16 gets no ".0".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.2, "0.2"},
        {2000.0, "2000.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1000000.0, "1000000.0"},
        {200.0, "200.0"},
        {69.905, "69.905"},
        {-3.25, "-3.25"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {-1e16, "-1e+16"},
        {1.5e17, "1.5e+17"},
        {1e100, "1e+100"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-05, "1e-05"},
        {9.9e-05, "9.9e-05"},
        {1.5e-07, "1.5e-07"},
        {-2.5e-300, "-2.5e-300"},
        {5e-324, "5e-324"},
        {inf_value, "inf"},
        {-inf_value, "-inf"},
        {nan_value, "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_range_number(c.value), c.text) << c.text;
    }
}

TEST(DecadeTicks, PowersOfTenBelowTheAxisMaximum) {
    // The ticks start at 1 and stay strictly below the maximum: 10.0 gives only 1, while 10.5
    // gives 1 and 10. Infinity ends at the largest power of ten a double holds, 1e308, which makes
    // 309 ticks counted from 1e0. A maximum of 1 or less, or NaN, gives none.
    const struct {
        double axis_max;
        std::size_t count;
    } cases[] = {
        {nan_value, 0}, {-inf_value, 0}, {-5.0, 0},      {0.0, 0},     {1.0, 0},
        {1.0000001, 1}, {5.0, 1},        {10.0, 1},      {10.5, 2},    {200.0, 3},
        {1000.0, 3},    {2000.0, 4},     {1000000.0, 6}, {1e300, 300}, {inf_value, 309},
    };
    for (const auto& c : cases) {
        const auto ticks = decade_ticks(c.axis_max);
        ASSERT_EQ(ticks.size(), c.count) << c.axis_max;
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            // Parsing "1e" plus the exponent gives the double nearest to that power. Ticks made by
            // multiplying by 10 again and again could drift from it, since powers above 1e22 have
            // no exact double.
            EXPECT_EQ(ticks[k], std::stod("1e" + std::to_string(k))) << c.axis_max << " tick " << k;
            EXPECT_LT(ticks[k], c.axis_max);
        }
    }
}

// Selection runs before the track count is looked at, so a count of 3 shows the reduced log
// without a scan.
TEST(FirstPhase, CurveSelection) {
    // run_first_phase reads the track options from the engine's settings, so a store has to be set
    // before the first case.
    engine_settings();
    const struct {
        std::vector<std::string> log_curves;
        std::vector<std::string> request;
        std::vector<std::string> kept;
    } cases[] = {
        {{"DEPT", "A", "GR", "C", "D", "E"},
         {"DEPT", "GR", "C", "D", "D"},
         {"DEPT", "GR", "C", "D"}},
        // Requested names are upper-cased before they are compared.
        {{"DEPT", "GR", "RT"}, {"dept", "gr", "", "", ""}, {"DEPT", "GR"}},
        // Both depth curves stay without being asked for; names the log lacks change nothing.
        {{"DEPT", "DEPTH", "GR", "X"}, {"MD", "GR", "NOPE", "GR", "GR"}, {"DEPT", "DEPTH", "GR"}},
        // The depth words are compared exactly: a lower-case "dept" curve goes.
        {{"DEPTH", "dept", "GR"}, {"", "GR", "", "", ""}, {"DEPTH", "GR"}},
        // The file's first curve removed: the depth curve becomes the index, ahead of GR.
        {{"TIME", "GR", "DEPT"}, {"", "GR", "", "", ""}, {"DEPT", "GR"}},
        // The settings' depth channel stays like any requested name and stays the index.
        {{"MD", "GR", "DEPT"}, {"md", "GR", "", "", ""}, {"MD", "GR", "DEPT"}},
        // A name without an exact match takes the mnemonic of another letter case...
        {{"DEPT", "Gr", "RT"}, {"DEPT", "GR", "", "", ""}, {"DEPT", "Gr"}},
        // ...the first of two; an exact match wins.
        {{"DEPT", "gR", "Gr", "X"}, {"DEPT", "GR", "", "", ""}, {"DEPT", "gR"}},
        {{"DEPT", "gr", "GR"}, {"DEPT", "GR", "", "", ""}, {"DEPT", "GR"}},
        // A lower-case depth index, and a depth curve given twice (the reader's DEPT:1, DEPT:2).
        {{"depth", "GR", "X"}, {"", "GR", "", "", ""}, {"depth", "GR"}},
        {{"DEPT", "DEPT", "GR"}, {"DEPT", "GR", "", "", ""}, {"DEPT:1", "GR"}},
        {{"X", "GR", "Dept"}, {"", "GR", "", "", ""}, {"Dept", "GR"}},
    };
    for (const auto& c : cases) {
        std::vector<Column> columns;
        std::vector<double> row;
        for (const auto& m : c.log_curves) {
            columns.push_back({m, "U"});
            // One row of ones is enough, since no value is looked at before the track count ends
            // the run.
            row.push_back(1.0);
        }
        las::LasLog log = make_log(columns, {row});
        // Both tracks name GR, which each log above holds in some letter case. The labels are
        // looked up before the count is checked, so a channel the log lacks would end the run with
        // a failure.
        const auto out =
            run_first_phase(log, 0, 10, c.request, "3", {track("GR", "GR"), track("GR", "GR")});
        EXPECT_EQ(out.failure, "") << c.log_curves.size();
        // The phase changed the log in place, so its own curve list is the result to compare.
        EXPECT_EQ(mnemonics(log), c.kept) << c.log_curves.size();
    }
}

// The names of the settings against a log's mnemonics, with the warnings that the plot prints.
TEST(CurveNames, SelectionAndWarnings) {
    // The kept numbers are positions in the mnemonic list, in the log's order and not the
    // request's. RT against DEPT, Rt, rt, RT:1 keeps 0 for the depth and 1 for Rt; RT:1 is neither
    // taken nor counted among the two matches. An index that is no depth curve stays, with a
    // warning, and an empty log gives no warning at all.
    const struct {
        std::vector<std::string> mnemonics;
        std::vector<std::string> request;
        std::vector<std::size_t> kept;
        std::string depth;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"DEPT", "DEPTH", "GR"}, {"gr"}, {0, 1, 2}, "DEPT", {}},
        {{"DEPTH", "dept", "GR"}, {}, {0}, "DEPTH", {}},
        {{"Cali", "depth", "Lithology_geolink"},
         {"LITHOLOGY_GEOLINK", "CALI"},
         {0, 1, 2},
         "depth",
         {}},
        {{"DEPT", "Rt", "rt", "RT:1"},
         {"RT"},
         {0, 1},
         "DEPT",
         {"RT matches 2 curves in another letter case (Rt, rt); the plot uses Rt"}},
        {{"DEPT:1", "GR", "DEPT:2"},
         {"GR"},
         {0, 1},
         "DEPT:1",
         {"the depth curve DEPT is given 2 times (DEPT:1, DEPT:2); the plot uses DEPT:1"}},
        {{"TIME", "GR"}, {"GR"}, {0, 1}, "", {"no depth curve (DEPT or DEPTH); the index is TIME"}},
        {{}, {"GR"}, {}, "", {}},
    };
    for (const auto& c : cases) {
        // The request is upper-cased in this call, so "gr" finds GR. find_curve below takes the
        // name as it is given.
        const CurveSelection got = select_curve_names(c.mnemonics, c.request);
        EXPECT_EQ(got.kept, c.kept) << c.mnemonics.size();
        EXPECT_EQ(got.depth, c.depth);
        EXPECT_EQ(got.warnings, c.warnings);
    }
    // The three lookups share one list. It has to stay empty: an exact match hides the other
    // spelling, and a single match in another letter case is no reason for a warning.
    std::vector<std::string> warnings;
    EXPECT_EQ(find_curve({"GR", "Gr"}, "GR", warnings), "GR");
    EXPECT_EQ(find_curve({"GR"}, "gr", warnings), "");  // lower case matches nothing new
    EXPECT_EQ(find_curve({"Gr"}, "GR", warnings), "Gr");
    EXPECT_TRUE(warnings.empty());
}

TEST(FirstPhase, LabelsAndTheirFailures) {
    engine_settings();
    // A failure names the curve that wasn't found. With DEPTH and DEPT both present, the label
    // takes DEPT's unit even though DEPTH comes first in the file; with neither, the failure names
    // DEPTH.
    const struct {
        std::vector<Column> columns;
        std::vector<std::string> request;
        std::string chan1_track1, chan1_track2;
        std::string depth_unit, unit1, unit2;  // expected
        std::string failure;                   // expected argument text
    } cases[] = {
        {{{"DEPT", "M"}, {"GR", "GAPI"}, {"RT", "OHMM"}},
         {"DEPT", "GR", "", "RT", ""},
         "GR",
         "RT",
         "Depth M",
         "GAPI",
         "OHMM",
         ""},
        {{{"DEPT", ""}, {"GR", ""}}, {"DEPT", "GR", "", "", ""}, "GR", "GR", "Depth ", "", "", ""},
        {{{"DEPTH", "FT"}, {"DEPT", "M"}, {"GR", "API"}},
         {"", "GR", "", "", ""},
         "GR",
         "GR",
         "Depth M",
         "API",
         "API",
         ""},
        {{{"DEPTH", "FT"}, {"GR", "API"}},
         {"", "GR", "", "", ""},
         "GR",
         "GR",
         "Depth FT",
         "API",
         "API",
         ""},
        {{{"MD", "M"}, {"GR", "API"}}, {"MD", "GR", "", "", ""}, "GR", "GR", "", "", "", "'DEPTH'"},
        // A depth curve in lower case, or given twice; a channel in another letter case.
        {{{"depth", "m"}, {"Gr", "API"}},
         {"", "GR", "", "", ""},
         "GR",
         "GR",
         "Depth m",
         "API",
         "API",
         ""},
        {{{"DEPT", "FT"}, {"DEPT", "M"}, {"GR", "API"}},
         {"", "GR", "", "", ""},
         "GR",
         "GR",
         "Depth FT",
         "API",
         "API",
         ""},
        // The request is upper-cased, a track's channel is not.
        {{{"DEPT", "M"}, {"GR", "API"}},
         {"DEPT", "gr", "", "", ""},
         "gr",
         "GR",
         "",
         "",
         "",
         "'gr'"},
        // A track channel that the request didn't name has been removed.
        {{{"DEPT", "M"}, {"GR", "API"}, {"RT", "OHMM"}},
         {"DEPT", "GR", "", "", ""},
         "GR",
         "RT",
         "",
         "",
         "",
         "'RT'"},
        // Track 1's channel is looked at first, before the depth curve.
        {{{"MD", "M"}, {"GR", "API"}},
         {"MD", "GR", "", "", ""},
         "NOPE",
         "GR",
         "",
         "",
         "",
         "'NOPE'"},
    };
    for (const auto& c : cases) {
        // The row's depth is 1.0, inside the window from 0 to 10 used below, so the run with two
        // tracks has a sample to scan.
        std::vector<double> row(c.columns.size(), 1.0);
        las::LasLog log = make_log(c.columns, {row});
        const auto out = run_first_phase(
            log, 0, 10, c.request, "3",
            {track(c.chan1_track1, c.chan1_track1), track(c.chan1_track2, c.chan1_track2)});
        EXPECT_EQ(out.failure, c.failure) << c.chan1_track1 << c.depth_unit;
        // A failed lookup comes before anything is printed, and there are no scales to compare, so
        // the case ends here.
        if (!c.failure.empty()) {
            EXPECT_EQ(out.console, "");
            continue;
        }
        // Labels are worked out before the count check, which then declines.
        EXPECT_FALSE(out.scales.has_value());
        // The first run has already reduced its log, so the second starts from a new one built
        // from the same columns.
        las::LasLog again = make_log(c.columns, {row});
        const auto full = run_first_phase(
            again, 0, 10, c.request, "2",
            {track(c.chan1_track1, c.chan1_track1), track(c.chan1_track2, c.chan1_track2)});
        // The lines below read through the optional, so the case has to stop here when it is
        // empty.
        ASSERT_TRUE(full.scales.has_value()) << full.failure;
        EXPECT_EQ(full.scales->depth_unit, c.depth_unit);
        EXPECT_EQ(full.scales->scales[0].unit, c.unit1);
        EXPECT_EQ(full.scales->scales[1].unit, c.unit2);
    }
}

TEST(FirstPhase, TrackCount) {
    engine_settings();
    // The count is compared as a number, so " 2 " and "02" both plot. The message prints the text
    // as it was given, which is why " 1" shows two spaces after the exclamation mark.
    const struct {
        std::string tracks;
        bool plots;
        std::string console;
        std::string failure;
    } cases[] = {
        {"2", true, "", ""},
        {" 2 ", true, "", ""},
        {"02", true, "", ""},
        {"3", false, "There must be two tracks! 3\n", ""},
        {"0", false, "There must be two tracks! 0\n", ""},
        {" 1", false, "There must be two tracks!  1\n", ""},
        // A failed conversion quotes the text.
        {"2.0", false, "", "'2.0'"},
        {"two", false, "", "'two'"},
        {"", false, "", "''"},
    };
    for (const auto& c : cases) {
        las::LasLog log = make_log({{"DEPT", "M"}, {"GR", "API"}}, {{1.0, 5.0}});
        const auto out = run_first_phase(log, 0, 10, {"DEPT", "GR", "", "", ""}, c.tracks,
                                         {track("GR", "GR"), track("GR", "GR")});
        EXPECT_EQ(out.scales.has_value(), c.plots) << '"' << c.tracks << '"';
        if (c.failure.empty()) {
            EXPECT_EQ(out.failure, "") << c.tracks;
            // A run that plots prints its range lines here; the depth-window cases compare those.
            if (!c.plots) {
                EXPECT_EQ(out.console, c.console);
            }
        } else {
            // Only the quoted text is looked for, so the wording around it isn't fixed by this
            // test.
            EXPECT_NE(out.failure.find(c.failure), std::string::npos) << out.failure;
            EXPECT_EQ(out.console, "");
        }
    }
}

// One log, DEPT 100 to 104, and the two range lines for several windows and channels.
TEST(FirstPhase, DepthWindowScan) {
    // Each column tests one property of the scan: NEG lies wholly below 0, BIG wholly above
    // 1,000,000, FALL goes down with depth, and GAP has values at 101 and 103 only.
    const std::vector<Column> columns = {{"DEPT", "M"}, {"A", ""},    {"B", ""},  {"NEG", ""},
                                         {"BIG", ""},   {"FALL", ""}, {"GAP", ""}};
    const std::vector<std::vector<double>> rows = {
        {100, 1, 50, -5, 2e6, 9, nan_value},
        {101, 2, 40, -4, 3e6, 8, 7},
        {102, 3, 30, -3, 4e6, 7, nan_value},
        {103, 4, 20, -2, 5e6, 6, 3},
        {104, 5, 10, -1, 6e6, 5, nan_value},
        {nan_value, 1000, 1000, 1000, 1000, 1000,
         1000},  // a row without depth is never in the window
    };
    // The minimum starts at 1,000,000 and the maximum at 0, and samples in the window move them.
    // For 101 to 103, A has 2, 3, 4 and B has 40, 30, 20, which gives 2.0 to 4.0 and 20.0 to 40.0.
    // The plots setting varies for track 1 alone; track 2 keeps 2 and scans both of its channels.
    const struct {
        double dmin, dmax;
        TrackSpec t1, t2;
        std::string plots1;
        std::string line1, line2;
    } cases[] = {
        // Both ends of the window count.
        {101, 103, track("A", "A"), track("B", "B"), "2",
         "Track 1 xaxis min =  2.0  xaxis xmax =  4.0",
         "Track 2 xaxis min =  20.0  xaxis xmax =  40.0"},
        // A track's range covers both of its channels.
        {100, 104, track("A", "B"), track("FALL", "A"), "2",
         "Track 1 xaxis min =  1.0  xaxis xmax =  50.0",
         "Track 2 xaxis min =  1.0  xaxis xmax =  9.0"},
        // plots other than 2 leaves channel 2 out of the scan.
        {100, 104, track("A", "B"), track("FALL", "A"), "1",
         "Track 1 xaxis min =  1.0  xaxis xmax =  5.0",
         "Track 2 xaxis min =  1.0  xaxis xmax =  9.0"},
        // No samples: the starting values, the maximum as the whole number 0.
        {103, 101, track("A", "B"), track("B", "A"), "2",
         "Track 1 xaxis min =  1000000.0  xaxis xmax =  0",
         "Track 2 xaxis min =  1000000.0  xaxis xmax =  0"},
        {200, 300, track("A", "B"), track("B", "A"), "2",
         "Track 1 xaxis min =  1000000.0  xaxis xmax =  0",
         "Track 2 xaxis min =  1000000.0  xaxis xmax =  0"},
        // Values below 0 never lift the maximum; values above 1,000,000 never lower the minimum.
        {100, 104, track("NEG", "NEG"), track("BIG", "BIG"), "2",
         "Track 1 xaxis min =  -5.0  xaxis xmax =  0",
         "Track 2 xaxis min =  1000000.0  xaxis xmax =  6000000.0"},
        // Falling values; missing values change nothing.
        {100.5, 104, track("FALL", "FALL"), track("GAP", "GAP"), "2",
         "Track 1 xaxis min =  5.0  xaxis xmax =  8.0",
         "Track 2 xaxis min =  3.0  xaxis xmax =  7.0"},
        {104, 104, track("GAP", "GAP"), track("A", "A"), "2",
         "Track 1 xaxis min =  1000000.0  xaxis xmax =  0",
         "Track 2 xaxis min =  5.0  xaxis xmax =  5.0"},
    };
    for (const auto& c : cases) {
        // engine_settings() resets the store first, so the plots value of the case before doesn't
        // carry over.
        engine_settings().set("TRACK1", "plots", c.plots1);
        las::LasLog log = make_log(columns, rows);
        // The request lists all four channels, because selection would otherwise remove a curve
        // that a track needs in the scan.
        const auto out = run_first_phase(log, c.dmin, c.dmax,
                                         {"DEPT", c.t1.chan1, c.t1.chan2, c.t2.chan1, c.t2.chan2},
                                         "2", {c.t1, c.t2});
        EXPECT_EQ(out.failure, "") << c.line1;
        // The whole console text is compared, so an extra line or a changed order fails too.
        EXPECT_EQ(out.console, c.line1 + "\n" + c.line2 + "\n");
    }
}

TEST(FirstPhase, ScanFailures) {
    const std::vector<Column> columns = {{"DEPT", "M"}, {"A", ""}, {"B", ""}};
    const std::vector<std::vector<double>> rows = {{100, 1, 2}, {101, 3, 4}};
    // The labels use each track's first channel, so a missing second channel gets as far as the
    // scan. There the lookups and the plots settings are read only once a sample lies in the
    // window, and track 1 goes first: with both X missing and plots set to "two", the failure is
    // X. A plots value of 1 leaves Y out, and nothing fails.
    const struct {
        double dmin, dmax;
        TrackSpec t1, t2;
        std::string plots2;   // TRACK2 plots
        std::string failure;  // expected argument text, or a part of it
    } cases[] = {
        // A channel the log lacks fails the scan, for a preset type too.
        {100, 101, track("A", "X", "res"), track("B", "B"), "2", "'X'"},
        {100, 101, track("A", "A"), track("B", "Y", "gamma"), "2", "'Y'"},
        {100, 101, track("A", "A"), track("B", "Y"), "1", ""},
        // The depth index is no column of the table.
        {100, 101, track("A", "DEPT"), track("B", "B"), "2", "'DEPT'"},
        // Without a sample in the window nothing is looked up.
        {200, 300, track("A", "X"), track("B", "B"), "two", ""},
        {100, 101, track("A", "A"), track("B", "B"), "two", "'two'"},
        {100, 101, track("A", "X"), track("B", "B"), "two", "'X'"},
    };
    for (const auto& c : cases) {
        engine_settings().set("TRACK2", "plots", c.plots2);
        las::LasLog log = make_log(columns, rows);
        const auto out =
            run_first_phase(log, c.dmin, c.dmax, {"DEPT", "A", "B", "X", "Y"}, "2", {c.t1, c.t2});
        if (c.failure.empty()) {
            EXPECT_EQ(out.failure, "") << c.t1.chan2 << c.t2.chan2;
        } else {
            EXPECT_NE(out.failure.find(c.failure), std::string::npos) << out.failure;
            // Both range lines wait until the scan has finished, so a failure in track 2 leaves no
            // line for track 1 either.
            EXPECT_EQ(out.console, "");
        }
    }
}

TEST(FirstPhase, TypePresets) {
    // A preset replaces the scanned range, here 1 to 3 for A and 2 to 40 for B. User limits are
    // taken as written: 600 to 500 stays reversed and isn't swapped. An unknown type word falls
    // back to the scanned range.
    const struct {
        std::string type1, type2;
        std::string usermin1;  // TRACK1 usermin
        std::string line1, line2;
        std::string failure;
    } cases[] = {
        {"res", "gamma", "10", "Track 1 xaxis min =  0.2  xaxis xmax =  2000.0",
         "Track 2 xaxis min =  0.0  xaxis xmax =  200.0", ""},
        {"user", "user", "10", "Track 1 xaxis min =  10.0  xaxis xmax =  500.0",
         "Track 2 xaxis min =  -1.5  xaxis xmax =  1e+300", ""},
        {"user", "auto", "600", "Track 1 xaxis min =  600.0  xaxis xmax =  500.0",
         "Track 2 xaxis min =  2.0  xaxis xmax =  40.0", ""},
        // Only the exact words are presets.
        {"Res", "GAMMA", "10", "Track 1 xaxis min =  1.0  xaxis xmax =  3.0",
         "Track 2 xaxis min =  2.0  xaxis xmax =  40.0", ""},
        // usermin is read for a "user" track only.
        {"res", "auto", "ten", "Track 1 xaxis min =  0.2  xaxis xmax =  2000.0",
         "Track 2 xaxis min =  2.0  xaxis xmax =  40.0", ""},
        {"user", "res", "ten", "", "", "'ten'"},
    };
    const std::vector<Column> columns = {{"DEPT", "M"}, {"A", ""}, {"B", ""}};
    const std::vector<std::vector<double>> rows = {{100, 1, 2}, {101, 3, 40}};
    for (const auto& c : cases) {
        config::ConfigStore& store = engine_settings();
        // Set after engine_settings(), which has just put back 10; the other three user limits
        // keep their values from there.
        store.set("TRACK1", "usermin", c.usermin1);
        las::LasLog log = make_log(columns, rows);
        const auto out = run_first_phase(log, 100, 101, {"DEPT", "A", "B", "", ""}, "2",
                                         {track("A", "A", c.type1), track("B", "B", c.type2)});
        if (c.failure.empty()) {
            EXPECT_EQ(out.failure, "") << c.type1 << ' ' << c.type2;
            EXPECT_EQ(out.console, c.line1 + "\n" + c.line2 + "\n");
        } else {
            EXPECT_NE(out.failure.find(c.failure), std::string::npos) << out.failure;
            // The presets come before the range lines.
            EXPECT_EQ(out.console, "");
        }
    }
}

TEST(FirstPhase, UserLimitsAreReadMinBeforeMaxTrack1BeforeTrack2) {
    const std::vector<Column> columns = {{"DEPT", "M"}, {"A", ""}};
    // This store lacks the user limits, so the shared one won't do. It is static because the
    // engine keeps a reference after the test ends.
    static config::ConfigStore store;
    store.load_text("[TRACK1]\nplots = 2\n[TRACK2]\nplots = 2\n");
    log_plot_set_config(store);
    const std::vector<TrackSpec> tracks = {track("A", "A", "user"), track("A", "A", "user")};
    // Each step's failure names the first limit still missing, and the loop then adds that one.
    // The text doesn't say which track it belongs to; that the third failure goes away only with
    // TRACK2's usermin shows the order.
    const char* expected[] = {"'usermin'", "'usermax'", "'usermin'", "'usermax'", ""};
    const std::pair<const char*, const char*> added[] = {
        {"TRACK1", "usermin"}, {"TRACK1", "usermax"}, {"TRACK2", "usermin"}, {"TRACK2", "usermax"}};
    for (int step = 0; step < 5; ++step) {
        las::LasLog log = make_log(columns, {{100, 1}});
        // A alone in the request is enough, since DEPT stays without being asked for. The window
        // from 100 to 100 holds the single row.
        const auto out = run_first_phase(log, 100, 100, {"A"}, "2", tracks);
        EXPECT_EQ(out.failure, expected[step]) << step;
        // The last step adds nothing: by then all four limits are there and the run has to
        // succeed.
        if (step < 4) store.set(added[step].first, added[step].second, "1");
    }
}

TEST(FirstPhase, ScalesHandedOn) {
    engine_settings();
    las::LasLog log =
        make_log({{"DEPT", "M"}, {"A", "OHMM"}, {"B", "API"}}, {{100, 0.5, 30}, {101, 1500, 90}});
    const auto out = run_first_phase(log, 100, 101, {"DEPT", "A", "B", "", ""}, "2",
                                     {track("A", "A", "res"), track("B", "B", "auto")});
    // The references below point into the optional's value, so the test stops if there is none.
    ASSERT_TRUE(out.scales.has_value()) << out.failure;
    const TrackScale& t1 = out.scales->scales[0];
    const TrackScale& t2 = out.scales->scales[1];
    // The range is the preset's and not the data's, which run from 0.5 to 1500.
    EXPECT_EQ(t1.axis_min, 0.2);
    EXPECT_EQ(t1.axis_max, 2000.0);
    // The axis ends at 2000, so 1000 is the last power below it. The track is linear and gets its
    // decade ticks all the same.
    EXPECT_EQ(t1.decade_ticks, (std::vector<double>{1, 10, 100, 1000}));
    EXPECT_EQ(t1.unit, "OHMM");
    EXPECT_EQ(t2.axis_min, 30.0);
    EXPECT_EQ(t2.axis_max, 90.0);
    // The ticks depend on the maximum alone: 1 and 10 are listed although this axis starts at 30.
    EXPECT_EQ(t2.decade_ticks, (std::vector<double>{1, 10}));
    EXPECT_EQ(t2.unit, "API");
}

// The warnings about what the figure can't show: one line each on standard error, after the
// curve-name warnings and before the range lines; standard output holds the range lines alone.
TEST(FirstPhase, WarningsForWhatTheFigureCantShow) {
    // GR and CGR differ in the letter case of their unit only, while NPHI and RHOB have units that
    // really differ.
    const std::vector<Column> columns = {{"DEPT", "M"},  {"NPHI", "m3/m3"}, {"RHOB", "g/cm3"},
                                         {"GR", "GAPI"}, {"CGR", "gapi"},   {"A", "OHMM"},
                                         {"B", "OHMM"},  {"EMPTY", "OHMM"}};
    // A has two values below 10 and one above 500. B has two at or below 0, one between 0 and 0.2
    // and one above 2000. EMPTY has its single sample at 104, which a window ending at 103 leaves
    // out.
    const std::vector<std::vector<double>> rows = {
        {100, 0.20, 2.3, 40, 30, 5, -1, nan_value},    {101, 0.25, 2.4, 50, 35, 8, 0, nan_value},
        {102, 0.30, 2.5, 60, 40, 100, 0.1, nan_value}, {103, 0.30, 2.5, 70, 45, 600, 5, nan_value},
        {104, 0.30, 2.5, 80, 50, nan_value, 3000, 7},
    };
    // The counterpart of track() for a logarithmic scale, with the type always given.
    const auto log_track = [](std::string chan1, std::string chan2, std::string type) {
        return TrackSpec{std::move(chan1), std::move(chan2), "log", std::move(type)};
    };
    const struct {
        std::string what;
        double dmin, dmax;
        TrackSpec t1, t2;
        // A minimum above the maximum makes a reversed scale. Left and right then follow the axis
        // and not the size of the value: on 500 to 10, the samples 5 and 8 lie beyond the right
        // end and 600 beyond the left.
        std::string usermin2, usermax2;  // TRACK2's user range
        // The lines are in the order in which they are expected, without their common prefix. A
        // curve that is both channels of a track is reported once, and on a log scale samples at
        // or below 0 are counted apart from those beyond the left end.
        std::vector<std::string> errors;
        std::string console;
    } cases[] = {
        {"units differ in track 1; GAPI and gapi are one unit",
         100,
         104,
         track("NPHI", "RHOB"),
         track("GR", "CGR"),
         "-1.5",
         "1e300",
         {"Track 1: NPHI (m3/m3) and RHOB (g/cm3) have different units but share one scale, "
          "labelled m3/m3"},
         "Track 1 xaxis min =  0.2  xaxis xmax =  2.5\n"
         "Track 2 xaxis min =  30.0  xaxis xmax =  80.0\n"},
        {"cut off at both ends of a user scale, and at the right end of a reversed one",
         100,
         104,
         track("A", "A", "user"),
         track("A", "A", "user"),
         "500",
         "10",
         {"Track 1: 2 samples of A lie beyond the left end of the scale (10.0) and are cut off",
          "Track 1: 1 sample of A lies beyond the right end of the scale (500.0) and is cut off",
          "Track 2: 2 samples of A lie beyond the right end of the scale (10.0) and are cut off",
          "Track 2: 1 sample of A lies beyond the left end of the scale (500.0) and is cut off"},
         "Track 1 xaxis min =  10.0  xaxis xmax =  500.0\n"
         "Track 2 xaxis min =  500.0  xaxis xmax =  10.0\n"},
        {"a log res track: below 0.2, above 2000, at or below 0",
         100,
         104,
         track("GR", "GR", "gamma"),
         log_track("A", "B", "res"),
         "-1.5",
         "1e300",
         {"Track 2: 1 sample of B lies beyond the left end of the scale (0.2) and is cut off",
          "Track 2: 1 sample of B lies beyond the right end of the scale (2000.0) and is cut off",
          "Track 2: 2 samples of B are 0 or less and can't be shown on a log scale"},
         "Track 1 xaxis min =  0.0  xaxis xmax =  200.0\n"
         "Track 2 xaxis min =  0.2  xaxis xmax =  2000.0\n"},
        {"curves without a sample in the window",
         100,
         103,
         track("GR", "GR"),
         track("EMPTY", "A"),
         "-1.5",
         "1e300",
         {"Track 2: EMPTY has no sample in the depth window (100.0 to 103.0)"},
         "Track 1 xaxis min =  40.0  xaxis xmax =  70.0\n"
         "Track 2 xaxis min =  5.0  xaxis xmax =  600.0\n"},
        {"an empty window",
         300,
         200,
         track("GR", "GR"),
         track("A", "A", "res"),
         "-1.5",
         "1e300",
         {"Track 1: GR has no sample in the depth window (300.0 to 200.0)",
          "Track 2: A has no sample in the depth window (300.0 to 200.0)"},
         "Track 1 xaxis min =  1000000.0  xaxis xmax =  0\n"
         "Track 2 xaxis min =  0.2  xaxis xmax =  2000.0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config::ConfigStore& store = engine_settings();
        store.set("TRACK2", "usermin", c.usermin2);
        store.set("TRACK2", "usermax", c.usermax2);
        las::LasLog log = make_log(columns, rows);
        std::ostringstream errors;
        // std::cerr writes into the local stream for the length of the call. The old buffer has to
        // be put back before that stream is destroyed, or later error output would go to a dead
        // buffer.
        std::streambuf* const old = std::cerr.rdbuf(errors.rdbuf());
        std::string console;
        {
            ConsoleCapture capture;
            // Called without run_first_phase, which passes no file name; the name given here is
            // what the warnings start with.
            work_out_track_scales(log, c.dmin, c.dmax,
                                  {"DEPT", c.t1.chan1, c.t1.chan2, c.t2.chan1, c.t2.chan2}, "2",
                                  {c.t1, c.t2}, read_track_options(engine_config()), "well.las");
            // The text has to be taken while the capture object still exists, since the block ends
            // right after it.
            console = capture.text();
        }
        std::cerr.rdbuf(old);
        std::string expected;
        for (const auto& line : c.errors) expected += "warning: well.las: " + line + "\n";
        // Comparing the whole text checks the order of the warnings and that no others were
        // written.
        EXPECT_EQ(errors.str(), expected);
        EXPECT_EQ(console, c.console);
    }
}

// A range that a few spikes set, on a log of 1000 rows whose values run from -11 to 58; the
// letter-case match's warning comes first, and the curve is named as the settings write it.
TEST(FirstPhase, WarningForAnAutomaticRangeThatAFewSamplesSet) {
    engine_settings();
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 1000; ++i) {
        // The values climb from -11 to 58 and start again every 70 rows.
        double v = i % 70 - 11;
        if (i == 10 || i == 20 || i == 30) v = -999;
        // Six of the 1000 samples are spikes, three low and three high. That is 0.6 %, so 99 % of
        // the samples can still lie between -11 and 58 while the full range is -999 to 58579.5.
        if (i == 40 || i == 50 || i == 60) v = 58579.5;
        // Both SP columns get the same values, so the choice between them can't change the range.
        // The last column repeats 1, 2, 3 and gives track 2 its 1.0 to 3.0.
        rows.push_back({1000.0 + i, v, v, 1.0 + i % 3});
    }
    // The 182 samples at or below 0 come from 15 starts of the 70-row cycle with 12 such values
    // each, which is 180, and from rows 20 and 30, whose 9 and 19 became -999. Row 10 held -1 and
    // was already counted.
    const struct {
        std::string scale;
        std::string warning;
        std::string line;
    } cases[] = {
        {"linear",
         "Track 1: the automatic range -999.0 to 58579.5 is set by a few samples: 99 % of them "
         "lie between -11 and 58; the type \"user\" with a range like that would show them",
         "Track 1 xaxis min =  -999.0  xaxis xmax =  58579.5\n"},
        // On a log scale the spans are decades: 1 to 58 is 1.8 of 4.8; what the axis can't
        // show are the samples at or below 0.
        {"log", "Track 1: 182 samples of SP are 0 or less and can't be shown on a log scale",
         "Track 1 xaxis min =  -999.0  xaxis xmax =  58579.5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // Neither spelling equals SP exactly, so the first one in the file, Sp, is used and the
        // choice brings a warning.
        las::LasLog log = make_log({{"DEPT", "M"}, {"Sp", "MV"}, {"sP", "MV"}, {"C", "MV"}}, rows);
        std::ostringstream errors;
        std::streambuf* const old = std::cerr.rdbuf(errors.rdbuf());
        std::string console;
        {
            ConsoleCapture capture;
            work_out_track_scales(log, 1000, 2000, {"DEPT", "SP", "SP", "C", "C"}, "2",
                                  {{"SP", "SP", c.scale, "auto"}, track("C", "C")},
                                  read_track_options(engine_config()), "well.las");
            console = capture.text();
        }
        std::cerr.rdbuf(old);
        std::string expected =
            "warning: well.las: SP matches 2 curves in another letter case (Sp, sP); the plot "
            "uses Sp\n";
        if (!c.warning.empty()) expected += "warning: well.las: " + c.warning + "\n";
        EXPECT_EQ(errors.str(), expected);
        // The warning doesn't alter the scale: the range line still shows the full automatic
        // range, spikes included.
        EXPECT_EQ(console, c.line + "Track 2 xaxis min =  1.0  xaxis xmax =  3.0\n");
    }
}

// The plot's read of a file keeps values for the curves of the selection above and for no
// other: the reduced log is that of a full read, bit for bit. A file that defines its curves
// after the data, whose header alone can't be read, is read whole.
TEST(PlotReading, KeptCurvesAsTheFullRead) {
    test_support::ScopedWorkDir dir("varendo-plot-reading");
    engine_settings();
    const struct {
        std::string curves;  // ~C lines
        std::vector<std::string> request;
        std::vector<std::string> kept;
    } cases[] = {
        {" DEPT.M :\n A.u :\n GR.u :\n C.u :\n", {"DEPT", "GR", "", "", ""}, {"DEPT", "GR"}},
        {" TIME.S :\n Gr.u :\n DEPT.M :\n", {"", "GR", "", "", ""}, {"DEPT", "Gr"}},
        {" DEPT.M :\n DEPT.FT :\n GR.u :\n", {"DEPT", "GR", "", "", ""}, {"DEPT:1", "GR"}},
        // No depth curve: the index stays for the look at whether it is a depth all the same.
        {" X.u :\n GR.u :\n", {"", "gr", "", "", ""}, {"X", "GR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curves);
        // Each curve list is tested in both layouts, with ~C before the data and after it, and the
        // outcome has to be the same.
        for (const bool curves_after_data : {false, true}) {
            std::string text = "~V\n VERS. 2.0 :\n~W\n NULL. -999.25 :\n";
            // Each curve definition ends in one line break, so counting them gives the number of
            // data columns.
            const std::size_t columns = std::count(c.curves.begin(), c.curves.end(), '\n');
            std::string rows = "~A\n";
            // A cell's value is ten times its row plus its column, plus a half: row 2, column 1
            // holds 21.5. With fewer than ten columns no two cells are equal, so values filed
            // under the wrong curve would show.
            for (int r = 0; r < 3; ++r) {
                for (std::size_t k = 0; k < columns; ++k)
                    rows += std::to_string(r * 10 + static_cast<int>(k)) + ".5 ";
                rows += "\n";
            }
            text += curves_after_data ? rows + "~C\n" + c.curves : "~C\n" + c.curves + rows;
            test_support::write_file("log.las", text);

            las::LasLog full = las::read_las("log.las");
            std::vector<std::string> warnings;
            las::LasLog kept = read_plot_log("log.las", c.request, warnings);
            // Both logs go through the same selection, because the comparison is about the reduced
            // logs and not about what each read returns at first.
            for (las::LasLog* log : {&full, &kept}) {
                // The outcome is ignored on purpose: the call is made for its change to the log.
                // With X as the index the labels can't find a depth curve, but by then the
                // selection has been done.
                run_first_phase(*log, 0, 100, c.request, "3",
                                {track("GR", "GR"), track("GR", "GR")});
            }
            // The loop below indexes both curve lists by position, so the names and their number
            // have to agree before it runs.
            ASSERT_EQ(mnemonics(kept), c.kept);
            ASSERT_EQ(mnemonics(full), c.kept);
            EXPECT_EQ(kept.row_count(), 3u);
            for (std::size_t i = 0; i < c.kept.size(); ++i)
                EXPECT_EQ(kept.curves()[i].values, full.curves()[i].values) << c.kept[i];
        }
    }
}
