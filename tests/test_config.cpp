/*
 * Exercises the INI-style settings store, first on texts in memory and then on files in a fresh
 * folder per test. A typical case loads a text, changes it with set() and compares what the store
 * then reports or writes back. A missing name must surface as ConfigMissing, and a text, value or
 * file that can't be used as ConfigFileError. The failed-save test installs hooks in the writing
 * code and sets them back to null before it goes on, since later saves would meet them too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "atomic_file.h"
#include "config_store.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps two test programs that run at once apart, the test name two tests
        // of one program.
        dir_ = fs::temp_directory_path() /
               ("varendo-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover of an earlier process with the same id would upset the tests that count the
        // folder's entries. Removing a path that doesn't exist is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // One test takes write permission from the folder, and without it the entries inside can't
        // be deleted by an ordinary user.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The odd spots are there for the tests: blanks around well.las, a section without keys (OUTPUT),
// a key without a value (usermin) and both comment signs.
const char* kSample =
    "# settings of the demo\n"
    "[INPUT]\n"
    "type = LAS\n"
    "file =   well.las  \n"
    "\n"
    "[EXTRA]\n"
    "colour = teal\n"
    "[OUTPUT]\n"
    "[TRACK1]\n"
    "scale=log\n"
    "; a note on the user range\n"
    "usermin =\n";

}  // namespace

TEST(ConfigStore, LoadKeepsFileOrderAndTrimsValues) {
    ConfigStore c;
    c.load_text(kSample);
    // Sorting would put EXTRA first, and "file" before "type" below, so both lists tell file order
    // from alphabetical order.
    EXPECT_EQ(c.sections(), (std::vector<std::string>{"INPUT", "EXTRA", "OUTPUT", "TRACK1"}));
    EXPECT_EQ(c.keys("INPUT"), (Pairs{{"type", "LAS"}, {"file", "well.las"}}));
    EXPECT_EQ(c.get("TRACK1", "scale"), "log");
    EXPECT_EQ(c.get("TRACK1", "usermin"), "");  // present, empty
    EXPECT_TRUE(c.keys("OUTPUT").empty());
}

TEST(ConfigStore, FailedLookupsNameWhatIsMissing) {
    ConfigStore c;
    c.load_text(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* missing;
    };
    // Lookups respect letter case: "input" and "TYPE" are missing although INPUT and type exist.
    // When the section itself is absent the error names the section, not the key.
    for (const Case& k : {Case{"DEPTHS", "min", "DEPTHS"}, Case{"INPUT", "directory", "directory"},
                          Case{"input", "type", "input"}, Case{"INPUT", "TYPE", "TYPE"}}) {
        try {
            c.get(k.section, k.key);
            ADD_FAILURE() << k.section << " " << k.key << " was found";
        } catch (const ConfigMissing& e) {
            EXPECT_EQ(e.name(), k.missing);
        }
    }
}

TEST(ConfigStore, SetReplacesInPlaceAddsAtSectionEndAndRefusesMissingSection) {
    ConfigStore c;
    c.load_text(kSample);
    c.set("INPUT", "directory", "input_files");
    // An existing key keeps its place, so type stays ahead of file with its new value.
    c.set("INPUT", "type", "CSV");
    c.set("OUTPUT", "directory", "output_files");
    // zeta goes in before alpha, so that a store which sorted its keys would fail the comparison.
    c.set("INPUT", "zeta", "1");
    c.set("INPUT", "alpha", "2");
    EXPECT_EQ(c.keys("INPUT"), (Pairs{{"type", "CSV"},
                                      {"file", "well.las"},
                                      {"directory", "input_files"},
                                      {"zeta", "1"},
                                      {"alpha", "2"}}));

    // The whole text is compared around the refused set, which also shows an empty [TRACKS]
    // heading left behind.
    const std::string before = c.to_text();
    try {
        c.set("TRACKS", "number", "2");
        ADD_FAILURE() << "set into a missing section succeeded";
    } catch (const ConfigMissing& e) {
        EXPECT_EQ(e.name(), "TRACKS");
    }
    EXPECT_EQ(c.to_text(), before);
    EXPECT_FALSE(c.has_section("TRACKS"));
}

TEST(ConfigStore, SaveThenLoadGivesTheSameStoreAndKeepsComments) {
    ConfigStore c;
    // The remark follows the last key, so no later key or section exists that it could be kept
    // with.
    c.load_text(kSample + std::string("# closing remark\n"));
    c.set("TRACK1", "plots", "2");
    // The value holds both "=" and ";". It survives only if a line is split at its first "=" and a
    // ";" inside a value starts no comment.
    c.set("EXTRA", "colour", "a = b ; not a comment");
    const std::string text = c.to_text();
    EXPECT_NE(text.find("# settings of the demo"), std::string::npos);
    EXPECT_NE(text.find("; a note on the user range"), std::string::npos);
    EXPECT_NE(text.find("# closing remark"), std::string::npos);

    ConfigStore back;
    back.load_text(text);
    EXPECT_EQ(back.sections(), c.sections());
    for (const auto& s : c.sections()) EXPECT_EQ(back.keys(s), c.keys(s)) << s;
    EXPECT_EQ(back.to_text(), text);
}

TEST(ConfigStore, SaveIsStableAcrossLoads) {
    // Texts whose save once lost or doubled content.
    for (const std::string text :
         {"# only a comment\n", "# a c#0a comm", "# head\n\n[A]\nk = v\n# tail\n# tail 2\n",
          "[A]\nx = y = z\n[B]\n", "k = no section\n[A]\n", "\r\r# a =b\rk=v\r\n"}) {
        // The first save may tidy the text, so it isn't compared with the input. What must hold is
        // that loading the saved text and saving again changes nothing.
        ConfigStore first;
        first.load_text(text);
        const std::string saved = first.to_text();
        ConfigStore second;
        second.load_text(saved);
        EXPECT_EQ(second.to_text(), saved) << text;
        EXPECT_EQ(second.sections(), first.sections()) << text;
    }
}

TEST(ConfigStore, RefusesTextItCannotReadWithTheLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    for (const Case& k :
         {Case{"[A]\nkey = 1\nloose words\n", "config.txt: line 3:"},
          Case{std::string("[A]\nkey = 1\0zzz\n", 15), "NUL"},
          Case{"[A]\n[TRACK type = 0\n", "config.txt: line 2:"},
          Case{"[A] key = 1\n", "config.txt: line 1:"}, Case{"[]\n", "config.txt: line 1:"},
          Case{"[A]\r\nk = v\r\n# c\rloose\n", "config.txt: line 4:"},
          Case{"[A]\n[B]2]\n", "config.txt: line 2:"}, Case{"[ ]\n", "config.txt: line 1:"}}) {
        ConfigStore c;
        try {
            c.load_text(k.text);
            ADD_FAILURE() << "accepted " << k.text;
        } catch (const ConfigFileError& e) {
            // Only the place is compared, so the wording after it may change. The message says
            // config.txt even for a text from memory.
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
}

TEST(ConfigStore, EmptyFileIsAStoreWithoutSections) {
    ConfigStore c;
    c.load_text("");
    EXPECT_TRUE(c.sections().empty());
    EXPECT_THROW(c.get("INPUT", "type"), ConfigMissing);
}

TEST_F(TempDir, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    const fs::path file = dir_ / "config.txt";
    write_file(file, kSample);
    ConfigStore c;
    c.load(file);
    c.set("INPUT", "type", "CSV");
    c.save(file);
    ConfigStore back;
    back.load(file);
    EXPECT_EQ(back.get("INPUT", "type"), "CSV");
    // The single entry is config.txt; a temporary file left beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TempDir, LoadOfAFileThatCannotBeReadNamesIt) {
    // One name doesn't exist and the other is a folder. Linux lets a folder be opened for reading
    // and fails only the read, so checking the open alone isn't enough.
    fs::create_directory(dir_ / "folder.txt");
    for (const char* name : {"config.txt", "folder.txt"}) {
        ConfigStore c;
        try {
            c.load(dir_ / name);
            ADD_FAILURE() << name;
        } catch (const ConfigFileError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST_F(TempDir, FailedSaveLeavesTheOldFileByteForByte) {
    const fs::path file = dir_ / "config.txt";
    write_file(file, kSample);
    ConfigStore c;
    c.load(file);
    c.set("INPUT", "type", "CSV");

    // A disk that fills up half way through the write.
    set_raw_write_for_testing([](int fd, const char* data, std::size_t size) -> long {
        // Longer requests are cut to 10 bytes and the short rest fails: 25 bytes sent on in a loop
        // would go 10, 10, then ENOSPC for the last 5.
        if (size > 10) return ::write(fd, data, 10);
        errno = ENOSPC;
        return -1;
    });
    EXPECT_THROW(c.save(file), ConfigFileError);
    // EXPECT_THROW doesn't leave the test when it fails, so the hook is taken out either way.
    set_raw_write_for_testing(nullptr);
    EXPECT_EQ(read_file(file), kSample);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // Each step of the save failing: no file can be created beside it, the disk is full, the
    // data can't be flushed, the rename is refused.
    for (const char* step : {"create", "write", "flush", "close", "rename"}) {
        // The hook answers 0 for the other step names, so only the chosen one fails.
        set_fault_for_testing([step](std::string_view s) { return s == step ? EACCES : 0; });
        EXPECT_THROW(c.save(file), ConfigFileError) << step;
        set_fault_for_testing(nullptr);
        EXPECT_EQ(read_file(file), kSample) << step;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << step;
    }

    // A folder where no file can be created (not enforceable for root).
    if (::geteuid() != 0) {
        // The old file stays readable, but the folder takes no new entry.
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(c.save(file), ConfigFileError);
        fs::permissions(dir_, fs::perms::owner_all);
        EXPECT_EQ(read_file(file), kSample);
    }
    // A save into a folder that doesn't exist.
    EXPECT_THROW(c.save(dir_ / "no-such-folder" / "config.txt"), ConfigFileError);
}

// One value per line: a line break would split it in the file, a NUL would cut it short.
TEST(ConfigStore, SetRefusesWhatTheFileCannotHold) {
    ConfigStore store;
    store.load_text("[S]\nk = old\n");
    // Written as it is, the third value would come back as a section T with a key x. The length 3
    // keeps the NUL inside the last one.
    for (const std::string& value : {std::string("a\nb"), std::string("a\rb"),
                                     std::string("a\n[T]\nx = 1"), std::string("a\0b", 3)}) {
        EXPECT_THROW(store.set("S", "k", value), ConfigFileError);
        // Replacing a key and adding one are both tried, and neither may leave a trace.
        EXPECT_THROW(store.set("S", "added", value), ConfigFileError);
        EXPECT_EQ(store.get("S", "k"), "old");
        EXPECT_FALSE(store.has_key("S", "added"));
    }
}
