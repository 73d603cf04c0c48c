// SPDX-License-Identifier: GPL-3.0-or-later
// Partial reads of a LAS file: the header alone, and the values of some curves only. Each is
// compared with the full read of the same file, on small texts and on the shared corpus. Also the
// file's mapping: kept for the caller after a read, and guarded against a file that changes while
// it is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data_section.h"  // the data loop itself, for what no file of a test's size shows
#include "las.h"
#include "mapped_file.h"
#include "mapping_guard.h"
#include "simd.h"
#include "test_support.h"
#include "text_survey.h"

namespace fs = std::filesystem;

namespace {

fs::path corpus_dir() {
    return fs::path(VARENDO_SHARED_DIR) / "las-corpus";
}

void expect_same_items(const std::vector<las::HeaderItem>& got,
                       const std::vector<las::HeaderItem>& want, const char* section) {
    ASSERT_EQ(got.size(), want.size()) << section;
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(std::string(section) + " " + want[i].mnemonic);
        EXPECT_EQ(got[i].mnemonic, want[i].mnemonic);
        EXPECT_EQ(got[i].unit, want[i].unit);
        EXPECT_EQ(got[i].value, want[i].value);
        EXPECT_EQ(got[i].description, want[i].description);
    }
}

// Same header items and the same curves by name, unit and description.
void expect_same_header(const las::LasLog& got, const las::LasLog& want) {
    expect_same_items(got.version_items(), want.version_items(), "~V");
    expect_same_items(got.well_items(), want.well_items(), "~W");
    expect_same_items(got.parameter_items(), want.parameter_items(), "~P");
    ASSERT_EQ(got.curves().size(), want.curves().size());
    for (std::size_t i = 0; i < want.curves().size(); ++i) {
        SCOPED_TRACE("curve " + want.curves()[i].mnemonic);
        EXPECT_EQ(got.curves()[i].mnemonic, want.curves()[i].mnemonic);
        EXPECT_EQ(got.curves()[i].unit, want.curves()[i].unit);
        EXPECT_EQ(got.curves()[i].description, want.curves()[i].description);
    }
}

// Small files of the layouts that matter to a partial read, written into a temporary folder.
struct Fixture {
    const char* name;
    std::string text;
};

std::vector<Fixture> fixtures() {
    const std::string v20 = "~Version\n VERS. 2.0 :\n WRAP. NO :\n";
    return {
        {"plain.las", v20 + "~Well\n NULL. -999.25 :\n WELL. W-1 : well\n~Curve\n DEPT.M : depth\n"
                            " GR.API : gamma\n RES.OHMM : resistivity\n~Parameter\n BHT.DEGC 35 :\n"
                            "~A\n100 50 -999.25\n101 60 2.5\n102 abc 3.5\n"},
        {"duplicates.las", v20 + "~C\n DEPT.M :\n SFLU.OHMM : a\n SFLU.OHMM : b\n SFLU:1.X : c\n"
                                 "~A\n1 2 3 4\n5 6 7 8\n"},
        {"wrapped.las",
         "~V\n VERS. 2.0 :\n WRAP. YES :\n~C\n DEPT.M :\n A.u :\n B.u :\n C.u :\n"
         "~A\n1\n 2 3\n 4\n5\n 6 7 8\n"},
        {"las30.las",
         "~Version\n VERS. 3.0 :\n WRAP. NO :\n DLM. COMMA :\n~Well\n NULL. -999.25 :\n"
         "~Core_Definition\n CORE.M :\n~Core_Data | Core_Definition\n7\n"
         "~Log_Definition\n DEPT.M :\n GR.API :\n NAME. :\n"
         "~Log_Data | Log_Definition\n1, 2, \"a b\"\n3, 4, c\n"},
        {"crlf_bom.las",
         "\xEF\xBB\xBF~V\r\n VERS. 2.0 :\r\n~C\r\n DEPT.M :\r\n X.u :\r\n"
         "~A\r\n1 2\r\n3 4\r\n"},
        {"no_data.las", v20 + "~C\n DEPT.M :\n X.u :\n"},
        {"comma_guess.las", v20 + "~C\n DEPT.M :\n X.u :\n Y.u :\n~A\n1,2,3\n4,5,6\n"},
        // A ~C line with no period is a curve only when the first data row has a value for it,
        // after blank and comment lines.
        {"doubt_kept.las", v20 + "~C\n DEPT.M :\n X.u :\n Y no period\n~A\n\n# c\n1 2 3\n4 5 6\n"},
        {"doubt_passed.las", v20 + "~C\n DEPT.M :\n X.u :\n Y no period\n~A\n1 2\n4 5\n"},
        {"empty_data.las", v20 + "~C\n DEPT.M :\n X.u :\n~A\n\n  \n# c"},
    };
}

// Fixture files and the corpus files that read as logs.
std::vector<fs::path> readable_files(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const Fixture& f : fixtures()) {
        test_support::write_file(dir / f.name, f.text);
        files.push_back(dir / f.name);
    }
    if (fs::exists(corpus_dir())) {
        for (const char* name :
             {"lasio_sample.las", "lasio_sample_wrapped.las", "lasio_sample_2.0_tab_dlm.las",
              "lasio_sample_3.0.las", "lasjs_E4.las", "lasio_mnemonic_duplicate.las",
              "lasio_encodings_iso88591.las", "lasio_lasio_issue_271.las",
              "lasio_skip_data_section_comments.las", "lasio_header_only.las",
              "lasjs_1046943371.las", "welly_F03-02.las"}) {
            files.push_back(corpus_dir() / name);
        }
    }
    return files;
}

