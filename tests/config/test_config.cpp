// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
        dir_ = fs::temp_directory_path() /
               ("varendo-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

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
    config::ConfigStore c;
    c.load_text(kSample);
    EXPECT_EQ(c.sections(), (std::vector<std::string>{"INPUT", "EXTRA", "OUTPUT", "TRACK1"}));
    EXPECT_EQ(c.keys("INPUT"), (Pairs{{"type", "LAS"}, {"file", "well.las"}}));
    EXPECT_EQ(c.get("TRACK1", "scale"), "log");
    EXPECT_EQ(c.get("TRACK1", "usermin"), "");  // present, empty
    EXPECT_TRUE(c.keys("OUTPUT").empty());
}

TEST(ConfigStore, FailedLookupsNameWhatIsMissing) {
    config::ConfigStore c;
    c.load_text(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* missing;
    };
    for (const Case& k : {Case{"DEPTHS", "min", "DEPTHS"}, Case{"INPUT", "directory", "directory"},
                          Case{"input", "type", "input"}, Case{"INPUT", "TYPE", "TYPE"}}) {
        try {
            c.get(k.section, k.key);
            ADD_FAILURE() << k.section << " " << k.key << " was found";
        } catch (const config::ConfigMissing& e) {
            EXPECT_EQ(e.name(), k.missing);
        }
    }
}

TEST(ConfigStore, SetReplacesInPlaceAddsAtSectionEndAndRefusesMissingSection) {
    config::ConfigStore c;
    c.load_text(kSample);
    c.set("INPUT", "directory", "input_files");
    c.set("INPUT", "type", "CSV");
    c.set("OUTPUT", "directory", "output_files");
    c.set("INPUT", "zeta", "1");
    c.set("INPUT", "alpha", "2");
    EXPECT_EQ(c.keys("INPUT"), (Pairs{{"type", "CSV"},
                                      {"file", "well.las"},
                                      {"directory", "input_files"},
                                      {"zeta", "1"},
                                      {"alpha", "2"}}));

    const std::string before = c.to_text();
    try {
        c.set("TRACKS", "number", "2");
        ADD_FAILURE() << "set into a missing section succeeded";
    } catch (const config::ConfigMissing& e) {
        EXPECT_EQ(e.name(), "TRACKS");
    }
    EXPECT_EQ(c.to_text(), before);
    EXPECT_FALSE(c.has_section("TRACKS"));
}

