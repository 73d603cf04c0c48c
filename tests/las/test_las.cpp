// SPDX-License-Identifier: GPL-3.0-or-later
// The LAS reader and writer: tables of small LAS texts with the curves, values and errors that
// they must give, the writer's round trip, and the shared corpus of real files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "las.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// NaN stands for a missing value in every expected column. NaN is unequal to itself, so a plain
// EXPECT_EQ on such a value would fail even when the reader is right; compare through
// expect_values or std::isnan.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Parses from memory under the fixed name "well.las", which is why the expected messages in this
// suite begin with "well.las: ". A caller that passes no vector leaves options.warnings null and
// so doesn't check the warnings.
las::LasLog read(const std::string& text, std::vector<std::string>* warnings = nullptr) {
    las::ReadOptions options;
    options.warnings = warnings;
    return las::parse_las(text, "well.las", options);
}

// Turns a refusal into a string that can be compared whole. A text that parses gives "(no error)",
// which matches no expected message, so the test fails with a readable difference. An exception of
// another type isn't caught here and fails the test by itself.
std::string read_error(const std::string& text) {
    try {
        read(text);
    } catch (const las::LasError& e) {
        return e.what();
    }
    return "(no error)";
}

// Compares a column bit for value, with no tolerance: a wanted NaN accepts any NaN, and other
// values must be equal. Since -0.0 == 0.0, a lost sign of zero passes here; RoundTrip checks signs
// on its own.
void expect_values(const std::vector<double>& got, const std::vector<double>& want,
                   const std::string& what) {
    // The sizes must agree before the loop indexes got by want's length. A fatal failure in a
    // helper returns from the helper alone, so the calling test goes on with its next check.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (std::isnan(want[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << what << " row " << i << ": " << got[i];
        } else {
            EXPECT_EQ(got[i], want[i]) << what << " row " << i;
        }
    }
}

// A LAS 2.0 header over the given ~C lines and ~A lines.
std::string las20(const std::string& curves, const std::string& data,
                  const std::string& version_extra = "") {
    return "~Version information\n VERS. 2.0 : CWLS LAS 2.0\n WRAP. NO : one line per step\n" +
           version_extra + "~Well information\n STRT.M 100 : start\n STOP.M 102 : stop\n" +
           " STEP.M 1 : step\n NULL. -999.25 : null\n WELL. W-1 : well\n~Curve information\n" +
           curves + "~ASCII\n" + data;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The log in memory

TEST(LasLog, NewLogDefaultsAndWellItems) {
    // An empty log already has a version and a NULL value though it holds no items, so these are
    // defaults and not entries of well_items(). It has no first curve, so index() throws where
    // row_count() just gives 0.
    las::LasLog log;
    EXPECT_EQ(log.version(), "2.0");
    EXPECT_FALSE(log.wrapped());
    EXPECT_EQ(log.null_value(), -999.25);
    EXPECT_EQ(log.well_item("COMP"), nullptr);
    EXPECT_EQ(log.row_count(), 0u);
    EXPECT_THROW(log.index(), las::LasError);

    // The NULL item and null_value() are linked: setting the text "-9999" must change the number
    // that the log reports. Two items remain after three calls because the second COMP overwrites
    // the first in place.
    log.set_well_item("COMP", "Quillmarsh LLC");
    log.set_well_item("NULL", "-9999");
    log.set_well_item("COMP", "Other Co");  // replaces, keeps the place
    ASSERT_EQ(log.well_items().size(), 2u);
    EXPECT_EQ(log.well_items()[0].mnemonic, "COMP");
    EXPECT_EQ(*log.well_item("COMP"), "Other Co");
    EXPECT_EQ(log.null_value(), -9999.0);
}

TEST(LasLog, CurvesByMnemonic) {
    las::LasLog log;
    // The first curve fixes the row count at 3 and serves as the index; later curves must have the
    // same length.
    log.append_curve("DEPT", {1, 2, 3}, "M");
    log.append_curve("GR", {10, 20, 30}, "API");
    log.append_curve("GR", {11, 21, 31}, "GAPI");  // a second GR is kept under its own name
    log.append_curve("GR", {12, 22, 32});
    log.append_curve("gr", {0, 0, 0});  // mnemonics are case-sensitive

    std::vector<std::string> names;
    for (const las::Curve& c : log.curves()) names.push_back(c.mnemonic);
    // In a log built by append_curve the first GR keeps its bare name and the suffixes begin with
    // the second one. A parsed file differs: there the first duplicate is numbered too, as
    // MnemonicsInFileOrder shows.
    EXPECT_EQ(names, (std::vector<std::string>{"DEPT", "GR", "GR:1", "GR:2", "gr"}));
    EXPECT_EQ(log.row_count(), 3u);
    EXPECT_EQ(log.index().mnemonic, "DEPT");
    EXPECT_EQ(log.curve("GR:1").unit, "GAPI");
    EXPECT_TRUE(log.has_curve("gr"));
    EXPECT_FALSE(log.has_curve("Gr"));
    try {
        // A lookup of an unknown curve throws std::out_of_range, not LasError, and its text is the
        // bare mnemonic. Callers can build their own message from it, so the exact string is part
        // of the contract.
        log.curve("RHOB");
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "RHOB");
    }
    // Two values against three rows: a curve of another length is refused, which keeps the rows of
    // all curves aligned.
    EXPECT_THROW(log.append_curve("RES", {1, 2}), las::LasError);

    // The result tells whether a curve was there to remove. The index is by position, not by name,
    // so with DEPT gone the next curve, GR, takes its role.
    EXPECT_TRUE(log.remove_curve("DEPT"));
    EXPECT_FALSE(log.remove_curve("DEPT"));
    EXPECT_EQ(log.index().mnemonic, "GR");

    // GR, GR:1, GR:2, gr: GR:1 kept, gr (beyond the flags) removed with the others.
    log.keep_curves({false, true, false});
    EXPECT_EQ(log.mnemonics(), (std::vector<std::string>{"GR:1"}));
    EXPECT_EQ(log.curve("GR:1").values, (std::vector<double>{11, 21, 31}));
    EXPECT_EQ(log.curve("GR:1").unit, "GAPI");
    // Flags go by current position. After the first call GR:1 is the sole curve, so flag 0 now
    // means GR:1 and keeps it.
    log.keep_curves({true});
    EXPECT_EQ(log.mnemonics(), (std::vector<std::string>{"GR:1"}));
}

// The mnemonics as the curves hold them, duplicates renamed, as a read leaves them.
TEST(LasLog, MnemonicsInFileOrder) {
    EXPECT_TRUE(las::LasLog().mnemonics().empty());
    const las::LasLog log = las::parse_las(
        "~V\nVERS. 2.0 :\nWRAP. NO :\n~C\nDEPT.M :\nGR.API :\nRHOB.G/C3 :\nGR.GAPI :\n"
        "~A\n1 2 3 4\n",
        "m.las");
    // Both GR curves get a number, in file order, and RHOB between them keeps its place. No bare
    // GR is left to look up.
    EXPECT_EQ(log.mnemonics(), (std::vector<std::string>{"DEPT", "GR:1", "RHOB", "GR:2"}));
}

// ---------------------------------------------------------------------------------------------
// Header lines

