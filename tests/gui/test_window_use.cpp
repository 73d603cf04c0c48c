// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window as a user drives it with the keyboard and the mouse: the focus at start and
// the Tab order, Return on a button, Space and the wheel on a list, Tab in a completion, the
// names that assistive technology reads, the failure dialog and the window's place on the
// screen. Runs under the offscreen platform (also with a 1920x1080 screen at 100 % and 200 %) and,
// where xvfb-run is installed, under an X server.
#include <qtestspontaneevent.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config_store.h"
#include "failure_dialog.h"
#include "file_change_dialog.h"
#include "gui_parts.h"
#include "main_window.h"
#include "pdf_opener.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::ConsoleCapture;
using test_support::read_file;
using test_support::write_file;

QWidget* window() {
    return gui::current_window();
}
template <class Widget>
Widget* widget(const QString& name) {
    return window() ? window()->findChild<Widget*>(name) : nullptr;
}

// The form's widget that has the keyboard focus, by name: a list's text field counts as the
// list.
QString focused() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return "<none>";
    if (auto* list = qobject_cast<QComboBox*>(focus->parentWidget())) return list->objectName();
    return focus->objectName().isEmpty() ? QString("<%1>").arg(focus->metaObject()->className())
                                         : focus->objectName();
}

// Notches of the wheel at the middle of `target`, through the window as the window system
// delivers them: to whatever widget lies under the pointer, passed on to its parents while
// ignored (which Qt does only for an event that comes from the window system).
void wheel_over(QWidget* target, int notches) {
    const QPoint local = target->rect().center();
    const QPoint in_window = target->mapTo(window(), local);
    QWheelEvent wheel(in_window, target->mapToGlobal(local), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // sendEvent would mark it as the program's own again.
    qApp->notify(window()->windowHandle(), &wheel);
}

// Where a key pressed in `dialog` goes: its focused widget, or the dialog itself where the
// platform hasn't given it the focus (offscreen).
QWidget* inside(QWidget* dialog) {
    QWidget* focus = QApplication::focusWidget();
    return focus && dialog->isAncestorOf(focus) ? focus : dialog;
}

struct Shown {
    QString text;
    QString details;
};

}  // namespace