TEST(ConfigStore, SaveThenLoadGivesTheSameStoreAndKeepsComments) {
    config::ConfigStore c;
    c.load_text(kSample + std::string("# closing remark\n"));
    c.set("TRACK1", "plots", "2");
    c.set("EXTRA", "colour", "a = b ; not a comment");
    const std::string text = c.to_text();
    EXPECT_NE(text.find("# settings of the demo"), std::string::npos);
    EXPECT_NE(text.find("; a note on the user range"), std::string::npos);
    EXPECT_NE(text.find("# closing remark"), std::string::npos);

    config::ConfigStore back;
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
        config::ConfigStore first;
        first.load_text(text);
        const std::string saved = first.to_text();
        config::ConfigStore second;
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
        config::ConfigStore c;
        try {
            c.load_text(k.text);
            ADD_FAILURE() << "accepted " << k.text;
        } catch (const config::ConfigFileError& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
}

TEST(ConfigStore, EmptyFileIsAStoreWithoutSections) {
    config::ConfigStore c;
    c.load_text("");
    EXPECT_TRUE(c.sections().empty());
    EXPECT_THROW(c.get("INPUT", "type"), config::ConfigMissing);
}

TEST_F(TempDir, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    const fs::path file = dir_ / "config.txt";
    write_file(file, kSample);
    config::ConfigStore c;
    c.load(file);
    c.set("INPUT", "type", "CSV");
    c.save(file);
    config::ConfigStore back;
    back.load(file);
    EXPECT_EQ(back.get("INPUT", "type"), "CSV");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TempDir, LoadOfAFileThatCannotBeReadNamesIt) {
    fs::create_directory(dir_ / "folder.txt");
    for (const char* name : {"config.txt", "folder.txt"}) {
        config::ConfigStore c;
        try {
            c.load(dir_ / name);
            ADD_FAILURE() << name;
        } catch (const config::ConfigFileError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST_F(TempDir, FailedSaveLeavesTheOldFileByteForByte) {
    const fs::path file = dir_ / "config.txt";
    write_file(file, kSample);
    config::ConfigStore c;
    c.load(file);
    c.set("INPUT", "type", "CSV");

    // A disk that fills up half way through the write.
    config::set_raw_write_for_testing([](int fd, const char* data, std::size_t size) -> long {
        if (size > 10) return ::write(fd, data, 10);
        errno = ENOSPC;
        return -1;
    });
    EXPECT_THROW(c.save(file), config::ConfigFileError);
    config::set_raw_write_for_testing(nullptr);
    EXPECT_EQ(read_file(file), kSample);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // Each step of the save failing: no file can be created beside it, the disk is full, the
    // data can't be flushed, the rename is refused.
    for (const char* step : {"create", "write", "flush", "close", "rename"}) {
        config::set_fault_for_testing(
            [step](std::string_view s) { return s == step ? EACCES : 0; });
        EXPECT_THROW(c.save(file), config::ConfigFileError) << step;
        config::set_fault_for_testing(nullptr);
        EXPECT_EQ(read_file(file), kSample) << step;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << step;
    }

    // A folder where no file can be created (not enforceable for root): no temporary file can
    // be made, so the file is written in place (SavesWhereThePermissionsDeny runs it as an
    // ordinary user also under root); a file that isn't there yet can't be made at all.
    if (::geteuid() != 0) {
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(c.save(dir_ / "new.txt"), config::ConfigFileError);
        EXPECT_NO_THROW(c.save(file));
        fs::permissions(dir_, fs::perms::owner_all);
        EXPECT_EQ(read_file(file), c.to_text());
        EXPECT_FALSE(fs::exists(dir_ / "new.txt"));
        write_file(file, kSample);
    }
    // A save into a folder that doesn't exist.
    EXPECT_THROW(c.save(dir_ / "no-such-folder" / "config.txt"), config::ConfigFileError);
}

// One value per line: a line break would split it in the file, a NUL would cut it short.
TEST(ConfigStore, SetRefusesWhatTheFileCannotHold) {
    config::ConfigStore store;
    store.load_text("[S]\nk = old\n");
    for (const std::string& value : {std::string("a\nb"), std::string("a\rb"),
                                     std::string("a\n[T]\nx = 1"), std::string("a\0b", 3)}) {
        EXPECT_THROW(store.set("S", "k", value), config::ConfigFileError);
        EXPECT_THROW(store.set("S", "added", value), config::ConfigFileError);
        EXPECT_EQ(store.get("S", "k"), "old");
        EXPECT_FALSE(store.has_key("S", "added"));
    }
}

// A file whose lines end in CR LF is saved with CR LF line ends, every one of them; one with LF
// ends keeps them.
TEST(ConfigStore, LineEndsOfTheFileAreKeptOnSave) {
    for (const auto& [text, crlf] :
         {std::pair{std::string("# top\r\n[INPUT]\r\n# a\r\n# b\r\n"
                                "type = LAS\r\n[OUTPUT]\r\nd = o\r\n# end\r\n"),
                    true},
          std::pair{std::string("[INPUT]\ntype = LAS\n"), false}}) {
        config::ConfigStore c;
        c.load_text(text);
        c.set("INPUT", "type", "CSV");
        const std::string saved = c.to_text();
        std::size_t lf = 0, crlf_ends = 0;
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i] != '\n') continue;
            ++lf;
            if (i > 0 && saved[i - 1] == '\r') ++crlf_ends;
        }
        EXPECT_EQ(crlf_ends, crlf ? lf : 0u) << saved;
        EXPECT_EQ(saved.find("\r\r"), std::string::npos);
        config::ConfigStore back;
        back.load_text(saved);
        EXPECT_EQ(back.get("INPUT", "type"), "CSV");
        EXPECT_EQ(back.to_text(), saved);
    }
}

// A save rewrites only the values that changed: the user's comments, blank lines, blanks around
// "=" and order stay; a key set since goes after its section's last entry,
// a section added since at the end.
TEST(ConfigStore, UnchangedLinesAreSavedAsTheUserWroteThem) {
    const struct {
        const char* name;
        std::string text;
        std::function<void(config::ConfigStore&)> change;
        std::string saved;
    } cases[] = {
        {"values changed in place",
         "; my settings\n\n[INPUT]\ntype=LAS\n\tfile  =  well.las   \n\n# track one\n"
         "[TRACKS]\nplots = 2\n",
         [](config::ConfigStore& c) {
             c.set("INPUT", "file", "other well.las");
             c.set("TRACKS", "plots", "2");
         },
         "; my settings\n\n[INPUT]\ntype=LAS\n\tfile  =  other well.las\n\n# track one\n"
         "[TRACKS]\nplots = 2\n"},
        {"an empty value filled", "[DEPTHS]\nmin =\nmax=\n",
         [](config::ConfigStore& c) {
             c.set("DEPTHS", "min", "100");
             c.set("DEPTHS", "max", "200");
         },
         "[DEPTHS]\nmin = 100\nmax= 200\n"},
        {"keys and a section added", "[INPUT]\ntype = LAS\n\n; output\n[OUTPUT]\ndirectory = out",
         [](config::ConfigStore& c) {
             c.set("INPUT", "file", "a.las");
             c.set("OUTPUT", "dpi", "200");
             c.load_text("[FIGURE]\n");
             c.set("FIGURE", "style", "header");
         },
         "[INPUT]\ntype = LAS\nfile = a.las\n\n; output\n[OUTPUT]\ndirectory = out\ndpi = 200\n"
         "\n[FIGURE]\nstyle = header\n"},
        {"CR LF kept on a changed line", "[INPUT]\r\ntype = LAS\r\n",
         [](config::ConfigStore& c) { c.set("INPUT", "type", "CSV"); },
         "[INPUT]\r\ntype = CSV\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config::ConfigStore store;
        store.load_text(c.text);
        c.change(store);
        EXPECT_EQ(store.to_text(), c.saved);
        config::ConfigStore back;
        back.load_text(store.to_text());
        for (const std::string& section : store.sections()) {
            EXPECT_EQ(back.keys(section), store.keys(section)) << section;
        }
    }
}

// Windows editors begin a UTF-8 file with a byte order mark: it is no part of line 1, and a save
// writes it again (once) so that the editor goes on reading the file as UTF-8.
TEST(ConfigStore, ByteOrderMarkIsSkippedOnLoadAndKeptOnSave) {
    const std::string bom = "\xEF\xBB\xBF";
    for (const std::string& body :
         {std::string("[INPUT]\ntype = LAS\nfile = Bohrung Süd.las\n"),
          std::string("# a comment first\r\n[INPUT]\r\ntype = LAS\r\n")}) {
        config::ConfigStore c;
        c.load_text(bom + body);
        EXPECT_EQ(c.sections(), std::vector<std::string>{"INPUT"});
        EXPECT_EQ(c.get("INPUT", "type"), "LAS");
        c.set("INPUT", "type", "CSV");
        const std::string saved = c.to_text();
        EXPECT_TRUE(saved.starts_with(bom + "#") || saved.starts_with(bom + "[INPUT]")) << saved;
        EXPECT_FALSE(saved.substr(3).starts_with(bom));
        config::ConfigStore back;
        back.load_text(saved);
        EXPECT_EQ(back.keys("INPUT"), c.keys("INPUT"));
        EXPECT_EQ(back.to_text(), saved);
    }
    config::ConfigStore plain;
    plain.load_text("[A]\nk = v\n");
    EXPECT_FALSE(plain.to_text().starts_with(bom));
    // Only the mark at the file's start is skipped: a second one, or one that begins a later
    // line, is refused with its line.
    for (const auto& [text, line] :
         {std::pair{bom + bom + "[A]\n", "line 1:"}, std::pair{"\r\r" + bom + "k = v\n", "line 3:"},
          std::pair{"[A]\nk = v\n  " + bom + "x = y\n", "line 3:"}}) {
        config::ConfigStore c;
        try {
            c.load_text(text);
            ADD_FAILURE() << text;
        } catch (const config::ConfigFileError& e) {
            EXPECT_NE(std::string(e.what()).find(line), std::string::npos) << e.what();
        }
    }
}

// Bytes that aren't UTF-8 (a Latin-1 file name, a lone continuation byte) come back from a save
// as they were read.
TEST_F(TempDir, BytesThatAreNotUtf8AreKept) {
    const fs::path file = dir_ / "config.txt";
    const std::string text =
        "# Bohrung S\xfc"
        "d\n[INPUT]\nfile = caf\xe9.las\nnote = \x80\xff\n";
    write_file(file, text);
    config::ConfigStore c;
    c.load(file);
    EXPECT_EQ(c.get("INPUT", "file"), "caf\xe9.las");
    c.set("INPUT", "other", "\xe9t\xe9");
    c.save(file);
    const std::string saved = read_file(file);
    for (const std::string line :
         {"# Bohrung S\xfc"
          "d\n",
          "file = caf\xe9.las\n", "note = \x80\xff\n", "other = \xe9t\xe9\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }
}

TEST_F(TempDir, ByteOrderMarkSurvivesASaveToTheFile) {
    const fs::path file = dir_ / "config.txt";
    write_file(file, "\xEF\xBB\xBF[INPUT]\ntype = LAS\n");
    config::ConfigStore c;
    c.load(file);
    c.set("INPUT", "type", "CSV");
    c.save(file);
    EXPECT_EQ(read_file(file), "\xEF\xBB\xBF[INPUT]\ntype = CSV\n");
}

// A config.txt kept elsewhere and linked into the working directory: the save goes to the
// link's target (its temporary file made beside the target) and the link stays a link.
TEST_F(TempDir, SaveThroughASymbolicLinkReplacesItsTarget) {
    fs::create_directories(dir_ / "kept" / "deeper");
    const fs::path target = dir_ / "kept" / "deeper" / "settings.ini";
    struct Case {
        const char* what;
        std::vector<std::pair<fs::path, fs::path>> links;  // link, what it points to
        bool target_exists;
    };
    const Case cases[] = {
        {"relative link", {{"config.txt", "kept/deeper/settings.ini"}}, true},
        {"absolute link", {{"config.txt", target}}, true},
        {"chain of links",
         {{"config.txt", "kept/middle.txt"}, {"kept/middle.txt", "deeper/settings.ini"}},
         true},
        {"link to a file not there yet", {{"config.txt", "kept/deeper/settings.ini"}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove(dir_ / "config.txt");
        fs::remove(dir_ / "kept" / "middle.txt");
        fs::remove(target);
        if (k.target_exists) write_file(target, kSample);
        for (const auto& [link, to] : k.links) fs::create_symlink(to, dir_ / link);

        config::ConfigStore c;
        c.load_text(kSample);
        c.set("INPUT", "type", "CSV");
        std::vector<std::string> beside_target;
        config::set_fault_for_testing([&](std::string_view step) {
            if (step == "rename") {
                for (const auto& e : fs::directory_iterator(target.parent_path())) {
                    beside_target.push_back(e.path().filename().string());
                }
            }
            return 0;
        });
        c.save(dir_ / "config.txt");
        config::set_fault_for_testing(nullptr);

        EXPECT_TRUE(fs::is_symlink(dir_ / "config.txt"));
        for (const auto& [link, to] : k.links) EXPECT_EQ(fs::read_symlink(dir_ / link), to);
        config::ConfigStore back;
        back.load(target);
        EXPECT_EQ(back.get("INPUT", "type"), "CSV");
        EXPECT_EQ(
            std::count_if(beside_target.begin(), beside_target.end(),
                          [](const std::string& n) { return n.starts_with(".settings.ini."); }),
            1);
        // Nothing left behind, neither beside the link nor beside the target.
        EXPECT_EQ(
            std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()),
            1);
    }
    // A loop of links is refused, and nothing is written.
    fs::remove(dir_ / "config.txt");
    fs::create_symlink("loop.txt", dir_ / "config.txt");
    fs::create_symlink("config.txt", dir_ / "loop.txt");
    config::ConfigStore c;
    c.load_text(kSample);
    EXPECT_THROW(c.save(dir_ / "config.txt"), config::ConfigFileError);
    EXPECT_TRUE(fs::is_symlink(dir_ / "config.txt"));
}

namespace {

// Runs `body` as an ordinary user, where permissions deny: in a child process that has become
// 'nobody' when the suite runs as root, else here. `body` returns "" or what went wrong.
// Returns false when the child could not become that user (the caller skips).
bool as_unprivileged_user(const fs::path& dir, const std::function<std::string()>& body,
                          std::string& failure) {
    if (::geteuid() != 0) {
        failure = body();
        return true;
    }
    constexpr uid_t nobody = 65534;
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        ::lchown(e.path().c_str(), nobody, nobody);
    }
    if (::chown(dir.c_str(), nobody, nobody) != 0) return false;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(pipe_fds[0]);
        std::string result;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            result = "\x01";  // could not become nobody
        } else {
            try {
                result = body();
            } catch (const std::exception& e) {
                result = std::string("threw: ") + e.what();
            }
        }
        [[maybe_unused]] auto n = ::write(pipe_fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string result;
    char buffer[512];
    for (long n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (result == "\x01") return false;
    failure = result;
    return true;
}

// "" when `file` holds `expected` and nothing else lies in its folder.
std::string only_file_with(const fs::path& file, const std::string& expected) {
    if (read_file(file) != expected)
        return file.filename().string() + " holds:\n" + read_file(file);
    const auto count =
        std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator());
    if (count != 1) return std::to_string(count) + " files in the folder";
    return "";
}

}  // namespace

// A config.txt the user may not write is refused as opening it for
// writing would be (nothing written, the file as it was); a folder the user may not write falls
// back to writing the file in place.
TEST_F(TempDir, SavesWhereThePermissionsDeny) {
    const fs::path file = dir_ / "config.txt";
    write_file(file, kSample);
    std::string failure;
    const bool ran = as_unprivileged_user(
        dir_,
        [&]() -> std::string {
            config::ConfigStore c;
            c.load(file);
            c.set("INPUT", "type", "CSV");
            const std::string changed = c.to_text();

            // A read-only file in a writable folder.
            fs::permissions(file,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            try {
                c.save(file);
                return "a read-only file was replaced";
            } catch (const config::ConfigFileError& e) {
                if (e.file_changed()) return "a refused save says the file changed";
                if (std::string(e.what()).find("config.txt: cannot be saved") == std::string::npos)
                    return e.what();
            }
            if (auto wrong = only_file_with(file, kSample); !wrong.empty()) return wrong;

            // The same file in a folder the user may not write either.
            fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
            if ([&] {
                    try {
                        c.save(file);
                    } catch (const config::ConfigFileError&) {
                        return false;
                    }
                    return true;
                }())
                return "a read-only file in a read-only folder was written";
            if (auto wrong = only_file_with(file, kSample); !wrong.empty()) return wrong;

            // A writable file in that folder: written in place, permissions kept.
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            c.save(file);
            if (auto wrong = only_file_with(file, changed); !wrong.empty()) return wrong;
            if (fs::status(file).permissions() != (fs::perms::owner_read | fs::perms::owner_write))
                return "the permissions changed";
            // A shorter text cuts the file to its length.
            config::ConfigStore shorter;
            shorter.load_text("[INPUT]\ntype = LAS\n");
            shorter.save(file);
            if (auto wrong = only_file_with(file, "[INPUT]\ntype = LAS\n"); !wrong.empty())
                return wrong;
            // A write in place that fails part of the way says that the file changed.
            config::set_fault_for_testing(
                [](std::string_view step) { return step == "flush" ? EIO : 0; });
            try {
                c.save(file);
                config::set_fault_for_testing(nullptr);
                return "a failed write in place succeeded";
            } catch (const config::ConfigFileError& e) {
                config::set_fault_for_testing(nullptr);
                if (!e.file_changed()) return "a failed write in place says the file is whole";
            }
            // No file yet, and none can be made.
            config::ConfigStore other;
            try {
                other.save(dir_ / "new.txt");
                return "a file was made in a read-only folder";
            } catch (const config::ConfigFileError&) {
            }
            if (fs::exists(dir_ / "new.txt")) return "new.txt exists";
            fs::permissions(dir_, fs::perms::owner_all);
            return "";
        },
        failure);
    if (!ran) GTEST_SKIP() << "running as root and unable to become the user 'nobody'";
    EXPECT_EQ(failure, "");
}

namespace {

// A text that needs more room on disk than kSample: more than one page of a tmpfs.
std::string long_settings() {
    std::string text = "[INPUT]\ntype = LAS\n[TRACK2]\n";
    for (int i = 0; text.size() < 6000; ++i) text += "note" + std::to_string(i) + " = 0123456789\n";
    return text;
}

// "" when `names` all hold `expected` and are still one file (one inode, as many links).
std::string one_file_with(const std::vector<fs::path>& names, const std::string& expected) {
    struct stat first {};
    if (::stat(names.front().c_str(), &first) != 0) return "cannot stat " + names.front().string();
    for (const fs::path& name : names) {
        struct stat st {};
        ::stat(name.c_str(), &st);
        if (st.st_ino != first.st_ino) return name.filename().string() + " is a file of its own";
        if (st.st_nlink != names.size())
            return "the file has " + std::to_string(st.st_nlink) + " links";
        const std::string bytes = read_file(name);
        if (bytes != expected) {
            return name.filename().string() + " holds " + std::to_string(bytes.size()) +
                   " bytes:\n" + bytes.substr(0, 200);
        }
    }
    return "";
}

// Runs `body` in a child process that has a private mount of a tmpfs of `kib` KiB on `dir`.
// Returns false with the reason when no such mount can be made (no root, no mount namespace).
bool on_small_tmpfs(const fs::path& dir, int kib, const std::function<std::string()>& body,
                    std::string& failure) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(pipe_fds[0]);
        std::string result;
        const std::string size = "size=" + std::to_string(kib) + "k";
        if (::unshare(CLONE_NEWNS) != 0) {
            result = std::string("\x01no mount namespace: ") + std::strerror(errno);
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            result = std::string("\x01no tmpfs mount: ") + std::strerror(errno);
        } else {
            try {
                result = body();
            } catch (const std::exception& e) {
                result = std::string("threw: ") + e.what();
            }
        }
        [[maybe_unused]] auto n = ::write(pipe_fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string result;
    char buffer[512];
    for (long n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    failure = result;
    if (result.starts_with("\x01")) {
        failure = result.substr(1);
        return false;
    }
    return true;
}

// Fills the file system of `file` up to its last byte.
void fill_disk(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string page(4096, 'x');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

// The save's outcome as text: "saved", "refused" (file untouched) or "changed" (incomplete).
std::string save_outcome(const config::ConfigStore& store, const fs::path& file) {
    try {
        store.save(file);
        return "saved";
    } catch (const config::ConfigFileError& e) {
        return e.file_changed() ? std::string("changed: ") + e.what() : "refused";
    }
}

}  // namespace

// A config.txt with a second name (a hard link) stays one file under both names: it is rewritten
// in place, after room for the new text has been reserved, instead of being replaced by a new
// file that only one of the names would see. A reservation refused leaves it as it was.
TEST_F(TempDir, HardLinkedFileStaysOneFile) {
    const fs::path file = dir_ / "config.txt";
    const fs::path other = dir_ / "kept-elsewhere.txt";
    write_file(file, kSample);
    fs::create_hard_link(file, other);
    config::ConfigStore c;
    c.load(file);
    c.set("INPUT", "type", "CSV");

    config::set_fault_for_testing(
        [](std::string_view step) { return step == "reserve" ? ENOSPC : 0; });
    EXPECT_EQ(save_outcome(c, file), "refused");
    config::set_fault_for_testing(nullptr);
    EXPECT_EQ(one_file_with({file, other}, kSample), "");

    for (const std::string& text : {c.to_text(), long_settings(), std::string("[A]\n")}) {
        config::ConfigStore next;
        next.load_text(text);
        EXPECT_EQ(save_outcome(next, file), "saved");
        EXPECT_EQ(one_file_with({file, other}, next.to_text()), "");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
    }
}

// A disk too full for the new text: a rewrite in place (a hard-linked file; a file in a folder
// where no file can be made) is refused before a byte changes, instead of leaving the file cut
// at the end of the room there was. Once there is room the same save goes through.
TEST_F(TempDir, FullDiskNeverCutsAFileRewrittenInPlace) {
    const fs::path disk = dir_ / "disk";
    fs::create_directory(disk);
    std::string failure;
    const bool ran = on_small_tmpfs(
        disk, 64,
        [&]() -> std::string {
            const fs::path file = disk / "config.txt";
            const fs::path other = disk / "link.txt";
            const fs::path filler = disk / "filler";
            config::ConfigStore bigger;
            bigger.load_text(long_settings());
            std::string wrong;

            write_file(file, kSample);
            fs::create_hard_link(file, other);
            fill_disk(filler);
            if (auto outcome = save_outcome(bigger, file); outcome != "refused")
                wrong += "full disk, hard link: " + outcome + "\n";
            if (auto w = one_file_with({file, other}, kSample); !w.empty())
                wrong += "full disk, hard link: " + w + "\n";
            fs::remove(filler);
            if (auto outcome = save_outcome(bigger, file); outcome != "saved")
                wrong += "room again, hard link: " + outcome + "\n";
            if (auto w = one_file_with({file, other}, bigger.to_text()); !w.empty())
                wrong += "room again, hard link: " + w + "\n";

            // A lone file in a folder that its owner, now 'nobody', may not write.
            fs::remove(other);
            fs::remove(file);
            write_file(file, kSample);
            fill_disk(filler);
            constexpr uid_t nobody = 65534;
            if (::chown(file.c_str(), nobody, nobody) != 0 ||
                ::chown(disk.c_str(), nobody, nobody) != 0)
                return wrong + "cannot hand the folder to nobody";
            fs::permissions(disk, fs::perms::owner_read | fs::perms::owner_exec);
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                return wrong + "cannot become nobody";
            if (auto outcome = save_outcome(bigger, file); outcome != "refused")
                wrong += "full disk, read-only folder: " + outcome + "\n";
            if (read_file(file) != kSample) {
                wrong += "full disk, read-only folder: the file holds " +
                         std::to_string(read_file(file).size()) + " bytes\n";
            }
            return wrong;
        },
        failure);
    if (!ran) GTEST_SKIP() << "no small tmpfs can be mounted here (" << failure << ")";
    EXPECT_EQ(failure, "");
}
