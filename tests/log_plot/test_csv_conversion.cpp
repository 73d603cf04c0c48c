// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader and the CSV to LAS conversion (ftype_csv), from small logs that the tests write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config_store.h"
#include "csv_reader.h"
#include "las.h"
#include "log_listing.h"
#include "log_plot.h"
#include "pdf_opener.h"
#include "test_support.h"
#include "whole_file.h"

using namespace log_plot;

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

// Stands for an empty or unreadable cell in the expected columns. NaN is unequal to itself, so a
// column that may hold it has to be compared through expect_values: a plain EXPECT_EQ on the two
// vectors would fail even when they agree.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// NaN-aware comparison of two columns.
void expect_values(const std::vector<double>& actual, const std::vector<double>& expected,
                   const std::string& what) {
    // Guards the indexing of actual below. An ASSERT in a helper leaves the helper alone, so the
    // calling test goes on to its next check after a size mismatch.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The expected value picks the check, because EXPECT_DOUBLE_EQ fails whenever a NaN takes
        // part. An unexpected NaN in actual therefore still fails, in the other branch.
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i])) << what << " row " << i;
        } else {
            EXPECT_DOUBLE_EQ(actual[i], expected[i]) << what << " row " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The reader

TEST(CsvReader, ReadsNamedColumnsWithEveryLineEnd) {
    struct Case {
        const char* label;
        std::string text;
    };
    // All these texts spell one table: the names DEPT and GR, the rows 1,10 and 2 with an empty
    // GR. That is why a single set of expectations serves the whole list, and a new case has to
    // keep to that table. The byte order mark is a string literal of its own because the D and E
    // of DEPT are hex digits and would otherwise be read as part of the \xBF escape.
    const std::vector<Case> cases = {
        {"LF", "DEPT,GR\n1,10\n2,\n"},
        {"CR LF", "DEPT,GR\r\n1,10\r\n2,\r\n"},
        {"CR", "DEPT,GR\r1,10\r2,\r"},
        {"no final line end", "DEPT,GR\n1,10\n2,"},
        {"blank lines", "DEPT,GR\n\n1,10\r\n\r\n2,\n\n"},
        {"blanks around names and numbers", " DEPT ,\tGR\n 1 , +1e1 \n2.0,   \n"},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "DEPT,GR\n1,10\n2,\n"},
        // As spreadsheets export: every field quoted, or only some, blanks around the quotes.
        {"every field quoted", "\"DEPT\",\"GR\"\n\"1\",\"10\"\n\"2\",\"\"\n"},
        {"some fields quoted", "DEPT, \"GR\" \n1,\"10\"\n\"2\",\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const csv::Table table = csv::parse_csv(c.text, "t.csv");
        EXPECT_EQ(table.names(), (std::vector<std::string>{"DEPT", "GR"}));
        // Header and blank lines don't count as rows: the "blank lines" text has three empty lines
        // and still gives 2.
        ASSERT_EQ(table.row_count(), 2u);
        expect_values(table.numbers(table.column_index("DEPT")), {1, 2}, "DEPT");
        expect_values(table.numbers(table.column_index("GR")), {10, kMissing}, "GR");
    }
}

TEST(CsvReader, RefusesWhatWouldLoseOrInventCells) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "t.csv: no header line"},
        {"A,B\n1,2\n1,2,3\n", "t.csv: line 3: 3 cells where the header has 2 names"},
        {"A,B\r\r1\r", "t.csv: line 3: 1 cells where the header has 2 names"},
    };
    for (const Case& c : cases) {
        try {
            csv::parse_csv(c.text, "t.csv");
            // Reached only when parse_csv returns. An exception of another type isn't caught here
            // and fails the test through the framework.
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const csv::CsvError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Quoted fields hold commas and doubled quotes of their own; a decimal comma is no number.
TEST(CsvReader, QuotedFieldsAsCsvQuotesThem) {
    // Once unescaped, the header's fields are DEPT, then GR with its comma, then say "hi", where
    // each doubled quote gives one. The quoted 1,5 is likewise one cell, so the first data row has
    // three cells and matches the header.
    const csv::Table table = csv::parse_csv(
        "DEPT,\"GR, corrected\",\"say \"\"hi\"\"\"\n1,\"1,5\",2\n2,3,\"4\"\n", "t.csv");
    EXPECT_EQ(table.names(), (std::vector<std::string>{"DEPT", "GR, corrected", "say \"hi\""}));
    // values() gives NaN for a text cell, where numbers() would throw as the next test shows. The
    // text isn't lost: text_cells() keeps the first one of the column, which the conversion's
    // warnings need in some such form.
    expect_values(table.values(1), {kMissing, 3}, "GR");
    EXPECT_EQ(table.text_cells(1).first_text, "1,5");
    expect_values(table.numbers(2), {2, 4}, "say");
    // Blanks outside the quotes are dropped, and a quote that is never closed takes the rest of
    // the line into its field, comma included, so three fields come out rather than four.
    EXPECT_EQ(csv::split_fields(" \"a\" ,b,\"unclosed, c"),
              (std::vector<std::string>{"a", "b", "unclosed, c"}));
}

TEST(CsvReader, TextCellFailsOnlyWhenItsColumnIsReadAsNumbers) {
    // Both columns hold a text cell and parsing still succeeds, since the kind of a cell matters
    // only once its column is asked for as numbers. Column A has its text in row 0, column B in
    // row 2, which lets the start row below tell them apart.
    const csv::Table table = csv::parse_csv("A,B\nx,1\n2,2\n3,n/a\n", "t.csv");
    EXPECT_THROW(table.column_index("C"), csv::MissingColumn);
    try {
        table.numbers(0);
        ADD_FAILURE();
    } catch (const csv::CsvError& e) {
        EXPECT_EQ(e.line(), 2u);
        EXPECT_EQ(std::string(e.what()), "t.csv: line 2: column 'A': 'x' is not a number");
    }
    // The second argument is the first row to look at.
    EXPECT_NO_THROW(table.check_numbers(0, 1));  // the first row left out
    // The result starts at the requested row and is shorter than the table: its element 0 is the
    // table's row 1. Code that combines it with a whole column has to shift the index.
    expect_values(table.numbers(0, 1), {2, 3}, "A from row 1");
    // Leaving out row 0 doesn't help column B, whose n/a stands in row 2.
    EXPECT_THROW(table.check_numbers(1, 1), csv::CsvError);
}

TEST(CsvReader, NumbersAreWholeFiniteDecimals) {
    for (const char* good : {"0", "12", "-0.5", "+1e3", ".5", "5.", " 7 ", "1E-2"}) {
        // Starts as NaN so that the second check proves that parse_number stored a result and
        // didn't merely return true.
        double value = kMissing;
        EXPECT_TRUE(csv::parse_number(good, value)) << good;
        EXPECT_FALSE(std::isnan(value)) << good;
    }
    // Several of these would pass a plain strtod: 0x10, inf and nan are numbers to it, and 12m or
    // 1,5 would give the part before the stray character. 1e400 is well formed but too large for a
    // double, so it is refused instead of becoming infinity.
    for (const char* bad : {"", " ", "1,5", "12m", "+-1", "++1", "+", "1e", "0x10", "inf", "nan",
                            "-inf", "1e400", "1 2", "\"1\""}) {
        double value = 0;
        EXPECT_FALSE(csv::parse_number(bad, value)) << bad;
    }
}

// The two rows above the data, as both the conversion and the window's completion read them.
TEST(CsvReader, HeaderRows) {
    struct Case {
        const char* label;
        std::string text;
        std::size_t lines;
        std::vector<std::string> names;
        std::vector<std::string> units;
        std::string data;
    };
    // The count of lines says how many of the two header rows were there, from 0 to 2. A line end
    // after the names doesn't begin a second row, so "MD,GR\r\n" gives 1 and no units, while an
    // empty second line is a units row with one empty field, {""}. The data is the remaining text
    // with its line ends unchanged. Fewer units than names is accepted at this level: three names
    // and one unit pass here, and the conversion is what refuses them.
    const std::vector<Case> cases = {
        {"empty", "", 0, {}, {}, ""},
        {"only a byte order mark", "\xEF\xBB\xBF", 0, {}, {}, ""},
        {"names only", " MD ,GR", 1, {"MD", "GR"}, {}, ""},
        {"names and their line end", "MD,GR\r\n", 1, {"MD", "GR"}, {}, ""},
        {"an empty units row", "MD,GR\n\n1,2\n", 2, {"MD", "GR"}, {""}, "1,2\n"},
        {"names, units and data, CR LF",
         "MD,\tGR\r\nm , API\r\n1,2\r\n",
         2,
         {"MD", "GR"},
         {"m", "API"},
         "1,2\r\n"},
        {"CR only and a byte order mark",
         "\xEF\xBB\xBFMD,,X\rm\r1,2,3\r",
         2,
         {"MD", "", "X"},
         {"m"},
         "1,2,3\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const csv::HeaderRows rows = csv::read_header_rows(c.text);
        EXPECT_EQ(rows.lines, c.lines);
        EXPECT_EQ(rows.names, c.names);
        EXPECT_EQ(rows.units, c.units);
        EXPECT_EQ(std::string(rows.data), c.data);
    }
}

TEST(CsvReader, UnreadableFileNamesTheFileAndTheReason) {
    const std::string folder = fs::temp_directory_path().string();
    struct Case {
        std::string path;
        std::string message;
    };
    // The folder and the device both exist, so the refusal rests on the kind of file. /dev/zero
    // has no end: a reader that opened it and read on to the end of the file would never come
    // back.
    for (const Case& c : {Case{"/nonexistent-dir/x.csv",
                               "/nonexistent-dir/x.csv: cannot be read: No such file or directory"},
                          Case{folder, folder + ": not a regular file"},
                          Case{"/dev/zero", "/dev/zero: not a regular file"}}) {
        try {
            csv::read_csv(c.path);
            ADD_FAILURE() << c.path;
        } catch (const csv::CsvError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The conversion

// The settings that every conversion test starts from. Without [DEPTHS] the plot job that
// follows a good conversion stops at its first depth read, so the conversion can be checked on
// its own; the whole-plot tests add the section.
const char* const kSettings =
    "[INPUT]\ntype = CSV\ndirectory = input_files\nfile = x.csv\n"
    "[OUTPUT]\ndirectory = output_files\n"
    "[CURVES]\nindex = DEPT\nc1 = GR\nc2 = CALI\nc3 = RES\nc4 = ILD\n"
    "[TRACKS]\nnumber = 2\n"
    "[TRACK1]\nplots = 2\nscale = linear\ntype = gamma\nchan1 = GR\nchan2 = CALI\n"
    "usermin = 0\nusermax = 1\n"
    "[TRACK2]\nplots = 2\nscale = log\ntype = res\nchan1 = RES\nchan2 = ILD\n"
    "usermin = 0\nusermax = 1\n";

// What convert() leaves in out_ when the conversion itself went well. ftype_csv returns 1 both
// then and after a failed conversion, so the tests tell the two apart by this text against one
// that begins with "CSV Error".
const char* const kPlotJobStopsAtDepths =
    "Config File Error !\n\n\tMissing Argument : 'DEPTHS'\n\n";

// Each test runs in a fresh working directory holding input_files and output_files.
class Conversion : public ::testing::Test {
  protected:
    // The relative paths land in the test's own folder because work_, a member, is constructed
    // before SetUp runs.
    void SetUp() override {
        fs::create_directory("input_files");
        fs::create_directory("output_files");
        settings(kSettings);
    }
    // The opener is set for the whole process, and the whole-plot test installs one that refers to
    // a local vector of its own. It has to go before another test could call it.
    void TearDown() override { set_pdf_opener(nullptr); }

    // Starts from an empty store, so nothing from earlier settings survives when a test loads a
    // shorter text, as the case without an [INPUT] section needs. Tests that later call
    // config_.set() don't pass the store on again: they count on log_plot seeing changes made to
    // config_ itself.
    void settings(const std::string& text) {
        config_ = config::ConfigStore();
        config_.load_text(text);
        log_plot_set_config(config_);
    }

    // Runs ftype_csv and returns its result; its console lines go to out_.
    int convert() {
        // Swapping the stream's buffer catches what is written through std::cout during this one
        // call, and out_ is replaced each time. Standard error isn't caught here, so the test of
        // the warnings captures it separately.
        std::ostringstream captured;
        std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
        const int result = ftype_csv();
        std::cout.rdbuf(old);
        out_ = captured.str();
        return result;
    }

    // Every file below the working directory, as relative paths.
    std::vector<std::string> files() const {
        std::vector<std::string> all;
        // Directory order is unspecified, hence the sort before returning. Folders and named pipes
        // are left out, while a link counts if it leads to a regular file; a test that must see
        // every entry has to walk the folder itself.
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            if (entry.is_regular_file()) all.push_back(fs::relative(entry.path(), dir_).string());
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    // Has to stay above dir_, which is initialised from it: members are initialised in the order
    // of their declaration.
    test_support::ScopedWorkDir work_{"varendo-csv"};
    const fs::path dir_ = work_.path();
    config::ConfigStore config_;
    std::string out_;
};

// One input that the conversion refuses. Whether the temporary copy remains shows how far the
// conversion came: it is absent when the input or its two header rows were refused at once, and
// present when the fault came to light after the copy was made.
struct FailureCase {
    const char* label;
    std::optional<std::string> csv;  // written as input_files/x.csv; none: no input file
    std::string second_line;         // the argument list printed after "CSV Error"
    bool temporary_left;             // output_files/x_mod.txt after the failure
};

TEST_F(Conversion, FailuresReportTheArgumentListAndLeaveWhatTheyLeave) {
    const std::vector<FailureCase> cases = {
        {"no depth column", "GR,RES\nAPI,ohmm\n1,2\n", "('DEPT',)", true},
        {"DEPTH names no depth", "DEPTH,GR\nm,API\n1,2\n", "('DEPT',)", true},
        {"md names no depth", "md,GR\nm,API\n1,2\n", "('DEPT',)", true},
        {"CMD names no depth", "CMD,GR\nm,API\n1,2\n", "('DEPT',)", true},
        {"units row shorter than the header", "MD,GR,RES\nm,API\n1,2,3\n",
         "('input_files/x.csv: line 2: the units row has 2 fields where the header has 3 names',)",
         true},
        {"text depth on a later row", "MD,GR\nm,API\n1,2\n2,3\nabc,4\n",
         "(\"input_files/x.csv: line 5: column 'DEPT': 'abc' is not a number\",)", true},
        // The depth check leaves the first row out, but its depth is still no number, and a
        // LAS depth can't hold text: refused rather than dropped.
        {"text depth on the first row", "MD,GR\nm,API\nabc,2\n2,3\n",
         "(\"input_files/x.csv: line 3: column 'DEPT': 'abc' is not a number\",)", true},
        {"row wider than the header", "MD,GR\nm,API\n1,2\n2,3,4\n",
         "('input_files/x.csv: line 4: 3 cells where the header has 2 names',)", true},
        {"empty file", "",
         "('input_files/x.csv: the file is empty; a header line and a units row are needed',)",
         false},
        {"header only", "MD,GR\n",
         "('input_files/x.csv: only 1 line; a header line and a units row are needed',)", false},
        {"a column without a name", "MD,,GR\nm,,API\n1,2,3\n",
         "('input_files/x.csv: line 1: column 2 has no name',)", false},
        {"no input file", std::nullopt,
         "('input_files/x.csv: cannot be read: No such file or directory',)", false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Both files may remain from the case before. Without this the case that wants no input
        // would find one, and a left copy would pass for a copy made by this case.
        fs::remove("input_files/x.csv");
        fs::remove("output_files/x_mod.txt");
        // Tests whether a text was given, not whether it is empty: the "empty file" case holds ""
        // and gets a file of no bytes, while nullopt gets none.
        if (c.csv) write_file("input_files/x.csv", *c.csv);

        EXPECT_EQ(convert(), 1);
        EXPECT_EQ(out_, "CSV Error\n" + c.second_line + "\n");
        EXPECT_EQ(fs::exists("output_files/x_mod.txt"), c.temporary_left);
        EXPECT_FALSE(fs::exists("input_files/x.las"));
        if (c.csv) {
            EXPECT_EQ(read_file("input_files/x.csv"), *c.csv);  // input untouched
        }
    }
}

TEST_F(Conversion, FailuresOfTheSettingsAndTheFolders) {
    struct Case {
        const char* label;
        std::string settings;
        std::string second_line;
    };
    // 34 is the length of the replaced text, 9 characters for the section line and 25 for the
    // directory line, so the section stays and only its key goes. The 14 further down is the
    // length of "= output_files" in the same way. Either number has to change along with
    // kSettings.
    const std::string no_output = std::string(kSettings).replace(
        std::string(kSettings).find("[OUTPUT]\ndirectory = output_files\n"), 34, "[OUTPUT]\n");
    const std::vector<Case> cases = {
        {"no INPUT section", "[OUTPUT]\ndirectory = output_files\n", "('INPUT',)"},
        {"no OUTPUT directory", no_output, "('directory',)"},
        {"output folder missing",
         std::string(kSettings).replace(std::string(kSettings).find("= output_files"), 14,
                                        "= no_such_folder"),
         "('no_such_folder/x_mod.txt: cannot be written: No such file or directory',)"},
    };
    // Written once for all the cases, since each of them is expected to leave the folder with
    // exactly this file.
    write_file("input_files/x.csv", "MD,GR\nm,API\n1,2\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        settings(c.settings);
        EXPECT_EQ(convert(), 1);
        EXPECT_EQ(out_, "CSV Error\n" + c.second_line + "\n");
        EXPECT_EQ(files(), std::vector<std::string>{"input_files/x.csv"});
    }
}

TEST_F(Conversion, RefusesAnInputNameThatTheLasFileWouldReplace) {
    // The LAS path comes from replacing ".csv" in the input path, and the match is case-sensitive.
    // None of these names holds it, so the result would be the input path itself and writing the
    // LAS file would destroy the log.
    for (const char* name : {"x.CSV", "x.txt", "x"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string("input_files/") + name;
        write_file(path, "MD,GR\nm,API\n1,2\n");
        config_.set("INPUT", "file", name);

        EXPECT_EQ(convert(), 1);
        EXPECT_EQ(out_, "CSV Error\n('" + path +
                            ": the file name holds no \".csv\" (in lower case), so the LAS file "
                            "would replace the input; rename the file to end in \".csv\"',)\n");
        // The input stands alone, so the name is refused before even the temporary copy is made.
        EXPECT_EQ(files(), std::vector<std::string>{path});
        EXPECT_EQ(read_file(path), "MD,GR\nm,API\n1,2\n");
        fs::remove(path);
    }
}

TEST_F(Conversion, LasFileThatCantBeWrittenLeavesTheTemporaryFile) {
    // The writer's own message, which names the LAS file.
    struct Case {
        const char* label;
        std::string csv;
        bool las_path_is_a_folder;
    };
    // Two ways to fail at the last step, after the copy exists: the target path is taken by a
    // folder, or a name holds a dot, which in a LAS header line ends the mnemonic, so GR.X
    // couldn't be read back as one name.
    for (const Case& c : {Case{"a folder in the way", "MD,GR\nm,API\n1,2\n", true},
                          Case{"a name LAS can't hold", "MD,GR.X\nm,API\n1,2\n", false}}) {
        SCOPED_TRACE(c.label);
        fs::remove("output_files/x_mod.txt");
        write_file("input_files/x.csv", c.csv);
        if (c.las_path_is_a_folder) fs::create_directory("input_files/x.las");
        EXPECT_EQ(convert(), 1);
        EXPECT_TRUE(out_.starts_with("CSV Error\n(")) << out_;
        EXPECT_NE(out_.find("input_files/x.las: "), std::string::npos) << out_;
        EXPECT_TRUE(fs::exists("output_files/x_mod.txt"));
        // Asks for a regular file rather than for existence, because in the first case the folder
        // of that name is still there.
        EXPECT_EQ(fs::is_regular_file("input_files/x.las"), false);
        // Removes the empty folder of the first case, and does nothing when there is no such path,
        // as in the second.
        fs::remove("input_files/x.las");
    }
}

// A curve as it should read back from the LAS file, with kMissing where the file holds the NULL
// value.
struct CurveWanted {
    std::string mnemonic;
    std::string unit;
    std::vector<double> values;
};

struct GoodCase {
    const char* label;
    std::string csv;
    std::vector<CurveWanted> curves;
};

TEST_F(Conversion, WritesEveryColumnAsACurveThatReadsBack) {
    // The depth column comes out first wherever it stood: GR,MD,RES gives DEPT, GR, RES, and its
    // unit moves with it. The other columns keep their order. Of two columns called GR the first
    // keeps its name and the second reads back as GR:1, so a lookup by mnemonic still reaches
    // both.
    const std::vector<GoodCase> cases = {
        {"LF",
         "MD,GR,RES\nm,API,ohmm\n100,50,2\n100.5,,3.5\n101,52,\n",
         {{"DEPT", "m", {100, 100.5, 101}},
          {"GR", "API", {50, kMissing, 52}},
          {"RES", "ohmm", {2, 3.5, kMissing}}}},
        {"CR LF, no final line end",
         "MD,GR\r\nft,API\r\n100,50\r\n101,51",
         {{"DEPT", "ft", {100, 101}}, {"GR", "API", {50, 51}}}},
        {"CR only",
         "DEPT,GR\rm,API\r100,50\r101,51\r",
         {{"DEPT", "m", {100, 101}}, {"GR", "API", {50, 51}}}},
        {"depth unit is the whole first field",
         "MD,GR\nfeet,API\n1,2\n",
         {{"DEPT", "feet", {1}}, {"GR", "API", {2}}}},
        {"only MD itself is renamed",
         "MD,CMD,AMDX\nm,m,u\n1,2,3\n",
         {{"DEPT", "m", {1}}, {"CMD", "m", {2}}, {"AMDX", "u", {3}}}},
        {"names and units trimmed",
         " MD , GR\t\n m , API \n1,2\n",
         {{"DEPT", "m", {1}}, {"GR", "API", {2}}}},
        {"depth column not first",
         "GR,MD,RES\nAPI,m,ohmm\n50,100,2\n51,101,3\n",
         {{"DEPT", "m", {100, 101}}, {"GR", "API", {50, 51}}, {"RES", "ohmm", {2, 3}}}},
        {"extra units ignored",
         "MD,GR\nm,API,junk\n1,2\n",
         {{"DEPT", "m", {1}}, {"GR", "API", {2}}}},
        {"byte order mark and blank lines",
         "\xEF\xBB\xBF"
         "MD,GR\nm,API\n\n1,2\n\n2,3\n\n",
         {{"DEPT", "m", {1, 2}}, {"GR", "API", {2, 3}}}},
        // LAS has no missing depth: the writer gives it the NULL value, and the reader keeps the
        // index's numbers, NULL included.
        {"missing depth is written as NULL and reads back as that number",
         "MD,GR\nm,API\n1,2\n,3\n",
         {{"DEPT", "m", {1, -999.25}}, {"GR", "API", {2, 3}}}},
        {"a name given twice loses no column",
         "MD,GR,GR\nm,API,gAPI\n1,2,3\n",
         {{"DEPT", "m", {1}}, {"GR", "API", {2}}, {"GR:1", "gAPI", {3}}}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.label);
        // With the last case's LAS file gone, the existence check below proves that this case
        // wrote one.
        fs::remove("input_files/x.las");
        write_file("input_files/x.csv", c.csv);

        EXPECT_EQ(convert(), 1);  // the plot job's failure, after a good conversion
        EXPECT_EQ(out_, kPlotJobStopsAtDepths);
        EXPECT_FALSE(fs::exists("output_files/x_mod.txt"));
        EXPECT_EQ(read_file("input_files/x.csv"), c.csv);
        ASSERT_TRUE(fs::exists("input_files/x.las"));

        const las::LasLog log = las::read_las("input_files/x.las");
        // The ASSERTs from here on protect what follows them: the pointers are dereferenced on the
        // next lines, and the curves are indexed by the expected count.
        ASSERT_NE(log.well_item("NULL"), nullptr);
        EXPECT_EQ(*log.well_item("NULL"), "-999.25");
        ASSERT_NE(log.well_item("COMP"), nullptr);
        EXPECT_EQ(*log.well_item("COMP"), "Quillmarsh LLC");
        ASSERT_EQ(log.curves().size(), c.curves.size());
        for (std::size_t i = 0; i < c.curves.size(); ++i) {
            const las::Curve& curve = log.curves()[i];
            EXPECT_EQ(curve.mnemonic, c.curves[i].mnemonic);
            EXPECT_EQ(curve.unit, c.curves[i].unit);
            expect_values(curve.values, c.curves[i].values, c.curves[i].mnemonic);
        }
    }
}

// The window proposes the curves of a CSV log by its header rows alone: the names and units that
// the conversion then writes into the LAS file, in its order.
TEST_F(Conversion, CompletionListsTheCurvesThatTheConversionWrites) {
    // These inputs put the header rules to work together: a repeated name, a depth column in the
    // middle, blanks around a unit, units that are blank, and MD beside a column already called
    // DEPT.
    const std::vector<std::string> inputs = {
        "MD,GR,RES\nm,API,ohmm\n100,50,2\n",
        "GR,MD,GR\r\nAPI, m ,gAPI\r\n50,100,51\r\n",
        "\xEF\xBB\xBF DEPT ,MD,CMD\n, ,m\n1,2,3\n",
    };
    for (const std::string& csv : inputs) {
        SCOPED_TRACE(csv);
        fs::remove("input_files/x.las");
        write_file("input_files/x.csv", csv);
        // The result isn't looked at, since it is 1 either way here; the LAS file's existence is
        // what shows that the conversion went through.
        convert();
        ASSERT_TRUE(fs::exists("input_files/x.las"));
        const las::LasLog log = las::read_las("input_files/x.las");

        std::vector<std::string> names;
        std::vector<std::string> units;
        for (const CurveHeader& curve : list_log_curves("input_files/x.csv")) {
            names.push_back(curve.mnemonic);
            units.push_back(curve.unit);
        }
        // The expected names aren't spelt out: the listing is compared with what the conversion
        // wrote. The test keeps the two in step, so a change to the naming rules has to reach
        // both, but one made alike in both passes here.
        EXPECT_EQ(names, log.mnemonics());
        std::vector<std::string> written_units;
        for (const las::Curve& curve : log.curves()) written_units.push_back(curve.unit);
        EXPECT_EQ(units, written_units);
    }
}

// A cell that is no number outside the depth column is a missing value (the NULL value in the
// LAS file), with one warning per column on standard error: how many, the first one's line in
// the input and its text.
// A spreadsheet's export that quotes every field converts as the same export without quotes;
// a name that holds a comma stays one name.
TEST_F(Conversion, QuotedExportConverts) {
    write_file("input_files/x.csv",
               "\"MD\",\"GR, corr\",\"RES\"\n\"m\",\"API\",\"ohmm\"\n\"1\",\"2\",\"3\"\n"
               "\"2\",\"4\",\"\"\n");
    EXPECT_EQ(convert(), 1);
    EXPECT_EQ(out_, kPlotJobStopsAtDepths);
    const las::LasLog log = las::read_las("input_files/x.las");
    // An ASSERT because the three curves are indexed below. The quoted comma must not have split
    // GR, corr, which would have given four names.
    ASSERT_EQ(log.mnemonics(), (std::vector<std::string>{"DEPT", "GR, corr", "RES"}));
    expect_values(log.curves()[0].values, {1, 2}, "DEPT");
    expect_values(log.curves()[1].values, {2, 4}, "GR");
    expect_values(log.curves()[2].values, {3, kMissing}, "RES");
}

TEST_F(Conversion, TextCellsBecomeMissingWithAWarning) {
    const struct {
        const char* label;
        std::string csv;
        std::vector<CurveWanted> curves;
        std::string warnings;
    } cases[] = {
        {"one column, CR line ends",
         "MD,GR\rm,API\r1,2\r2,x\r",
         {{"DEPT", "m", {1, 2}}, {"GR", "API", {2, kMissing}}},
         "warning: input_files/x.csv: line 4: GR: 1 value is not a number and written as missing "
         "(NULL), the first \"x\"\n"},
        {"two columns, the first text on a later line",
         "MD,GR,RES\nm,API,ohmm\n1,n/a,2\n2,3,bad value\n3,-, 4\n",
         {{"DEPT", "m", {1, 2, 3}},
          {"GR", "API", {kMissing, 3, kMissing}},
          {"RES", "ohmm", {2, kMissing, 4}}},
         "warning: input_files/x.csv: line 3: GR: 2 values are not numbers and written as "
         "missing (NULL), the first \"n/a\"\n"
         "warning: input_files/x.csv: line 4: RES: 1 value is not a number and written as "
         "missing (NULL), the first \"bad value\"\n"},
        {"a long text is shortened",
         "MD,GR\nm,API\n1," + std::string(50, 'z') + "\n",
         {{"DEPT", "m", {1}}, {"GR", "API", {kMissing}}},
         "warning: input_files/x.csv: line 3: GR: 1 value is not a number and written as missing "
         "(NULL), the first \"" +
             std::string(40, 'z') + "...\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove("input_files/x.las");
        write_file("input_files/x.csv", c.csv);
        testing::internal::CaptureStderr();
        EXPECT_EQ(convert(), 1);  // the plot job's failure, after a good conversion
        // Compares all of standard error, so the order of the columns and the absence of further
        // warnings are checked as well. Fetching the text also ends the capture, which has to
        // happen before the next case starts one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings);
        EXPECT_EQ(out_, kPlotJobStopsAtDepths);
        const las::LasLog log = las::read_las("input_files/x.las");
        ASSERT_EQ(log.curves().size(), c.curves.size());
        for (std::size_t i = 0; i < c.curves.size(); ++i) {
            EXPECT_EQ(log.curves()[i].mnemonic, c.curves[i].mnemonic);
            expect_values(log.curves()[i].values, c.curves[i].values, c.curves[i].mnemonic);
        }
    }
}

// The LAS file is written whole or not at all: a failed write (here a full disk at each of its
// steps) is the conversion's failure, and leaves neither a LAS file nor a temporary one, and an
// earlier LAS file as it was.
TEST_F(Conversion, FailedLasWriteLeavesNoPartOfIt) {
    write_file("input_files/x.csv", "MD,GR\nm,API\n1,2\n");
    // An ASSERT, since the next line needs the LAS file that this conversion writes.
    ASSERT_EQ(convert(), 1);  // stops at the plot's settings, after the conversion
    const std::string earlier_conversion = read_file("input_files/x.las");
    fs::remove("input_files/x.las");
    // One row more than the earlier conversion had, so that a LAS file replaced in spite of the
    // fault would differ from the saved text.
    write_file("input_files/x.csv", "MD,GR\nm,API\n1,2\n2,3\n");
    // The rounds without an earlier file come first: those with one leave it in place, where it
    // would break the list of files expected without it.
    for (const bool earlier : {false, true}) {
        for (const char* step : {"create", "write", "close", "rename"}) {
            SCOPED_TRACE(std::string(step) + (earlier ? ", over an earlier file" : ""));
            if (earlier) write_file("input_files/x.las", earlier_conversion);
            // The hook is asked at each step of a write and returns the errno to fail with, or 0
            // to let the step go on. The path is compared too, so that the temporary copy is
            // written normally and the fault hits the LAS file alone.
            set_output_fault_for_testing([step](std::string_view at, const std::string& path) {
                return at == step && path == "input_files/x.las" ? ENOSPC : 0;
            });
            EXPECT_EQ(convert(), 1);
            // Removed straight after the call, so that the fault can't reach a later round or
            // another test.
            set_output_fault_for_testing(nullptr);
            EXPECT_EQ(out_,
                      "CSV Error\n(\"input_files/x.las: can't be written: No space left on "
                      "device\",)\n");
            // In the sorted order of files(). The LAS file goes in at position 1 because x.las
            // sorts after x.csv and before output_files.
            std::vector<std::string> expected = {"input_files/x.csv", "output_files/x_mod.txt"};
            if (earlier) expected.insert(expected.begin() + 1, "input_files/x.las");
            EXPECT_EQ(files(), expected);
            if (earlier) {
                EXPECT_EQ(read_file("input_files/x.las"), earlier_conversion);
            }
            // Frees the name for the next round; with the name taken the copy would go under a
            // hidden one, as the next test shows.
            fs::remove("output_files/x_mod.txt");
        }
    }
}

// Whatever has the temporary copy's name already (the user's file, a link to one elsewhere, a
// named pipe that would wait for a reader for ever) is left as it is: the copy takes a hidden
// name of its own beside it, and goes with the conversion.
TEST_F(Conversion, TemporaryCopyNeverReplacesAFile) {
    write_file("input_files/x.csv", "MD,GR\nm,API\n1,2\n");
    write_file("precious.txt", "the user's\n");
    for (const std::string kind : {"file", "link", "pipe"}) {
        SCOPED_TRACE(kind);
        // For the link this removes the link and not precious.txt, which it leads to.
        fs::remove("output_files/x_mod.txt");
        fs::remove("input_files/x.las");
        if (kind == "file") write_file("output_files/x_mod.txt", "notes\n");
        // The target is absolute because a relative one would be resolved from output_files, where
        // the link lies, and not from the working directory.
        if (kind == "link") fs::create_symlink(dir_ / "precious.txt", "output_files/x_mod.txt");
        // Opening a pipe for writing waits for a reader, so a conversion that opened this name
        // would show up as a test that hangs, not as a failed check.
        if (kind == "pipe") {
            ASSERT_EQ(::mkfifo("output_files/x_mod.txt", 0600), 0);
        }
        EXPECT_EQ(convert(), 1);
        EXPECT_EQ(out_, kPlotJobStopsAtDepths);
        EXPECT_EQ(las::read_las("input_files/x.las").curves().size(), 2u);
        EXPECT_EQ(read_file("precious.txt"), "the user's\n");
        // Only the plain file is read back. The link's target has just been checked through
        // precious.txt, and reading the pipe would block.
        if (kind == "file") {
            EXPECT_EQ(read_file("output_files/x_mod.txt"), "notes\n");
        }
        // Walks the folder directly instead of using files(), which would pass over the pipe. The
        // iterator also yields hidden names, so a copy left behind would make it 2.
        EXPECT_EQ(std::distance(fs::directory_iterator("output_files"), fs::directory_iterator()),
                  1);  // the name's own file alone: the hidden copy went
    }
}

TEST_F(Conversion, PathsFollowTheInputName) {
    // ".csv" replaced wherever it stands; an absolute name puts both files beside the input.
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directory(elsewhere);
    struct Case {
        std::string file;
        std::string input;
        std::string las;
    };
    const std::vector<Case> cases = {
        {"a.csv.txt", "input_files/a.csv.txt", "input_files/a.las.txt"},
        {(elsewhere / "b.csv").string(), (elsewhere / "b.csv").string(),
         (elsewhere / "b.las").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        config_.set("INPUT", "file", c.file);
        write_file(c.input, "MD,GR\nm,API\n1,2\n");
        EXPECT_EQ(convert(), 1);
        EXPECT_EQ(out_, kPlotJobStopsAtDepths);
        EXPECT_TRUE(fs::exists(c.las));
        EXPECT_EQ(las::read_las(c.las).curves().size(), 2u);
    }
    // The temporary name puts "_mod.txt" where ".csv" stood, so a.csv.txt gives a_mod.txt.txt, and
    // for the absolute input it lies beside that input instead of in output_files. These are the
    // places where a left copy would be.
    EXPECT_FALSE(fs::exists("output_files/a_mod.txt.txt"));
    EXPECT_FALSE(fs::exists(elsewhere / "b_mod.txt"));
}

// The LAS file beside the CSV input is replaced when it is an earlier conversion of it, and
// only then: a LAS file of the user's (a log by that name, a conversion edited into another
// log, anything else) is kept, and the conversion fails naming it.
TEST_F(Conversion, ReplacesOnlyAnEarlierConversion) {
    write_file("input_files/x.csv", "MD,GR\nm,API\n1,2\n");
    EXPECT_EQ(convert(), 1);
    EXPECT_EQ(out_, kPlotJobStopsAtDepths);
    // The same curves with another row: the new file has to take the place of the first one, and
    // the row count of 2 below shows that it did.
    write_file("input_files/x.csv", "MD,GR\nm,API\n1,2\n2,5\n");
    EXPECT_EQ(convert(), 1);
    EXPECT_EQ(out_, kPlotJobStopsAtDepths);
    EXPECT_EQ(las::read_las("input_files/x.las").row_count(), 2u);

    // The conversion with one curve renamed: edited into another log.
    std::string renamed = read_file("input_files/x.las");
    // Stops the test if the text isn't there, because replace() throws when given npos. The new
    // name has the same length, 6 characters, so nothing else in the header line moves.
    ASSERT_NE(renamed.find("GR.API"), std::string::npos) << renamed;
    renamed.replace(renamed.find("GR.API"), 6, "RT.API");
    // From no log at all to one that is nearly right: the second is a valid log with the same
    // mnemonics, the third the conversion's own output with a single curve name changed.
    const std::string others[] = {
        "not a log at all",
        "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n GR.API :\n"
        "~A\n1 2\n",
        renamed,
    };
    for (const std::string& other : others) {
        SCOPED_TRACE(other.substr(0, 20));
        write_file("input_files/x.las", other);
        EXPECT_EQ(convert(), 1);
        EXPECT_EQ(out_,
                  "CSV Error\n('input_files/x.las: a file of this name is there and is no "
                  "conversion of input_files/x.csv; it is kept. Move or rename it to convert the "
                  "CSV file, or plot it with the type LAS',)\n");
        EXPECT_EQ(read_file("input_files/x.las"), other);
    }
}

TEST_F(Conversion, SharedCorpusFilesConvert) {
    const fs::path corpus = fs::path(VARENDO_SHARED_DIR) / "csv-corpus";
    // The corpus lies outside the test's own folder and may be absent; the test is then skipped
    // and doesn't fail.
    if (!fs::exists(corpus)) GTEST_SKIP() << corpus << " absent";
    const std::vector<std::string> names = {"DEPT", "DT",   "RHOB", "NPHI",
                                            "SFLU", "SFLA", "ILM",  "ILD"};
    // The seven values after the depth, the same in every data row of both files. Hence the index
    // i - 1 below, and a wanted column that is one value repeated for each depth.
    const std::vector<double> row = {123.45, 2550.0, 0.45, 123.45, 123.45, 110.2, 105.6};
    struct Case {
        std::string file;
        std::vector<std::string> units;
        std::vector<double> depths;
    };
    // In the second file the conversion takes the first data row for the units row. Its depth
    // 1670.0 becomes the unit of DEPT, and two of the three depths remain as data.
    const std::vector<Case> cases = {
        {"lasio_sample.las_units-line.csv",
         {"M", "US/M", "K/M3", "V/V", "OHMM", "OHMM", "OHMM", "OHMM"},
         {1670.0, 1669.875, 1669.75}},
        // Without a units row the first data row stands in for it.
        {"lasio_sample.las_units-none.csv",
         {"1670.0", "123.45", "2550.0", "0.45", "123.45", "123.45", "110.2", "105.6"},
         {1669.875, 1669.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Copied into the working directory: the LAS file lands beside its input.
        fs::copy_file(corpus / c.file, "input_files/" + c.file);
        config_.set("INPUT", "file", c.file);
        EXPECT_EQ(convert(), 1);
        EXPECT_EQ(out_, kPlotJobStopsAtDepths);
        // The names hold ".las" in the middle as well, so the last four characters are cut off and
        // not the first extension found: lasio_sample.las_units-line.csv gives
        // lasio_sample.las_units-line.las.
        const std::string las_path = "input_files/" + c.file.substr(0, c.file.size() - 4) + ".las";
        const las::LasLog log = las::read_las(las_path);
        ASSERT_EQ(log.curves().size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(log.curves()[i].mnemonic, names[i]);
            EXPECT_EQ(log.curves()[i].unit, c.units[i]);
            const std::vector<double> wanted =
                i == 0 ? c.depths : std::vector<double>(c.depths.size(), row[i - 1]);
            expect_values(log.curves()[i].values, wanted, names[i]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Conversion and plot

TEST_F(Conversion, WholePlotNamesTheOutputFilesAfterTheCsvInput) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor("steelblue"));
    ASSERT_TRUE(logo.save("ornel.png"));
    // With the depths given, the plot job no longer stops at its first depth read, and this one
    // call runs the conversion and the plot.
    settings(std::string(kSettings) + "[DEPTHS]\nmin = 100\nmax = 104\n");
    std::string csv = "MD,GR,CALI,RES,ILD\nm,API,in,ohmm,ohmm\n";
    // Nine rows from 100 to 104 in steps of 0.5, which is exactly the range set in [DEPTHS]. RES
    // and ILD start at 2 and 3 and so stay above zero, as the logarithmic scale of track 2 needs.
    for (int i = 0; i <= 8; ++i) {
        csv += std::to_string(100 + 0.5 * i) + "," + std::to_string(40 + i) + ",8.5," +
               std::to_string(2 + i) + "," + std::to_string(3 + i) + "\n";
    }
    write_file("input_files/x.csv", csv);
    std::vector<std::string> opened;
    set_pdf_opener([&](const std::string& path) { opened.push_back(path); });

    // Here 0 is expected, since both the conversion and the plot have to succeed. The console text
    // is added to the message because it holds the reason for a failure.
    ASSERT_EQ(convert(), 0) << out_;
    EXPECT_EQ(out_.find("CSV Error"), std::string::npos) << out_;
    EXPECT_TRUE(fs::exists("input_files/x.las"));
    EXPECT_FALSE(fs::exists("output_files/x_mod.txt"));

    std::vector<std::string> outputs;
    for (const std::string& f : files()) {
        if (f.starts_with("output_files/")) outputs.push_back(fs::path(f).filename().string());
    }
    std::sort(outputs.begin(), outputs.end());
    // Named after x.csv, with no trace of the temporary x_mod name, and nothing else is left in
    // output_files.
    EXPECT_EQ(outputs, (std::vector<std::string>{"x.jpg", "x.pdf"}));
    ASSERT_EQ(opened.size(), 1u);
    // The output folder is set as a relative path, yet the opener is handed an absolute one.
    EXPECT_TRUE(fs::path(opened[0]).is_absolute());
    EXPECT_EQ(fs::path(opened[0]).filename(), "x.pdf");
}

}  // namespace
