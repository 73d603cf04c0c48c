// SPDX-License-Identifier: GPL-3.0-or-later
// The Plot button, driven as a user would: typing into the fields, picking from the lists and
// clicking Plot. Checks the saved config.txt, the message field, the console, and whole plots.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "config_store.h"
#include "failure.h"
#include "failure_dialog.h"
#include "file_change_dialog.h"
#include "main_window.h"
#include "pdf_opener.h"
#include "test_support.h"
#include "window.h"

namespace fs = std::filesystem;

namespace {

using test_support::ConsoleCapture;
using test_support::read_file;
using test_support::write_file;

using Keys = std::vector<std::pair<std::string, std::string>>;

// The 17 keys of the form and nothing else, plus a comment and settings the program doesn't use.
const char* const form_config =
    "# settings of a test\n"
    "[INPUT]\n"
    "type = LAS\n"
    "file = missing.las\n"
    "[OUTPUT]\n"
    "[CURVES]\n"
    "index = DEPT\n"
    "[TRACKS]\n"
    "[TRACK1]\n"
    "scale = LOG\n"
    "type = res\n"
    "colour = red\n"
    "chan1 = ILD\n"
    "chan2 = ILM\n"
    "usermin = 0\n"
    "usermax = 10\n"
    "[TRACK2]\n"
    "scale = linear\n"
    "type = gamma\n"
    "chan1 = GR\n"
    "chan2 = GR\n"
    "usermin = 0\n"
    "usermax = 150\n"
    "[EXTRA]\n"
    "note = kept as it is\n"
    "[DEPTHS]\n"
    "min = 1100\n"
    "max = 1500\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

QWidget* window() {
    return gui::current_window();
}
QLineEdit* field(const char* name) {
    return window()->findChild<QLineEdit*>(name);
}
QComboBox* list(const char* name) {
    return window()->findChild<QComboBox*>(name);
}
QString message() {
    return field("msg_entry")->text();
}

void type_into(const char* name, const QString& text) {
    QLineEdit* target = field(name);
    target->selectAll();
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
}

// Picks an entry with the keyboard, as the user would.
void pick(const char* name, const QString& entry) {
    QComboBox* target = list(name);
    const int index = target->findText(entry);
    QVERIFY(index >= 0);
    QTest::keyClick(target, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(target, Qt::Key_Down);
    QCOMPARE(target->currentText(), entry);
}

std::string click_plot() {
    ConsoleCapture console;
    QTest::mouseClick(window()->findChild<QPushButton*>("plot_button"), Qt::LeftButton);
    return console.text();
}

Keys saved_keys(const char* section) {
    config::ConfigStore saved;
    saved.load("config.txt");
    return saved.keys(section);
}

std::vector<fs::path> files_under(const fs::path& folder) {
    std::vector<fs::path> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), folder));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Input as the window system queues it while the job holds the loop: posted, delivered once the