TEST(LasRead, HeaderLines) {
    struct Case {
        const char* line;
        const char* mnemonic;
        const char* unit;
        const char* value;
        const char* description;
    };
    // The rows probe where each part ends. The unit runs from the period to the first blank, so
    // the colon in "hh:mm" belongs to it and the value is "12:30". In "WELL   : a well. named" the
    // period comes after the colon and starts no unit. Blanks inside a value or description are
    // kept, while those around it are dropped.
    const Case cases[] = {
        {" STRT.M        1670.000000:", "STRT", "M", "1670.000000", ""},
        {"STRT    .M      1670.0   :START DEPTH", "STRT", "M", "1670.0", "START DEPTH"},
        {" COMP .       ANY OIL COMPANY INC.  : COMPANY", "COMP", "", "ANY OIL COMPANY INC.",
         "COMPANY"},
        {"TIME.hh:mm   12:30   : start time", "TIME", "hh:mm", "12:30", "start time"},
        {"DATE.  13/12/1986 10:15:00 : log date", "DATE", "", "13/12/1986 10:15:00", "log date"},
        {"COMP. A: B : company", "COMP", "", "A: B",
         "company"},                                         // the value runs to the last colon
        {"TEST               .cps", "TEST", "cps", "", ""},  // no colon
        {"WELL   : a well. named", "WELL", "", "", "a well. named"},  // no unit period
        {"SON  142085 : order", "SON", "", "142085", "order"},
        {"GR", "GR", "", "", ""},
        {"DEPT.M: depth", "DEPT", "M", "", "depth"},
        {"MD.  M     : measured", "MD", "", "M", "measured"},  // a blank after the period: no unit
        {"NMR[1] .ms   123 456 : echo {AF;0ms}", "NMR[1]", "ms", "123 456", "echo {AF;0ms}"},
        {"LATI.DEG      34.56789 : Latitude  {F}", "LATI", "DEG", "34.56789", "Latitude  {F}"},
        {"\tDT  .US/M \t\t     :  2  SONIC", "DT", "US/M", "", "2  SONIC"},
        {"GAMMA RAY.API  : gamma", "GAMMA RAY", "API", "", "gamma"},
    };
    // Each line is the sole line of a ~W section, so it must come back as well_items()[0]. The
    // version is 2.0, which fixes that the value stands before the colon; under 1.2 some of these
    // rows would read differently. The ~C section is there because a text without one is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const las::LasLog log =
            read(std::string("~V\nVERS. 2.0 :\n~W\n") + c.line + "\n~C\nDEPT.M :\n");
        // Guards the [0] below. Being fatal in the test body, it also ends the whole table at the
        // first line that yields no item.
        ASSERT_EQ(log.well_items().size(), 1u);
        const las::HeaderItem& item = log.well_items()[0];
        EXPECT_EQ(item.mnemonic, c.mnemonic);
        EXPECT_EQ(item.unit, c.unit);
        EXPECT_EQ(item.value, c.value);
        EXPECT_EQ(item.description, c.description);
    }
}

// In a 1.2 file the text before the colon of a ~W line can be a label and the text after it the
// value. COMP shows the swap. NULL keeps the number before the colon though "null" follows it, and
// WELL keeps "W-7" because nothing follows its colon.
TEST(LasRead, Las12WellValuesAfterTheColon) {
    const std::string head = "~V\n VERS. 1.2 : CWLS\n WRAP. NO :\n~W\n";
    const las::LasLog log = read(head +
                                 " NULL.     -999.2500 : null\n"
                                 " COMP.       COMPANY :   ANY OIL COMPANY LTD.\n"
                                 " WELL.   W-7         :\n"  // a value where LAS 2.0 has it
                                 " UWI .UNIQUE WELL ID :\n"
                                 "~C\n DEPT.M :\n");
    // well_item gives the text as written, with its trailing zeros, not a number formatted again.
    EXPECT_EQ(*log.well_item("NULL"), "-999.2500");
    EXPECT_EQ(*log.well_item("COMP"), "ANY OIL COMPANY LTD.");
    EXPECT_EQ(*log.well_item("WELL"), "W-7");
    EXPECT_EQ(log.version(), "1.2");
    // LAS 2.0 keeps the value before the colon.
    const las::LasLog log20 =
        read("~V\n VERS. 2.0 :\n~W\n COMP. COMPANY : ANY OIL\n~C\n DEPT.M :\n");
    EXPECT_EQ(*log20.well_item("COMP"), "COMPANY");
}

// ---------------------------------------------------------------------------------------------
// Whole files that read