std::string error_of(const auto& read) {
    try {
        read();
    } catch (const las::LasError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The header alone

TEST(LasHeader, SameHeaderAsTheFullRead) {
    test_support::ScopedWorkDir dir("varendo-las-header");
    for (const fs::path& path : readable_files(dir.path())) {
        SCOPED_TRACE(path.string());
        const las::LasLog full = las::read_las(path);
        const las::LasLog header = las::read_las_header(path);
        expect_same_header(header, full);
        EXPECT_EQ(header.other_text(), full.other_text());
        EXPECT_EQ(header.row_count(), 0u);
        for (const las::Curve& c : header.curves()) EXPECT_TRUE(c.values.empty()) << c.mnemonic;
    }
}

TEST(LasHeader, ErrorsOfTheHeaderAsTheFullRead) {
    test_support::ScopedWorkDir dir("varendo-las-header");
    std::vector<fs::path> files = {dir.path() / "absent.las", dir.path()};
    const Fixture bad[] = {
        {"empty.las", ""},
        {"no_section.las", "1, 2\n3, 4\n"},
        {"no_curves.las", "~V\n VERS. 2.0 :\n~A\n1 2\n"},
        {"tops_only.las",
         "~Version\n VERS. 3.0 :\n~Tops_Definition\n TOPT.M : top\n~Tops_Data | "
         "Tops_Definition\n 545.5\n"},
        {"utf16.las", std::string("~\0V\0\n\0~\0A\0\n\0", 12)},
    };
    for (const Fixture& f : bad) {
        test_support::write_file(dir.path() / f.name, f.text);
        files.push_back(dir.path() / f.name);
    }
    if (fs::exists(corpus_dir())) {
        files.push_back(corpus_dir() / "lasio_not_a_las_file.las");
        files.push_back(corpus_dir() / "glasio_broken_header.las");
    }
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        const std::string full = error_of([&] { las::read_las(path); });
        EXPECT_NE(full, "(no error)");
        EXPECT_EQ(error_of([&] { las::read_las_header(path); }), full);
    }
}

// What follows the data line is never parsed: a broken data section, or bytes that aren't text,
// leave the header read as it is. The data line may be the last bytes of a block.
TEST(LasHeader, StopsAtTheDataSection) {
    test_support::ScopedWorkDir dir("varendo-las-header");
    const std::string head = "~V\n VERS. 2.0 :\n~C\n DEPT.M :\n X.u :\n~O\n";
    for (std::size_t padding : {std::size_t{0}, std::size_t{65536 - 60}, std::size_t{200000}}) {
        SCOPED_TRACE(padding);
        std::string text = head;
        while (text.size() < head.size() + padding) text += "some other text of the log\n";
        text += "~ASCII\n1 2 3\n";
        text += std::string(100000, '\0');
        test_support::write_file(dir.path() / "broken.las", text);
        const las::LasLog header = las::read_las_header(dir.path() / "broken.las");
        ASSERT_EQ(header.curves().size(), 2u);
        EXPECT_EQ(header.curves()[1].mnemonic, "X");
        EXPECT_NE(error_of([&] { las::read_las(dir.path() / "broken.las"); }), "(no error)");
    }
}

// A header longer than the caller's limit (a line of megabytes, a file without a line end) is
// refused rather than read; within the limit, and without one, it is read, a long line and all.
TEST(LasHeader, RefusedPastTheCallersLimit) {
    test_support::ScopedWorkDir dir("varendo-las-header-limit");
    const std::string long_line = " WELL. " + std::string(300000, 'w') + " :\n";
    const std::string log =
        "~V\n VERS. 2.0 :\n~W\n" + long_line + "~C\n DEPT.M :\n X.u :\n~A\n1 2\n";
    test_support::write_file(dir.path() / "long.las", log);
    test_support::write_file(dir.path() / "endless.las", std::string(400000, 'x'));
    las::ReadOptions limited;
    limited.header_limit = 200000;
    EXPECT_EQ(error_of([&] { las::read_las_header(dir.path() / "long.las", limited); }),
              (dir.path() / "long.las").string() + ": the header runs past 200000 bytes");
    EXPECT_NE(error_of([&] {
                  las::read_las_header(dir.path() / "endless.las", limited);
              }).find("the header runs past"),
              std::string::npos);
    limited.header_limit = 400000;
    EXPECT_EQ(las::read_las_header(dir.path() / "long.las", limited).curves().size(), 2u);
    EXPECT_EQ(las::read_las_header(dir.path() / "long.las").curves().size(), 2u);
}

// A named pipe is refused at once, without waiting for a writer and without taking its bytes.
TEST(LasHeader, NamedPipeRefusedWithoutWaiting) {
    test_support::ScopedWorkDir dir("varendo-las-header-fifo");
    const fs::path fifo = dir.path() / "pipe.las";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(error_of([&] { las::read_las_header(fifo); }),
              fifo.string() + ": not a regular file");
}

// ---------------------------------------------------------------------------------------------
// Kept curves

namespace {

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Keep sets for a log: none, the first curve, the last, every other one, all, and names that
// aren't in it.
std::vector<std::set<std::string, std::less<>>> keep_sets(const las::LasLog& log) {
    std::vector<std::set<std::string, std::less<>>> sets(6);
    const auto& curves = log.curves();
    if (!curves.empty()) {
        sets[1].insert(curves.front().mnemonic);
        sets[2].insert(curves.back().mnemonic);
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (i % 2 == 1) sets[3].insert(curves[i].mnemonic);
        sets[4].insert(curves[i].mnemonic);
    }
    sets[5] = {"NOT A CURVE", "dept"};
    return sets;
}

void expect_kept_read(const las::LasLog& kept, const las::LasLog& full,
                      const std::set<std::string, std::less<>>& keep) {
    expect_same_header(kept, full);
    EXPECT_EQ(kept.row_count(), full.row_count());
    for (std::size_t i = 0; i < full.curves().size(); ++i) {
        const las::Curve& c = kept.curves()[i];
        if (keep.count(c.mnemonic) != 0) {
            EXPECT_TRUE(same_bits(c.values, full.curves()[i].values)) << c.mnemonic;
        } else {
            EXPECT_TRUE(c.values.empty()) << c.mnemonic;
        }
    }
}

std::string keep_text(const std::set<std::string, std::less<>>& keep) {
    std::string text = "keep {";
    for (const std::string& name : keep) text += " " + name;
    return text + " }";
}

}  // namespace

TEST(LasKeep, KeptValuesAsInTheFullRead) {
    test_support::ScopedWorkDir dir("varendo-las-keep");
    for (const fs::path& path : readable_files(dir.path())) {
        SCOPED_TRACE(path.string());
        const las::LasLog full = las::read_las(path);
        for (const auto& keep : keep_sets(full)) {
            SCOPED_TRACE(keep_text(keep));
            las::ReadOptions options;
            options.keep = keep;
            expect_kept_read(las::read_las(path, options), full, keep);
        }
    }
}

TEST(LasKeep, DuplicatesByTheirFinalNames) {
    test_support::ScopedWorkDir dir("varendo-las-keep");
    readable_files(dir.path());
    las::ReadOptions options;
    options.keep = {{"SFLU:2"}};
    const las::LasLog log = las::read_las(dir.path() / "duplicates.las", options);
    ASSERT_EQ(log.curves().size(), 4u);
    EXPECT_EQ(log.curves()[1].mnemonic, "SFLU:2");  // SFLU:1 is taken by a curve of that name
    EXPECT_EQ(log.curves()[2].mnemonic, "SFLU:3");
    EXPECT_EQ(log.curve("SFLU:2").values, (std::vector<double>{2, 6}));
    EXPECT_TRUE(log.curve("SFLU:3").values.empty());
    EXPECT_TRUE(log.curve("SFLU:1").values.empty());
    EXPECT_TRUE(log.index().values.empty());
    EXPECT_EQ(log.row_count(), 2u);
}

// Every row is still cut and counted: the same errors on the same lines, and the same dropped
// last row, whichever columns are kept.
TEST(LasKeep, RowsCheckedAsInTheFullRead) {
    const std::string head =
        "~V\n VERS. 2.0 :\n WRAP. NO :\n~C\n DEPT.M :\n A.u :\n B.u :\n C.u :\n~A\n";
    const std::string wrapped_head =
        "~V\n VERS. 2.0 :\n WRAP. YES :\n~C\n DEPT.M :\n A.u :\n B.u :\n C.u :\n~A\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"short row", head + "1 2 3 4\n5 6\n7 8 9 10\n"},
        {"long row", head + "1 2 3 4\n5 6 7 8 9\n"},
        {"quoted field in a skipped column", head + "1 \"x y\" 3 4\n5 'a' 7 8 9\n"},
        {"comma row", head + "1,2,3,4\n5,6,7\n"},
        {"tab row", "~V\n VERS. 2.0 :\n DLM. TAB :\n~C\n DEPT.M :\n A.u :\n~A\n1\t2\n3\t4\t5\n"},
        {"last row short", head + "1 2 3 4\n5 6\n"},
        {"wrapped step too long", wrapped_head + "1\n 2 3\n 4\n5\n 6 7 8 9\n"},
        {"wrapped last step short", wrapped_head + "1\n 2 3\n 4\n5\n 6\n"},
    };
    const std::vector<std::set<std::string, std::less<>>> sets = {
        {}, {"DEPT"}, {"A"}, {"C"}, {"A", "C"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> full_warnings;
        las::ReadOptions full_options;
        full_options.warnings = &full_warnings;
        const std::string full =
            error_of([&] { las::parse_las(c.text, "well.las", full_options); });
        for (const auto& keep : sets) {
            SCOPED_TRACE(keep_text(keep));
            std::vector<std::string> warnings;
            las::ReadOptions options;
            options.keep = keep;
            options.warnings = &warnings;
            EXPECT_EQ(error_of([&] { las::parse_las(c.text, "well.las", options); }), full);
            EXPECT_EQ(warnings, full_warnings);
        }
    }
}

// Text in a column left out is not looked at, so it is not reported either.
TEST(LasKeep, WarningsCoverTheKeptColumns) {
    const std::string text =
        "~V\n VERS. 2.0 :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n A.u :\n B.u :\n"
        "~A\n1 x 2\n2 -9999 y\n";
    const struct {
        std::set<std::string, std::less<>> keep;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"DEPT"}, {}},
        {{"A"},
         {"well.las: line 10: A: 1 value is not a number and read as missing, the first \"x\"",
          "well.las: line 11: -9999 in A: 1 value kept as a number; -9999 often marks a gap, but "
          "this file's NULL is -999.25"}},
        {{"B"},
         {"well.las: line 11: B: 1 value is not a number and read as missing, the first \"y\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(keep_text(c.keep));
        std::vector<std::string> warnings;
        las::ReadOptions options;
        options.keep = c.keep;
        options.warnings = &warnings;
        las::parse_las(text, "well.las", options);
        EXPECT_EQ(warnings, c.warnings);
    }
}

// A section of some megabytes, read from its file by two threads with and without a keep set,
// and from memory: the same values.
TEST(LasKeep, LargeFileReadFromItsMapping) {
    test_support::ScopedWorkDir dir("varendo-las-keep");
    std::string text = "~V\n VERS. 2.0 :\n~C\n DEPT.M :\n A.u :\n B.u :\n C.u :\n~A\n";
    for (int row = 0; row < 300000; ++row) {
        text += std::to_string(1000 + row) + ".25 " + std::to_string(row % 977) + ".5 " +
                std::to_string(row * 7 % 10007) + " -" + std::to_string(row % 13) + ".125\n";
    }
    ASSERT_GT(text.size(), std::size_t{4} << 20);
    test_support::write_file(dir.path() / "large.las", text);
    const las::LasLog memory = las::parse_las(text, "large.las");
    ASSERT_EQ(memory.row_count(), 300000u);
    const las::LasLog file = las::read_las(dir.path() / "large.las");
    for (std::size_t i = 0; i < memory.curves().size(); ++i)
        EXPECT_TRUE(same_bits(file.curves()[i].values, memory.curves()[i].values)) << i;
    las::ReadOptions options;
    options.keep = {{"B", "C"}};
    expect_kept_read(las::read_las(dir.path() / "large.las", options), memory, *options.keep);
}

namespace {

// The text of a log of two curves and `rows` rows.
std::string rows_log(int rows) {
    std::string text = "~V\n VERS. 2.0 :\n~C\n DEPT.M :\n A.u :\n~A\n";
    for (int row = 0; row < rows; ++row)
        text += std::to_string(1000 + row) + ".25 " + std::to_string(row % 977) + ".5\n";
    return text;
}

fs::path write_rows_log(const fs::path& dir, const char* name, int rows) {
    test_support::write_file(dir / name, rows_log(rows));
    return dir / name;
}

// True when the process maps (some of) the file.
bool mapped(const fs::path& path) {
    std::ifstream maps("/proc/self/maps");
    const std::string name = fs::canonical(path).string();
    for (std::string line; std::getline(maps, line);) {
        if (line.size() >= name.size() &&
            line.compare(line.size() - name.size(), name.size(), name) == 0)
            return true;
    }
    return false;
}

}  // namespace

// A long file held by its caller: mapped after the read until the hold is released or destroyed,
// wherever the hold has moved meanwhile. A short file, or a read that fails, leaves the hold
// empty, as does a hold moved from; a hold given a new file unmaps the one it held.
TEST(LasRead, FileHeldByTheCaller) {
    test_support::ScopedWorkDir dir("varendo-las-hold");
    const fs::path long_log = write_rows_log(dir.path(), "long.las", 400000);
    const fs::path other_long_log = write_rows_log(dir.path(), "other.las", 400000);
    const fs::path short_log = write_rows_log(dir.path(), "short.las", 1000);
    test_support::write_file(dir.path() / "bad.las", rows_log(400000) + "1 2 3\n4 5\n");
    ASSERT_GT(fs::file_size(long_log), std::size_t{4} << 20);

    las::FileHold hold;
    las::ReadOptions options;
    options.hold = &hold;
    EXPECT_EQ(las::read_las(long_log, options).row_count(), 400000u);
    ASSERT_TRUE(hold);
    EXPECT_TRUE(mapped(long_log));
    las::FileHold moved(std::move(hold));
    EXPECT_FALSE(hold);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(mapped(long_log));
    hold.release();  // an empty hold releases nothing
    EXPECT_TRUE(mapped(long_log));
    moved.release();
    EXPECT_FALSE(moved);
    EXPECT_FALSE(mapped(long_log));

    {
        las::FileHold scoped;
        options.hold = &scoped;
        las::read_las(long_log, options);
        las::FileHold other;
        options.hold = &other;
        las::read_las(other_long_log, options);
        EXPECT_TRUE(mapped(long_log));
        EXPECT_TRUE(mapped(other_long_log));
        scoped = std::move(other);
        EXPECT_FALSE(other);
        EXPECT_FALSE(mapped(long_log));
        EXPECT_TRUE(mapped(other_long_log));
    }
    EXPECT_FALSE(mapped(other_long_log));

    // A hold kept from an earlier read is unmapped by the next read that is given it.
    options.hold = &hold;
    las::read_las(long_log, options);
    EXPECT_TRUE(hold);
    EXPECT_EQ(las::read_las(short_log, options).row_count(), 1000u);
    EXPECT_FALSE(hold);
    EXPECT_FALSE(mapped(short_log));
    EXPECT_FALSE(mapped(long_log));
    EXPECT_NE(error_of([&] { las::read_las(dir.path() / "bad.las", options); }), "(no error)");
    EXPECT_FALSE(hold);
    EXPECT_FALSE(mapped(dir.path() / "bad.las"));
}

// More long files held than the guard has room for: a read past that reads the file into memory,
// whole and with the same values but with nothing to hold, until a hold that is released gives
// its room back.
TEST(LasRead, MoreFilesHeldThanGuarded) {
    test_support::ScopedWorkDir dir("varendo-las-hold");
    const fs::path long_log = write_rows_log(dir.path(), "long.las", 400000);
    const las::LasLog memory = las::parse_las(rows_log(400000), long_log.string());
    std::vector<las::FileHold> holds(las::kGuardedMappings + 1);
    las::FileHold& last = holds.back();
    las::ReadOptions options;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < las::kGuardedMappings; ++i) {
            options.hold = &holds[static_cast<std::size_t>(i)];
            las::read_las(long_log, options);
            ASSERT_TRUE(*options.hold) << i;
        }
        options.hold = &last;
        const las::LasLog read = las::read_las(long_log, options);
        EXPECT_FALSE(last);
        EXPECT_TRUE(same_bits(read.curves()[1].values, memory.curves()[1].values));
        holds[7].release();
        las::read_las(long_log, options);
        EXPECT_TRUE(last);
        for (las::FileHold& hold : holds) hold.release();
        EXPECT_FALSE(mapped(long_log));
    }
}

