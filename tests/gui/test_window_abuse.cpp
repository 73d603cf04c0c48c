// SPDX-License-Identifier: GPL-3.0-or-later
// The real window under awkward input: every text field gets pasted texts that a settings file,
// a path or a number reader could choke on, every list gets such a shown text, and Plot is
// pressed after each. The program must go on, say what happened, and leave config.txt either
// holding what was typed or as it was.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config_store.h"
#include "main_window.h"
#include "pdf_opener.h"
#include "test_support.h"
#include "window.h"

namespace fs = std::filesystem;

namespace {

using test_support::ConsoleCapture;
using test_support::read_file;

enum class Change { none, upper, lower };

// Where the Plot action copies a widget, and how; `mirror` is the CURVES key that repeats it.
struct Target {
    const char* widget;
    const char* section;
    const char* key;
    Change change;
    const char* mirror;
};

const Target targets[] = {
    {"input_file_entry", "INPUT", "file", Change::none, nullptr},
    {"index_chan_entry", "CURVES", "index", Change::none, nullptr},
    {"track1_ch1_entry", "TRACK1", "chan1", Change::upper, "c1"},
    {"track1_ch2_entry", "TRACK1", "chan2", Change::upper, "c2"},
    {"track1_scale_user_min_entry", "TRACK1", "usermin", Change::none, nullptr},
    {"track1_scale_user_max_entry", "TRACK1", "usermax", Change::none, nullptr},
    {"track2_ch1_entry", "TRACK2", "chan1", Change::upper, "c3"},
    {"track2_ch2_entry", "TRACK2", "chan2", Change::upper, "c4"},
    {"track2_scale_user_min_entry", "TRACK2", "usermin", Change::none, nullptr},
    {"track2_scale_user_max_entry", "TRACK2", "usermax", Change::none, nullptr},
    {"depths_min_entry", "DEPTHS", "min", Change::none, nullptr},
    {"depths_max_entry", "DEPTHS", "max", Change::none, nullptr},
    {"type_combo_box", "INPUT", "type", Change::none, nullptr},
    {"track1_scale_combo_box", "TRACK1", "scale", Change::lower, nullptr},
    {"track1_type_combo_box", "TRACK1", "type", Change::none, nullptr},
    {"track2_scale_combo_box", "TRACK2", "scale", Change::lower, nullptr},
    {"track2_type_combo_box", "TRACK2", "type", Change::none, nullptr},
};

const Target& target(const QString& widget) {
    for (const Target& t : targets) {
        if (widget == t.widget) return t;
    }
    throw std::logic_error("no widget " + widget.toStdString());
}

struct Awkward {
    const char* name;
    QString text;
};

std::vector<Awkward> awkward_texts() {
    return {
        {"empty", ""},
        {"blanks", "   "},
        {"blanks at the ends", "  1200  "},
        {"10,000 characters", QString(10000, QChar('w'))},
        {"non-ASCII", QString::fromUtf8("Dépth ±µ")},
        {"single quote", "it's"},
        {"double quotes", "say \"hi\""},
        {"brackets", "[X]"},
        {"equals sign", "a=b"},
        {"leading equals sign", "=5"},
        {"comment signs", "# not ; a comment"},
        {"backslashes", "C:\\logs\\well.las"},
        {"format directives", "%s%n%d"},
        {"parent folder", "../"},
        {"parent folders", "../../no_such_log.las"},
        {"absolute path", "/etc/passwd"},
        {"tab inside", "a\tb"},
        {"NUL", QString("a") + QChar(0) + "b"},
        {"newline", "a\nb"},
        {"newline and a section", "a\n[EXTRA]\nkey = 1"},
        {"carriage return", "a\rb"},
    };
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The value as the saved file gives it back: with the action's case change, and without the
// blanks at its ends, which a load drops.
std::string stored_form(const Target& t, const QString& text) {
    QString value = t.change == Change::upper   ? text.toUpper()
                    : t.change == Change::lower ? text.toLower()
                                                : text;
    std::string s = value.toStdString();
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

struct Setting {
    std::string section, key, value;
};
using Values = std::vector<Setting>;

// The keys that a press changes from the demo's settings, with the values expected back. Kept
// apart from any ConfigStore, which could not show what it failed to hold.
void apply(Values& changed, const QString& widget, const QString& text) {
    const Target& t = target(widget);
    const std::string value = stored_form(t, text);
    changed.push_back({t.section, t.key, value});
    if (t.mirror) changed.push_back({"CURVES", t.mirror, value});
}

// Empty when `file` loads to the sections, keys and order of `before`, with the values of
// `before` except the `changed` ones.
std::string difference(const fs::path& file, const config::ConfigStore& before,
                       const Values& changed) {
    config::ConfigStore saved;
    try {
        saved.load(file);
    } catch (const std::exception& e) {
        return std::string("config.txt no longer loads: ") + e.what();
    }
    if (saved.sections() != before.sections()) return "the sections differ";
    for (const std::string& section : before.sections()) {
        auto want = before.keys(section);
        for (const Setting& c : changed) {
            for (auto& [key, value] : want) {
                if (c.section == section && c.key == key) value = c.value;
            }
        }
        const auto got = saved.keys(section);
        if (got.size() != want.size()) return "[" + section + "] has other keys";
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (got[i] != want[i]) {
                return "[" + section + "] " + want[i].first + ": '" + got[i].first + "' = '" +
                       got[i].second.substr(0, 60) + "' instead of '" +
                       want[i].second.substr(0, 60) + "'";
            }
        }
    }
    return {};
}

}  // namespace

class TestWindowAbuse : public QObject {
    Q_OBJECT

