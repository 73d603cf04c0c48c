// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner's pieces taken one by one: the input list, shards, output collisions, the
// report's CSV and the texts taken from a job's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "report_file.h"
#include "test_support.h"

namespace {

using Names = std::vector<std::string>;

// A line counts as a comment only when "#" is its very first byte, so " #not a comment.las" stays
// a name and keeps its leading blank. The CR of a CR LF line end is dropped, a line of blanks
// alone yields no name, and the last line counts although no line end follows it.
TEST(BatchList, ReadsNamesSkippingBlanksAndComments) {
    std::istringstream in(
        "# the survey\n"
        "well.las\n"
        "\n"
        "   \n"
        "sub/a b.las\n"
        " #not a comment.las\n"
        "dos.las\r\n"
        "last.las");
    EXPECT_EQ(batch::read_file_list(in),
              (Names{"well.las", "sub/a b.las", " #not a comment.las", "dos.las", "last.las"}));
    // Repeats are judged by spelling alone: "./b" stays beside "b", though both mean one file. The
    // first of each spelling keeps its place, so the result follows the input's order and isn't
    // sorted as a shard is.
    EXPECT_EQ(batch::without_repeats({"b", "a", "b", "./b", "a"}), (Names{"b", "a", "./b"}));
}

TEST(BatchShard, ParsesKOfN) {
    const struct {
        const char* text;
        bool valid;
        unsigned k, n;
    } cases[] = {
        {"1/1", true, 1, 1},   {"3/3", true, 3, 3},   {"2/10", true, 2, 10}, {"0/3", false, 0, 0},
        {"4/3", false, 0, 0},  {"1/0", false, 0, 0},  {"1", false, 0, 0},    {"a/b", false, 0, 0},
        {"1/2x", false, 0, 0}, {"-1/2", false, 0, 0}, {"/2", false, 0, 0},   {"", false, 0, 0},
    };
    // A valid text is K/N with 1 <= K <= N and nothing before or after it: "0/3" and "4/3" fall
    // outside the range, "1/2x" has a rest. The zeros in the refused rows are fillers that are
    // never compared.
    for (const auto& c : cases) {
        const auto shard = batch::parse_shard(c.text);
        EXPECT_EQ(shard.has_value(), c.valid) << c.text;
        // A wrong verdict has already been reported by the line above, which lets the loop go on;
        // this guard keeps an empty optional from being read.
        if (shard && c.valid) {
            EXPECT_EQ(shard->index, c.k) << c.text;
            EXPECT_EQ(shard->count, c.n) << c.text;
        }
    }
}

TEST(BatchShard, SortsAsBytesDropsRepeatsAndDealsRoundRobin) {
    // Byte order: upper case before lower case, and bytes above 0x7f after ASCII.
    const Names files = {"b.las", "a.las", "\xc3\xa9.las", "B.las", "a.las", "c.las", "d.las"};
    // The seven names hold one repeat, which leaves six in the order B, a, b, c, d, \xc3\xa9.
    // Shard k of n then takes positions k, k+n, k+2n and so on: 1 of 3 gets the first and fourth,
    // B and c.
    EXPECT_EQ(batch::shard_of(files, {1, 1}),
              (Names{"B.las", "a.las", "b.las", "c.las", "d.las", "\xc3\xa9.las"}));
    EXPECT_EQ(batch::shard_of(files, {1, 3}), (Names{"B.las", "c.las"}));
    EXPECT_EQ(batch::shard_of(files, {2, 3}), (Names{"a.las", "d.las"}));
    EXPECT_EQ(batch::shard_of(files, {3, 3}), (Names{"b.las", "\xc3\xa9.las"}));
    // Six distinct names can't reach a seventh shard; the result is an empty list and no error.
    EXPECT_EQ(batch::shard_of(files, {7, 7}), Names{});
    // Every input in exactly one shard.
    Names all;
    for (unsigned k = 1; k <= 4; ++k) {
        for (auto& f : batch::shard_of(files, {k, 4})) all.push_back(f);
    }
    // The four shards are joined in dealing order and must be sorted before the comparison.
    // std::string compares its bytes as unsigned, which is the order shard_of uses, so an equal
    // list means that no name was lost or dealt twice.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, batch::shard_of(files, {1, 1}));
}

TEST(BatchCollisions, PlannedWritesFollowTheNamingRule) {
    // "<stamp>" is literal text in the planned paths, which makes them comparable before any run
    // has picked a folder name. A name with no dot left once ".las" is gone gets "_summary".
    EXPECT_EQ(
        batch::planned_writes("well.las", "LAS"),
        (Names{"output_files/<stamp>/well_summary.jpg", "output_files/<stamp>/well_summary.pdf"}));
    // Without ".las" this is "well.1", which still has a dot: the part from the dot on gives way
    // to the new extension and no "_summary" is added. That is how "well.1.las" and "well.2.las"
    // come to share one output.
    EXPECT_EQ(batch::planned_writes("well.1.las", "LAS"),
              (Names{"output_files/<stamp>/well.jpg", "output_files/<stamp>/well.pdf"}));
    // A CSV input has two more writes, the converted LAS file and the "_mod.txt" file. Neither
    // path has a stamp folder in it.
    EXPECT_EQ(batch::planned_writes("d/x.csv", "CSV"),
              (Names{"output_files/d/<stamp>/x.jpg", "output_files/d/<stamp>/x.pdf",
                     "input_files/d/x.las", "output_files/d/x_mod.txt"}));
    // An absolute input leaves "output_files" out: its stamp folder lies right beside the input.
    EXPECT_EQ(batch::planned_writes("/data/w.las", "LAS"),
              (Names{"/data/<stamp>/w_summary.jpg", "/data/<stamp>/w_summary.pdf"}));
}

TEST(BatchCollisions, FindsTheFirstPairThatWouldWriteOneFile) {
    test_support::ScopedWorkDir work("varendo-batch-collisions");
    const struct {
        Names files;
        std::string type;
        bool collides;
        std::string first, second, path;
    } cases[] = {
        {{"well.1.las", "well.2.las"},
         "LAS",
         true,
         "well.1.las",
         "well.2.las",
         "output_files/<stamp>/well.jpg"},
        {{"a.las", "b.las", "c.1.las", "c.las", "c.2.las"},
         "LAS",
         true,
         "c.1.las",
         "c.2.las",
         "output_files/<stamp>/c.jpg"},
        // "well.las" gives well_summary, "well_summary.x.las" gives well_summary too.
        {{"well.las", "well_summary.x.las"},
         "LAS",
         true,
         "well.las",
         "well_summary.x.las",
         "output_files/<stamp>/well_summary.jpg"},
        // One file, two spellings.
        {{"x.las", "./x.las"},
         "LAS",
         true,
         "x.las",
         "./x.las",
         "output_files/<stamp>/x_summary.jpg"},
        {{"d/../x.las", "x.las"},
         "LAS",
         true,
         "d/../x.las",
         "x.las",
         "output_files/d/../<stamp>/x_summary.jpg"},
        // ".las" is removed anywhere, ".LAS" is not.
        {{"x.las", "x.LAS"}, "LAS", false, "", "", ""},
        {{"a/w.las", "b/w.las", "w.las"}, "LAS", false, "", "", ""},
        {{"w.las", "w.csv"}, "LAS", false, "", "", ""},
        // A converted CSV input writes its LAS file beside it.
        {{"x.las/a.csv", "x.csv/a.csv"},
         "CSV",
         true,
         "x.las/a.csv",
         "x.csv/a.csv",
         "input_files/x.las/a.las"},
        {{"a.csv", "b.csv"}, "CSV", false, "", "", ""},
    };
    for (const auto& c : cases) {
        // None of the inputs exist in the work folder, so a collision is found from the names
        // alone. In the second row "c.las" plans c_summary and is passed over, which leaves
        // c.1.las and c.2.las as the pair. The path reported is spelled as the first input of the
        // pair gives it, hence "d/../" in one row.
        const auto found = batch::find_collision(c.files, c.type);
        // This has to be an ASSERT, as the lines below read the optional. Past it, an empty result
        // means that the row expected none.
        ASSERT_EQ(found.has_value(), c.collides) << c.files.front() << ' ' << c.files.back();
        if (!found) continue;
        EXPECT_EQ(found->first, c.first);
        EXPECT_EQ(found->second, c.second);
        EXPECT_EQ(found->path, c.path);
        const std::string message = batch::collision_message(*found);
        EXPECT_NE(message.find(c.first), std::string::npos) << message;
        EXPECT_NE(message.find(c.second), std::string::npos) << message;
    }
}

TEST(BatchCollisions, SeesThroughSymbolicLinksOfFolders) {
    test_support::ScopedWorkDir work("varendo-batch-links");
    std::filesystem::create_directories("output_files/real");
    // The link's target is read relative to the folder that holds the link, so "real" means
    // output_files/real. Both inputs then plan a write into one folder under two spellings, which
    // a comparison of the path texts alone would miss.
    std::filesystem::create_directory_symlink("real", "output_files/link");
    const auto found = batch::find_collision({"real/w.las", "link/w.las"}, "LAS");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->second, "link/w.las");
}