namespace {

// What ChangeDuringRead does to the file, on a thread of its own.
std::function<void()>& change_under_read() {
    static std::function<void()> change;
    return change;
}

// While one lives, a read of a mapped file runs `change` once the file is mapped and its header
// read, and waits for it to be done before the data is parsed.
class ChangeDuringRead {
  public:
    explicit ChangeDuringRead(std::function<void()> change) {
        change_under_read() = std::move(change);
        las::before_mapped_data = [] { std::thread(change_under_read()).join(); };
    }
    ~ChangeDuringRead() {
        las::before_mapped_data = nullptr;
        change_under_read() = nullptr;
    }
    ChangeDuringRead(const ChangeDuringRead&) = delete;
    ChangeDuringRead& operator=(const ChangeDuringRead&) = delete;
};

// Rows enough for some tens of MB, which two threads parse.
constexpr int kLongRows = 1500000;

std::string changed_error(const fs::path& path) {
    return path.string() +
           ": the file changed while it was read; read it again when it is complete";
}

}  // namespace

// A file cut short while it is read: the pages past the cut fault under the parse, which reads
// zeros there instead of ending the process, and the read is refused wherever the cut lies (at
// the start, in either half of the data, in its last page, where no page faults). No mapping is
// left behind, nor given to the hold; the file read again once complete reads whole.
TEST(LasRead, FileCutShortWhileRead) {
    test_support::ScopedWorkDir dir("varendo-las-cut");
    const fs::path path = dir.path() / "cut.las";
    const std::string text = rows_log(kLongRows);
    ASSERT_GT(text.size(), std::size_t{20} << 20);
    for (const std::size_t cut :
         {std::size_t{0}, std::size_t{3000}, text.size() / 2 + 12345, text.size() - 50}) {
        SCOPED_TRACE(cut);
        test_support::write_file(path, text);
        las::FileHold hold;
        las::ReadOptions options;
        options.hold = &hold;
        {
            const ChangeDuringRead change(
                [&] { EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0); });
            EXPECT_EQ(error_of([&] { las::read_las(path, options); }), changed_error(path));
        }
        EXPECT_EQ(fs::file_size(path), cut);
        EXPECT_FALSE(hold);
        EXPECT_FALSE(mapped(path));
    }
    test_support::write_file(path, text);
    EXPECT_EQ(las::read_las(path).row_count(), static_cast<std::size_t>(kLongRows));
}

