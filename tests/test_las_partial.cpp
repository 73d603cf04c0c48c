// Partial reads of a LAS file: the header alone, and the values of some curves only. Each is
// compared with the full read of the same file, on small texts and on the shared corpus.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "las.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The folder may be absent; callers check for it before they use its files.
fs::path corpus_dir() {
    return fs::path(VARENDO_SHARED_DIR) / "las-corpus";
}

void expect_same_items(const std::vector<las::HeaderItem>& got,
                       const std::vector<las::HeaderItem>& want, const char* section) {
    // A fatal failure leaves only this helper, and the caller goes on to the next section. It is
    // fatal because got[i] below would run past the end of a shorter list.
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
    // Values are left out of the comparison, since a header read has none.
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

// Each text has its own difficulty: a null and a word among numbers (plain), a repeated mnemonic
// (duplicates), rows of four values broken over two or three lines (wrapped), a core data section
// ahead of the log's (las30), a byte order mark with CRLF (crlf_bom), no ~A at all (no_data), and
// commas that no DLM line announces (comma_guess).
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
    };
}

// Fixture files and the corpus files that read as logs.
std::vector<fs::path> readable_files(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const Fixture& f : fixtures()) {
        // The files are written here, so the folder must exist already and outlive the reads.
        test_support::write_file(dir / f.name, f.text);
        files.push_back(dir / f.name);
    }
    // Without the corpus the seven fixtures are still compared. With it, each file named here must
    // be present and readable, as an exception from the read fails the test.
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

// Takes a callable, so that the full and the header read go through the same catch. Other
// exception types pass through and fail the test.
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
        // The full read supplies the expected header, so a new fixture needs no expected values of
        // its own.
        const las::LasLog full = las::read_las(path);
        const las::LasLog header = las::read_las_header(path);
        expect_same_header(header, full);
        EXPECT_EQ(header.other_text(), full.other_text());
        // The curves are still listed, but they hold no values even where the file has data rows.
        EXPECT_EQ(header.row_count(), 0u);
        for (const las::Curve& c : header.curves()) EXPECT_TRUE(c.values.empty()) << c.mnemonic;
    }
}

TEST(LasHeader, ErrorsOfTheHeaderAsTheFullRead) {
    test_support::ScopedWorkDir dir("varendo-las-header");
    // Two inputs need no text: a file that doesn't exist and the folder itself.
    std::vector<fs::path> files = {dir.path() / "absent.las", dir.path()};
    // The length 12 keeps the NULs of the UTF-16 text, six characters of two bytes; a plain
    // literal would end after the first "~".
    const Fixture bad[] = {
        {"empty.las", ""},
        {"no_section.las", "1, 2\n3, 4\n"},
        {"no_curves.las", "~V\n VERS. 2.0 :\n~A\n1 2\n"},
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
        // Checked first, because two reads that both succeed would give equal strings below.
        EXPECT_NE(full, "(no error)");
        EXPECT_EQ(error_of([&] { las::read_las_header(path); }), full);
    }
}

// What follows the data line is never parsed: a broken data section, or bytes that aren't text,
// leave the header read as it is. The data line may be the last bytes of a block.
TEST(LasHeader, StopsAtTheDataSection) {
    test_support::ScopedWorkDir dir("varendo-las-header");
    // It ends inside ~O, so the padding lines count as other text and not as broken header items.
    const std::string head = "~V\n VERS. 2.0 :\n~C\n DEPT.M :\n X.u :\n~O\n";
    for (std::size_t padding : {std::size_t{0}, std::size_t{65536 - 60}, std::size_t{200000}}) {
        SCOPED_TRACE(padding);
        std::string text = head;
        while (text.size() < head.size() + padding) text += "some other text of the log\n";
        text += "~ASCII\n1 2 3\n";
        // The NULs come after the data line, where only the full read meets them.
        text += std::string(100000, '\0');
        test_support::write_file(dir.path() / "broken.las", text);
        const las::LasLog header = las::read_las_header(dir.path() / "broken.las");
        ASSERT_EQ(header.curves().size(), 2u);
        EXPECT_EQ(header.curves()[1].mnemonic, "X");
        // Proves that the file really is broken for a full read; otherwise the header's success
        // would show nothing.
        EXPECT_NE(error_of([&] { las::read_las(dir.path() / "broken.las"); }), "(no error)");
    }
}