TEST(BatchReport, QuotesWhatNeedsIt) {
    const struct {
        Names fields;
        std::string line;
    } cases[] = {
        {{"a.las", "ok", "x.jpg", "x.pdf", "0.500", ""}, "a.las,ok,x.jpg,x.pdf,0.500,"},
        {{"a,b.las", "say \"hi\"", "two\nlines", " pad", "tab\t", "\r"},
         "\"a,b.las\",\"say \"\"hi\"\"\",\"two\nlines\",\" pad\",\"tab\t\",\"\r\""},
        {{""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batch::csv_record(c.fields), c.line);
        // csv_record returns the record without its line end, so one is added here. For the row
        // with a single empty field the text is just "\n", which must come back as one record with
        // one empty field and not as no record.
        const auto back = batch::parse_csv(c.line + "\n");
        ASSERT_EQ(back.size(), 1u) << c.line;
        EXPECT_EQ(back.front(), c.fields);
    }
    // CR LF and LF both end a record, but inside quotes the CR LF belongs to the field. The last
    // record counts without a line end.
    EXPECT_EQ(batch::parse_csv("a,b\r\n\"c\"\"\",\"d\r\ne\"\nlast"),
              (std::vector<Names>{{"a", "b"}, {"c\"", "d\r\ne"}, {"last"}}));
}

TEST(BatchReport, ReadsItsOwnFileBack) {
    test_support::ScopedWorkDir work("varendo-batch-report");
    test_support::write_file("x.jpg", "\xFF\xD8 image \xFF\xD9");
    test_support::write_file("x.pdf", "%PDF-1.4\n%%EOF\n");
    const batch::JobRecord done{"a,1.las", "ok", "x.jpg", "x.pdf", "1.000", ""};
    const batch::JobRecord gone{"b.las", "ok", "y.jpg", "y.pdf", "1.000", ""};
    const batch::JobRecord failed{"c.las", "failed", "", "", "0.100", "\"no file\""};
    // report_line brings its own line end while report_header has none, hence the single "\n"
    // between them.
    test_support::write_file("r.csv", std::string(batch::report_header) + "\n" +
                                          batch::report_line(done) + batch::report_line(gone) +
                                          batch::report_line(failed));
    const auto records = batch::read_report("r.csv");
    ASSERT_EQ(records.size(), 3u);
    // The map's key is the input's plain name, without the quotes that its comma needs in the
    // file.
    EXPECT_TRUE(batch::is_done(records.at("a,1.las")));
    EXPECT_FALSE(batch::is_done(records.at("b.las")));  // its files are gone
    EXPECT_FALSE(batch::is_done(records.at("c.las")));
    EXPECT_EQ(records.at("c.las").failure, "\"no file\"");

    // A name a spreadsheet would take for a formula is written as text and read back whole.
    const struct {
        std::string input, line_start;
    } formulas[] = {
        {"=1+1", "'=1+1,"},     {"+SUM(A1).las", "'+SUM(A1).las,"}, {"-2+3.las", "'-2+3.las,"},
        {"@x.las", "'@x.las,"}, {"'=quoted.las", "''=quoted.las,"}, {"=a,b", "\"'=a,b\","}};
    for (const auto& f : formulas) {
        // The failure text begins with the same character as the input, so this column is put
        // through the same round trip as the name.
        const batch::JobRecord record{f.input, "failed", "", "", "0.100", f.input + ": not found"};
        const std::string line = batch::report_line(record);
        // The apostrophe goes on before the CSV quoting: "=a,b" becomes "'=a,b" and then gets its
        // quotes. A name that really begins with "'=" gets a second apostrophe, otherwise reading
        // it back would drop the one that is its own.
        EXPECT_TRUE(line.starts_with(f.line_start)) << line;
        test_support::write_file("f.csv", std::string(batch::report_header) + "\n" + line);
        const auto back = batch::read_report("f.csv");
        ASSERT_EQ(back.count(f.input), 1u) << line;
        EXPECT_EQ(back.at(f.input).failure, record.failure);
    }

    test_support::write_file("other.csv", "name,value\n");
    // A file with another header is refused with an exception and not taken for an empty report,
    // unlike a file that isn't there.
    EXPECT_THROW(batch::read_report("other.csv"), std::runtime_error);
    // No report yet: nothing was done.
    EXPECT_TRUE(batch::read_report("missing.csv").empty());
}

// An ok line counts only while both of its files are whole: a cut JPEG or PDF (a full disk, a
// killed job of an older version) is plotted again.
TEST(BatchReport, DoneMeansBothFilesWhole) {
    test_support::ScopedWorkDir work("varendo-batch-whole");
    const std::string jpeg = "\xFF\xD8\xFF\xE0 pixels \xFF\xD9";
    const std::string pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n%%EOF\n";
    const struct {
        const char* label;
        std::string jpg, pdf;
        bool done;
    } cases[] = {
        {"both whole", jpeg, pdf, true},
        {"PDF ending without a line end", jpeg, pdf.substr(0, pdf.size() - 1), true},
        {"PDF ending in CR LF", jpeg, pdf.substr(0, pdf.size() - 1) + "\r\n", true},
        {"PDF cut", jpeg, pdf.substr(0, pdf.size() - 8), false},
        {"PDF empty", jpeg, "", false},
        {"JPEG cut", jpeg.substr(0, jpeg.size() - 1), pdf, false},
        {"JPEG empty", "", pdf, false},
        {"JPEG of one marker byte", "\xD9", pdf, false},
    };
    // The status is "ok" in each row, so the two files' bytes alone decide. Cutting 8 bytes off
    // the PDF takes all of "%%EOF\n" and two bytes more, while cutting 1 leaves the marker whole.
    // The lone 0xD9 is shorter than the two-byte end marker, so the check must cope with a file
    // that small.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test_support::write_file("w.jpg", c.jpg);
        test_support::write_file("w.pdf", c.pdf);
        EXPECT_EQ(batch::is_done({"w.las", "ok", "w.jpg", "w.pdf", "1.0", ""}), c.done);
    }
    std::filesystem::remove("w.pdf");
    // A folder under the PDF's name exists but isn't a file, so a test for existence alone would
    // be fooled.
    std::filesystem::create_directory("w.pdf");
    EXPECT_FALSE(batch::is_complete_pdf("w.pdf"));
    EXPECT_FALSE(batch::is_complete_jpeg("none.jpg"));
}