// The mapping of a file cut short reads zeros from the first page past the cut that is touched,
// where the process would have ended, and stays known as changed even when the file has its
// size and modification time back.
TEST(LasRead, MappingOfAFileCutShortReadsZeros) {
    test_support::ScopedWorkDir dir("varendo-las-cut");
    const fs::path path = dir.path() / "cut.bin";
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::string text(8 * page + 100, 'x');
    test_support::write_file(path, text);
    const auto time = fs::last_write_time(path);
    const las::MappedFile file(path);
    ASSERT_TRUE(file.mapped());
    EXPECT_FALSE(file.changed());
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(2 * page + 10)), 0);
    const std::string_view bytes = file.bytes();
    EXPECT_EQ(bytes[2 * page + 9], 'x');
    EXPECT_EQ(bytes[2 * page + 10], '\0');  // the page of the cut, past it: zeros as ever
    EXPECT_EQ(bytes[5 * page + 1], '\0');   // a page past the cut: the fault
    EXPECT_EQ(bytes[3 * page], '\0');       // a page before the one that faulted: another
    EXPECT_EQ(bytes[2 * page + 9], 'x');
    EXPECT_EQ(bytes.back(), '\0');
    test_support::write_file(path, text);
    fs::last_write_time(path, time);
    EXPECT_EQ(fs::file_size(path), text.size());
    EXPECT_TRUE(file.changed());
}