TEST(LasRead, AcceptedLayouts) {
    // One expected curve: the mnemonic after renaming, the unit, and the whole column with
    // kMissing where the reader must give NaN.
    struct Curve {
        std::string mnemonic;
        std::string unit;
        std::vector<double> values;
    };
    // A case states everything a read must give, the absence of warnings included: an empty
    // warning string means that none may be raised.
    struct Case {
        const char* what;
        std::string text;
        std::vector<Curve> curves;
        std::string warning;  // the warnings, one per line, or empty for none
    };
    const std::vector<Case> cases = {
        {"LAS 2.0 unwrapped",
         las20(" DEPT.M : depth\n GR  .API : gamma\n", "100 50.5\n101 -999.25\n102 52\n"),
         {{"DEPT", "M", {100, 101, 102}}, {"GR", "API", {50.5, kMissing, 52}}},
         ""},
        {"LAS 1.2, falling depth, ~A line with column names",
         "~VERSION INFORMATION\n VERS.  1.2:   CWLS\n WRAP.  NO:\n~WELL\n STRT.M  1670.0:\n"
         " STOP.M 1669.75:\n STEP.M -0.125:\n NULL.  -999.2500:\n~CURVE\n DEPT.M :  1  DEPTH\n"
         " DT  .US/M  \t\t :  2  SONIC\n~A  DEPTH     DT\n1670.000   123.450\n1669.875   "
         "-999.2500\n"
         "1669.750   123.450\n",
         {{"DEPT", "M", {1670, 1669.875, 1669.75}}, {"DT", "US/M", {123.45, kMissing, 123.45}}},
         ""},
        {"wrapped, depth alone on the first line of each step",
         "~V\n VERS. 2.0 :\n WRAP. YES : many lines per step\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n"
         " A.u :\n B.u :\n C.u :\n D.u :\n~A\n910.0\n 1 2\n 3 4\n909.5\n 5 6\n 7 -999.25\n",
         {{"DEPT", "M", {910, 909.5}},
          {"A", "u", {1, 5}},
          {"B", "u", {2, 6}},
          {"C", "u", {3, 7}},
          {"D", "u", {4, kMissing}}},
         ""},
        {"LAS 3.0 log data set with DLM COMMA, text with blanks, other data sets passed over",
         "~VERSION\r\n VERS. 3.0 : CWLS\r\n WRAP. NO :\r\n DLM . COMMA : delimiter\r\n"
         "~Well\r\n NULL . -999.25 :\r\n~Core_Definition\r\n CORET.M : top\r\n CDES. : text\r\n"
         "~Log_Parameter\r\n RUNS. 2 : runs\r\n"
         "~Log_Definition\r\n DEPT .M : depth {F}\r\n CDES . : core {S}\r\n YME .PA : modulus\r\n"
         "~Core_Data | Core_Definition\r\n 545.50,Long hunk of rock\r\n"
         "~Log_Data | Log_Definition\r\n1670.000,DOLOMITE WI/VUGS,1.45E+12\r\n"
         "1669.875, \"LIME, STONE\" ,-999.25\r\n1669.750,,2.85e12\r\n"
         "~Tops_Data | Tops_Definition\r\n 545.50,602.00,Viking\r\n",
         {{"DEPT", "M", {1670, 1669.875, 1669.75}},
          {"CDES", "", {kMissing, kMissing, kMissing}},
          {"YME", "PA", {1.45e12, kMissing, 2.85e12}}},
         "well.las: line 19: CDES: 2 values are not numbers and read as missing, the first "
         "\"DOLOMITE WI/VUGS\""},
        {"LAS 3.0 numbered data set picks its own definition",
         "~Version\n VERS. 3.0 :\n DLM. SPACE :\n~Well\n NULL. -999.25 :\n"
         "~Log_Definition[1]\n DEPT.ft :\n~Log_Definition[2]\n DEPT.m :\n GR.API :\n"
         "~Log_Data[2] | Log_Definition[2]\n 10 1\n 11 2\n",
         {{"DEPT", "m", {10, 11}}, {"GR", "API", {1, 2}}},
         ""},
        {"LAS 3.0 ~Curve/~ASCII with DLM TAB and a tab before every row",
         "~Version\n VERS. 3.0 :\n DLM. TAB :\n~Well\n NULL. -999.25 :\n~Curve\n DEPT.ft :\n"
         " GR.API :\n~Ascii\n\t5800.41\t130.1\n\t5800.49\t122.38\n",
         {{"DEPT", "ft", {5800.41, 5800.49}}, {"GR", "API", {130.1, 122.38}}},
         ""},
        {"commas without a DLM item",
         las20(" DEPT.M :\n A.u :\n B.u :\n",
               "# DEPT, A, B\n100.0, 0.63, 302.19\n101.0,,-999.25\n"),
         {{"DEPT", "M", {100, 101}}, {"A", "u", {0.63, kMissing}}, {"B", "u", {302.19, kMissing}}},
         ""},
        {"sections in any letter case, comments and blank lines anywhere",
         "# written by hand\n\n~version\n#MNEM.UNIT\n VERS. 2.0 :\n\n WRAP. no :\n~well\n"
         " NULL. -999.25 :\n# a comment\n~curve\n#---\n DEPT.M :\n\n GR.API :\n~parameter\n"
         " BHT.DEGC 35.5 : temperature\n~other\nfree text\n~ascii\n# DEPT GR\n\n1 10\n"
         "   # inside the data\n2 20\n\n",
         {{"DEPT", "M", {1, 2}}, {"GR", "API", {10, 20}}},
         ""},
        {"CR line ends",
         "~V\r VERS. 2.0 :\r WRAP. NO :\r~W\r NULL. -999.25 :\r~C\r DEPT.M :\r GR.API :\r~A\r1 "
         "10\r2 20\r",
         {{"DEPT", "M", {1, 2}}, {"GR", "API", {10, 20}}},
         ""},
        {"duplicate mnemonics, also against a name that has the suffix already",
         las20(" DEPT.M :\n SFLU.OHMM :\n SFLU.OHMM :\n SFLU:1.X :\n", "100 1 2 3\n"),
         {{"DEPT", "M", {100}},
          {"SFLU:2", "OHMM", {1}},
          {"SFLU:3", "OHMM", {2}},
          {"SFLU:1", "X", {3}}},
         ""},
        {"mnemonics keep their case",
         las20(" Dept.m :\n gr.api :\n GR.API :\n", "1 2 3\n"),
         {{"Dept", "m", {1}}, {"gr", "api", {2}}, {"GR", "API", {3}}},
         ""},
        {"the data's depths win over STRT, STOP and STEP",
         las20(" DEPT.M :\n", "5\n7.5\n6\n"),
         {{"DEPT", "M", {5, 7.5, 6}}},
         ""},
        {"header only: no ~A section",
         "~V\n VERS. 2.0 :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n GR.API :\n",
         {{"DEPT", "M", {}}, {"GR", "API", {}}},
         ""},
        {"an incomplete last row is dropped with a warning, its texts and markers unsaid",
         las20(" DEPT.M :\n A.u :\n B.u :\n C.u :\n", "1 2 3 4\n5 -9999 ERR\n# end\n\n"),
         {{"DEPT", "M", {1}}, {"A", "u", {2}}, {"B", "u", {3}}, {"C", "u", {4}}},
         "well.las: line 17: incomplete last row (3 values where 4 curves are declared) dropped"},
        {"an incomplete last depth step of a wrapped file is dropped with a warning",
         "~V\n VERS. 2.0 :\n WRAP. YES :\n~C\n DEPT.M :\n A.u :\n B.u :\n~A\n1\n 2 3\n4\n 5\n",
         {{"DEPT", "M", {1}}, {"A", "u", {2}}, {"B", "u", {3}}},
         "well.las: line 11: incomplete last depth step (2 values where 3 curves are declared) "
         "dropped"},
        {"log data sections after the first are passed over with a warning",
         "~V\n VERS. 3.0 :\n~Log_Definition\n DEPT.m :\n~Log_Data\n1\n2\n~Log_Data[2]\n3\n"
         "~Log_Data[3]\n4\n",
         {{"DEPT", "m", {1, 2}}},
         "well.las: line 8: 2 further log data sections passed over; only the first is read"},
        {"DLM TAB: blanks inside a field, empty fields, a leading and a last TAB, no final "
         "line end",
         "~Version\n VERS. 2.0 :\n DLM. TAB :\n~Well\n NULL. -999.25 :\n~Curve\n DEPT.ft :\n"
         " LITH. :\n GR.API :\n X.u :\n~A\n\t100\tDOLOMITE WI/VUGS\t 50.5\t1\n"
         "\t101\t\t-999.25\t2\n\t102\tLIME\t52\t\n103\tSAND\t53\t4\t",
         {{"DEPT", "ft", {100, 101, 102, 103}},
          {"LITH", "", {kMissing, kMissing, kMissing, kMissing}},
          {"GR", "API", {50.5, kMissing, 52, 53}},
          {"X", "u", {1, 2, kMissing, 4}}},
         "well.las: line 12: LITH: 3 values are not numbers and read as missing, the first "
         "\"DOLOMITE WI/VUGS\""},
        {"DLM TAB over columns lined up with blanks reads as SPACE",
         las20(" DEPT.M :\n GR.API :\n", "1  10\n2  20\n", " DLM. TAB :\n"),
         {{"DEPT", "M", {1, 2}}, {"GR", "API", {10, 20}}},
         ""},
        {"DLM TAB over columns lined up with runs of TABs reads as SPACE",
         las20(" DEPT.M :\n GR.API :\n", "1\t\t10\n2\t\t20\n", " DLM. TAB :\n"),
         {{"DEPT", "M", {1, 2}}, {"GR", "API", {10, 20}}},
         ""},
        {"the index is never NULL, on either parsing path; a marker under a positive NULL",
         "~V\n VERS. 2.0 :\n~W\n NULL. 999.25 :\n~C\n DEPT.M :\n GR.API :\n~A\n999.00 1\n"
         "999.25 999.25\n9.9925E+02 9.9925E+02\n999.50 -999.25\n",
         {{"DEPT", "M", {999, 999.25, 999.25, 999.5}},
          {"GR", "API", {1, kMissing, kMissing, -999.25}}},
         "well.las: line 12: -999.25 in GR: 1 value kept as a number; -999.25 often marks a gap, "
         "but this file's NULL is 999.25"},
        {"values near NULL stay numbers; NULL in E notation is missing",
         las20(" DEPT.M :\n X.u :\n",
               "1 -999.0\n2 -999.2\n3 -999.3\n4 -9.9925E+02\n5 -999.2500\n6 -999.24\n"),
         {{"DEPT", "M", {1, 2, 3, 4, 5, 6}},
          {"X", "u", {-999, -999.2, -999.3, kMissing, kMissing, -999.24}}},
         "well.las: line 14: -999 in X: 1 value kept as a number; -999 often marks a gap, but "
         "this file's NULL is -999.25"},
        {"a last row without a final line end, plain and E notation",
         las20(" DEPT.M :\n A.u :\n B.u :\n", "1 10 -999.25\n2 2.5E+01 -999.25"),
         {{"DEPT", "M", {1, 2}}, {"A", "u", {10, 25}}, {"B", "u", {kMissing, kMissing}}},
         ""},
        {"a last COMMA row without a final line end",
         las20(" DEPT.M :\n A.u :\n", "1, 10\n2,", " DLM. COMMA :\n"),
         {{"DEPT", "M", {1, 2}}, {"A", "u", {10, kMissing}}},
         ""},
        {"text that is no number: one warning per curve, with the count and the first",
         las20(" DEPT.M :\n A.u :\n B.u :\n", "1 ERR 5\n2 (null) -\n3 -- 123,420\n4 7 8\n"),
         {{"DEPT", "M", {1, 2, 3, 4}},
          {"A", "u", {kMissing, kMissing, kMissing, 7}},
          {"B", "u", {5, kMissing, kMissing, 8}}},
         "well.las: line 15: A: 3 values are not numbers and read as missing, the first \"ERR\"\n"
         "well.las: line 16: B: 2 values are not numbers and read as missing, the first \"-\""},
        {"common gap markers that are not NULL are kept, one warning per marker",
         las20(" DEPT.M :\n A.u :\n B.u :\n", "-9999 -9999 -9999\n2 -999 5\n3 -99999 -999.25\n"),
         {{"DEPT", "M", {-9999, 2, 3}},
          {"A", "u", {-9999, -999, -99999}},
          {"B", "u", {-9999, 5, kMissing}}},
         "well.las: line 15: -9999 in A (1), B (1): 2 values kept as numbers; -9999 often marks "
         "a gap, but this file's NULL is -999.25\n"
         "well.las: line 16: -999 in A: 1 value kept as a number; -999 often marks a gap, but "
         "this file's NULL is -999.25\n"
         "well.las: line 17: -99999 in A: 1 value kept as a number; -99999 often marks a gap, "
         "but this file's NULL is -999.25"},
        {"a rule line and a row of titles in ~C are passed over",
         las20(" DEPT.M : depth\n ----------------\n DEPT     GR\n GR.API : gamma\n",
               "100 50\n101 51\n"),
         {{"DEPT", "M", {100, 101}}, {"GR", "API", {50, 51}}},
         "well.las: line 12: \"----------------\" in ~Curve has no period; passed over as no "
         "curve definition\n"
         "well.las: line 13: \"DEPT     GR\" in ~Curve has no period; passed over as no curve "
         "definition"},
        {"a mnemonic with a blank is passed over",
         las20(" DEPT.M :\n GAMMA RAY.API : gamma\n GR.API :\n", "1 2\n"),
         {{"DEPT", "M", {1}}, {"GR", "API", {2}}},
         "well.las: line 12: \"GAMMA RAY.API : gamma\" in ~Curve has a blank in its mnemonic; "
         "passed over as no curve definition"},
        {"a doubtful ~C line stays a curve when the data rows hold a value for it",
         las20(" DEPT.M :\n GAMMA RAY.API : gamma\n GR.API :\n", "1 2 3\n"),
         {{"DEPT", "M", {1}}, {"GAMMA RAY", "API", {2}}, {"GR", "API", {3}}},
         "well.las: line 12: \"GAMMA RAY.API : gamma\" in ~Curve has a blank in its mnemonic; "
         "kept as a curve, as the data rows hold a value for it"},
        {"curves without a mnemonic are named UNKNOWN",
         las20(" DEPT.M :\n .API : a\n GR.API :\n .API : b\n", "1 2 3 4\n"),
         {{"DEPT", "M", {1}},
          {"UNKNOWN:1", "API", {2}},
          {"GR", "API", {3}},
          {"UNKNOWN:2", "API", {4}}},
         "well.las: line 12: a curve without a mnemonic is named UNKNOWN:1\n"
         "well.las: line 14: a curve without a mnemonic is named UNKNOWN:2"},
        {"one curve without a mnemonic",
         las20(" DEPT.M :\n .API : a\n", "1 2\n"),
         {{"DEPT", "M", {1}}, {"UNKNOWN", "API", {2}}},
         "well.las: line 12: a curve without a mnemonic is named UNKNOWN"},
        {"the ~A line names the columns in another order than ~C",
         "~V\n VERS. 2.0 :\n~C\n CASEOD.in :\n GR.API :\n DEPT.M :\n~A DEPT CASEOD GR\n100 7 50\n",
         {{"CASEOD", "in", {100}}, {"GR", "API", {7}}, {"DEPT", "M", {50}}},
         "well.las: line 7: the ~A line names column 1 DEPT, but ~C defines CASEOD there and DEPT "
         "as curve 3; the columns are read in the order of ~C and may be mislabelled"},
        {"no NULL item: -999.25 is missing",
         "~V\n VERS. 2.0 :\n~C\n DEPT.M :\n GR.API :\n~A\n1 -999.25\n",
         {{"DEPT", "M", {1}}, {"GR", "API", {kMissing}}},
         ""},
        {"a NULL without a value: -999.25 is missing, with a warning",
         "~V\n VERS. 2.0 :\n~W\n STRT.M 1 :\n NULL.   :  NULL VALUE\n NULL. -9999 : again\n"
         "~C\n DEPT.M :\n GR.API :\n~A\n1 -999.25\n2 -9999\n",
         {{"DEPT", "M", {1, 2}}, {"GR", "API", {kMissing, -9999}}},
         "well.las: line 5: NULL has no value; -999.25 is taken as the NULL value\n"
         "well.las: line 12: -9999 in GR: 1 value kept as a number; -9999 often marks a gap, but "
         "this file's NULL is -999.25"},
    };
    // A refused text is recorded as a failure and the loop moves on, so one bad case doesn't hide
    // the rest. A wrong curve count is fatal instead, since the loop after it indexes both lists
    // together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh vector for each case, so that warnings of one text can't leak into the next
        // comparison.
        std::vector<std::string> warnings;
        las::LasLog log;
        try {
            log = read(c.text, &warnings);
        } catch (const las::LasError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_EQ(log.curves().size(), c.curves.size());
        for (std::size_t i = 0; i < c.curves.size(); ++i) {
            EXPECT_EQ(log.curves()[i].mnemonic, c.curves[i].mnemonic);
            EXPECT_EQ(log.curves()[i].unit, c.curves[i].unit);
            expect_values(log.curves()[i].values, c.curves[i].values, c.curves[i].mnemonic);
        }
        // Joining the warnings with line ends checks their number, order and wording in one
        // comparison.
        std::string joined;
        for (const std::string& w : warnings) joined += (joined.empty() ? "" : "\n") + w;
        EXPECT_EQ(joined, c.warning);
    }
}