    QTemporaryDir sandbox;  // holds the working directory and, beside it, a log "outside"
    fs::path work;
    std::string demo_config;
    int opened = 0;

    QWidget* window() const { return gui::current_window(); }

    // Pasted, as a user would bring in text that the keyboard can't type (NUL, line breaks).
    void paste_into(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    void set_shown(const QString& widget, const QString& text) {
        if (auto* field = window()->findChild<QLineEdit*>(widget)) {
            paste_into(field, text);
            QCOMPARE(field->text(), text);
        } else {
            auto* list = window()->findChild<QComboBox*>(widget);
            QVERIFY(list);
            list->setEditText(text);
            QCOMPARE(list->currentText(), text);
        }
    }

  private slots:
    void initTestCase() {
        QVERIFY(sandbox.isValid());
        const fs::path demo = VARENDO_DEMO_DIR;
        work = fs::path(sandbox.path().toStdString()) / "work";
        fs::create_directory(work);
        fs::copy(demo / "input_files", work / "input_files", fs::copy_options::recursive);
        fs::copy_file(demo / "ornel.png", work / "ornel.png");
        // A real log outside the working directory, reached by "../../outside.las".
        fs::copy_file(demo / "input_files" / "demo.las", work / ".." / "outside.las");
        demo_config = read_file(demo / "config.txt");
        std::ofstream(work / "config.txt", std::ios::binary) << demo_config;
        QVERIFY(QDir::setCurrent(QString::fromStdString(work.string())));
        log_plot::set_pdf_opener([this](const std::string&) { ++opened; });

        config::ConfigStore settings;
        QVERIFY(gui::read_config(settings));
        gui::build_main_window(std::move(settings))->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    void cleanupTestCase() {
        delete window();
        log_plot::set_pdf_opener([](const std::string&) {});
    }

    void awkward_text_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preset_widget");  // set to preset_text first, if any
        QTest::addColumn<QString>("preset_text");
        for (const Target& t : targets) {
            // The user range is read only for a "user" track.
            QString preset_widget, preset_text;
            if (QString(t.key).startsWith("user")) {
                preset_widget = QString(t.section).toLower() + "_type_combo_box";
                preset_text = "user";
            }
            for (const Awkward& a : awkward_texts()) {
                QTest::addRow("%s: %s", t.widget, a.name)
                    << t.widget << a.text << preset_widget << preset_text;
            }
        }
        for (const Awkward& a : awkward_texts()) {
            QTest::addRow("input_file_entry for CSV: %s", a.name)
                << "input_file_entry" << a.text << "type_combo_box"
                << "CSV";
        }
    }

    void awkward_text() {
        QFETCH(QString, widget);
        QFETCH(QString, text);
        QFETCH(QString, preset_widget);
        QFETCH(QString, preset_text);

        // The demo's settings in the file, the store and the form.
        std::ofstream(work / "config.txt", std::ios::binary | std::ios::trunc) << demo_config;
        gui::MainWindow* shown = gui::the_window();
        QVERIFY(shown->read_settings());
        shown->set_gui_vals();
        shown->write_message("");
        config::ConfigStore before;
        before.load_text(demo_config);
        Values changed;
        if (!preset_widget.isEmpty()) {
            set_shown(preset_widget, preset_text);
            apply(changed, preset_widget, preset_text);
        }
        set_shown(widget, text);
        apply(changed, widget, text);

        const fs::path outside = work.parent_path();
        const std::set<std::string> outside_before = names_in(outside);
        const fs::path absolute_parent = fs::path(text.toStdString()).parent_path();
        const bool absolute = text.startsWith('/');
        const std::set<std::string> absolute_before =
            absolute ? names_in(absolute_parent) : std::set<std::string>{};

        std::string console;
        try {
            ConsoleCapture capture;
            window()->findChild<QPushButton*>("plot_button")->click();
            console = capture.text();
        } catch (const std::exception& e) {
            QFAIL((std::string("an exception escaped the Plot action: ") + e.what()).c_str());
        }

        // The program goes on and says what happened: the outcome of the checks in the message
        // field, then the job's lines on the console; or, for a press refused before the
        // checks, a console line alone. A .las name for Type CSV is refused by the checks, and
        // so is a Depth Chan that names no curve of the log.
        QVERIFY(window() && window()->isVisible());
        const QString message = window()->findChild<QLineEdit*>("msg_entry")->text();
        const bool valid = message == "All inputs are valid";
        if (preset_text == "CSV" && text.toLower().trimmed().endsWith(".las")) {
            QCOMPARE(message, "Input File " + text.trimmed() + " is a LAS log: choose Type LAS");
        }
        if (message.startsWith("Incorrect Track ") || message.startsWith("Input File ") ||
            message.startsWith("Depth Chan ")) {
            QVERIFY2(console.empty(), console.c_str());
        } else {
            QVERIFY2(valid || message.isEmpty(), qPrintable(message));
            QVERIFY(!console.empty());
        }

        // config.txt holds what was typed, or what it held.
        const std::string saved = read_file("config.txt");
        if (saved != demo_config) {
            const std::string wrong = difference("config.txt", before, changed);
            QVERIFY2(wrong.empty(), (wrong + "\nconsole: " + console.substr(0, 300)).c_str());
        }
        if (!valid) QCOMPARE(saved, demo_config);

        // Nothing lands beside the working directory or in a folder that an absolute name
        // points into.
        QVERIFY(names_in(outside) == outside_before);
        if (absolute) QVERIFY(names_in(absolute_parent) == absolute_before);
    }

    // By design the output folder follows the input's name: a log reached through "../" or by an
    // absolute path gets its stamp folder beside that log, not under output_files.
    void outputs_follow_the_input_name_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");  // where the stamp folder is made
        QTest::newRow("through ../") << "../../outside.las"
                                     << "..";
        const QString absolute =
            QString::fromStdString((work.parent_path() / "outside.las").string());
        QTest::newRow("absolute") << absolute
                                  << QString::fromStdString(work.parent_path().string());
    }
    void outputs_follow_the_input_name() {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        std::ofstream(work / "config.txt", std::ios::binary | std::ios::trunc) << demo_config;
        QVERIFY(gui::the_window()->read_settings());
        gui::the_window()->set_gui_vals();
        set_shown("input_file_entry", file);
        const std::set<std::string> before = names_in(folder.toStdString());
        const int opened_before = opened;
        ConsoleCapture capture;
        window()->findChild<QPushButton*>("plot_button")->click();
        const std::string console = capture.text();
        QVERIFY2(console.find("Error") == std::string::npos, console.c_str());
        QCOMPARE(opened, opened_before + 1);
        std::vector<std::string> added;
        for (const std::string& name : names_in(folder.toStdString())) {
            if (!before.count(name)) added.push_back(name);
        }
        QCOMPARE(added.size(), std::size_t{1});
        const fs::path stamp = fs::path(folder.toStdString()) / added[0];
        QVERIFY(fs::is_regular_file(stamp / "outside_summary.jpg"));
        QVERIFY(fs::is_regular_file(stamp / "outside_summary.pdf"));
        fs::remove_all(stamp);
    }
};

QTEST_MAIN(TestWindowAbuse)
#include "test_window_abuse.moc"