// A file rewritten while it is read, at the same size with a new modification time, or with rows
// added: the read is refused, whether what it read parses as a log (other values) or not (a row
// of three values, which the file read afterwards is refused for).
TEST(LasRead, FileRewrittenWhileRead) {
    test_support::ScopedWorkDir dir("varendo-las-rewritten");
    const fs::path path = dir.path() / "rewritten.las";
    const std::string text = rows_log(kLongRows);
    const std::size_t at = text.size() / 3;
    const auto rewrite = [&](const std::string& block) {
        const auto time = fs::last_write_time(path);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        EXPECT_EQ(::pwrite(fd, block.data(), block.size(), static_cast<off_t>(at)),
                  static_cast<ssize_t>(block.size()));
        ::close(fd);
        fs::last_write_time(path, time + std::chrono::hours(1));
    };
    std::string other_values = text.substr(at, 4096);
    std::replace(other_values.begin(), other_values.end(), '5', '6');
    std::string three_values = text.substr(at, 4096);
    three_values[three_values.find('.', three_values.find('\n'))] = ' ';
    for (const std::string* block : {&other_values, &three_values}) {
        test_support::write_file(path, text);
        const ChangeDuringRead change([&] { rewrite(*block); });
        EXPECT_EQ(error_of([&] { las::read_las(path); }), changed_error(path));
        EXPECT_EQ(fs::file_size(path), text.size());
    }
    EXPECT_NE(error_of([&] { las::read_las(path); }).find(": 3 values where 2 curves"),
              std::string::npos);

    test_support::write_file(path, text);
    {
        const ChangeDuringRead change([&] { std::ofstream(path, std::ios::app) << "1e9 1\n"; });
        EXPECT_EQ(error_of([&] { las::read_las(path); }), changed_error(path));
    }
    EXPECT_EQ(las::read_las(path).row_count(), static_cast<std::size_t>(kLongRows) + 1);
}