// The titles on a ~A line are read as ~C names the curves: a mnemonic with blanks is one title,
// and a line may leave out the index's title. Only titles over the wrong columns warn.
TEST(LasRead, ColumnTitlesOnTheDataLine) {
    // The curves are given as bare mnemonics, and the text is built around them with a single data
    // row.
    struct Case {
        const char* what;
        std::vector<std::string> curves;  // the ~C mnemonics, each with a value in the one row
        std::string titles;               // after ~A
        std::string warning;              // the ~A line's warning, or empty for none
    };
    // The tail shared by the reorder warnings. The reader warns but doesn't move columns: the
    // order of ~C decides which values a curve gets.
    const std::string reorder = "; the columns are read in the order of ~C and may be mislabelled";
    // A worked case: the titles "GR CALI SP" are one fewer than the curves DEPT, GR, SP and CALI,
    // so they are matched from column 2 on. GR fits there, but CALI then stands over column 3,
    // where ~C has SP. When the index is itself among too few titles, as in "GR DEPT", matching
    // starts at column 1.
    const std::vector<Case> cases = {
        {"a mnemonic with a blank", {"DEPT", "DEL TEMP", "GR", "SP"}, "DEPT  DEL TEMP  GR  SP", ""},
        {"a mnemonic with a blank and a quote",
         {"DEPT", "FCond 25'C", "RES", "TEMP"},
         "DEPT FCond 25'C RES TEMP",
         ""},
        {"the longest mnemonic that fits, in any letter case and spacing",
         {"DEPT", "DEL", "DEL  TEMP", "GR"},
         "dept del del temp gr",
         ""},
        {"no title over the index", {"DEPT", "GR", "SP"}, "GR SP", ""},
        {"no title over the index, a mnemonic with a blank",
         {"DEPT", "GR", "DEL TEMP", "SP"},
         "GR  DEL TEMP",
         ""},
        {"an index title that names no curve", {"DEPT", "GR", "SP"}, "DEPTH GR SP", ""},
        {"reordered around a mnemonic with a blank",
         {"DEPT", "DEL TEMP", "GR"},
         "DEPT GR DEL TEMP",
         "well.las: line 7: the ~A line names column 2 GR, but ~C defines DEL TEMP there and GR "
         "as curve 3" +
             reorder},
        {"reordered without a title over the index",
         {"DEPT", "GR", "SP", "CALI"},
         "GR CALI SP",
         "well.las: line 8: the ~A line names column 3 CALI, but ~C defines SP there and CALI as "
         "curve 4" +
             reorder},
        {"fewer titles, the index's among them",
         {"DEPT", "GR", "SP"},
         "GR DEPT",
         "well.las: line 7: the ~A line names column 1 GR, but ~C defines DEPT there and GR as "
         "curve 2" +
             reorder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "~V\n VERS. 2.0 :\n~C\n";
        std::string row;
        // The row gets one value per curve, numbered from 1. This matters for mnemonics with a
        // blank: such a ~C line stays a curve because the data has a value for it, and with fewer
        // values the columns would no longer match the case.
        for (std::size_t i = 0; i < c.curves.size(); ++i) {
            text += " " + c.curves[i] + ".u :\n";
            if (i != 0) row += ' ';
            row += std::to_string(i + 1);
        }
        text += "~A " + c.titles + "\n" + row + "\n";
        std::vector<std::string> warnings;
        const las::LasLog log = read(text, &warnings);
        ASSERT_EQ(log.curves().size(), c.curves.size());
        std::string got;
        for (const std::string& w : warnings) {
            // A mnemonic with a blank raises a warning of its own from the ~C section. That one is
            // covered by AcceptedLayouts, so just the messages about the ~A line are collected
            // here.
            if (w.find("the ~A line") != std::string::npos) got += (got.empty() ? "" : "\n") + w;
        }
        EXPECT_EQ(got, c.warning);
    }
}

TEST(LasRead, ParametersAndOtherText) {
    const las::LasLog log = read(
        "~V\n VERS. 2.0 :\n~P\n BHT .DEGC   35.5 : bottom hole temperature\n"
        "~Other information\n  Note: tools stuck\n\tat 625 m   \n~C\n DEPT.M :\n");
    ASSERT_EQ(log.parameter_items().size(), 1u);
    EXPECT_EQ(log.parameter_items()[0].mnemonic, "BHT");
    EXPECT_EQ(log.parameter_items()[0].unit, "DEGC");
    EXPECT_EQ(log.parameter_items()[0].value, "35.5");
    // The free text keeps its leading blanks, its tab and the line end between its lines; the
    // blanks and the line end after the last line are dropped.
    EXPECT_EQ(log.other_text(), "  Note: tools stuck\n\tat 625 m");
}

// Each token stands in the second column of a one-row file whose NULL is -999.25.
TEST(LasRead, Values) {
    struct Case {
        const char* token;
        double value;
    };
    // NULL is compared as a number, so -999.2500 is missing too, while -9999 stays a value. A
    // token must be a number from end to end: "12abc" doesn't read as 12. The quoted texts hold a
    // blank, so they also show that either kind of quote keeps a field together; split in two,
    // they would give three values for two curves and an error.
    const Case cases[] = {
        {"1.5", 1.5},
        {"-2", -2.0},
        {"+2", 2.0},
        {".5", 0.5},
        {"1.", 1.0},
        {"1.5E+03", 1500},
        {"2.85e-3", 2.85e-3},
        {"-999.25", kMissing},
        {"-999.2500", kMissing},
        {"-9999", -9999},
        {"-nan", kMissing},
        {"nan", kMissing},
        {"****", kMissing},
        {"abc", kMissing},
        {"1.2.3", kMissing},
        {"12abc", kMissing},
        {"\"pick gamma\"", kMissing},
        {"'pick delta'", kMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // The index is the plain number 1, so whatever goes wrong in a case comes from the token.
        const las::LasLog log =
            read(las20(" DEPT.M :\n X.u :\n", std::string("1 ") + c.token + "\n"));
        expect_values(log.curve("X").values, {c.value}, c.token);
    }
}

// Every number reads as std::from_chars reads it, to the last bit, whatever the reader's own
// shortcuts for plain decimals.
TEST(LasRead, NumbersAsFromChars) {
    // A linear congruential generator with a fixed seed gives the same tokens on every run, so a
    // failure can be repeated. The multiplication wraps modulo 2^64, which is well defined for
    // unsigned integers.
    std::uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat in short cycles, so the upper 31 bits are used.
        return state >> 33;
    };
    std::vector<std::string> tokens;
    for (int i = 0; i < 20000; ++i) {
        std::string digits;
        // One to 19 digits, which goes well past the 15 decimal digits that a double is sure to
        // hold. Long tokens need correct rounding, and that is where a shortcut could differ in
        // the last bit.
        const int length = 1 + static_cast<int>(next() % 19);
        for (int k = 0; k < length; ++k) digits += static_cast<char>('0' + next() % 10);
        // Picks a place for the point from 0 to size + 1, and the last means no point. For "123"
        // there are five outcomes: ".123", "1.23", "12.3", "123." and "123". The check on the next
        // line also keeps insert() within the string.
        const std::size_t point = next() % (digits.size() + 2);
        if (point <= digits.size()) digits.insert(point, 1, '.');
        if (next() % 3 == 0) digits.insert(0, 1, '-');
        // About one token in seven gets an exponent from -20 to 19. std::to_string writes the
        // minus sign itself, and a positive exponent has no plus.
        if (next() % 7 == 0) {
            digits += 'e';
            digits += std::to_string(static_cast<int>(next() % 40) - 20);
        }
        tokens.push_back(digits);
    }
    // The row number serves as the depth, so row i of the log belongs to tokens[i].
    std::string data;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        data += std::to_string(i);
        data += ' ';
        data += tokens[i];
        data += '\n';
    }
    const las::LasLog log = read(las20(" DEPT.M :\n X.u :\n", data));
    // No row may be dropped or added, or the loop below would compare values with the wrong tokens
    // or read past the end.
    ASSERT_EQ(log.row_count(), tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        double want = 0.0;
        const std::string& t = tokens[i];
        const auto result = std::from_chars(t.data(), t.data() + t.size(), want);
        const double got = log.curve("X").values[i];
        // from_chars stops quietly at the first character it can't use, so success alone isn't
        // enough: the pointer must have reached the end of the token. If it hasn't, the reader has
        // to give a missing value.
        if (result.ec != std::errc() || result.ptr != t.data() + t.size()) {
            EXPECT_TRUE(std::isnan(got)) << t;
        } else {
            // Comparing the bytes is stricter than ==, which takes -0.0 and 0.0 as equal.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << t << ": " << got << " vs " << want;
        }
    }
}