// loop runs again.
void post_click(QWidget* target, bool twice = false) {
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    auto post = [&](QEvent::Type type, Qt::MouseButtons held) {
        QCoreApplication::postEvent(
            target, new QMouseEvent(type, at, global, Qt::LeftButton, held, Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
    if (!twice) return;
    post(QEvent::MouseButtonDblClick, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
}

void post_keys(QWidget* target, Qt::Key key, const QString& text) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void post_wheel(QWidget* target) {
    const QPointF at = QRectF(target->rect()).center();
    QCoreApplication::postEvent(
        target, new QWheelEvent(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
}

}  // namespace

// A failure dialog as the Plot action asked for it.
struct Dialog {
    std::string text;
    std::string details;
};

class TestPlotAction : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::vector<Dialog> dialogs;
    // The questions about a config.txt changed outside the window, and the answer they get.
    std::vector<std::string> questions;
    gui::FileChoice answer = gui::FileChoice::cancel;

    // The one dialog of the press: its sentence, and details that hold the press's console text.
    void expect_one_dialog(const std::string& text, const std::string& console) {
        QCOMPARE(dialogs.size(), std::size_t{1});
        QCOMPARE(dialogs[0].text, text);
        std::string lines = console;
        while (!lines.empty() && (lines.front() == '\n')) lines.erase(0, 1);
        while (!lines.empty() && (lines.back() == '\n')) lines.pop_back();
        QCOMPARE(dialogs[0].details, lines);
        dialogs.clear();
    }

    void start(const std::string& config_text) {
        write_file("config.txt", config_text);
        config::ConfigStore settings;
        QVERIFY(gui::read_config(settings));
        gui::build_main_window(std::move(settings))->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    // A working directory like the demo's: its config.txt, logs and logo.
    void start_in_demo_copy() {
        const fs::path demo = VARENDO_DEMO_DIR;
        fs::copy(demo / "input_files", "input_files", fs::copy_options::recursive);
        fs::copy_file(demo / "ornel.png", "ornel.png", fs::copy_options::overwrite_existing);
        fs::create_directory("output_files");
        start(read_file(demo / "config.txt"));
    }

  private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        QVERIFY(QDir::setCurrent(folder.path()));
        log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });
    }

    void init() {
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        QVERIFY(QImage(16, 8, QImage::Format_ARGB32).save("ornel.png", "PNG"));
        dialogs.clear();
        questions.clear();
        gui::set_file_change_dialog_for_testing([this](QWidget* parent, const QString& text) {
            questions.push_back(text.toStdString());
            if (parent != window()) questions.push_back("asked over another window");
            return answer;
        });
        gui::set_failure_dialog_for_testing(
            [this](QWidget* parent, const QString& text, const QString& details) {
                QCOMPARE(parent, window());
                dialogs.push_back({text.toStdString(), details.toStdString()});
            });
    }

    void cleanup() {
        delete window();
        config::set_raw_write_for_testing(nullptr);
        config::set_fault_for_testing(nullptr);
        gui::set_failure_dialog_for_testing(nullptr);
        gui::set_file_change_dialog_for_testing(nullptr);
    }

    // The optional [FIGURE] section comes through every save as the file gave it, and the job
    // reads it: a style it doesn't know is refused, naming it, before any folder is made.
    void figure_section_through_saves() {
        const std::string figure = "[FIGURE]\nstyle = fancy\ntops = tops.csv\n";
        start(std::string(form_config) + figure);
        for (int press = 0; press < 2; ++press) {
            const std::string console = click_plot();
            QCOMPARE(message(), QString("All inputs are valid"));
            QVERIFY(read_file("config.txt").ends_with(figure));
            QVERIFY2(console.find("'fancy' is not a figure style; the styles are 'classic' and "
                                  "'header'") != std::string::npos,
                     console.c_str());
            QVERIFY2(console.ends_with("\nError!\n"), console.c_str());
            QVERIFY(!std::filesystem::exists("output_files") ||
                    std::filesystem::is_empty("output_files"));
        }
    }

    // All 26 keys in their sections: file keys in place, added ones at the ends in the order of
    // assignment, case changes as typed, unknown settings and the comment kept.
    void saved_settings() {
        start(form_config);
        type_into("index_chan_entry", "dept");
        type_into("track1_ch1_entry", "ild");
        type_into("track1_ch2_entry", "Rt");
        type_into("track1_scale_user_max_entry", " 20 ");
        type_into("track2_ch1_entry", "gr");
        type_into("track2_ch2_entry", "");
        type_into("input_file_entry", "Missing.las");
        pick("track2_type_combo_box", "auto");
        const std::string console = click_plot();
        QCOMPARE(message(), QString("All inputs are valid"));

        QVERIFY(read_file("config.txt").starts_with("# settings of a test\n"));
        config::ConfigStore saved;
        saved.load("config.txt");
        const std::vector<std::string> sections{"INPUT",  "OUTPUT", "CURVES", "TRACKS",
                                                "TRACK1", "TRACK2", "EXTRA",  "DEPTHS"};
        QVERIFY(saved.sections() == sections);
        QVERIFY(saved_keys("INPUT") ==
                (Keys{{"type", "LAS"}, {"file", "Missing.las"}, {"directory", "input_files"}}));
        QVERIFY(saved_keys("OUTPUT") == (Keys{{"directory", "output_files"}}));
        QVERIFY(saved_keys("CURVES") ==
                (Keys{{"index", "dept"}, {"c1", "ILD"}, {"c2", "RT"}, {"c3", "GR"}, {"c4", ""}}));
        QVERIFY(saved_keys("TRACKS") == (Keys{{"number", "2"}}));
        // A value's blanks at its ends don't survive the file (" 20 " reads back as "20").
        QVERIFY(saved_keys("TRACK1") == (Keys{{"scale", "log"},
                                              {"type", "res"},
                                              {"colour", "red"},
                                              {"chan1", "ILD"},
                                              {"chan2", "RT"},
                                              {"usermin", "0"},
                                              {"usermax", "20"},
                                              {"plots", "2"}}));
        QVERIFY(saved_keys("TRACK2") == (Keys{{"scale", "linear"},
                                              {"type", "auto"},
                                              {"chan1", "GR"},
                                              {"chan2", ""},
                                              {"usermin", "0"},
                                              {"usermax", "150"},
                                              {"plots", "2"}}));
        QVERIFY(saved_keys("EXTRA") == (Keys{{"note", "kept as it is"}}));
        QVERIFY(saved_keys("DEPTHS") == (Keys{{"min", "1100"}, {"max", "1500"}}));
        // The job fails: there is no input log.
        QVERIFY2(console.ends_with("\nError!\n"), console.c_str());
        QCOMPARE(message(), QString("All inputs are valid"));
        expect_one_dialog(
            "Input File: Missing.las is not in the input folder; the field proposes "
            "the logs there as you type\ninput_files/Missing.las could not be "
            "plotted.",
            console);
    }

    // What the user adds to config.txt by hand while the window is open, where the form has
    // nothing to say, survives a press: a [FIGURE] section, a key in a track, a changed key of
    // another section, and a comment. Nothing is asked.
    void hand_edits_beside_the_form_kept() {
        start(form_config);
        std::string edited = replaced(form_config, "note = kept as it is", "note = edited");
        edited = replaced(edited, "[TRACK2]\n", "[TRACK2]\n# thicker\nwidth = 3\n");
        edited += "[FIGURE]\nstyle = header\ntops = tops.csv\n";
        write_file("config.txt", edited);
        type_into("track1_ch1_entry", "rt");
        const std::string console = click_plot();
        QVERIFY(questions.empty());
        QCOMPARE(message(), QString("All inputs are valid"));
        QVERIFY2(console.ends_with("\nError!\n"), console.c_str());  // no log: the job fails
        const std::string saved = read_file("config.txt");
        QVERIFY2(saved.ends_with("[FIGURE]\nstyle = header\ntops = tops.csv\n"), saved.c_str());
        QVERIFY2(saved.find("# thicker\nwidth = 3\n") != std::string::npos, saved.c_str());
        QVERIFY(saved_keys("EXTRA") == (Keys{{"note", "edited"}}));
        QCOMPARE(saved_keys("TRACK1")[3], (std::pair<std::string, std::string>{"chan1", "RT"}));
        // The job got the file's [FIGURE] too.
        QCOMPARE(gui::the_window()->settings().get("FIGURE", "style"), std::string("header"));

        // Saved, so the next press follows this file and asks nothing either.
        click_plot();
        QVERIFY(questions.empty());
        QCOMPARE(read_file("config.txt"), saved);
    }

    // A setting that the form shows, changed in the file by hand: the user is asked, naming the
    // field and both values. Taking the file's fills the form and saves nothing; keeping the
    // window's saves the form's value with the file's other edits; cancelling changes nothing.
    void form_setting_changed_in_the_file_data() {
        QTest::addColumn<int>("choice");
        QTest::newRow("take the file's") << int(gui::FileChoice::take_file);
        QTest::newRow("keep the window's") << int(gui::FileChoice::keep_window);
        QTest::newRow("cancel") << int(gui::FileChoice::cancel);
    }
    void form_setting_changed_in_the_file() {
        QFETCH(int, choice);
        answer = gui::FileChoice(choice);
        start(form_config);
        type_into("track1_ch1_entry", "rt");
        std::string edited = replaced(form_config, "max = 1500", "max = 1700");
        edited = replaced(edited, "note = kept as it is", "note = edited");
        edited += "[FIGURE]\nstyle = header\n";
        write_file("config.txt", edited);

        const std::string console = click_plot();
        QCOMPARE(questions.size(), std::size_t{1});
        QVERIFY2(questions[0].find("Depths Max: \"1700\" in the file, \"1500\" before") !=
                     std::string::npos,
                 questions[0].c_str());
        QVERIFY2(questions[0].find("Channel") == std::string::npos, questions[0].c_str());
        questions.clear();
        if (answer == gui::FileChoice::keep_window) {
            QVERIFY2(console.ends_with("\nError!\n"), console.c_str());
            QCOMPARE(saved_keys("DEPTHS").back().second, std::string("1500"));
            QCOMPARE(saved_keys("TRACK1")[3].second, std::string("RT"));
            QVERIFY(saved_keys("EXTRA") == (Keys{{"note", "edited"}}));
            QVERIFY(saved_keys("FIGURE") == (Keys{{"style", "header"}}));
            QCOMPARE(field("depths_max_entry")->text(), QString("1500"));
        } else {
            QCOMPARE(console, std::string());
            QCOMPARE(read_file("config.txt"), edited);
            QVERIFY(dialogs.empty());
            const bool taken = answer == gui::FileChoice::take_file;
            QCOMPARE(field("depths_max_entry")->text(), QString(taken ? "1700" : "1500"));
            QCOMPARE(field("track1_ch1_entry")->text(), QString(taken ? "ILD" : "rt"));
            QCOMPARE(message(), QString(taken ? "Config.txt reloaded: nothing was plotted"
                                              : "Config.txt loaded Ok"));
        }

        // Once taken or kept, the next press asks nothing and saves the form with the file's
        // other edits; a cancelled question comes again.
        click_plot();
        QCOMPARE(questions.size(), std::size_t{answer == gui::FileChoice::cancel ? 1u : 0u});
        if (answer == gui::FileChoice::cancel) return;
        QCOMPARE(saved_keys("DEPTHS").back().second,
                 std::string(answer == gui::FileChoice::take_file ? "1700" : "1500"));
        QVERIFY(saved_keys("FIGURE") == (Keys{{"style", "header"}}));
    }

    // Taking the file's values when it lacks one of the form's keys: the form keeps its values,
    // a dialog names the key, nothing is saved.
    void file_without_a_form_key_not_taken() {
        answer = gui::FileChoice::take_file;
        start(form_config);
        const std::string edited = replaced(form_config, "usermax = 150\n", "");
        write_file("config.txt", edited);
        const std::string console = click_plot();
        QCOMPARE(questions.size(), std::size_t{1});
        QVERIFY2(questions[0].find("Track 2 user scale max: missing in the file, \"150\" before") !=
                     std::string::npos,
                 questions[0].c_str());
        QCOMPARE(console, std::string());
        QCOMPARE(read_file("config.txt"), edited);
        QCOMPARE(field("track2_scale_user_max_entry")->text(), QString("150"));
        expect_one_dialog(
            "config.txt has no key 'usermax' in a section [TRACK2]: the form keeps "
            "its values.",
            "");
    }

    // A config.txt that can't be read at the press is saved from the window's settings, as
    // before; the console shows what it showed before, nothing is asked.
    void file_unreadable_at_the_press_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("not settings") << "garbage";
        QTest::newRow("removed") << "removed";
    }
    void file_unreadable_at_the_press() {
        QFETCH(QString, change);
        start(form_config);
        if (change == "removed") {
            fs::remove("config.txt");
        } else {
            write_file("config.txt", "this is no settings line\n");
        }
        const std::string console = click_plot();
        QVERIFY(questions.empty());
        QCOMPARE(console.find("config.txt"), std::string::npos);
        QVERIFY2(console.ends_with("\nError!\n"), console.c_str());
        QVERIFY(saved_keys("EXTRA") == (Keys{{"note", "kept as it is"}}));
        QCOMPARE(saved_keys("DEPTHS").back().second, std::string("1500"));
    }

    // In memory the copy keeps the blanks that the file drops at the ends of values.
    void copy_keeps_text_as_typed() {
        start(form_config);
        type_into("input_file_entry", " my well.las ");
        type_into("depths_min_entry", " 1100");
        click_plot();
        QCOMPARE(gui::the_window()->settings().get("INPUT", "file"), std::string(" my well.las "));
        QCOMPARE(gui::the_window()->settings().get("DEPTHS", "min"), std::string(" 1100"));
    }

    void scale_checks_data() {
        QTest::addColumn<QString>("track1");
        QTest::addColumn<QString>("track2");
        QTest::addColumn<QString>("expected");
        QTest::newRow("LOG passes as log") << "LOG"
                                           << "Linear"
                                           << "All inputs are valid";
        QTest::newRow("track 1 wrong") << "semilog"
                                       << "log"
                                       << "Incorrect Track 1 Scale: semilog";
        QTest::newRow("track 2 wrong, lower-cased") << "linear"
                                                    << "LIN"
                                                    << "Incorrect Track 2 Scale: lin";
        QTest::newRow("both wrong: track 2's message") << "semilog"
                                                       << ""
                                                       << "Incorrect Track 2 Scale: ";
    }
    // The type "XYZ" keeps a valid press from running a job.
    void scale_checks() {
        QFETCH(QString, track1);
        QFETCH(QString, track2);
        QFETCH(QString, expected);
        std::string config = replaced(form_config, "type = LAS", "type = xyz");
        config = replaced(config, "scale = linear", "scale = " + track2.toStdString());
        config = replaced(config, "scale = LOG", "scale = " + track1.toStdString());
        start(config);
        const std::string console = click_plot();
        QCOMPARE(message(), expected);
        const bool valid = expected == "All inputs are valid";
        QCOMPARE(read_file("config.txt") == config, !valid);
        QCOMPARE(console.empty(), !valid);
        QCOMPARE(dialogs.size(), std::size_t{valid ? 1u : 0u});  // XYZ: not implemented
        // The store holds the copy either way.
        QCOMPARE(QString::fromStdString(gui::the_window()->settings().get("TRACK1", "scale")),
                 track1.toLower());
        QCOMPARE(QString::fromStdString(gui::the_window()->settings().get("TRACKS", "number")),
                 QString("2"));
    }

    // Settings that the job would take but plot wrongly: refused in the message field and a
    // dialog, naming the field, with nothing saved or plotted and nothing on the console.
    // Settings outside these cases go on to the job as before.
    void plain_checks_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QStringList>("refusals");  // none: the press goes on
        const QString upside_down =
            "Depths: Min %1 is above Max %2; the log would be drawn "
            "upside down";
        QTest::newRow("Min above Max") << "LAS"
                                       << "missing.las"
                                       << "1500"
                                       << "1100" << QStringList{upside_down.arg("1500", "1100")};
        QTest::newRow("Min above Max, exponents and blanks")
            << "LAS"
            << "missing.las"
            << " 1.5e3"
            << "+1E3 " << QStringList{upside_down.arg("1.5e3", "+1E3")};
        QTest::newRow("negative depths") << "LAS"
                                         << "missing.las"
                                         << "-10"
                                         << "-20" << QStringList{upside_down.arg("-10", "-20")};
        QTest::newRow("Min equal to Max") << "LAS"
                                          << "missing.las"
                                          << "1100"
                                          << "1100" << QStringList{};
        QTest::newRow("Min not a number: the job's report") << "LAS"
                                                            << "missing.las"
                                                            << "top"
                                                            << "1100" << QStringList{};
        QTest::newRow("CSV for a .las name")
            << "CSV"
            << "Well.LaS"
            << "1100"
            << "1500" << QStringList{"Input File Well.LaS is a LAS log: choose Type LAS"};
        QTest::newRow("LAS for a .csv name")
            << "LAS"
            << "table.CSV "
            << "1100"
            << "1500" << QStringList{"Input File table.CSV is a CSV log: choose Type CSV"};
        QTest::newRow("CSV for a .csv name") << "CSV"
                                             << "table.csv"
                                             << "1100"
                                             << "1500" << QStringList{};
        QTest::newRow("a type not plotted") << "XYZ"
                                            << "well.csv"
                                            << "1100"
                                            << "1500" << QStringList{};
        QTest::newRow("both: Depths last")
            << "CSV"
            << "a.las"
            << "2"
            << "1"
            << QStringList{"Input File a.las is a LAS log: choose Type LAS",
                           upside_down.arg("2", "1")};
    }
    void plain_checks() {
        QFETCH(QString, type);
        QFETCH(QString, file);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QStringList, refusals);
        const std::string config =
            replaced(form_config, "type = LAS", "type = " + type.toStdString());
        start(config);
        type_into("input_file_entry", file);
        type_into("depths_min_entry", min);
        type_into("depths_max_entry", max);
        const std::string console = click_plot();
        if (refusals.isEmpty()) {
            QCOMPARE(message(), QString("All inputs are valid"));
            QVERIFY(!console.empty());  // the job's own lines, or the type's refusal
            QCOMPARE(dialogs.size(), std::size_t{1});
            return;
        }
        QCOMPARE(message(), refusals.last());
        QCOMPARE(console, std::string());
        QCOMPARE(read_file("config.txt"), config);
        QVERIFY(!fs::exists("output_files"));
        expect_one_dialog("config.txt was not saved and nothing was plotted.",
                          refusals.join('\n').toStdString());
    }

    // A Depth Chan that names no curve of the log is refused naming the log's depth curve; the
    // MD of a CSV log stands for the DEPT it becomes.
    void depth_channel_check() {
        start_in_demo_copy();
        const std::string saved = read_file("config.txt");
        for (const auto& [type, file, depth, refusal] : std::vector<std::array<QString, 4>>{
                 {"LAS", "demo.las", "NOPE",
                  "Depth Chan NOPE is no curve of demo.las: name its depth curve (DEPT)"},
                 {"LAS", "demo.las", "",
                  "Depth Chan is empty: name the depth curve of demo.las (DEPT)"},
                 {"CSV", "demo_table.csv", "DEPTH",
                  "Depth Chan DEPTH is no curve of demo_table.csv: name its depth curve (DEPT)"},
                 {"CSV", "demo_table.csv", "md", ""}}) {
            list("type_combo_box")->setCurrentText(type);
            type_into("input_file_entry", file);
            type_into("index_chan_entry", depth);
            log_plot::set_pdf_opener([](const std::string&) {});
            const std::string console = click_plot();
            log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });
            if (refusal.isEmpty()) {
                QCOMPARE(message(), QString("All inputs are valid"));
                QVERIFY2(console.find("Error") == std::string::npos, console.c_str());
                continue;
            }
            QCOMPARE(message(), refusal);
            QCOMPARE(console, std::string());
            QCOMPARE(read_file("config.txt"), saved);
            expect_one_dialog("config.txt was not saved and nothing was plotted.",
                              refusal.toStdString());
        }
    }

    // The outcome of a plot in the bar below the form, with the desktop's opener (a stand-in
    // xdg-open on PATH that notes its argument and exits with the status it is given): the
    // folder and the buttons after a plot; a PDF that the opener found no application for, or
    // no opener at all, told with the files, never as a plot that failed.
    void outcome_bar() {
        start_in_demo_copy();
        fs::create_directory("bin");
        write_file("bin/xdg-open",
                   "#!/bin/sh\necho \"$1\" >> opened.txt\nexit \"$(cat status)\"\n");
        fs::permissions("bin/xdg-open", fs::perms::owner_all);
        const std::string path = getenv("PATH");
        qputenv("PATH", QByteArray((fs::current_path() / "bin").c_str()) + ":" + path.c_str());
        log_plot::set_pdf_opener(gui::open_in_viewer);
        auto* label = window()->findChild<QLabel*>("outcome_label");
        auto* open_pdf = window()->findChild<QPushButton*>("open_pdf_button");
        auto* open_folder = window()->findChild<QPushButton*>("open_folder_button");
        QVERIFY(label && open_pdf && open_folder);
        QVERIFY(!label->isVisible());

        write_file("status", "0");
        std::string console = click_plot();
        QVERIFY2(console.find("Error!") == std::string::npos, console.c_str());
        QVERIFY2(label->text().startsWith("Plotted demo.las: output_files/"),
                 qPrintable(label->text()));
        QVERIFY(label->isVisible() && open_pdf->isVisible() && open_folder->isVisible());
        QTRY_VERIFY(fs::exists("opened.txt") && read_file("opened.txt").ends_with("\n"));
        const std::string pdf = read_file("opened.txt");
        QVERIFY2(pdf.ends_with(".pdf\n") && fs::exists(pdf.substr(0, pdf.size() - 1)), pdf.c_str());
        QCOMPARE(dialogs.size(), std::size_t{0});
        auto* warnings = window()->findChild<QPushButton*>("warnings_button");
        QVERIFY(warnings && !warnings->isVisible());

        // The press's warnings, counted on a button that shows them.
        type_into("track1_ch2_entry", "NPHI");
        console = click_plot();
        QVERIFY(warnings->isVisible());
        QCOMPARE(warnings->text(), QString("1 Warning"));
        warnings->click();
        QMessageBox* shown = nullptr;
        QTRY_VERIFY((shown = window()->findChild<QMessageBox*>()) != nullptr);
        QVERIFY2(shown->informativeText().contains("have different units but share one scale"),
                 qPrintable(shown->informativeText()));
        shown->close();
        type_into("track1_ch2_entry", "CGR");

        // An opener that finds no application: told once it has ended.
        write_file("status", "3");
        console = click_plot();
        QVERIFY2(console.find("Error!") == std::string::npos, console.c_str());
        QTRY_VERIFY(
            label->text().endsWith("The PDF was not opened: no application to open it was found."));
        QVERIFY(!open_pdf->isVisible() && open_folder->isVisible());
        QCOMPARE(dialogs.size(), std::size_t{0});

        // No opener at all: the job's report is as before, the window says what was written.
        qputenv("PATH", QByteArray((fs::current_path() / "status").c_str()));
        console = click_plot();
        QVERIFY2(console.find("in the desktop's PDF viewer") != std::string::npos &&
                     console.ends_with("Error!\n"),
                 console.c_str());
        QVERIFY2(label->text().startsWith("Plotted: ") &&
                     label->text().endsWith(
                         ".jpg. The PDF was not opened: no PDF viewer could be started."),
                 qPrintable(label->text()));
        QCOMPARE(dialogs.size(), std::size_t{0});

        qputenv("PATH", QByteArray(path.c_str()));
        log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });
    }

    void type_not_implemented() {
        start(replaced(form_config, "type = LAS", "type = xyz"));
        QCOMPARE(list("type_combo_box")->currentText(), QString("XYZ"));
        const std::string console = click_plot();
        QCOMPARE(console, std::string("\n\tXYZ : file type not implemented!\n\n"));
        QCOMPARE(message(), QString("All inputs are valid"));
        expect_one_dialog("input_files/missing.las was not plotted.", console);
        QVERIFY(saved_keys("INPUT").front() ==
                (std::pair<std::string, std::string>{"type", "XYZ"}));
    }

    void failed_job() {
        start(form_config);
        type_into("depths_min_entry", "top");
        const std::string console = click_plot();
        QVERIFY2(console.starts_with("Config File Error !\n"), console.c_str());
        QVERIFY2(console.ends_with("\nError!\n"), console.c_str());
        QCOMPARE(message(), QString("All inputs are valid"));
        QCOMPARE(saved_keys("DEPTHS").front().second, std::string("top"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        expect_one_dialog(
            "Depths Min: 'top' is not a number\ninput_files/missing.las could not be plotted.",
            console);
        QTRY_COMPARE(window()->focusWidget(), field("depths_min_entry"));
    }

    // The job's failures in the form's words, leading the dialog, the field that caused each
    // one focused; the console's report stays the job's own.
    void failures_in_the_forms_words() {
        start_in_demo_copy();
        for (const auto& [name, text, sentence] : std::vector<std::array<QString, 3>>{
                 {"depths_min_entry", "0,5",
                  "Depths Min: '0,5' is not a number; write it with a point: 0.5"},
                 {"track1_ch1_entry", "GRX",
                  "Track 1 Channel 1: GRX is no curve of demo.las; the field proposes the log's "
                  "curves as you type"},
                 {"input_file_entry", "nope.las",
                  "Input File: nope.las is not in the input folder; the field proposes the logs "
                  "there as you type"}}) {
            const QString before = field(qPrintable(name))->text();
            type_into(qPrintable(name), text);
            const std::string console = click_plot();
            QVERIFY2(console.starts_with("Config File Error !\n"), console.c_str());
            QCOMPARE(dialogs.size(), std::size_t{1});
            QCOMPARE(dialogs[0].text,
                     sentence.toStdString() + "\ninput_files/" +
                         (name == "input_file_entry" ? text : QString("demo.las")).toStdString() +
                         " could not be plotted.");
            // The window's focus: the window itself may be inactive once a completion popup went.
            QTRY_COMPARE(window()->focusWidget(), field(qPrintable(name)));
            dialogs.clear();
            type_into(qPrintable(name), before);
        }
        // A failure that no field explains but that names its file: said as the job says it,
        // without the report's brackets and quotes.
        write_file("input_files/bad.csv", "MD,GR\nm,API\n1000,50\ntop,60\n");
        pick("type_combo_box", "CSV");
        type_into("input_file_entry", "bad.csv");
        const std::string console = click_plot();
        QVERIFY2(console.find("CSV Error") != std::string::npos, console.c_str());
        QCOMPARE(dialogs.size(), std::size_t{1});
        QVERIFY2(dialogs[0].text.starts_with("input_files/bad.csv: line 4: ") &&
                     dialogs[0].text.ends_with("\ninput_files/bad.csv could not be plotted."),
                 dialogs[0].text.c_str());
        dialogs.clear();
    }

    // A PDF viewer that can't be started fails the job like any other failure of it.
    void viewer_that_cannot_start() {
        start_in_demo_copy();
        log_plot::set_pdf_opener([](const std::string& path) {
            throw log_plot::Failure("can't open " + path + " in the desktop's PDF viewer");
        });
        const std::string console = click_plot();
        log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });
        QVERIFY2(console.find("in the desktop's PDF viewer\"\n\nError!\n") != std::string::npos,
                 console.c_str());
        expect_one_dialog("input_files/demo.las could not be plotted.", console);
    }

    // A section that the copy assigns into is missing: one console line, nothing saved, the
    // window stays and answers the next press the same way.
    void missing_section_data() {
        QTest::addColumn<QString>("section");
        QTest::newRow("OUTPUT") << "OUTPUT";
        QTest::newRow("TRACKS") << "TRACKS";
    }
    void missing_section() {
        QFETCH(QString, section);
        const std::string name = section.toStdString();
        const std::string config = replaced(form_config, '[' + name + "]\n", "");
        start(config);
        for (int press = 0; press < 2; ++press) {
            const std::string console = click_plot();
            QCOMPARE(console, "config.txt has no section [" + name +
                                  "]: the settings were not saved and nothing was plotted.\n");
            QCOMPARE(message(), QString("Config.txt loaded Ok"));
            QCOMPARE(read_file("config.txt"), config);
            QVERIFY(window() && window()->isVisible());
            expect_one_dialog("config.txt was not saved and nothing was plotted.", console);
        }
    }

    // A disk that refuses the save: the old file stays byte for byte, no temporary file is
    // left, no job runs, the window goes on.
    void unwritable_config() {
        start(form_config);
        type_into("track1_ch1_entry", "changed");
        config::set_raw_write_for_testing([](int, const char*, std::size_t) -> long {
            errno = ENOSPC;
            return -1;
        });
        const std::string console = click_plot();
        QVERIFY2(console.starts_with("config.txt: "), console.c_str());
        QVERIFY2(console.ends_with("; the previous config.txt is kept and nothing was plotted.\n"),
                 console.c_str());
        QCOMPARE(std::count(console.begin(), console.end(), '\n'), 1);
        QCOMPARE(read_file("config.txt"), std::string(form_config));
        QVERIFY(files_under(".") == (std::vector<fs::path>{"config.txt", "ornel.png"}));
        QVERIFY(window() && window()->isVisible());
        expect_one_dialog("config.txt was not saved and nothing was plotted.", console);

        config::set_raw_write_for_testing(nullptr);
        const std::string plotted = click_plot();
        QCOMPARE(saved_keys("TRACK1")[3].second, std::string("CHANGED"));
        expect_one_dialog(
            "Input File: missing.las is not in the input folder; the field proposes "
            "the logs there as you type\ninput_files/missing.las could not be "
            "plotted.",
            plotted);
    }

    // A config.txt with a second name is rewritten in place: a disk without room for the new
    // text refuses the save with the file whole; an I/O error once writing has begun says that
    // the file may be incomplete. Either way a dialog says so and nothing is plotted.
    void save_in_place_that_fails_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("no room") << "reserve" << ENOSPC
                                 << "; the previous config.txt is kept and nothing was plotted.\n"
                                 << "config.txt was not saved and nothing was plotted.";
        QTest::newRow("I/O error while writing")
            << "write" << EIO << "; config.txt may be incomplete and nothing was plotted.\n"
            << "config.txt may be incomplete and nothing was plotted.";
    }
    void save_in_place_that_fails() {
        QFETCH(QString, step);
        QFETCH(int, error);
        QFETCH(QString, ending);
        QFETCH(QString, dialog);
        start(form_config);
        fs::create_hard_link("config.txt", "config-link.txt");
        type_into("track1_ch1_entry", "changed");
        const std::string failing = step.toStdString();
        config::set_fault_for_testing(
            [failing, error](std::string_view at) { return at == failing ? error : 0; });
        const std::string console = click_plot();
        config::set_fault_for_testing(nullptr);
        QVERIFY2(console.starts_with("config.txt: cannot be saved ("), console.c_str());
        QVERIFY2(console.ends_with(ending.toStdString()), console.c_str());
        if (step == "reserve") QCOMPARE(read_file("config.txt"), std::string(form_config));
        expect_one_dialog(dialog.toStdString(), console);
        QCOMPARE(fs::hard_link_count("config.txt"), std::uintmax_t{2});
    }

    // A file name in config.txt that isn't UTF-8 (Latin-1 "caf\xe9.las") is kept byte for byte
    // through the form and the save, also when the user edits another part of it, and the log
    // it names is found.
    void latin1_file_name_kept() {
        const std::string name = "caf\xe9.las";
        start_in_demo_copy();
        delete window();
        fs::copy_file("input_files/demo.las", "input_files/" + name);
        write_file("config.txt",
                   replaced(read_file("config.txt"), "file = demo.las", "file = " + name));
        start(read_file("config.txt"));
        std::vector<std::string> opened;
        log_plot::set_pdf_opener([&](const std::string& path) { opened.push_back(path); });
        const std::string console = click_plot();
        QVERIFY2(console.find("Error") == std::string::npos, console.c_str());
        QCOMPARE(opened.size(), std::size_t{1});
        QVERIFY(dialogs.empty());
        QVERIFY(read_file("config.txt").find("file = " + name + "\n") != std::string::npos);

        QLineEdit* input = field("input_file_entry");
        input->setFocus();
        input->setCursorPosition(0);
        QTest::keyClicks(input, "my ");
        click_plot();
        log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });
        QVERIFY(read_file("config.txt").find("file = my " + name + "\n") != std::string::npos);
        QCOMPARE(dialogs.size(), std::size_t{1});  // no such log
    }

    // The demo's LAS log from the window to the two files; the viewer is replaced, and the
    // cursor shows busy while the job runs.
    void whole_las_plot() {
        start_in_demo_copy();
        std::vector<std::string> opened;
        Qt::CursorShape cursor_during_job = Qt::ArrowCursor;
        log_plot::set_pdf_opener([&](const std::string& path) {
            opened.push_back(path);
            if (QApplication::overrideCursor()) {
                cursor_during_job = QApplication::overrideCursor()->shape();
            }
        });
        const std::string console = click_plot();
        log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });

        QVERIFY2(console.find("Error") == std::string::npos, console.c_str());
        QCOMPARE(message(), QString("All inputs are valid"));
        const std::vector<fs::path> outputs = files_under("output_files");
        QCOMPARE(outputs.size(), std::size_t{2});
        QCOMPARE(outputs[0].filename().string(), std::string("demo_summary.jpg"));
        QCOMPARE(outputs[1].filename().string(), std::string("demo_summary.pdf"));
        QVERIFY(fs::file_size(fs::path("output_files") / outputs[0]) > 10000);
        QCOMPARE(opened.size(), std::size_t{1});
        QCOMPARE(fs::path(opened[0]), fs::absolute(fs::path("output_files") / outputs[1]));
        QCOMPARE(cursor_during_job, Qt::WaitCursor);
        QVERIFY(dialogs.empty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(console.find("Track 1 xaxis min =  0.0  xaxis xmax =  200.0") != std::string::npos);
    }

    // Clicks, keys and the wheel made while a job runs are dropped, not delivered once it ends:
    // a field keeps its text, the next save doesn't hold what was typed, a click on Plot made
    // during the job runs none.
    void input_during_the_job_dropped_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("a click into a field and typing") << "typing";
        QTest::newRow("six clicks on Plot") << "clicks";
        QTest::newRow("a double click on Plot") << "double click";
        QTest::newRow("Return on Plot") << "return";
        QTest::newRow("the wheel over a focused list") << "wheel";
    }
    void input_during_the_job_dropped() {
        QFETCH(QString, input);
        start_in_demo_copy();
        auto* plot = window()->findChild<QPushButton*>("plot_button");
        QLineEdit* channel = field("track1_ch1_entry");
        QComboBox* scale = list("track1_scale_combo_box");  // "linear", the first entry
        const QString channel_before = channel->text();
        const QString scale_before = scale->currentText();
        int jobs = 0;
        log_plot::set_pdf_opener([&](const std::string&) {
            if (++jobs > 1) return;
            if (input == "typing") {
                post_click(channel);
                post_keys(channel, Qt::Key_End, "");
                for (const char c : std::string("XYZ")) post_keys(channel, Qt::Key(c), QString(c));
            } else if (input == "clicks") {
                for (int i = 0; i < 6; ++i) post_click(plot);
            } else if (input == "double click") {
                post_click(plot, true);
            } else if (input == "return") {
                post_keys(plot, Qt::Key_Return, "\r");
            } else {
                post_wheel(scale);
                post_keys(scale, Qt::Key_Down, "");
            }
        });
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        if (input == "wheel") scale->setFocus();
        if (input == "return") plot->setFocus();
        click_plot();
        const std::string saved = read_file("config.txt");
        // Whatever was queued is delivered now, if it ever is.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });
        QCOMPARE(jobs, 1);
        QCOMPARE(channel->text(), channel_before);
        QCOMPARE(scale->currentText(), scale_before);
        QVERIFY(dialogs.empty());
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // The next press saves the form as it was.
        log_plot::set_pdf_opener([](const std::string&) {});
        click_plot();
        log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });
        QCOMPARE(read_file("config.txt"), saved);
    }

    void whole_csv_plot() {
        start_in_demo_copy();
        pick("type_combo_box", "CSV");
        type_into("input_file_entry", "demo_table.csv");
        int opened = 0;
        log_plot::set_pdf_opener([&](const std::string&) { ++opened; });
        const std::string console = click_plot();
        log_plot::set_pdf_opener([](const std::string&) { QFAIL("a PDF viewer was started"); });

        QVERIFY2(console.find("Error") == std::string::npos, console.c_str());
        QCOMPARE(saved_keys("INPUT").front().second, std::string("CSV"));
        QVERIFY(fs::exists("input_files/demo_table.las"));
        QVERIFY(!fs::exists("output_files/demo_table_mod.txt"));
        const std::vector<fs::path> outputs = files_under("output_files");
        QCOMPARE(outputs.size(), std::size_t{2});
        QCOMPARE(outputs[0].filename().string(), std::string("demo_table.jpg"));
        QCOMPARE(outputs[1].filename().string(), std::string("demo_table.pdf"));
        QCOMPARE(opened, 1);
        QVERIFY(dialogs.empty());
    }
};

QTEST_MAIN(TestPlotAction)
#include "test_plot_action.moc"