// The guard of the reader's mappings takes only faults inside them: a file cut short under
// another mapping still ends the process, while a read's mapping is live.
TEST(LasReadDeathTest, FaultOutsideTheReadsStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test_support::ScopedWorkDir dir("varendo-las-fault");
    const fs::path log = write_rows_log(dir.path(), "log.las", 1000);
    const fs::path other = dir.path() / "other.bin";
    test_support::write_file(other, std::string(8192, 'x'));
    EXPECT_DEATH(
        {
            const las::MappedFile guarded(log);
            const int fd = ::open(other.c_str(), O_RDWR | O_CLOEXEC);
            void* map = ::mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, fd, 0);
            if (guarded.mapped() && map != MAP_FAILED && ::ftruncate(fd, 0) == 0) {
                const volatile char* bytes = static_cast<const char*>(map);
                std::printf("%d\n", bytes[4096]);
            }
        },
        "");
}

// Every subset of the columns of rows with the awkward fields of real data: quoted texts with
// blanks inside, quotes inside a field, TABs, CR line ends, trailing blanks, comment and blank
// lines, a field glued to a quote.
TEST(LasKeep, EverySubsetOfColumns) {
    const std::string text =
        "~V\n VERS. 2.0 :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n A.u :\n B.u :\n C.u :\n"
        " D.u :\n~A\n"
        "1 2 3 4 5\n"
        "  2\t\"x y\"  3.5 'p q' -999.25   \r\n"
        "# a comment\n"
        "\n"
        "3 a\"b 'c d'e 7e2 +4\n"
        "4 \"\" '' \"1 2\" 9\n"
        "5 -1.5 **** 1e400 0x10  \n";
    const las::LasLog full = las::parse_las(text, "well.las");
    ASSERT_EQ(full.row_count(), 5u);
    const char* names[] = {"DEPT", "A", "B", "C", "D"};
    for (unsigned mask = 0; mask < 32; ++mask) {
        std::set<std::string, std::less<>> keep;
        for (unsigned c = 0; c < 5; ++c)
            if (mask & (1u << c)) keep.insert(names[c]);
        SCOPED_TRACE(keep_text(keep));
        las::ReadOptions options;
        options.keep = keep;
        expect_kept_read(las::parse_las(text, "well.las", options), full, keep);
        // A row with one field too many is still found.
        EXPECT_EQ(error_of([&] {
                      las::parse_las(text + "6 1 2 3 4 \"5 6\" 7\n7 1 2 3 4\n", "well.las",
                                     options);
                  }),
                  "well.las: line 19: 7 values where 5 curves are declared");
    }
}

// The pages of a mapped section given back behind the parse, at any size of section: they read
// again from the file, so the values are those of the same text parsed from memory.
TEST(LasKeep, PagesGivenBackBehindTheParse) {
    test_support::ScopedWorkDir dir("varendo-las-keep");
    std::string text;
    for (int row = 0; row < 900000; ++row) {
        text += std::to_string(1000 + row) + ".25 " + std::to_string(row % 977) + ".5 " +
                std::to_string(row * 7 % 10007) + "\n";
    }
    ASSERT_GT(text.size(), std::size_t{16} << 20);  // each half of the section passes a step
    test_support::write_file(dir.path() / "section.txt", text);
    const las::MappedFile file(dir.path() / "section.txt");
    ASSERT_TRUE(file.mapped());

    las::DataFormat format;
    format.curves = 3;
    las::DataNotes memory_notes;
    const auto memory = las::parse_data(text, 1, format, memory_notes);
    for (const std::vector<bool>& keep :
         {std::vector<bool>{}, std::vector<bool>{false, true, false}}) {
        SCOPED_TRACE(keep.size());
        format.keep = keep;
        format.release_parsed = true;
        format.release_from = 0;
        las::DataNotes notes;
        const auto mapped = las::parse_data(file.bytes(), 1, format, notes);
        EXPECT_EQ(notes.rows, 900000u);
        for (std::size_t c = 0; c < 3; ++c) {
            if (keep.empty() || keep[c]) {
                EXPECT_TRUE(same_bits(mapped[c], memory[c])) << c;
            } else {
                EXPECT_TRUE(mapped[c].empty()) << c;
            }
        }
        // And the file's bytes read the same afterwards.
        EXPECT_TRUE(file.bytes() == text);
    }
}