TEST(LasRead, Encodings) {
    // The unit of the curve "T" and the well name, as bytes in the file.
    const std::string unit_utf8 =
        "\xC2\xB0"
        "C";                                      // °C
    const std::string name_utf8 = "W\xC3\xA9st";  // Wést
    // Builds the same small file around a given unit and name, so that the cases differ in their
    // bytes alone.
    auto body = [](const std::string& unit, const std::string& name) {
        return "~V\n VERS. 2.0 :\n~W\n WELL. " + name + " :\n~C\n DEPT.M :\n T." + unit +
               " :\n~A\n1 2\n";
    };
    // Makes UTF-16 from UTF-8 text: first decodes to code points, then writes each as two bytes in
    // the chosen order after a byte order mark.
    auto utf16 = [](const std::string& ascii_or_utf8, bool little) {
        // Only code points below U+0800 occur here.
        std::u32string cps;
        for (std::size_t i = 0; i < ascii_or_utf8.size();) {
            const auto c = static_cast<unsigned char>(ascii_or_utf8[i]);
            if (c < 0x80) {
                cps += c, i += 1;
            } else {
                // A two-byte sequence carries five bits in its first byte and six in its second.
                // For C2 B0 that is 0x02 << 6 = 0x80, joined with 0x30, which gives 0xB0, the
                // degree sign.
                cps += static_cast<char32_t>(((c & 0x1F) << 6) | (ascii_or_utf8[i + 1] & 0x3F)),
                    i += 2;
            }
        }
        // The mark is U+FEFF in the file's own byte order: FF FE for little-endian, FE FF for
        // big-endian.
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        // Code points this low take one 16-bit unit each, so no surrogate pairs are needed. The
        // letter A, 0x41, becomes 41 00 in little-endian and 00 41 in big-endian.
        for (char32_t cp : cps) {
            const char lo = static_cast<char>(cp & 0xFF), hi = static_cast<char>(cp >> 8);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The literals are split before "C" because a hex escape takes in every hex digit that
    // follows: "\xB0C" would be one escape, too large for a char. "W\xE9st" needs no split, as s
    // is no hex digit.
    const std::vector<Case> cases = {
        {"UTF-8", body(unit_utf8, name_utf8)},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + body(unit_utf8, name_utf8)},
        {"UTF-16LE with byte order mark", utf16(body(unit_utf8, name_utf8), true)},
        {"UTF-16BE with byte order mark", utf16(body(unit_utf8, name_utf8), false)},
        {"Latin-1", body("\xB0"
                         "C",
                         "W\xE9st")},
        {"Windows-1252 CRLF",
         "~V\r\n VERS. 2.0 :\r\n~W\r\n WELL. W\xE9st :\r\n~C\r\n DEPT.M :\r\n"
         " T.\xB0"
         "C :\r\n~A\r\n1 2\r\n"},
    };
    // Whatever the encoding of the file, the strings in the log are UTF-8, so each case is held to
    // the same two byte strings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const las::LasLog log = read(c.bytes);
        EXPECT_EQ(log.curve("T").unit, unit_utf8);
        EXPECT_EQ(*log.well_item("WELL"), name_utf8);
        expect_values(log.curve("T").values, {2}, "T");
    }
    // Windows-1252's own letters in 0x80-0x9F.
    const las::LasLog euro = read(body("\x80", "\x93q\x94"));
    EXPECT_EQ(euro.curve("T").unit, "\xE2\x82\xAC");
    EXPECT_EQ(*euro.well_item("WELL"), "\xE2\x80\x9Cq\xE2\x80\x9D");
}

// ---------------------------------------------------------------------------------------------
// Files that don't read