// One run per report: the second is refused at once, and the file is left as the first has it.
TEST(BatchReport, OneRunHoldsItsReport) {
    test_support::ScopedWorkDir work("varendo-batch-lock");
    // The optional lets the test end the first run half way: reset() destroys the object, and that
    // gives up its hold on the report.
    std::optional<batch::ReportFile> first;
    first.emplace("r.csv");
    ASSERT_TRUE(first->start("header\n"));
    ASSERT_TRUE(first->append("line 1\n"));
    try {
        // The constructor itself must throw, before start() could empty the file. Both objects
        // live in one process, so a lock owned by the process, as POSIX record locks are, wouldn't
        // keep the second one out.
        batch::ReportFile second("r.csv");
        ADD_FAILURE() << "a second run got the report";
    } catch (const batch::ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("r.csv is in use by another run"), std::string::npos)
            << e.what();
    }
    ASSERT_TRUE(first->append("line 2\n"));
    EXPECT_EQ(test_support::read_file("r.csv"), "header\nline 1\nline 2\n");
    first.reset();
    batch::ReportFile next("r.csv");  // free once the first run has ended
    // start() replaces what an earlier run left, and append() adds to it.
    EXPECT_TRUE(next.start("new\n"));
    EXPECT_EQ(test_support::read_file("r.csv"), "new\n");
}