// Long rows, where columns left out are passed sixteen bytes at a time: quoted texts that open
// at any offset of such a block, quotes inside fields, runs of blanks and TABs of every length,
// CR line ends, a row one field too long.
TEST(LasKeep, LongRows) {
    const std::size_t curves = 60;
    std::string text = "~V\n VERS. 2.0 :\n~C\n";
    for (std::size_t c = 0; c < curves; ++c) text += " C" + std::to_string(c) + ".u :\n";
    text += "~A\n";
    std::uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33);
    };
    const char* blanks[] = {" ", "  ", "\t", " \t ", "        ", "   \v", "\f "};
    std::string first_row;
    for (int row = 0; row < 200; ++row) {
        const std::size_t row_start = text.size();
        if (next() % 3 == 0) text += "  ";
        for (std::size_t c = 0; c < curves; ++c) {
            if (c != 0) text += blanks[next() % 7];
            const unsigned kind = next() % 23;
            if (kind == 0) {
                text += "\"a b  c\"";
            } else if (kind == 1) {
                text += "'x\ty'z";
            } else if (kind == 2) {
                text += "1\"2";
            } else {
                text += std::to_string(next() % 100000) + "." + std::to_string(next() % 1000);
            }
        }
        if (next() % 4 == 0) text += "   ";
        if (row == 0) first_row = text.substr(row_start);
        text += next() % 5 == 0 ? "\r\n" : "\n";
    }
    const las::LasLog full = las::parse_las(text, "well.las");
    ASSERT_EQ(full.row_count(), 200u);
    std::vector<std::set<std::string, std::less<>>> sets(5);
    for (std::size_t c = 0; c < curves; ++c) {
        std::string name = "C";
        name += std::to_string(c);
        if (c % 7 == 3) sets[0].insert(name);
        if (c % 2 == 0) sets[1].insert(name);
        if (c == 17) sets[2].insert(name);
        if (c == curves - 1) sets[3].insert(name);
        if (c < 5) sets[4].insert(name);
    }
    for (const auto& keep : sets) {
        SCOPED_TRACE(keep_text(keep));
        las::ReadOptions options;
        options.keep = keep;
        expect_kept_read(las::parse_las(text, "well.las", options), full, keep);
        // A row of one field too many, a quoted text last, before a good row.
        std::string longer = text;
        longer += first_row;
        longer += " \"q r\"\n";
        longer += first_row;
        longer += "\n";
        const std::string error = error_of([&] { las::parse_las(longer, "well.las", options); });
        EXPECT_EQ(error, "well.las: line 265: 61 values where 60 curves are declared");
    }
}