TEST(LasRead, Errors) {
    // The message is compared whole, with file name, line and counts, so a change of wording in
    // the reader must be made here too.
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty", "", "well.las: empty file"},
        {"blank", " \n\r\n\t\n", "well.las: empty file"},
        {"comma-separated numbers", "100.0, 0.63, 302.19\n200.0, 0.50, 284.62\n",
         "well.las: not a LAS file: no line starts with ~ (no ~V, ~W, ~C or ~A section)"},
        {"no ~C", "~V\n VERS. 2.0 :\n~W\n NULL. -999.25 :\n", "well.las: no ~C section"},
        {"~A without ~C", "~V\n VERS. 2.0 :\n~A\n1 2\n", "well.las: no ~C section"},
        {"LAS 3.0 formation tops alone",
         "~Version\n VERS. 3.0 :\n DLM. COMMA :\n~Well\n WELL. W-1 :\n~Tops_Parameter\n"
         " TOPS. Prognosis :\n~Tops_Definition\n TOPT.M : top\n TOPN. : name\n"
         "~Tops_Data | Tops_Definition\n 545.50,Viking\n 602.00,Mannville\n",
         "well.las: the file holds formation tops but no log curves: no ~C or ~Log_Definition "
         "section"},
        {"tops beside log data without a definition",
         "~Version\n VERS. 3.0 :\n~Tops_Definition\n TOPT.M : top\n~Log_Data\n1 2\n",
         "well.las: no ~C section"},
        {"a short row before the last",
         las20(" DEPT.M :\n A.u :\n B.u :\n C.u :\n", "1 2 3 4\n5\n6 7 8 9\n"),
         "well.las: line 17: 1 value where 4 curves are declared"},
        {"a long row", las20(" DEPT.M :\n A.u :\n", "1 2\n3 4 5\n"),
         "well.las: line 15: 3 values where 2 curves are declared"},
        {"a long last row", las20(" DEPT.M :\n A.u :\n", "1 2\n3 4 5"),
         "well.las: line 15: 3 values where 2 curves are declared"},
        {"one curve", las20(" DEPT.M :\n", "1\n2 3\n4\n"),
         "well.las: line 14: 2 values where 1 curve is declared"},
        {"data but no curves", "~V\n VERS. 2.0 :\n~C\n~A\n1 2\n",
         "well.las: line 5: 2 values where 0 curves are declared"},
        {"a comma row under DLM SPACE",
         las20(" DEPT.M :\n A.u :\n B.u :\n", "1,2,3\n4,5,6\n", " DLM. SPACE :\n"),
         "well.las: line 16: 1 value where 3 curves are declared"},
        {"data rows under a heading without ~",
         "~V\n VERS. 2.0 :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n GR.API :\nASCII Log Data\n"
         "100 50\n101 51\n",
         "well.las: line 9: a row of numbers in the ~C section, and the file has no ~A section: "
         "data rows must follow a ~A line"},
        {"DLM TAB with a row short of fields either way",
         las20(" DEPT.M :\n A.u :\n B.u :\n", "1\tx y\t3\n4\t5\n6\t7\t8\n", " DLM. TAB :\n"),
         "well.las: line 17: 2 values where 3 curves are declared"},
        {"wrapped step that runs past its curves",
         "~V\n VERS. 2.0 :\n WRAP. YES :\n~C\n DEPT.M :\n A.u :\n B.u :\n~A\n1\n 2 3\n4\n 5 6 "
         "7\n8\n 9 10\n",
         "well.las: line 12: the depth step from line 11 has 4 values where 3 curves are declared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read_error(c.text), c.message);
    }
}