// A job's failure is what it sent; one that died first is told by its signal, one that sent
// nothing by its last line on standard error, never by the report it printed on the console.
TEST(BatchReport, FailureTextsOfJobs) {
    const std::string report = "Config File Error !\n\n\tMissing Argument : 'min'\n\nError!\n";
    const struct {
        int exit_code, signal;
        std::optional<std::string> failure;
        std::string err;
        std::string text;
    } cases[] = {
        {1, 0, "'min'", "", "'min'"},
        {1, 9, std::nullopt, "", "ended by signal 9"},
        {1, 9, "'min'", "", "ended by signal 9"},
        {1, 0, "", "a warning\n", "exit status 1"},
        {2, 0, std::nullopt, "varendo-plot: config.txt: missing setting 'x'\n\n",
         "varendo-plot: config.txt: missing setting 'x'"},
        {3, 0, std::nullopt, "", "exit status 3"},
    };
    // The order of precedence shows in the rows: a signal wins even over a failure text that was
    // sent. A text that was sent but is empty gives the exit status, and the warning on standard
    // error is ignored. Only when nothing was sent is standard error used, its last line that
    // isn't blank.
    for (const auto& c : cases) {
        batch::JobOutcome outcome;
        outcome.exit_code = c.exit_code;
        outcome.signal = c.signal;
        outcome.failure = c.failure;
        outcome.out = report;
        outcome.err = c.err;
        EXPECT_EQ(batch::failure_text(outcome), c.text) << c.err;
    }
}