// A file of the size whose pages the reader gives back, where the searches and line counts
// before the parse read through the file in blocks: the same log, warnings and errors as the
// same text read from memory. CR LF pairs and a ~ inside a row fall across block edges.
TEST(LasKeep, LongFileSearchedThroughItsFile) {
    test_support::ScopedWorkDir dir("varendo-las-keep");
    std::string rows;
    rows.reserve((std::size_t{130} << 20) + 1024);
    for (std::size_t row = 0; rows.size() < (std::size_t{129} << 20); ++row) {
        rows += std::to_string(1000 + row) + ".25 " + std::to_string(row % 977) + ".5 " +
                (row == 3000001 ? std::string("a~b") : std::to_string(row * 7 % 10007)) +
                (row % 3 == 0 ? "\r\n" : " \r\n");
    }
    const std::string head = "~V\r\n VERS. 2.0 :\r\n~C\r\n DEPT.M :\r\n A.u :\r\n B.u :\r\n~A\r\n";
    const std::string after = "\r\n  # note\r\n \t~Other\r\n text ~ with a tilde\r\n";
    const struct {
        const char* name;
        std::string tail;
    } cases[] = {
        {"dropped last row", "7.5 8\r\n" + after},
        {"row of the wrong size", "7.5 8\r\n1 2 3\r\n" + after},
        {"lone CR at the end", "7.5 8 9\r\n" + after + "\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = head + rows + c.tail;
        ASSERT_GE(text.size(), las::kReleaseFrom);
        const fs::path path = dir.path() / "long.las";
        test_support::write_file(path, text);
        struct Read {
            std::vector<std::string> warnings;
            std::optional<las::LasLog> log;
            std::string error;
        } memory, file;
        const auto read = [](Read& r, const auto& how) {
            las::ReadOptions options;
            options.warnings = &r.warnings;
            try {
                r.log = how(options);
            } catch (const las::LasError& e) {
                r.error = e.what();
            }
        };
        read(memory,
             [&](const las::ReadOptions& o) { return las::parse_las(text, path.string(), o); });
        read(file, [&](const las::ReadOptions& o) { return las::read_las(path, o); });
        EXPECT_EQ(file.error, memory.error);
        EXPECT_EQ(file.warnings, memory.warnings);
        ASSERT_EQ(file.log.has_value(), memory.log.has_value());
        if (!memory.log) continue;
        EXPECT_EQ(file.log->other_text(), memory.log->other_text());
        EXPECT_EQ(file.log->row_count(), memory.log->row_count());
        for (std::size_t i = 0; i < memory.log->curves().size(); ++i) {
            EXPECT_TRUE(same_bits(file.log->curves()[i].values, memory.log->curves()[i].values))
                << i;
        }
    }
}

// The survey of a long text (the pass before the sections are found) against a look at each
// byte: the line ends before each block, every ~, and the lone CRs, where a 64-byte piece and a
// block begin and end, read in place and through the file.
TEST(TextSurvey, AgreesWithALookAtEachByte) {
    constexpr std::size_t block = las::kScanBlock;
    std::string base;
    for (std::size_t row = 0; base.size() < 20 * block + 1000; ++row) {
        base += std::to_string(row) + ".5 " + std::to_string(row % 977) +
                (row % 5000 == 3 ? " ~x" : " 7") + "\n";
    }
    const std::size_t middle = 10 * block;  // a block edge halfway through its 21 blocks
    const auto put = [](std::string text, std::size_t at, std::string_view bytes) {
        text.replace(at, bytes.size(), bytes);
        return text;
    };
    std::string crlf = base;  // CR LF pairs across a piece's end and blocks' ends
    for (const std::size_t at : {std::size_t{63}, block - 1, middle - 1, middle + 127})
        crlf = put(crlf, at, "\r\n");
    std::string tildes = base;  // more ~ than a survey holds
    for (std::size_t k = 0; k < las::TextSurvey::kMaxTildes / 2 + 10; ++k) {
        tildes[k * 37 + 5] = '~';
        tildes[middle + k * 37 + 5] = '~';
    }
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"LF line ends", base},
        {"CR LF across edges", crlf},
        {"more ~ than kept", tildes},
        {"lone CR at a piece's end", put(crlf, 64 * 1000 + 63, "\rx")},
        {"lone CR at a block's end", put(crlf, 3 * block - 1, "\rx")},
        {"lone CR at a block's end, the next block without CR", put(base, middle - 1, "\rx")},
        {"lone CR in a block's middle", put(base, middle + 5000, "\r7")},
        {"CR at the text's end", crlf + "\r"},
    };
    test_support::ScopedWorkDir dir("varendo-las-survey");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view text = c.text;
        std::vector<std::size_t> lines;
        for (std::size_t at = 0; at <= text.size() + block - 1; at += block) {
            const std::string_view before = text.substr(0, std::min(at, text.size()));
            lines.push_back(
                static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')));
        }
        std::vector<std::size_t> tilde_offsets;
        bool lone = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '~') tilde_offsets.push_back(i);
            if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) lone = true;
        }
        const bool complete = tilde_offsets.size() <= las::TextSurvey::kMaxTildes;

        test_support::write_file(dir.path() / "text.las", c.text);
        const las::MappedFile file(dir.path() / "text.las");
        ASSERT_TRUE(file.mapped());
        for (const las::MappedFile* through :
             {static_cast<const las::MappedFile*>(nullptr), &file}) {
            SCOPED_TRACE(through ? "through the file" : "in place");
            las::TextSurvey survey;
            const std::string_view surveyed = through ? file.bytes() : text;
            EXPECT_EQ(las::survey_text(surveyed, through, survey), lone);
            if (lone) {
                EXPECT_FALSE(survey.lines_complete);
                EXPECT_TRUE(survey.lines.empty());
                continue;
            }
            EXPECT_EQ(survey.text, surveyed.data());
            EXPECT_TRUE(survey.lines_complete);
            EXPECT_EQ(survey.lines, lines);
            EXPECT_EQ(survey.tildes_complete, complete);
            if (complete) {
                EXPECT_EQ(survey.tildes, tilde_offsets);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The scans at each level of instructions

namespace {

// A log of a megabyte and more (large enough for the survey of its text) with what the scans
// look for: blanks of every kind between fields, a quoted text column, ~ inside ~O lines, and
// the line ends given.
std::string scan_log(const std::string& eol, bool lone_cr) {
    std::string text =
        "~V" + eol + " VERS. 2.0 :" + eol + " WRAP. NO :" + eol + "~C" + eol + " DEPT.M :" + eol;
    for (int c = 1; c <= 10; ++c) text += " C" + std::to_string(c) + ".u :" + eol;
    text += " NAME. :" + eol + "~O" + eol;
    for (int i = 0; i < 70; ++i) text += "a note ~ with a tilde ~ inside" + eol;
    text += "~A" + eol;
    const char* const gaps[] = {" ", "   ", "\t", " \t ", "\v", "  \f"};
    for (int row = 0; row < 22000; ++row) {
        text += std::to_string(1000 + row) + ".5";
        for (int c = 1; c <= 10; ++c) {
            text += gaps[(row + c) % 6];
            text += std::to_string((row * 31 + c * 17) % 10007) + "." + std::to_string(c);
        }
        text += row % 5 == 0 ? " \"two words\"" : " plain";
        if (lone_cr && row == 15000) text += "\r";
        text += eol;
    }
    return text;
}

}  // namespace

TEST(ScanLevels, EveryLevelReadsWhatTheByteLoopsRead) {
    test_support::ScopedWorkDir dir("varendo-scan-levels");
    const las::ScanLevel best = las::best_scan_level();
    const struct {
        const char* name;
        std::string text;
    } logs[] = {{"lf.las", scan_log("\n", false)},
                {"crlf.las", scan_log("\r\n", false)},
                {"lone_cr.las", scan_log("\n", true)}};
    for (const auto& log : logs) {
        SCOPED_TRACE(log.name);
        ASSERT_GT(log.text.size(), std::size_t{1} << 20);
        test_support::write_file(dir.path() / log.name, log.text);
        las::ReadOptions some;
        some.keep = {{"DEPT", "C7"}};
        struct Read {
            las::LasLog full, kept;
            std::vector<std::string> warnings;
        };
        auto read_at = [&](las::ScanLevel level) {
            EXPECT_EQ(las::set_scan_level_for_testing(level), level);
            Read read;
            las::ReadOptions all;
            all.warnings = &read.warnings;
            read.full = las::read_las(dir.path() / log.name, all);
            read.kept = las::read_las(dir.path() / log.name, some);
            return read;
        };
        const Read bytes = read_at(las::ScanLevel::bytes);
        ASSERT_EQ(bytes.full.row_count(), 22000u);
        for (const las::ScanLevel level : {las::ScanLevel::sse2, las::ScanLevel::avx2}) {
            if (static_cast<int>(level) > static_cast<int>(best)) continue;
            SCOPED_TRACE(static_cast<int>(level));
            const Read vector = read_at(level);
            EXPECT_EQ(vector.warnings, bytes.warnings);
            ASSERT_EQ(vector.full.row_count(), bytes.full.row_count());
            for (std::size_t i = 0; i < bytes.full.curves().size(); ++i) {
                EXPECT_TRUE(
                    same_bits(vector.full.curves()[i].values, bytes.full.curves()[i].values))
                    << bytes.full.curves()[i].mnemonic;
            }
            expect_kept_read(vector.kept, bytes.full, *some.keep);
        }
    }
    las::set_scan_level_for_testing(best);
}