// Covers failures that come before any parsing, where the message has to begin with the path that
// the caller passed.
TEST(LasRead, FileErrorsNameThePathAsGiven) {
    const fs::path dir = fs::temp_directory_path() / "varendo_test_las_errors";
    fs::create_directories(dir);
    struct Case {
        fs::path path;
        std::string message;
    };
    // The second case passes the directory itself, which exists but holds no text to read. The
    // directory must be created beforehand and absent.las must not be in it.
    const Case cases[] = {
        {dir / "absent.las",
         (dir / "absent.las").string() + ": can't be opened: No such file or directory"},
        {dir, dir.string() + ": not a regular file"},
    };
    for (const Case& c : cases) {
        try {
            las::read_las(c.path);
            // Reached when read_las returns normally; without it a missing error would go
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const las::LasError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    fs::remove_all(dir);
}

TEST(LasRead, HeaderCannotClaimUnboundedCurves) {
    std::string text = "~V\n VERS. 2.0 :\n~C\n";
    for (int i = 0; i <= 100000; ++i) {
        text += 'C';
        text += std::to_string(i);
        text += ".u :\n";
    }
    EXPECT_EQ(read_error(text), "well.las: line 100004: more than 100000 lines in the ~C section");
}

// Sections of some megabytes are parsed by two threads: their rows, their line numbers and the
// last-row rule must be those of one.
TEST(LasRead, LargeDataSection) {
    // At about 20 bytes a row this makes a data section of some six megabytes. A much smaller
    // count could leave the path with two threads untested.
    const std::size_t rows = 300000;
    std::string data;
    std::vector<double> depth, a;
    for (std::size_t i = 0; i < rows; ++i) {
        // A comment and a blank line go in before rows 7, 1007, 2007 and so on, 300 times in all.
        // They make line numbers drift away from row numbers, so a reader that counted rows in
        // place of lines would report a wrong line.
        if (i % 1000 == 7) data += "# comment\n\n";
        data += std::to_string(i) + ".5 " + std::to_string(i % 97) + " -999.25\r\n";
        // A half is exact in binary, so these sums equal the parsed "i.5" and can be compared
        // without tolerance.
        depth.push_back(static_cast<double>(i) + 0.5);
        a.push_back(static_cast<double>(i % 97));
    }
    // The header is kept apart from the data so that each part below can put its own version of
    // the rows behind it.
    const std::string head = las20(" DEPT.M :\n A.u :\n B.u :\n", "");
    const std::size_t first_data_line = 15;
    {
        std::vector<std::string> warnings;
        // The added row has two values for three curves. Being the last row of the file it is
        // dropped with a warning, but a reader that split the data must not apply this rule to the
        // end of the first part.
        const las::LasLog log = read(head + data + "1 2\n", &warnings);
        ASSERT_EQ(log.row_count(), rows);
        expect_values(log.curve("DEPT").values, depth, "DEPT");
        expect_values(log.curve("A").values, a, "A");
        EXPECT_TRUE(std::isnan(log.curve("B").values[rows - 1]));
        ASSERT_EQ(warnings.size(), 1u);
        const std::size_t last_line = first_data_line + rows + 2 * (rows / 1000);
        EXPECT_EQ(warnings[0],
                  "well.las: line " + std::to_string(last_line) +
                      ": incomplete last row (2 values where 3 curves are declared) dropped");
    }
    // A bad row early and one late: the first one is reported, with its line.
    for (const std::size_t bad_row : {std::size_t{10}, rows - 10}) {
        std::string broken = data;
        std::size_t pos = 0;
        std::size_t line = first_data_line;
        // Walks the lines up to the chosen data row while counting lines. Comments and blank lines
        // advance the line number but not seen, as the && stops before seen++ for them. For row 10
        // this gives 15 + 10 + 2 = 27, the 2 being the comment and the blank line before row 7.
        for (std::size_t seen = 0;;) {
            const std::size_t eol = broken.find('\n', pos);
            if (broken[pos] != '#' && broken[pos] != '\n' && seen++ == bad_row) {
                // Replaces everything up to the LF, the CR included, with four values for three
                // curves. Both loop variables stay as they are, so line is still the number of the
                // broken row.
                broken.replace(pos, eol - pos, "1 2 3 4");
                break;
            }
            pos = eol + 1;
            ++line;
        }
        SCOPED_TRACE(bad_row);
        EXPECT_EQ(read_error(head + broken), "well.las: line " + std::to_string(line) +
                                                 ": 4 values where 3 curves are declared");
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(LasWrite, RoundTrip) {
    // The smallest and largest doubles, with values such as 0.1 + 0.2 below, need up to 17
    // significant digits. A writer that rounds to fewer would fail the exact comparison.
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    // STRT, STOP and STEP are left unset on purpose of the check below: the writer has to work
    // them out from the index.
    las::LasLog log;
    log.set_well_item("NULL", "-999.25");
    log.set_well_item("COMP", "Quillmarsh LLC");
    log.set_well_item("DATE", "13/12/1986 10:15", "", "log date");
    log.append_curve("DEPT", {1000.0, 1000.1, 1000.2, 1000.3}, "m");
    log.append_curve("GR", {0.1 + 0.2, kMissing, -0.0, 1e-300}, "API", "gamma ray");
    log.append_curve("GR", {tiny, huge, -huge, 123456789012345678.0}, "gAPI");
    log.append_curve("TIME", {1, 2, 3, 4}, "hh:mm");
    // A mnemonic with a blank is read back as a curve because the rows hold a value for it, even
    // though each of those values is NULL. The comma at the end of the unit must not be taken for
    // a delimiter.
    log.append_curve("Gamma Ray", {kMissing, kMissing, kMissing, kMissing}, "m,");
    log.append_curve(" RES ", {2, 3, 4, 5}, " ohmm ");  // blanks around a name mean nothing in LAS

    const fs::path path = fs::temp_directory_path() / "varendo_test_las_round_trip.las";
    las::write_las(log, path);
    const las::LasLog back = las::read_las(path);
    // The file must hold exactly the text of format_las. It has to be read before the next line
    // removes it.
    EXPECT_EQ(test_support::read_file(path), las::format_las(log));
    fs::remove(path);

    EXPECT_EQ(back.version(), "2.0");
    EXPECT_FALSE(back.wrapped());
    EXPECT_EQ(*back.well_item("COMP"), "Quillmarsh LLC");
    EXPECT_EQ(*back.well_item("DATE"), "13/12/1986 10:15");
    EXPECT_EQ(*back.well_item("NULL"), "-999.25");
    EXPECT_EQ(*back.well_item("STRT"), "1000");
    EXPECT_EQ(*back.well_item("STOP"), "1000.3");
    // The step is given as 0.1 although the binary differences are slightly off: 1000.1 - 1000.0
    // is about 0.10000000000002 in doubles.
    EXPECT_EQ(*back.well_item("STEP"), "0.1");
    ASSERT_EQ(back.curves().size(), log.curves().size());
    for (std::size_t i = 0; i < log.curves().size(); ++i) {
        const las::Curve& want = log.curves()[i];
        const las::Curve& got = back.curves()[i];
        SCOPED_TRACE(want.mnemonic);
        // Curve 5 is the one appended as " RES " with unit " ohmm "; its blanks don't survive the
        // file. Inserting a curve before it means changing this index.
        const std::string name = i == 5 ? "RES" : want.mnemonic;
        const std::string unit = i == 5 ? "ohmm" : want.unit;
        EXPECT_EQ(got.mnemonic, name);
        EXPECT_EQ(got.unit, unit);
        expect_values(got.values, want.values, want.mnemonic);
        // Tells -0.0 from 0.0, which expect_values can't. The loop covers the missing values too,
        // so a NaN must come back with the same sign bit.
        for (std::size_t r = 0; r < want.values.size(); ++r) {
            EXPECT_EQ(std::signbit(got.values[r]), std::signbit(want.values[r]));
        }
    }
    // The file holds the names GR and GR:1, which are no duplicates, so the reader leaves both
    // alone and the bare GR can still be looked up.
    EXPECT_EQ(back.curve("GR").description, "gamma ray");
}

TEST(LasWrite, MissingValuesAsTheNullValue) {
    las::LasLog log;
    log.set_well_item("NULL", "-9999");
    log.append_curve("DEPT", {1, 2}, "m");
    log.append_curve("GR", {kMissing, 5}, "API");
    // The missing value is written with the log's own NULL, not with the default -999.25.
    const std::string text = las::format_las(log);
    // The leading line end ties the match to the start of a row, and the rest fixes one blank
    // between values with no padding.
    EXPECT_NE(text.find("\n1 -9999\n2 5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WRAP."), std::string::npos);
    const las::LasLog back = read(text);
    // Reading back closes the circle: the header states NULL as -9999, so the same number turns
    // into a missing value again.
    expect_values(back.curve("GR").values, {kMissing, 5}, "GR");
}

TEST(LasWrite, RefusesWhatLasCannotHold) {
    struct Case {
        const char* mnemonic;
        const char* unit;
    };
    // Each entry would be read back as something else: a period ends the mnemonic, a blank ends
    // the unit, # starts a comment, ~ starts a section, and a line end splits the line in two.
    const Case cases[] = {{"R.1", "ohmm"}, {"GR", "deg C"}, {"#GR", ""}, {"~A", ""}, {"A\nB", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        las::LasLog log;
        log.append_curve("DEPT", {1}, "m");
        // append_curve takes these names without complaint, so a log in memory may hold them. The
        // refusal comes when the text is made.
        log.append_curve(c.mnemonic, {2}, c.unit);
        EXPECT_THROW(las::format_las(log), las::LasError);
    }
    las::LasLog log;
    log.append_curve("DEPT", {1}, "m");
    // The parent directory doesn't exist, so the file can't be created.
    const fs::path path = fs::temp_directory_path() / "varendo_no_such_dir" / "x.las";
    try {
        las::write_las(log, path);
        ADD_FAILURE() << "no error";
    } catch (const las::LasError& e) {
        // rfind with start position 0 can match at the front alone, so this asks whether the
        // message starts with the path. The reason after it is left open.
        EXPECT_EQ(std::string(e.what()).rfind(path.string() + ": ", 0), 0u) << e.what();
    }
}

// ---------------------------------------------------------------------------------------------
// The shared corpus of real files

namespace {

// VARENDO_SHARED_DIR comes from the build as a string literal. The corpus may be absent, so each
// test that uses it checks first and skips.
fs::path corpus_dir() {
    return fs::path(VARENDO_SHARED_DIR) / "las-corpus";
}

}  // namespace

TEST(LasCorpus, Verdicts) {
    if (!fs::exists(corpus_dir())) GTEST_SKIP() << corpus_dir() << " absent";
    struct Case {
        const char* file;
        std::size_t curves;  // 0: the file is refused
        std::size_t rows;
        const char* message;  // the refusal, after the path
        const char* warning;  // the one warning, after the path, or empty for none
    };
    // The one long warning lists a count per curve, and the counts add up to its total of 90106.
    // It names 12 curves for a file of 13, as the index is never checked for gap markers.
    const Case cases[] = {
        {"lasio_sample.las", 8, 3, "", ""},
        {"lasio_sample_wrapped.las", 36, 5, "", ""},
        {"lasio_sample_2.0_tab_dlm.las", 8, 3, "", ""},
        {"lasio_sample_3.0.las", 15, 3, "",
         ": line 224: CDES: 3 values are not numbers and read as missing, the first \"DOLOMITE "
         "WI/VUGS\""},
        {"lasjs_E4.las", 13, 435, "", ""},
        {"lasio_mnemonic_duplicate.las", 8, 3, "", ""},
        {"lasio_encodings_iso88591.las", 8, 3, "", ""},
        {"lasio_lasio_issue_271.las", 3, 5, "",
         ": line 24: ZONE: 5 values are not numbers and read as missing, the first "
         "\"pick_alpha\""},
        {"lasio_skip_data_section_comments.las", 6, 4, "", ""},
        {"lasio_header_only.las", 21, 0, "", ""},
        {"lasjs_1046943371.las", 19, 659, "", ""},
        {"welly_F03-02.las", 13, 14069, "",
         ": line 43: -9999 in SP (5863), SN (5870), ILD (5870), LLS (10173), LLD (10195), MLL "
         "(11902), NPHI (10741), RHOB (10733), CAL1 (10737), GR (130), DT (1988), CAL2 (5904): "
         "90106 values kept as numbers; -9999 often marks a gap, but this file's NULL is "
         "-999.25"},
        {"lasio_not_a_las_file.las", 0, 0,
         ": not a LAS file: no line starts with ~ (no ~V, ~W, ~C or ~A section)", ""},
        {"glasio_broken_header.las", 0, 0, ": no ~C section", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = corpus_dir() / c.file;
        // A refused file has nothing more to compare, so the loop goes on to the next after
        // checking the message. The path comes first in it, as read_las was given the full path.
        if (c.curves == 0) {
            try {
                las::read_las(path);
                ADD_FAILURE() << "accepted";
            } catch (const las::LasError& e) {
                EXPECT_EQ(std::string(e.what()), path.string() + c.message);
            }
            continue;
        }
        std::vector<std::string> warnings;
        las::ReadOptions options;
        options.warnings = &warnings;
        const las::LasLog log = las::read_las(path, options);
        // The curve and row counts are compared even when the file raises a warning: a warning
        // never stands in for a wrong shape.
        EXPECT_EQ(log.curves().size(), c.curves);
        EXPECT_EQ(log.row_count(), c.rows);
        for (const las::Curve& curve : log.curves()) EXPECT_EQ(curve.values.size(), c.rows);
        if (*c.warning == '\0') {
            // The message after << is evaluated just when the check fails, and then the vector
            // isn't empty, so front() is valid.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], path.string() + c.warning);
        }
    }
}

TEST(LasCorpus, WhatIsSpecialInEachFile) {
    if (!fs::exists(corpus_dir())) GTEST_SKIP() << corpus_dir() << " absent";
    // Reads without a warnings vector; Verdicts already covers the warnings of these files.
    auto load = [](const char* file) { return las::read_las(corpus_dir() / file); };

    const las::LasLog sample = load("lasio_sample.las");
    EXPECT_EQ(sample.version(), "1.2");
    EXPECT_EQ(*sample.well_item("WELL"), "ANY ET AL OIL WELL #12");
    expect_values(sample.index().values, {1670.0, 1669.875, 1669.75}, "DEPT");
    expect_values(sample.curve("ILD").values, {105.6, 105.6, 105.6}, "ILD");

    const las::LasLog wrapped = load("lasio_sample_wrapped.las");
    // The flag tells how the file was laid out. The values are plain columns either way.
    EXPECT_TRUE(wrapped.wrapped());
    expect_values(wrapped.curve("LSWB").values, {0, 0, 0, 0, 0}, "LSWB");
    EXPECT_EQ(wrapped.curve("RHOB").values[0], 2692.7075);

    const las::LasLog v3 = load("lasio_sample_3.0.las");
    EXPECT_EQ(v3.curve("YME").values[2], 2.85e12);
    EXPECT_TRUE(std::isnan(v3.curve("CDES").values[0]));
    // The brackets are part of the mnemonic, so the curve is found under "NMR[5]" and not as an
    // element of an array curve.
    EXPECT_EQ(v3.curve("NMR[5]").values[2], 17.0);

    const las::LasLog e4 = load("lasjs_E4.las");
    EXPECT_EQ(*e4.well_item("STRT"), "6600.0");     // the header claims one thing...
    EXPECT_EQ(e4.index().values.front(), 5800.41);  // ...and the data has its own
    EXPECT_EQ(e4.index().values.back(), 6016.93);

    const las::LasLog duplicate = load("lasio_mnemonic_duplicate.las");
    // Both curves are renamed, so the bare name finds nothing. Code that looks for a fixed
    // mnemonic has to expect the numbered form.
    EXPECT_EQ(duplicate.curve("SFLU:1").values[0], 123.45);
    EXPECT_EQ(duplicate.curve("SFLU:2").values[0], 125.45);
    EXPECT_FALSE(duplicate.has_curve("SFLU"));

    const las::LasLog latin = load("lasio_encodings_iso88591.las");
    // The ordinal sign is a single byte in ISO 8859-1 and must arrive here as the two bytes of its
    // UTF-8 form, which shows that free text is converted like header items.
    EXPECT_NE(latin.other_text().find("Note: \xC2\xBA"
                                      "The logging tools"),
              std::string::npos)
        << latin.other_text();

    const las::LasLog issue = load("lasio_lasio_issue_271.las");
    EXPECT_EQ(issue.index().mnemonic, "MD");
    EXPECT_EQ(issue.curve("TEST").unit, "cps");
    // The last value is missing while the four before it are numbers, and the text column ZONE
    // beside it is missing throughout. Text in one column doesn't disturb the others.
    expect_values(issue.curve("TEST").values, {100, 200, 200, 205, kMissing}, "TEST");
    for (double v : issue.curve("ZONE").values) EXPECT_TRUE(std::isnan(v));

    const las::LasLog comments = load("lasio_skip_data_section_comments.las");
    EXPECT_EQ(comments.index().mnemonic, "ETIM");
    expect_values(comments.index().values, {0.3, 0.4, 0.5, 0.6}, "ETIM");

    // The depths of this file fall from first to last. The reader keeps the file's order and
    // doesn't sort.
    const las::LasLog welly = load("welly_F03-02.las");
    EXPECT_GT(welly.index().values.front(), welly.index().values.back());
}

// Every cut of a file, at each line end and at a spread of byte offsets, reads as a log or gives
// a LasError; nothing else.
TEST(LasCorpus, TruncatedFiles) {
    if (!fs::exists(corpus_dir())) GTEST_SKIP() << corpus_dir() << " absent";
    for (const char* file :
         {"lasio_sample_3.0.las", "lasio_sample_wrapped.las", "lasjs_1046943371.las"}) {
        SCOPED_TRACE(file);
        const std::string text = test_support::read_file(corpus_dir() / file);
        // A cut after each LF leaves whole lines, while the steps of 97 bytes land in the middle
        // of lines and numbers. Offset 0 is among them, so the empty text is tried as well.
        std::vector<std::size_t> cuts;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') cuts.push_back(i + 1);
            if (i % 97 == 0) cuts.push_back(i);
        }
        std::size_t logs = 0;
        for (std::size_t cut : cuts) {
            try {
                // Either result is fine for a cut file, but a log must have curves of equal length
                // and an error must name the file. An exception of any other type leaves the loop
                // and fails the test.
                const las::LasLog log = read(text.substr(0, cut));
                for (const las::Curve& c : log.curves())
                    ASSERT_EQ(c.values.size(), log.row_count());
                ++logs;
            } catch (const las::LasError& e) {
                ASSERT_EQ(std::string(e.what()).rfind("well.las: ", 0), 0u) << e.what();
            }
        }
        // Without this the test would also pass if every cut were refused.
        EXPECT_GT(logs, 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// The command

#ifdef VARENDO_LAS_TOOL
TEST(LasTool, SummaryCsvAndFailures) {
    const fs::path dir = fs::temp_directory_path() / "varendo_test_las_tool";
    fs::create_directories(dir);
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file. The command started below therefore sees its full content.
        std::ofstream(dir / "good.las")
            << las20(" DEPT.M :\n GR.API :\n", "100 50\n101 -999.25\n102 70\n");
        std::ofstream(dir / "bad.las") << "not a log\n";
    }
    // Runs the tool through the shell and returns its output, with the exit code in status. It
    // changes into the directory first, so that bare file names can be passed, and sends stderr to
    // stdout because the failure messages are looked for in the same string.
    auto run = [&](const std::string& args, int& status) {
        const std::string command =
            "cd '" + dir.string() + "' && '" VARENDO_LAS_TOOL "' " + args + " 2>&1";
        // The output is read to its end before pclose, which waits for the command to finish.
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        // pclose gives a wait status, not the exit code itself; WEXITSTATUS takes the code out of
        // it.
        status = WEXITSTATUS(pclose(pipe));
        return out;
    };
    int status = -1;
    std::string out = run("good.las", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("version 2.0, wrap NO, null -999.25"), std::string::npos) << out;
    EXPECT_NE(out.find("well: W-1"), std::string::npos) << out;
    EXPECT_NE(out.find("rows: 3"), std::string::npos) << out;
    EXPECT_NE(out.find("depth: DEPT (M) from 100 to 102"), std::string::npos) << out;
    // The row with NULL counts among the 3 values and as the 1 missing, but has no part in min and
    // max: these come from 50 and 70.
    EXPECT_NE(out.find("GR  unit API  values 3  missing 1  min 50  max 70"), std::string::npos)
        << out;

    // The bad file comes first to show that the tool goes on to the next one. One failure is
    // enough for exit code 1, even though the good file is still summed up.
    out = run("bad.las good.las", status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("bad.las: not a LAS file"), std::string::npos) << out;
    EXPECT_NE(out.find("rows: 3"), std::string::npos) << out;

    out = run("--csv good.las", status);
    EXPECT_EQ(status, 0);
    // The whole output is compared, so nothing may be printed beside the table. A missing value
    // becomes an empty field, not the NULL number.
    EXPECT_EQ(out, "DEPT,GR\n100,50\n101,\n102,70\n");

    run("--help", status);
    EXPECT_EQ(status, 0);
    // A call without arguments gives 2, which scripts can tell from the 1 for a file that doesn't
    // read; asking for help is a success.
    run("", status);
    EXPECT_EQ(status, 2);
    fs::remove_all(dir);
}
#endif