// A worker's result crosses the result pipe whole, whatever bytes its paths and failure text
// hold; a line of the exit status alone is a result without fields; any other line is none.
TEST(BatchResults, RecordsKeepEveryByteOfAResult) {
    // The explicit length of 9 keeps the NUL and the ".jpg" after it; built from the literal
    // alone, the string would end after four bytes.
    const batch::JobResult results[] = {
        {0, "output_files/1/w_summary.jpg", "output_files/1/w_summary.pdf", ""},
        {1, "", "", "'input_files/a\nb.las: no such file'"},
        {1, "", "", "tab\there, back\\slash, \\n is no line end\\"},
        {0, std::string("caf\xe9\0.jpg", 9), "x\r\n.pdf", ""},
        {2, "", "", "\tTXT : file type not implemented!"},
        {-1, "", "", ""},
    };
    for (const auto& r : results) {
        const std::string line = batch::result_record(r);
        // The line end is what separates records on the pipe, so one inside a field must be
        // escaped. The same holds for the tab, which separates the fields, and for the backslash,
        // which begins an escape.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        const auto read = batch::read_result_record(line);
        ASSERT_TRUE(read && read->result) << line;
        EXPECT_EQ(read->exit_code, r.exit_code) << line;
        EXPECT_EQ(read->result->exit_code, r.exit_code) << line;
        EXPECT_EQ(read->result->jpg, r.jpg) << line;
        EXPECT_EQ(read->result->pdf, r.pdf) << line;
        EXPECT_EQ(read->result->failure, r.failure) << line;
    }
    const auto alone = batch::read_result_record("3");
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->exit_code, 3);
    EXPECT_FALSE(alone->result);
    // Refused are, in order: no status, a status that isn't a number, too few fields, too many, an
    // unknown escape, a backslash with nothing after it, and a blank after the number.
    for (const char* bad :
         {"", "x", "0\tjpg", "0\ta\tb\tc\td", "0\ta\tb\tc\\q", "0\ta\tb\tc\\", "0 \ta\tb\tc"}) {
        EXPECT_FALSE(batch::read_result_record(bad)) << bad;
    }
}

}  // namespace