class TestWindowUse : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::vector<Shown> dialogs;

    void start() {
        config::ConfigStore settings;
        QVERIFY(gui::read_config(settings));
        gui::build_main_window(std::move(settings))->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

  private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        QVERIFY(QDir::setCurrent(folder.path()));
        const fs::path demo = VARENDO_DEMO_DIR;
        fs::copy(demo / "input_files", "input_files", fs::copy_options::recursive);
        fs::copy_file(demo / "ornel.png", "ornel.png");
        fs::create_directory("output_files");
        log_plot::set_pdf_opener([](const std::string&) {});
    }

    void init() {
        write_file("config.txt", read_file(fs::path(VARENDO_DEMO_DIR) / "config.txt"));
        dialogs.clear();
        gui::set_failure_dialog_for_testing(
            [this](QWidget*, const QString& text, const QString& details) {
                dialogs.push_back({text, details});
            });
    }

    void cleanup() {
        gui::set_failure_dialog_for_testing(nullptr);
        delete window();
    }

    // The focus starts on Type; Tab goes through every field and list in the form's order, then
    // the two buttons, with no stop that the user can't see, and comes back to Type.
    void focus_at_start_and_tab_order() {
        start();
        QCOMPARE(focused(), QString("type_combo_box"));
        const QStringList order{"input_file_entry",
                                "index_chan_entry",
                                "track1_scale_combo_box",
                                "track1_type_combo_box",
                                "track1_scale_user_min_entry",
                                "track1_scale_user_max_entry",
                                "track1_ch1_entry",
                                "track1_ch2_entry",
                                "track2_scale_combo_box",
                                "track2_type_combo_box",
                                "track2_scale_user_min_entry",
                                "track2_scale_user_max_entry",
                                "track2_ch1_entry",
                                "track2_ch2_entry",
                                "depths_min_entry",
                                "depths_max_entry",
                                "plot_button",
                                "quit_button",
                                "type_combo_box"};
        QStringList visited;
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focused();
        }
        QCOMPARE(visited, order);
    }

    // Return and Enter press the focused button; in a text field they press nothing.
    void return_presses_the_focused_button() {
        start();
        auto* message = widget<QLineEdit>("msg_entry");
        widget<QLineEdit>("depths_min_entry")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(message->text(), QString("Config.txt loaded Ok"));

        auto* plot = widget<QPushButton>("plot_button");
        plot->setFocus();
        std::string console;
        {
            ConsoleCapture capture;
            QTest::keyClick(plot, Qt::Key_Return);
            console = capture.text();
        }
        QCOMPARE(message->text(), QString("All inputs are valid"));
        QVERIFY2(console.find("demo_summary.pdf") != std::string::npos, console.c_str());
        QVERIFY(dialogs.empty());

        auto* quit = widget<QPushButton>("quit_button");
        quit->setFocus();
        QPointer<QWidget> closing = window();
        QTest::keyClick(quit, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(!closing);
    }

    // Space opens a focused list's popup; the arrows still step through its entries.
    void space_opens_a_list() {
        start();
        auto* list = widget<QComboBox>("track1_type_combo_box");
        list->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(list->view()->isVisible());
        QCOMPARE(list->currentText(), QString("gamma"));
        list->hidePopup();
        QTRY_VERIFY(!list->view()->isVisible());
    }

    // The wheel over a list that doesn't have the focus leaves it as it is and gives it no
    // focus; over the focused list it steps through the entries.
    void wheel_turns_only_the_focused_list() {
        start();
        auto* type = widget<QComboBox>("type_combo_box");
        auto* scale = widget<QComboBox>("track2_scale_combo_box");
        widget<QLineEdit>("input_file_entry")->setFocus();
        for (QComboBox* list : {type, scale}) {
            const QString before = list->currentText();
            wheel_over(list->lineEdit(), 1);
            wheel_over(list->lineEdit(), -1);
            wheel_over(list, 1);
            QCOMPARE(list->currentText(), before);
            QVERIFY(!list->hasFocus());
        }
        type->setFocus();
        wheel_over(type->lineEdit(), 1);
        QCOMPARE(type->currentText(), QString("CSV"));
    }

    // Tab in an open completion takes the highlighted proposal (or the first) and moves on; a
    // name typed whole stays as typed.
    void tab_takes_the_completion() {
        start();
        auto* input = widget<QLineEdit>("input_file_entry");
        auto* channel = widget<QLineEdit>("track1_ch1_entry");

        input->clear();
        input->setFocus();
        QTest::keyClicks(input, "de");
        QTRY_VERIFY(input->completer()->popup()->isVisible());
        QTest::keyClick(input->completer()->popup(), Qt::Key_Tab);
        QCOMPARE(input->text(), QString("demo.las"));
        QCOMPARE(focused(), QString("index_chan_entry"));

        channel->clear();
        channel->setFocus();
        QTest::keyClicks(channel, "i");
        QTRY_VERIFY(channel->completer()->popup()->isVisible());
        QTest::keyClick(channel->completer()->popup(), Qt::Key_Down);
        QTest::keyClick(channel->completer()->popup(), Qt::Key_Down);
        QTest::keyClick(channel->completer()->popup(), Qt::Key_Tab);
        QCOMPARE(channel->text(), QString("ILM"));
        QCOMPARE(focused(), QString("track1_ch2_entry"));

        channel->clear();
        channel->setFocus();
        QTest::keyClicks(channel, "ild");
        QTRY_VERIFY(channel->completer()->popup()->isVisible());
        QTest::keyClick(channel->completer()->popup(), Qt::Key_Tab);
        QCOMPARE(channel->text(), QString("ild"));
    }

    // Every field and list is named by its label within its section, the labels are their
    // buddies, and the logo has a name.
    void accessible_names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("spoken");
        auto row = [](const char* name, const char* label, const char* spoken) {
            QTest::newRow(name) << name << label << spoken;
        };
        row("type_combo_box", "type_label", "Type");
        row("input_file_entry", "input_file_label", "Input File");
        row("index_chan_entry", "index_chan_label", "Depth Chan");
        for (const char* t : {"1", "2"}) {
            const std::string track = std::string("track") + t;
            const std::string title = std::string("Track ") + t;
            auto add = [&](const std::string& name, const std::string& label,
                           const std::string& spoken) {
                QTest::newRow(name.c_str())
                    << QString::fromStdString(name) << QString::fromStdString(label)
                    << QString::fromStdString(title + " " + spoken);
            };
            add(track + "_scale_combo_box", track + "_scale_label", "Scale");
            add(track + "_type_combo_box", track + "_type_label", "Type");
            add(track + "_scale_user_min_entry", track + "_scale_user_min", "user scale min");
            add(track + "_scale_user_max_entry", track + "_scale_user_max", "user scale max");
            add(track + "_ch1_entry", track + "_ch1_label", "Channel 1");
            add(track + "_ch2_entry", track + "_ch2_label", "Channel 2");
        }
        row("depths_min_entry", "depths_min_label", "Depths Min");
        row("depths_max_entry", "depths_max_label", "Depths Max");
        row("msg_entry", "msg_label", "Message");
    }
    void accessible_names() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, spoken);
        start();
        auto* field = widget<QWidget>(name);
        QVERIFY(field);
        QCOMPARE(field->accessibleName(), spoken);
        QCOMPARE(widget<QLabel>(label)->buddy(), field);
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(field);
        QVERIFY(seen);
        // Qt on Linux gives a list's current entry as its name and leaves its label to the
        // "labelled by" relation that the buddy makes; a text field says its name itself.
        if (!qobject_cast<QComboBox*>(field)) QCOMPARE(seen->text(QAccessible::Name), spoken);
        // An editable list's focus is its text field, which says the list's name.
        if (qobject_cast<QComboBox*>(field)) {
            QAccessibleInterface* focused_part = seen->focusChild();
            QVERIFY(focused_part);
            QCOMPARE(focused_part->text(QAccessible::Name), spoken);
        }
        QStringList labelled_by;
        for (const auto& [other, relation] : seen->relations(QAccessible::Label)) {
            labelled_by << other->text(QAccessible::Name);
        }
        QVERIFY2(labelled_by.contains(spoken), qPrintable(labelled_by.join(", ")));
        auto* logo = widget<QLabel>("image_label");
        QCOMPARE(QAccessible::queryAccessibleInterface(logo)->text(QAccessible::Name),
                 QString("Logo"));
    }

    // The real dialog: over the window, modal to it, the text plain; Return and Escape close
    // it; a second failure replaces the first rather than stacking on it.
    void failure_dialog_closes_with_return_and_escape_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void failure_dialog_closes_with_return_and_escape() {
        QFETCH(int, key);
        start();
        gui::set_failure_dialog_for_testing(nullptr);
        gui::open_failure_dialog(window(), "first", "");
        gui::open_failure_dialog(window(), "<b>input_files/a&b.las</b> could not be plotted.",
                                 "Config File Error !\n\n\tMissing Argument : 'GRX'\n\nError!");
        QApplication::processEvents();
        QTRY_COMPARE(window()->findChildren<QMessageBox*>().size(), 1);
        QPointer<QMessageBox> dialog = window()->findChild<QMessageBox*>();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->textFormat(), Qt::PlainText);
        QCOMPARE(dialog->text(), QString("<b>input_files/a&b.las</b> could not be plotted.\n\n"
                                         "Config File Error !\n\n\tMissing Argument : 'GRX'\n\n"
                                         "Error!"));
        QVERIFY(dialog->isModal());
        QTRY_COMPARE(QApplication::activeModalWidget(), dialog.data());
        QTest::keyClick(inside(dialog), Qt::Key(key));
        QTRY_VERIFY(!dialog);
        QVERIFY(window()->isVisible());
    }

    // A failed plot pressed from the keyboard: nothing blocks the window; the bar below the form
    // says what failed, in the form's words, and its Details button shows the job's report in
    // a box that blocks nothing either; the field the failure names has the focus. The plot that
    // then succeeds replaces the failure in the bar.
    void failed_plot_is_told_in_the_bar() {
        start();
        gui::set_failure_dialog_for_testing(nullptr);
        auto* input = widget<QLineEdit>("input_file_entry");
        auto* plot = widget<QPushButton>("plot_button");
        auto* label = widget<QLabel>("outcome_label");
        auto* details = widget<QPushButton>("details_button");
        input->setText("missing.las");
        plot->setFocus();
        {
            ConsoleCapture console;
            QTest::keyClick(plot, Qt::Key_Return);
        }
        QTest::qWait(100);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(label->text(), QString("Input File: missing.las is not in the input folder; the "
                                        "field proposes the logs there as you type\n"
                                        "input_files/missing.las could not be plotted."));
        QTRY_COMPARE(window()->focusWidget(), input);
        QCOMPARE(widget<QLineEdit>("msg_entry")->text(), QString("All inputs are valid"));
        QVERIFY(details->isVisible());
        details->click();
        QPointer<QMessageBox> box;
        QTRY_VERIFY((box = window()->findChild<QMessageBox*>()) != nullptr);
        QVERIFY(!box->isModal());
        QVERIFY2(box->informativeText().startsWith("Config File Error !") &&
                     box->informativeText().endsWith("\nError!"),
                 qPrintable(box->informativeText()));
        QTest::keyClick(inside(box), Qt::Key_Escape);
        QTRY_VERIFY(!box);

        input->setText("demo.las");
        plot->setFocus();
        {
            ConsoleCapture console;
            QTest::keyClick(plot, Qt::Key_Return);
        }
        QVERIFY2(label->text().startsWith("Plotted demo.las: "), qPrintable(label->text()));
        QVERIFY(!details->isVisible());
        QVERIFY(window()->findChildren<QMessageBox*>().isEmpty());
    }

    // The question about a config.txt changed outside the window, answered from the keyboard or
    // with the mouse: Return takes the file's values, Escape cancels, the other button keeps
    // the window's.
    void file_change_question_data() {
        QTest::addColumn<int>("key");  // 0: a click on the window's button
        QTest::addColumn<int>("choice");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(gui::FileChoice::take_file);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(gui::FileChoice::cancel);
        QTest::newRow("keep clicked") << 0 << int(gui::FileChoice::keep_window);
    }
    void file_change_question() {
        QFETCH(int, key);
        QFETCH(int, choice);
        start();
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!modal) return;
            shown = modal->text();
            if (key) {
                QTest::keyClick(modal, Qt::Key(key));
            } else {
                modal->findChild<QPushButton*>("keep_window_button")->click();
            }
        });
        const gui::FileChoice answer =
            gui::ask_about_file_change(window(), "Depths Max: \"<1700>\" in the file");
        QCOMPARE(shown, QString("Depths Max: \"<1700>\" in the file"));
        QCOMPARE(int(answer), choice);
        QVERIFY(window()->findChildren<QMessageBox*>().isEmpty());
    }

    // Letters typed on a focused list pick the entry they begin, as in a list without a text
    // field: one letter again steps through the entries that start with it, letters typed in
    // quick succession spell an entry's start; a letter that starts none changes nothing.
    void type_ahead_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("picked");
        QTest::newRow("c on Type") << "type_combo_box"
                                   << "c"
                                   << "CSV";
        QTest::newRow("C with Shift on Type") << "type_combo_box"
                                              << "C"
                                              << "CSV";
        QTest::newRow("x on Type: nothing") << "type_combo_box"
                                            << "x"
                                            << "LAS";
        QTest::newRow("u on a track's type") << "track1_type_combo_box"
                                             << "u"
                                             << "user";
        QTest::newRow("a on a track's type") << "track2_type_combo_box"
                                             << "a"
                                             << "auto";
        QTest::newRow("r on res: res again") << "track2_type_combo_box"
                                             << "r"
                                             << "res";
        QTest::newRow("us spells user") << "track1_type_combo_box"
                                        << "us"
                                        << "user";
        QTest::newRow("l on linear: log") << "track1_scale_combo_box"
                                          << "l"
                                          << "log";
        QTest::newRow("ll on linear: back to linear") << "track1_scale_combo_box"
                                                      << "ll"
                                                      << "linear";
        QTest::newRow("li on log: linear") << "track2_scale_combo_box"
                                           << "li"
                                           << "linear";
    }
    void type_ahead() {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        start();
        auto* target = widget<QComboBox>(list);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClicks(target, typed);
        QCOMPARE(target->currentText(), picked);
        QCOMPARE(target->lineEdit()->text(), picked);
        QVERIFY(!target->view()->isVisible());
        // With Ctrl a letter is a shortcut, not a pick.
        const QString before = target->currentText();
        QTest::keyClick(target, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(target->currentText(), before);
    }

    // A new text in the message field is announced to assistive technology: the field never
    // has the focus, where a screen reader would read it.
    void message_announced() {
        start();
        std::vector<std::pair<QObject*, QString>> changes;
        gui::set_announcements_for_testing([&changes](QAccessibleEvent* event) {
            QCOMPARE(event->type(), QAccessible::ValueChanged);
            const auto* change = static_cast<QAccessibleValueChangeEvent*>(event);
            changes.emplace_back(event->object(), change->value().toString());
        });
        widget<QComboBox>("track1_scale_combo_box")->setEditText("semilog");
        {
            ConsoleCapture console;
            QTest::mouseClick(widget<QPushButton>("plot_button"), Qt::LeftButton);
        }
        gui::set_announcements_for_testing(nullptr);
        auto* message = widget<QLineEdit>("msg_entry");
        QCOMPARE(message->text(), QString("Incorrect Track 1 Scale: semilog"));
        QCOMPARE(changes.size(), std::size_t{1});
        QCOMPARE(changes[0].first, static_cast<QObject*>(message));
        QCOMPARE(changes[0].second, QString("Incorrect Track 1 Scale: semilog"));
    }

    // The waiting form, for a caller without an event loop: returns once the user closes it.
    void failure_dialog_that_waits() {
        gui::set_failure_dialog_for_testing(nullptr);
        bool seen = false;
        QTimer::singleShot(0, [&seen] {
            QWidget* modal = QApplication::activeModalWidget();
            seen = modal && qobject_cast<QMessageBox*>(modal) &&
                   static_cast<QMessageBox*>(modal)->text() == "config.txt: cannot be read";
            if (modal) QTest::keyClick(modal, Qt::Key_Escape);
        });
        gui::show_failure_dialog(nullptr, "config.txt: cannot be read");
        QVERIFY(seen);
    }

    // The window stays inside the screen's available area, cut to it where it is larger; where
    // the centred place already keeps it there, that place is kept exactly (1920x1080 at
    // 100 %: 610, 190).
    void place_on_the_screen() {
        start();
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        const QSize size = screen->size();
        const QPoint centred((size.width() - 700) / 2, (size.height() - 700) / 2);
        const QSize fitted = QSize(700, 700).boundedTo(available.size());
        QCOMPARE(window()->size(), fitted);
        QCOMPARE(window()->pos(), gui::on_screen_position(centred, fitted, available));
        // The frame's top-left corner and the inside's size: the margins that a frame adds are
        // the window system's, unknown before the window is shown.
        QVERIFY(available.contains(QRect(window()->pos(), window()->size())));
        const QSize native = (QSizeF(size) * screen->devicePixelRatio()).toSize();
        if (native == QSize(1920, 1080) && screen->devicePixelRatio() == 1.0) {
            QCOMPARE(window()->pos(), QPoint(610, 190));
        }
        if (native == QSize(1920, 1080) && screen->devicePixelRatio() == 2.0) {
            QCOMPARE(window()->pos(), QPoint(130, 0));  // centred would be 130, -80
        }
    }

    void on_screen_positions_data() {
        QTest::addColumn<QPoint>("centred");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("1920x1080 at 100 %: kept")
            << QPoint(610, 190) << QRect(0, 0, 1920, 1080) << QPoint(610, 190);
        QTest::newRow("1920x1080 at 200 %: top row moved down")
            << QPoint(130, -80) << QRect(0, 0, 960, 540) << QPoint(130, 0);
        QTest::newRow("panel at the top: below it")
            << QPoint(130, -80) << QRect(0, 32, 960, 508) << QPoint(130, 32);
        QTest::newRow("800x600: y -50 moved")
            << QPoint(50, -50) << QRect(0, 0, 800, 600) << QPoint(50, 0);
        QTest::newRow("height 699: kept")
            << QPoint(610, 0) << QRect(0, 0, 1920, 699) << QPoint(610, 0);
        QTest::newRow("narrower than the window: its left end shown")
            << QPoint(-30, -110) << QRect(0, 0, 640, 480) << QPoint(0, 0);
        QTest::newRow("panel on the left")
            << QPoint(50, 0) << QRect(64, 0, 736, 600) << QPoint(64, 0);
        QTest::newRow("second screen to the right, kept")
            << QPoint(2210, 190) << QRect(1920, 0, 1920, 1080) << QPoint(2210, 190);
    }
    void on_screen_positions() {
        QFETCH(QPoint, centred);
        QFETCH(QRect, available);
        QFETCH(QPoint, placed);
        QCOMPARE(gui::on_screen_position(centred, QSize(700, 700), available), placed);
    }

    // The framed window: title bar 20 px, borders 1 px, bottom edge 5 px.
    void fitted_frames_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("fits: kept")
            << QRect(609, 170, 702, 725) << QRect(0, 0, 1920, 1080) << QRect(609, 170, 702, 725);
        QTest::newRow("1366x768 at 150 %: inside shortened by the frame")
            << QRect(105, 0, 702, 537) << QRect(0, 0, 910, 512) << QRect(105, 0, 702, 512);
        QTest::newRow("bottom edge below the screen: moved up")
            << QRect(100, 400, 702, 725) << QRect(0, 0, 1920, 1080) << QRect(100, 355, 702, 725);
        QTest::newRow("panel at the top, title bar above it: moved below it")
            << QRect(100, 10, 702, 725) << QRect(0, 32, 1920, 1048) << QRect(100, 32, 702, 725);
        QTest::newRow("right edge beyond a second screen's end")
            << QRect(3500, 100, 702, 725) << QRect(1920, 0, 1920, 1080)
            << QRect(3138, 100, 702, 725);
        QTest::newRow("narrower and lower than the frame")
            << QRect(-30, -110, 702, 725) << QRect(0, 0, 640, 480) << QRect(0, 0, 640, 480);
    }
    void fitted_frames() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        QCOMPARE(gui::fitted_frame(frame, QMargins(1, 20, 1, 5), available), fitted);
    }
};

QTEST_MAIN(TestWindowUse)
#include "test_window_use.moc"
