// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "config_store.h"
#include "engine_state.h"
#include "failure.h"
#include "log_plot.h"
#include "output_names.h"
#include "setting_numbers.h"

using namespace log_plot;

// The version string has to be available before log_plot_set_config has run. After that call
// engine_config() hands back the very store passed in, so a later set() shows without a second
// hand-over, and the store has to live as long as the engine reads from it.
TEST(EngineState, VersionBeforeAnySettingsAndTheSameStoreAfterward) {
    EXPECT_EQ(log_plot_get_version(), "Varendo Version 4.0");

    config::ConfigStore config;
    config.load_text("[DEPTHS]\nmin = 100\n");
    log_plot_set_config(config);
    EXPECT_EQ(engine_config().get("DEPTHS", "min"), "100");
    config.set("DEPTHS", "min", "250");  // the engine holds the object, not a copy
    EXPECT_EQ(engine_config().get("DEPTHS", "min"), "250");
    EXPECT_EQ(&engine_config(), &config);
    EXPECT_EQ(window_context().settings, &config);
}

TEST(NumberReader, ReadsOnlyAWholeDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& k : {Case{"100", 100}, Case{" 100 ", 100}, Case{"\t-2.5\n", -2.5},
                          Case{"1e3", 1000}, Case{"1E+3", 1000}, Case{"+.5", 0.5}, Case{"5.", 5},
                          Case{"-0", -0.0}, Case{"2.5e-3", 0.0025}, Case{"0.1", 0.1}}) {
        // Exact equality is meant: "2.5e-3" has to give the same double as the literal 0.0025.
        EXPECT_EQ(read_number(k.text), k.value) << k.text;
    }
    // Overflow is no failure: the result is infinity with the sign of the text, and a value too
    // small for a double becomes 0.
    EXPECT_EQ(read_number("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(read_number("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(read_number("1e-999"), 0.0);
    // A zero mantissa stays 0 even though the 20-digit exponent doesn't fit a 64-bit integer.
    EXPECT_EQ(read_number("0.000e99999999999999999999"), 0.0);

    // Plain strtod would take hexadecimal, inf and nan, and would stop quietly after the number in
    // "12.5m"; here the whole text has to match.
    for (const char* bad : {"", " ", "1,5", "12.5m", ".", "e3", "1e", "1e+", "--1", "+-1", "1 2",
                            "0x10", "inf", "nan", "1_000", "١٢"}) {
        EXPECT_THROW(read_number(bad), Failure) << "'" << bad << "'";
    }
}

TEST(NumberReader, MessageQuotesTheTextAndLosesItsCommaInTheArgumentText) {
    try {
        read_number("1,5");
        FAIL();
    } catch (const Failure& f) {
        // The text holds apostrophes, so the list puts it in double quotes. The argument text
        // drops commas and parentheses even inside the quotes, which turns 1,5 into 15.
        EXPECT_EQ(f.arg_list(), "(\"not a number: '1,5'\",)");
        EXPECT_EQ(f.arg_text(), "\"not a number: '15'\"");
    }
}

TEST(WholeNumberReader, ReadsOptionalSignAndDigitsOnly) {
    struct Case {
        const char* text;
        long long value;
    };
    // Too many digits give the largest long long instead of a failure.
    for (const Case& k : {Case{"2", 2}, Case{"02", 2}, Case{" 2 ", 2}, Case{"+2", 2},
                          Case{"-3", -3}, Case{"99999999999999999999999", LLONG_MAX}}) {
        EXPECT_EQ(read_whole_number(k.text), k.value) << k.text;
    }
    for (const char* bad : {"2.0", "two", "", " ", "2 2", "+", "1e2", "0x2"}) {
        EXPECT_THROW(read_whole_number(bad), Failure) << "'" << bad << "'";
    }
}

TEST(Failure, ArgumentListAndArgumentText) {
    struct Case {
        std::vector<FailureArg> args;
        const char* list;
        const char* text;
    };
    // A single argument keeps a trailing comma in the list. Strings get single quotes, or double
    // quotes when they hold an apostrophe and no double quote; with both, the apostrophe is
    // escaped.
    const std::vector<Case> cases = {
        {{}, "()", ""},
        {{std::string("DEPTHS")}, "('DEPTHS',)", "'DEPTHS'"},
        {{std::string("min")}, "('min',)", "'min'"},
        {{std::string("DEPT")}, "('DEPT',)", "'DEPT'"},
        {{std::string("a"), 3LL}, "('a', 3)", "'a' 3"},
        {{-12LL}, "(-12,)", "-12"},
        {{std::string("it's")}, "(\"it's\",)", "\"it's\""},
        {{std::string("say \"hi\"")}, "('say \"hi\"',)", "'say \"hi\"'"},
        {{std::string("both ' and \"")}, "('both \\' and \"',)", "'both \\' and \"'"},
        {{std::string("f(x), g")}, "('f(x), g',)", "'fx g'"},
        {{std::string("C:\\dir\tx")}, "('C:\\\\dir\\tx',)", "'C:\\\\dir\\tx'"},
    };
    for (const Case& k : cases) {
        const Failure f(k.args);
        EXPECT_EQ(f.arg_list(), k.list);
        EXPECT_EQ(f.arg_text(), k.text);
    }
}

TEST(Failure, CurrentFailureTurnsKnownFailuresIntoArguments) {
    // current_failure() is called inside the handler, while the exception is still the current
    // one. The last return marks a thrower that didn't throw.
    auto failure_of = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return current_failure();
        }
        return Failure("nothing thrown");
    };
    EXPECT_EQ(failure_of([] { throw config::ConfigMissing("DEPTHS"); }).arg_list(), "('DEPTHS',)");
    EXPECT_EQ(failure_of([] { throw std::out_of_range("GR"); }).arg_list(), "('GR',)");
    EXPECT_EQ(failure_of([] { throw std::runtime_error("well.las: no ~C section"); }).arg_text(),
              "'well.las: no ~C section'");
    EXPECT_EQ(failure_of([] { throw Failure(std::vector<FailureArg>{}); }).arg_list(), "()");
}

TEST(PathText, JoinsFolderAndName) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // An empty name adds no slash, and an absolute name replaces the folder.
    for (const Case& k :
         {Case{"input_files", "x.las", "input_files/x.las"}, Case{"input_files", "", "input_files"},
          Case{"input_files", "/data/x.las", "/data/x.las"},
          Case{"output_files", "sub/x.las", "output_files/sub/x.las"},
          Case{"", "x.las", "x.las"}}) {
        EXPECT_EQ(path_text(k.folder, k.name), k.path);
    }
}

TEST(ReplaceAll, CaseSensitiveEveryOccurrence) {
    // Both matches go, the one inside "lasso" too: "my" + "so" remains.
    EXPECT_EQ(replace_all("output_files/my.lasso.las", ".las", ""), "output_files/myso");
    EXPECT_EQ(replace_all("output_files/x.LAS", ".las", ""), "output_files/x.LAS");
    EXPECT_EQ(replace_all("in.csv/x.csv", ".csv", ".las"), "in.las/x.las");
    // Inserted text isn't searched again: three letters become six, and the call ends.
    EXPECT_EQ(replace_all("aaa", "a", "aa"), "aaaaaa");
}
