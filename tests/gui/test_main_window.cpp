// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: title, place, the widgets on their grid, looks, the form fill, the message
// field, the logo, failures at start and quitting. Runs under the offscreen platform.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "config_store.h"
#include "gui_parts.h"
#include "main_window.h"
#include "test_support.h"
#include "window.h"

namespace {

using test_support::read_file;
using test_support::write_file;

// The seven sections with the 17 keys that the form reads, values in assorted letter case.
const char* const form_config =
    "[INPUT]\n"
    "type = las\n"
    "file = My Log.las\n"
    "[OUTPUT]\n"
    "[CURVES]\n"
    "index = dept\n"
    "[TRACKS]\n"
    "[TRACK1]\n"
    "scale = Log\n"
    "type = Gamma\n"
    "chan1 = gr\n"
    "chan2 = Sp\n"
    "usermin = -1.5e3\n"
    "usermax = 1,5\n"
    "[TRACK2]\n"
    "scale = semilog\n"
    "type = USER\n"
    "chan1 = ild\n"
    "chan2 = ILM\n"
    "usermin = 0.2\n"
    "usermax =\n"
    "[DEPTHS]\n"
    "min = 1100\n"
    "max = abc\n";

// Removes the first match of `line` with its newline and gives the text back unchanged when there
// is none. The newline is part of the search, so "usermax =" passes over "usermax = 1,5" in
// [TRACK1] and takes out the empty one in [TRACK2].
std::string without_line(std::string text, const std::string& line) {
    const auto at = text.find(line + "\n");
    if (at != std::string::npos) text.erase(at, line.size() + 1);
    return text;
}

// A 10 x 7 logo whose every pixel differs, so the shrunk one shows which pixels were kept.
QImage test_logo() {
    // The largest colour parts are 9 * 25 = 225 for red and 6 * 35 = 210 for green, so both stay
    // within a byte. A bigger logo would need smaller factors to keep its pixels distinct.
    QImage logo(10, 7, QImage::Format_ARGB32);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) logo.setPixel(x, y, qRgb(x * 25, y * 35, 200));
    }
    return logo;
}

// Looks a child up by object name and type, and gives null when there is no window or no such
// child. Callers that dereference the result rely on the name being on the form.
template <class Widget>
Widget* widget(const char* name) {
    return gui::current_window() ? gui::current_window()->findChild<Widget*>(name) : nullptr;
}

// Reads the visible text of a list or a text field. The fallback is a text that no row expects, so
// a misspelt name fails as a readable comparison and not as a null pointer.
QString shown(const char* name) {
    if (auto* list = widget<QComboBox>(name)) return list->currentText();
    if (auto* field = widget<QLineEdit>(name)) return field->text();
    return "<no such field>";
}

// What a field's completer proposes after `typed` has been typed into the empty field; the
// field must keep the typed text.
QStringList proposals(QLineEdit* field, const QString& typed) {
    field->clear();
    field->setFocus();
    // Real key events are needed here: a QLineEdit starts its completer on typing, not on a text
    // set by the program.
    QTest::keyClicks(field, typed);
    QStringList found;
    QCompleter* completer = field->completer();
    // Both early returns put the reason into the list itself, so the caller's QCOMPARE prints it
    // beside the proposals it expected.
    if (!completer) return {"<no completer>"};
    if (field->text() != typed) return {"<field changed to " + field->text() + ">"};
    // setCurrentRow gives false for the first row past the last proposal, which ends the loop.
    // With no proposals that is row 0 and the list stays empty.
    for (int row = 0; completer->setCurrentRow(row); ++row) found << completer->currentCompletion();
    return found;
}

// A small LAS 2.0 log with the given curve lines.
std::string las20_log(const std::string& curve_lines) {
    // Each curve line must bring its own newline, because "~ASCII" is appended directly after the
    // last one.
    return "~Version\n VERS. 2.0 :\n WRAP. NO :\n~Well\n NULL. -999.25 :\n~Curve\n" + curve_lines +
           "~ASCII\n1 2 3\n";
}

}  // namespace

// Qt Test calls initTestCase once, then init and cleanup around each test and each row of its
// data; a slot ending in _data supplies the rows for the slot of the same name. The tests share
// the process's working directory, where config.txt, ornel.png and input_files/ are found by
// relative name, so a test that makes input_files/ also removes it. Most tests build their window
// through start(), and cleanup() deletes whichever window is left.
class TestMainWindow : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    // Goes the way of a real start: config.txt is written, read into a store, and the store moved
    // into the new window. The window isn't shown here; tests that depend on exposure or popups
    // call show() themselves. A failing QVERIFY returns from this helper only, not from the test
    // that called it.
    void start(const std::string& config_text) {
        write_file("config.txt", config_text);
        config::ConfigStore settings;
        QVERIFY(gui::read_config(settings));
        gui::build_main_window(std::move(settings));
        QVERIFY(gui::current_window());
    }

  private slots:
    // Moves the whole process into the temporary folder before any relative file name is used. The
    // folder lives as long as the test object and is removed with it.
    void initTestCase() {
        QVERIFY(folder.isValid());
        QVERIFY(QDir::setCurrent(folder.path()));
    }

    // Gives each test and each data row the same start: no config.txt left by the one before,
    // which read_config_without_file depends on, and a good logo again after failures_at_start has
    // removed or overwritten it.
    void init() {
        QFile::remove("config.txt");
        QVERIFY(test_logo().save("ornel.png", "PNG"));
    }

    // Runs after a failed test too, so one failure leaves no window for the next test to find.
    // Deleting null does nothing, which covers the tests that build no window. The check holds the
    // rule that a deleted window is no longer reported as the current one.
    void cleanup() {
        delete gui::current_window();
        QCOMPARE(gui::current_window(), nullptr);
    }

    void geometry_texts_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("geometry");
        // Half of what the screen has over 700: (1920 - 700) / 2 = 610 and (1080 - 700) / 2 = 190.
        QTest::newRow("1920x1080") << 1920 << 1080 << "700x700+610+190";
        QTest::newRow("1365x768: 682.5 - 350 truncated") << 1365 << 768 << "700x700+332+34";
        // (600 - 700) / 2 = -50. The plus sign is a fixed separator and the number brings its own
        // minus, hence "+-50".
        QTest::newRow("800x600: negative y") << 800 << 600 << "700x700+50+-50";
        // This row and the next tell truncation towards zero from rounding down, which would give
        // -1 and -2 instead of 0 and -1.
        QTest::newRow("height 699: -0.5 truncates to 0") << 1920 << 699 << "700x700+610+0";
        QTest::newRow("width 697: -1.5 truncates to -1") << 697 << 700 << "700x700+-1+0";
    }
    void geometry_texts() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, geometry);
        QCOMPARE(QString::fromStdString(gui::geometry_text(width, height)), geometry);
    }

    // Settings bytes to the widgets and back: UTF-8 decoded as such, every other byte kept, also
    // through a change of letter case.
    void bytes_through_the_widgets_data() {
        QTest::addColumn<QByteArray>("bytes");
        // True where the bytes are valid UTF-8 as a whole, so that the shown text must equal Qt's
        // own decoding. For the other rows only the way there and back is checked.
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ASCII") << QByteArray("DEPT") << true;
        QTest::newRow("UTF-8") << QByteArray("D\xc3\xa9pth \xc2\xb1\xc2\xb5") << true;
        QTest::newRow("4-byte UTF-8") << QByteArray("\xf0\x9f\x98\x80.las") << true;
        // 0xe9 opens a three-byte UTF-8 sequence, but a "." follows where a continuation byte is
        // due, so the byte has to be kept as it is.
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.las") << false;
        // The bytes c0 af spell "/" (0x2f) in two bytes where one is enough, which UTF-8 forbids.
        // The literal is split because "b" is a hex digit and would be read as part of the escape
        // \xaf.
        QTest::newRow("overlong slash") << QByteArray(
                                               "a\xc0\xaf"
                                               "b")
                                        << false;
        // Decoded by the bit pattern alone, ed a0 80 gives U+D800, half of a UTF-16 pair, which is
        // not valid in UTF-8.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        // e2 announces three bytes and only two are there, so the decoder meets the end of the
        // text within a character.
        QTest::newRow("cut short") << QByteArray("\xe2\x82") << false;
        // f4 90 80 80 works out to 0x110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        // A valid character (c3 a9) after a stray byte: the text as a whole isn't UTF-8, yet every
        // byte must come back.
        QTest::newRow("Latin-1 then UTF-8") << QByteArray("\xe9\xc3\xa9") << false;
        QByteArray all;
        // Bytes 1 to 255; zero is left out. The row covers ASCII, continuation bytes and lead
        // bytes without their followers in a single text.
        for (int b = 1; b < 256; ++b) all += char(b);
        QTest::newRow("every byte") << all << false;
    }
    // Sends each row through to_q and to_std and compares the bytes. The fixed texts at the end
    // repeat the check of the letter case in every row, since they don't depend on the row's data.
    void bytes_through_the_widgets() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const std::string text = bytes.toStdString();
        const QString shown = gui::to_q(text);
        QCOMPARE(gui::to_std(shown), text);
        if (utf8) QCOMPARE(shown, QString::fromUtf8(bytes));
        // A replacement character would mean that a byte was given up in decoding and can't be
        // written back.
        QVERIFY(!shown.contains(QChar::ReplacementCharacter));
        QVERIFY(!gui::upper_case(shown).contains(QChar::ReplacementCharacter));
        // Only the byte counts are compared, because a change of case may not lead back to the
        // same character: the micro sign (c2 b5) has the Greek capital mu as its upper case, whose
        // lower case is the Greek small mu (ce bc), also two bytes.
        QCOMPARE(gui::to_std(gui::lower_case(gui::upper_case(shown))).size(),
                 gui::to_std(gui::lower_case(shown)).size());
        // The ASCII letters change, while the undecodable byte e9 stays e9 and isn't turned into
        // c9, the Latin-1 capital.
        QCOMPARE(gui::to_std(gui::upper_case(gui::to_q("caf\xe9.las"))),
                 std::string("CAF\xe9.LAS"));
        // Decoded and kept bytes in one word: c3 bc becomes c3 9c as a proper character, and the
        // lone e9 after it is left alone. The "d" stands in a literal of its own because it would
        // otherwise extend the hex escape.
        QCOMPARE(gui::to_std(gui::upper_case(gui::to_q("s\xc3\xbc\xe9"
                                                       "d"))),
                 std::string("S\xc3\x9c\xe9"
                             "D"));
    }

    void title_size_and_place() {
        start(form_config);
        QWidget* window = gui::current_window();
        QCOMPARE(window->windowTitle(), QString("Varendo Version 4.0"));
        // 700 x 700 centred, unless the screen's available area is smaller (then cut to it) or
        // centring puts the top row off the screen (see test_window_use).
        const QScreen* screen = QGuiApplication::primaryScreen();
        // boundedTo takes the smaller width and the smaller height separately, so a screen that is
        // only too low cuts the height and leaves the width at 700.
        const QSize size = QSize(700, 700).boundedTo(screen->availableGeometry().size());
        QCOMPARE(window->size(), size);
        // Centred with the full 700 even when the window is cut smaller, and by integer division,
        // which truncates towards zero as geometry_text does. An 800 x 600 screen gives (50, -50),
        // and on_screen_position then has to deal with the top row above the screen.
        const QPoint centred((screen->size().width() - 700) / 2,
                             (screen->size().height() - 700) / 2);
        QCOMPARE(window->pos(),
                 gui::on_screen_position(centred, size, screen->availableGeometry()));
        window->show();
        // The size is compared once more after the window is really exposed, as a layout may ask
        // for another size only when it is shown.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), size);
    }

    void widgets_in_grid_cells_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("text");
        // The alignments are kept as plain int, since the data column is an int and the test casts
        // the layout item's alignment to match.
        const int l = Qt::AlignLeft | Qt::AlignVCenter;
        const int r = Qt::AlignRight | Qt::AlignVCenter;
        const int c = Qt::AlignCenter;
        // Uses the widget's object name as the row's tag as well, so a failure names the widget.
        // An empty text means that a label's text isn't compared; a button's text is compared in
        // any case.
        auto row = [](const char* name, const char* kind, int row, int column, int span, int side,
                      const char* text) {
            QTest::newRow(name) << name << kind << row << column << span << side << text;
        };
        row("type_label", "QLabel", 0, 0, 1, c, "Type");
        row("type_combo_box", "QComboBox", 0, 2, 1, l, "");
        row("input_file_label", "QLabel", 1, 0, 1, c, "Input File");
        // Spans columns 2 and 3, like msg_entry: these are the two fields that field_widths
        // expects to be 25 characters wider than the rest.
        row("input_file_entry", "QLineEdit", 1, 2, 2, l, "");
        row("index_chan_label", "QLabel", 2, 0, 1, c, "Depth Chan");
        row("index_chan_entry", "QLineEdit", 2, 2, 1, l, "");
        row("track1_label", "QLabel", 3, 0, 1, c, "Track 1");
        row("track1_scale_label", "QLabel", 3, 1, 1, c, "Scale");
        row("track1_scale_combo_box", "QComboBox", 3, 2, 1, l, "");
        row("track1_scale_user_min", "QLabel", 3, 3, 1, l, "user scale min");
        row("track1_scale_user_max", "QLabel", 3, 4, 1, l, "user scale max");
        row("track1_type_label", "QLabel", 4, 1, 1, c, "Type");
        row("track1_type_combo_box", "QComboBox", 4, 2, 1, l, "");
        row("track1_scale_user_min_entry", "QLineEdit", 4, 3, 1, c, "");
        row("track1_scale_user_max_entry", "QLineEdit", 4, 4, 1, c, "");
        row("track1_ch1_label", "QLabel", 5, 1, 1, c, "Channel 1");
        row("track1_ch1_entry", "QLineEdit", 5, 2, 1, l, "");
        row("track1_ch2_label", "QLabel", 6, 1, 1, c, "Channel 2");
        row("track1_ch2_entry", "QLineEdit", 6, 2, 1, l, "");
        row("track2_label", "QLabel", 7, 0, 1, c, "Track 2");
        row("track2_scale_label", "QLabel", 7, 1, 1, c, "Scale");
        row("track2_scale_combo_box", "QComboBox", 7, 2, 1, l, "");
        row("track2_scale_user_min", "QLabel", 7, 3, 1, l, "user scale min");
        row("track2_scale_user_max", "QLabel", 7, 4, 1, l, "user scale max");
        row("track2_type_label", "QLabel", 8, 1, 1, c, "Type");
        row("track2_type_combo_box", "QComboBox", 8, 2, 1, l, "");
        row("track2_scale_user_min_entry", "QLineEdit", 8, 3, 1, c, "");
        row("track2_scale_user_max_entry", "QLineEdit", 8, 4, 1, c, "");
        row("track2_ch1_label", "QLabel", 9, 1, 1, c, "Channel 1");
        row("track2_ch1_entry", "QLineEdit", 9, 2, 1, l, "");
        row("track2_ch2_label", "QLabel", 10, 1, 1, c, "Channel 2");
        row("track2_ch2_entry", "QLineEdit", 10, 2, 1, l, "");
        row("depths_label", "QLabel", 11, 0, 1, c, "Depths");
        row("depths_min_label", "QLabel", 11, 1, 1, c, "Min");
        row("depths_min_entry", "QLineEdit", 11, 2, 1, l, "");
        row("depths_max_label", "QLabel", 12, 1, 1, c, "Max");
        row("depths_max_entry", "QLineEdit", 12, 2, 1, l, "");
        row("msg_label", "QLabel", 13, 0, 1, c, "Message");
        row("msg_entry", "QLineEdit", 13, 2, 2, l, "");
        row("plot_button", "QPushButton", 14, 2, 1, c, "Plot");
        row("quit_button", "QPushButton", 14, 4, 1, l, "quit");
        row("image_label", "QLabel", 15, 4, 1, r, "");
    }
    // Builds a fresh window for each row, finds the widget by name and asks the grid for its cell,
    // span and alignment. A widget that exists but was put outside the grid fails at indexOf,
    // which gives -1 for it.
    void widgets_in_grid_cells() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, span);
        QFETCH(int, side);
        QFETCH(QString, text);
        start(form_config);
        auto* grid = gui::current_window()->findChild<QGridLayout*>();
        QVERIFY(grid);
        // The table has 42 rows, one for each widget. A widget added to the form needs its row
        // there and a higher count here, or every row of this test fails.
        QCOMPARE(grid->count(), 42);  // nothing on the grid but the widgets of the table

        auto* found = gui::current_window()->findChild<QWidget*>(name);
        QVERIFY2(found, qPrintable(name));
        // The meta-object's class name is compared exactly, so a subclass that has its own
        // Q_OBJECT would fail here even though it is a QLabel or QLineEdit.
        QCOMPARE(QString(found->metaObject()->className()), kind);
        const int index = grid->indexOf(found);
        QVERIFY(index >= 0);
        int at_row = -1, at_column = -1, rows = 0, columns = 0;
        grid->getItemPosition(index, &at_row, &at_column, &rows, &columns);
        QCOMPARE(at_row, row);
        QCOMPARE(at_column, column);
        QCOMPARE(rows, 1);
        QCOMPARE(columns, span);
        QCOMPARE(int(grid->itemAt(index)->alignment()), side);
        if (auto* label = qobject_cast<QLabel*>(found); label && !text.isEmpty()) {
            QCOMPARE(label->text(), text);
        }
        if (auto* button = qobject_cast<QPushButton*>(found)) {
            QCOMPARE(button->text(), text);
            // An "&" in the button's text would make Qt give it an Alt shortcut, so this also
            // guards the plain texts "Plot" and "quit".
            QVERIFY(button->shortcut().isEmpty());
        }
    }

    void margins_and_natural_size() {
        start(form_config);
        auto* grid = gui::current_window()->findChild<QGridLayout*>();
        // 5 px around every widget: 5 at the window's edge, 5 + 5 between neighbours.
        QCOMPARE(grid->contentsMargins(), QMargins(5, 5, 5, 5));
        QCOMPARE(grid->horizontalSpacing(), 10);
        QCOMPARE(grid->verticalSpacing(), 10);
        // With no stretch on rows or columns the grid has no preferred place for surplus space, in
        // keeping with a form that stays at its natural size.
        for (int r = 0; r < grid->rowCount(); ++r) QCOMPARE(grid->rowStretch(r), 0);
        for (int c = 0; c < grid->columnCount(); ++c) QCOMPARE(grid->columnStretch(c), 0);

        gui::current_window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(gui::current_window()));
        // The form keeps its natural size in the top-left corner of the 700 x 700 window (cut
        // to a smaller screen), whether it is smaller or (with wide fonts) larger than the window.
        QCOMPARE(gui::current_window()->size(),
                 QSize(700, 700).boundedTo(
                     QGuiApplication::primaryScreen()->availableGeometry().size()));
        // The grid belongs to a form widget inside the window, not to the window itself. That is
        // why the form can keep its size hint while the window stays at 700 x 700.
        QWidget* form = grid->parentWidget();
        QCOMPARE(form->size(), grid->sizeHint());
        QCOMPARE(form->mapTo(gui::current_window(), QPoint(0, 0)), QPoint(0, 0));
        // QRect's bottom() is the last row inside the rectangle, top + height - 1, so + 1 gives
        // the logo's lower edge and + 5 the margin. The logo must therefore be the lowest thing on
        // the form, with nothing but the margin under it.
        QCOMPARE(widget<QLabel>("image_label")->geometry().bottom() + 1 + 5, form->height());
    }

    void looks() {
        start(form_config);
        // The seven headings in column 0 of the grid share one look; the labels of the next loop
        // are a sample of the others, which keep the application's font.
        for (const char* name : {"type_label", "input_file_label", "index_chan_label",
                                 "track1_label", "track2_label", "depths_label", "msg_label"}) {
            auto* label = widget<QLabel>(name);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor("darkblue"));
            QCOMPARE(label->font().family(), QString("Helvetica"));
            QCOMPARE(label->font().pointSize(), 12);
            QVERIFY(label->font().bold());
        }
        for (const char* name : {"track1_scale_label", "track1_scale_user_min", "track2_ch2_label",
                                 "depths_max_label"}) {
            auto* label = widget<QLabel>(name);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor("black"));
            QCOMPARE(label->font(), QApplication::font(label));
        }
        for (auto* field : gui::current_window()->findChildren<QLineEdit*>()) {
            // An editable QComboBox owns a QLineEdit as its child, so findChildren returns it
            // along with the form's own fields.
            if (qobject_cast<QComboBox*>(field->parent())) continue;  // a list's own text
            QCOMPARE(field->palette().color(QPalette::Text), QColor("black"));
        }
        QVERIFY(gui::current_window()->findChildren<QMenuBar*>().isEmpty());
        QVERIFY(gui::current_window()->findChildren<QShortcut*>().isEmpty());
        // Actions as such are allowed, since Qt's widgets may bring their own, but none of them
        // may catch a key combination.
        for (auto* action : gui::current_window()->findChildren<QAction*>()) {
            QVERIFY(action->shortcut().isEmpty());
        }
    }

    // Widths in average characters: a 50-character field is 25 such characters wider than a
    // 25-character one, and each is at least its characters wide.
    void field_widths() {
        start(form_config);
        const int zero =
            QFontMetrics(widget<QLineEdit>("index_chan_entry")->font()).averageCharWidth();
        const int narrow = widget<QLineEdit>("index_chan_entry")->width();
        // The lower bound makes sure that 25 average characters fit; the 30 px above it leave room
        // for the frame and inner margins without letting the field grow by several characters
        // unnoticed.
        QVERIFY2(narrow >= 25 * zero && narrow < 25 * zero + 30,
                 qPrintable(QString("%1 px for 25 x %2 px").arg(narrow).arg(zero)));
        for (const char* name : {"track1_ch1_entry", "track1_scale_user_min_entry",
                                 "track2_scale_user_max_entry", "depths_max_entry"}) {
            QCOMPARE(widget<QLineEdit>(name)->width(), narrow);
        }
        // Frame and margins are the same in both fields and cancel out, so the difference is
        // exact: (50 * zero + frame) - (25 * zero + frame) = 25 * zero.
        QCOMPARE(widget<QLineEdit>("input_file_entry")->width() - narrow, 25 * zero);
        QCOMPARE(widget<QLineEdit>("msg_entry")->width() - narrow, 25 * zero);
    }

    // Five rows: the input type, and the scale and the type of each track. The test that opens the
    // lists by a click uses the same rows, so a changed entry has to be edited only here.
    void list_entries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("type") << "type_combo_box" << QStringList{"LAS", "CSV"};
        for (const char* track : {"track1", "track2"}) {
            QTest::addRow("%s scale", track)
                << QString(track) + "_scale_combo_box" << QStringList{"linear", "log"};
            QTest::addRow("%s type", track) << QString(track) + "_type_combo_box"
                                            << QStringList{"res", "gamma", "auto", "user"};
        }
    }
    // Entries and first selection; the user picks but can't type, the program shows any text.
    void list_entries() {
        QFETCH(QString, name);
        QFETCH(QStringList, entries);
        start(form_config);
        auto* list = widget<QComboBox>(qPrintable(name));
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        QCOMPARE(items, entries);
        // The index stays at the first entry although the text may be another one: track 2's scale
        // shows "semilog" while its index still points at "linear".
        QCOMPARE(list->currentIndex(), 0);

        const QString filled = list->currentText();
        // Keys go to the list and to its inner text field separately, because either could take
        // them: the list by jumping to an entry, the field by accepting the letters.
        QTest::keyClicks(list, "zz");
        QTest::keyClicks(list->lineEdit(), "zz");
        QCOMPARE(list->currentText(), filled);
        QCOMPARE(list->count(), entries.size());

        // Entry 1 is picked because index 0 is current already, and setting it again would be no
        // change that could replace the shown text.
        list->setCurrentIndex(1);  // the user's pick replaces a shown text of the program's
        QCOMPARE(list->currentText(), entries[1]);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentText(), entries[0]);
    }

    // A press and a release on a list's text open its popup, which stays open (also after a
    // long press) until an entry is picked. The clicks go through the window, as the window
    // system's do, so that the open popup receives the release the way it does on a desktop
    // (QTest's clicks on a widget would hand the release to the text field itself).
    void list_opens_on_a_click_into_its_text_data() { list_entries_data(); }
    void list_opens_on_a_click_into_its_text() {
        QFETCH(QString, name);
        QFETCH(QStringList, entries);
        start(form_config);
        QWidget* window = gui::current_window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The native window handle exists only once the window has been shown, so it is fetched
        // after the wait. The click position is mapped to the window's coordinates, as the events
        // are sent to the handle and not to the field.
        QWindow* handle = window->windowHandle();
        auto* list = widget<QComboBox>(qPrintable(name));
        QLineEdit* text = list->lineEdit();
        const QPoint on_text = text->mapTo(window, text->rect().center());
        // The three times stand for a quick click, a slower one and a long press. The popup is
        // closed after each, so that every round begins with a closed list.
        for (int hold_ms : {0, 150, 600}) {
            QTest::mousePress(handle, Qt::LeftButton, {}, on_text);
            QTRY_VERIFY(list->view()->isVisible());
            QTest::mouseRelease(handle, Qt::LeftButton, {}, on_text, hold_ms);
            // The wait gives a delayed close time to happen; checked straight after the release,
            // the popup could still be visible and vanish a moment later.
            QTest::qWait(100);
            QVERIFY2(list->view()->isVisible(), qPrintable(QString("held %1 ms").arg(hold_ms)));
            list->hidePopup();
            QTRY_VERIFY(!list->view()->isVisible());
        }
        // Open by a click on the text, then pick the last entry with a click on it.
        QTest::mouseClick(handle, Qt::LeftButton, {}, on_text);
        QTRY_VERIFY(list->view()->isVisible());
        QAbstractItemView* view = list->view();
        const QModelIndex last = view->model()->index(entries.size() - 1, 0);
        const QPoint on_entry = view->visualRect(last).center();
        QTest::qWait(QApplication::doubleClickInterval());  // a second click, not a double one
        // The popup is a window of its own, so the entry is clicked through the view's viewport,
        // in whose coordinates visualRect is given.
        QTest::mouseMove(view->viewport(), on_entry);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, on_entry);
        QTRY_VERIFY(!list->view()->isVisible());
        QCOMPARE(list->currentText(), entries.last());
    }

    // A shown text that is none of the entries shows whole: the list's text field is wide
    // enough that the text starts at its left edge even with the cursor at its end.
    void list_shows_a_longer_text_whole() {
        start(form_config);  // track 2's scale "semilog", longer than "linear" and "log"
        gui::current_window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(gui::current_window()));
        for (const char* name : {"track2_scale_combo_box", "track1_scale_combo_box",
                                 "track1_type_combo_box", "type_combo_box"}) {
            auto* list = widget<QComboBox>(name);
            QLineEdit* text = list->lineEdit();
            const int advance = QFontMetrics(text->font()).horizontalAdvance(text->text());
            QVERIFY2(text->width() >= advance + 5,
                     qPrintable(
                         QString("%1: %2 px for %3 px").arg(name).arg(text->width()).arg(advance)));
            // Moves the cursor to the end without selecting. A field too narrow for its text would
            // scroll to show the cursor, and the place 3 px from the left would then belong to a
            // later character than the first.
            text->end(false);
            QCOMPARE(text->cursorPositionAt(QPoint(3, text->height() / 2)), 0);
        }
        QCOMPARE(widget<QComboBox>("track2_scale_combo_box")->currentText(), QString("semilog"));
        // A list whose shown text is one of its entries keeps the width its entries give it.
        auto* entry_list = widget<QComboBox>("track1_type_combo_box");
        QCOMPARE(entry_list->width(), entry_list->sizeHint().width());
    }

    // Input File proposes the logs of input_files/ of the chosen Type (its extension in any
    // letter case) by a prefix in any letter case; a Type that is neither has none to propose.
    void completion_of_the_input_file_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // "Well A.LAS" and "well_b.las" keep their own spelling in the proposals; "Well_c.Csv" has
        // the other type, and "wellas" ends in the right letters but has no dot before them.
        QTest::newRow("LAS: prefix, any case") << "LAS"
                                               << "w" << QStringList{"Well A.LAS", "well_b.las"};
        QTest::newRow("CSV: prefix, any case") << "CSV"
                                               << "w" << QStringList{"Well_c.Csv"};
        // The underscore rules out "Well A.LAS", which has a space in that place.
        QTest::newRow("LAS: upper case typed") << "LAS"
                                               << "WELL_" << QStringList{"well_b.las"};
        QTest::newRow("CSV logs") << "CSV"
                                  << "t" << QStringList{"table.CSV"};
        QTest::newRow("LAS: no LAS log starts so") << "LAS"
                                                   << "t" << QStringList{};
        // Both files that start with "notes" end in something else: notes.txt, and notes.las.bak,
        // where .las isn't the last extension.
        QTest::newRow("not a log") << "LAS"
                                   << "notes" << QStringList{};
        QTest::newRow("nothing starts so") << "CSV"
                                           << "x" << QStringList{};
        QTest::newRow("a type that is neither") << "XYZ"
                                                << "w" << QStringList{};
    }
    void completion_of_the_input_file() {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QDir().mkpath("input_files/subfolder.las");
        for (const char* name : {"Well A.LAS", "well_b.las", "Well_c.Csv", "table.CSV", "notes.txt",
                                 "notes.las.bak", "wellas"}) {
            write_file(std::string("input_files/") + name, "x\n");
        }
        std::string text = form_config;
        // Finds the type of [INPUT], as the tracks' types have other values, and replaces its 10
        // characters with as many. The window thus starts with a type that has no logs, and the
        // expected proposals can come only from following the later change.
        text.replace(text.find("type = las"), 10, "type = xyz");
        start(text);  // the list changes to the Type after the start
        widget<QComboBox>("type_combo_box")->setEditText(type);
        QCOMPARE(proposals(widget<QLineEdit>("input_file_entry"), typed), expected);
        QDir("input_files").removeRecursively();
    }

    // Long names that differ only at their ends show whole: the popup is as wide as the longest.
    void input_file_proposals_show_whole() {
        QDir().mkpath("input_files");
        const QString stem = "Survey 2024 north field well 17 deviated section ";
        for (const char* end : {"run A.las", "run B.las"}) {
            write_file(("input_files/" + stem + end).toStdString(), "x\n");
        }
        start(form_config);
        gui::current_window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(gui::current_window()));
        auto* input = widget<QLineEdit>("input_file_entry");
        // Both names start with the same long stem, so "s" must propose the two of them.
        QCOMPARE(proposals(input, "s").size(), 2);
        QAbstractItemView* popup = input->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // The two names differ in one letter only, so the width of "run A" stands for both; the 60
        // px allow for a popup limited by a narrow screen.
        const int needed = QFontMetrics(popup->font()).horizontalAdvance(stem + "run A.las");
        const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
        QVERIFY2(
            popup->viewport()->width() > std::min(needed, screen - 60),
            qPrintable(QString("%1 px for %2 px").arg(popup->viewport()->width()).arg(needed)));
        popup->hide();
        QDir("input_files").removeRecursively();
    }

    // The depth and channel fields propose the curves of the log that Input File names: a LAS
    // file's header (2.0 and 3.0), a CSV log's header row as the conversion names the curves.
    // A missing or broken log proposes nothing and shows no tooltip.
    void completion_of_the_channels_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QString las20 = QString::fromStdString(las20_log(
            " DEPT.M : depth\n ILD.OHMM : deep induction\n ilm.ohmm :\n GR.GAPI : gamma\n"));
        // The proposals keep the log's own spelling and order: "ILD" and "ilm" both answer to a
        // typed "i".
        QTest::newRow("LAS 2.0, any case")
            << "log.las" << las20 << "i" << QStringList{"ILD", "ilm"};
        QTest::newRow("LAS 2.0, all")
            << "log.las" << las20 << "" << QStringList{"DEPT", "ILD", "ilm", "GR"};
        QTest::newRow("LAS 3.0")
            << "log3.las"
            << "~Version\n VERS. 3.0 :\n WRAP. NO :\n DLM. COMMA :\n~Well\n NULL. -999.25 :\n"
               "~Log_Definition\n DEPT .M : depth {F}\n RHOB .G/C3 : density\n"
               "~Log_Data | Log_Definition\n1670.0,2.5\n"
            << "" << QStringList{"DEPT", "RHOB"};
        // The columns GR, MD, MDX, GR come out as DEPT, GR, MDX, GR:1. MD is renamed and moved to
        // the front, MDX is left alone because only the whole name counts, and the second GR gets
        // a number to stay distinct.
        QTest::newRow("CSV: MD read as DEPT, depth first, a name twice")
            << "table.csv"
            << "GR, MD ,MDX,GR\nAPI,m,x,API\n1,2,3,4\n"
            << "" << QStringList{"DEPT", "GR", "MDX", "GR:1"};
        // The mark's three bytes are a literal of their own because the "D" of DEPT is a hex digit
        // and would be drawn into the last escape. They become one character in the QString and
        // the same three bytes again when the file is written.
        QTest::newRow("CSV, byte order mark") << "bom.CSV"
                                              << "\xEF\xBB\xBF"
                                                 "DEPT,CALI\nm,in\n"
                                              << "c" << QStringList{"CALI"};
        QTest::newRow("missing file") << ""
                                      << ""
                                      << "" << QStringList{};
        QTest::newRow("broken LAS") << "broken.las"
                                    << "this is no log\n"
                                    << "" << QStringList{};
        // One nameless column spoils the whole log: DEPT and GR aren't proposed either.
        QTest::newRow("CSV column without a name") << "gap.csv"
                                                   << "DEPT,,GR\nm,,API\n"
                                                   << "" << QStringList{};
        QTest::newRow("empty file") << "empty.las"
                                    << ""
                                    << "" << QStringList{};
    }
    void completion_of_the_channels() {
        QFETCH(QString, file);
        QFETCH(QString, content);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QDir().mkpath("input_files");
        // The row with no file name writes nothing, and the field is then set to a name that isn't
        // in the folder.
        if (!file.isEmpty()) write_file("input_files/" + file.toStdString(), content.toStdString());
        start(form_config);
        widget<QLineEdit>("input_file_entry")->setText(file.isEmpty() ? "missing.las" : file);
        for (const char* name : {"index_chan_entry", "track1_ch1_entry", "track1_ch2_entry",
                                 "track2_ch1_entry", "track2_ch2_entry"}) {
            auto* field = widget<QLineEdit>(name);
            QCOMPARE(proposals(field, typed), expected);
            // With proposals, the first one names a curve and must bring a tooltip. Without them
            // "DEPT" is entered, a name that the readable logs here do have, so an empty tooltip
            // shows that no curves were taken from the bad log.
            field->setText(expected.isEmpty() ? "DEPT" : expected.first());
            QCOMPARE(field->toolTip().isEmpty(), expected.isEmpty());
        }
        QDir("input_files").removeRecursively();
    }

    // A channel field naming a curve of the log (in any letter case) shows its unit and
    // description; other texts show none. A new Input File changes the proposals at once.
    void channel_tooltips() {
        QDir().mkpath("input_files");
        // The three curves cover the forms of the tooltip: name, unit in brackets and description
        // after a colon, where an empty part is left out with its punctuation. "GR. :" has neither
        // unit nor description and shows as "GR" alone.
        write_file("input_files/a.las",
                   las20_log(" DEPT.M : depth\n ILD.OHMM : deep induction\n GR. :\n"));
        write_file("input_files/b.csv", "MD,SP\nft,mV\n1,2\n");
        start(form_config);
        widget<QLineEdit>("input_file_entry")->setText("a.las");
        auto* field = widget<QLineEdit>("track1_ch1_entry");
        field->setText("ild");
        // Typed as "ild", shown as "ILD": the tooltip takes the log's spelling, not the user's.
        QCOMPARE(field->toolTip(), QString("ILD (OHMM): deep induction"));
        field->setText("GR");
        QCOMPARE(field->toolTip(), QString("GR"));
        // The start of a curve's name is enough for a proposal but not for a tooltip, which needs
        // the whole name.
        field->setText("IL");
        QCOMPARE(field->toolTip(), QString());
        QCOMPARE(widget<QLineEdit>("index_chan_entry")->toolTip(), QString("DEPT (M): depth"));

        field->setText("sp");
        QCOMPARE(field->toolTip(), QString());
        // Only Input File changes here. The channel field isn't touched, yet its "sp" now names a
        // curve, so its tooltip must be worked out again when the log changes.
        widget<QLineEdit>("input_file_entry")->setText("b.csv");
        QCOMPARE(field->toolTip(), QString("SP (mV)"));
        // The stored depth channel "dept" names the CSV log's MD, read as DEPT.
        QCOMPARE(widget<QLineEdit>("index_chan_entry")->toolTip(), QString("DEPT (ft)"));
        QCOMPARE(proposals(field, "d"), QStringList{"DEPT"});
        QDir("input_files").removeRecursively();
    }

    // The demo: "de" in Input File proposes its LAS log (the Type is LAS), "i" in a channel field
    // the two induction curves.
    void completion_in_the_demo() {
        QDir().mkpath("input_files");
        for (const char* name : {"demo.las", "demo_table.csv"}) {
            // QFile::copy refuses to overwrite, so a copy left by an earlier test would make it
            // fail.
            QFile::remove(QString("input_files/") + name);
            QVERIFY(QFile::copy(QString(VARENDO_DEMO_DIR "/input_files/") + name,
                                QString("input_files/") + name));
        }
        start(read_file(VARENDO_DEMO_DIR "/config.txt"));
        gui::current_window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(gui::current_window()));
        auto* input = widget<QLineEdit>("input_file_entry");
        QCOMPARE(proposals(input, "de"), QStringList{"demo.las"});
        QTRY_VERIFY(input->completer()->popup()->isVisible());
        input->completer()->popup()->hide();
        input->setText("demo.las");
        auto* channel = widget<QLineEdit>("track2_ch1_entry");
        // The extra brackets keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(proposals(channel, "i"), (QStringList{"ILD", "ILM"}));
        QTRY_VERIFY(channel->completer()->popup()->isVisible());
        // The proposals are offered in a popup only and don't complete the text inside the field.
        QCOMPARE(channel->text(), QString("i"));
        QDir("input_files").removeRecursively();
    }

    // One row for each of the 17 keys in form_config. The input type and the channels are shown in
    // upper case and the track types in lower case; the depth channel, file, scales and numbers
    // appear as stored. Values that aren't numbers, such as "1,5" and "abc", are shown too, so
    // filling the form doesn't validate them.
    void form_fill_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("input type upper-cased") << "type_combo_box"
                                                << "LAS";
        QTest::newRow("file as stored") << "input_file_entry"
                                        << "My Log.las";
        QTest::newRow("depth channel as stored") << "index_chan_entry"
                                                 << "dept";
        QTest::newRow("scale as stored") << "track1_scale_combo_box"
                                         << "Log";
        QTest::newRow("track type lower-cased") << "track1_type_combo_box"
                                                << "gamma";
        QTest::newRow("channel upper-cased") << "track1_ch1_entry"
                                             << "GR";
        QTest::newRow("mixed-case channel") << "track1_ch2_entry"
                                            << "SP";
        QTest::newRow("user min as stored") << "track1_scale_user_min_entry"
                                            << "-1.5e3";
        QTest::newRow("user max, no number") << "track1_scale_user_max_entry"
                                             << "1,5";
        QTest::newRow("scale that is no entry") << "track2_scale_combo_box"
                                                << "semilog";
        QTest::newRow("track type USER") << "track2_type_combo_box"
                                         << "user";
        QTest::newRow("track 2 channel 1") << "track2_ch1_entry"
                                           << "ILD";
        QTest::newRow("track 2 channel 2") << "track2_ch2_entry"
                                           << "ILM";
        QTest::newRow("track 2 user min") << "track2_scale_user_min_entry"
                                          << "0.2";
        QTest::newRow("empty value") << "track2_scale_user_max_entry"
                                     << "";
        QTest::newRow("depth min") << "depths_min_entry"
                                   << "1100";
        QTest::newRow("depth max, no number") << "depths_max_entry"
                                              << "abc";
    }
    void form_fill() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        start(form_config);
        QCOMPARE(shown(qPrintable(name)), expected);
    }

    // An unknown type gets the same upper case as a known one and is shown even though the list
    // has no such entry.
    void input_type_that_is_no_entry() {
        std::string text = form_config;
        text.replace(text.find("type = las"), 10, "type = xyz");
        start(text);
        QCOMPARE(shown("type_combo_box"), QString("XYZ"));
    }

    // c1-c4 take the stored channels (not the upper-cased ones shown) in memory only.
    void curves_set_in_memory() {
        start(form_config);
        // c1 and c2 are track 1's two channels, c3 and c4 those of track 2. Comparing the whole
        // vector fixes their order as well, and that "index" stays in front of them.
        const std::vector<std::pair<std::string, std::string>> curves{
            {"index", "dept"}, {"c1", "gr"}, {"c2", "Sp"}, {"c3", "ild"}, {"c4", "ILM"}};
        QVERIFY(gui::the_window()->settings().keys("CURVES") == curves);
        // The new keys are in the store already, so an unchanged file shows that building the
        // window doesn't save.
        QCOMPARE(read_file("config.txt"), std::string(form_config));
    }

    void message_field() {
        start(form_config);
        auto* message = widget<QLineEdit>("msg_entry");
        QCOMPARE(message->text(), QString("Config.txt loaded Ok"));
        QVERIFY(!message->isEnabled());
        // The field is disabled, so the keys must have no effect, while write_message below still
        // changes the text and must leave the field disabled.
        QTest::keyClicks(message, "typed");
        QCOMPARE(message->text(), QString("Config.txt loaded Ok"));

        gui::the_window()->write_message("Incorrect Track 1 Scale: semilog");
        QCOMPARE(message->text(), QString("Incorrect Track 1 Scale: semilog"));
        QVERIFY(!message->isEnabled());
    }

    void logo_keeps_every_fourth_pixel() {
        start(form_config);
        const QImage logo = test_logo();
        const QImage shown_logo = widget<QLabel>("image_label")->pixmap().toImage();
        QCOMPARE(shown_logo.size(), QSize(3, 2));  // 10 x 7: columns 0, 4, 8 and rows 0, 4
        for (int y = 0; y < shown_logo.height(); ++y) {
            for (int x = 0; x < shown_logo.width(); ++x) {
                // Pixel (2, 1) of the small logo must be exactly (8, 4) of the big one, with the
                // colour (200, 140, 200). A smooth scaling would blend neighbours and miss these
                // values.
                QCOMPARE(shown_logo.pixel(x, y), logo.pixel(4 * x, 4 * y));
            }
        }
    }

    // Relies on init() having removed config.txt. A missing file is reported by the return value,
    // and trying to read it must not create an empty one.
    void read_config_without_file() {
        config::ConfigStore settings;
        QVERIFY(!gui::read_config(settings));
        QVERIFY(!QFile::exists("config.txt"));
    }

    // Each failure at start gives one line naming the file and what is wrong, and no window.
    void failures_at_start_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QByteArray>("logo");  // empty: the test logo; "-": none
        QTest::addColumn<QString>("message");
        const std::string full = form_config;
        // An empty file is still read successfully; the first section looked for is the one that
        // the message names.
        QTest::newRow("empty config.txt")
            << "" << QByteArray() << "config.txt: the section [INPUT] is missing";
        QTest::newRow("key missing")
            << QString::fromStdString(without_line(full, "usermax =")) << QByteArray()
            << "config.txt: the key 'usermax' is missing from the section [TRACK2]";
        // [DEPTHS] is the last section, so cutting the text where it begins removes that section
        // and nothing else.
        std::string no_depths = full.substr(0, full.find("[DEPTHS]"));
        QTest::newRow("section missing") << QString::fromStdString(no_depths) << QByteArray()
                                         << "config.txt: the section [DEPTHS] is missing";
        QTest::newRow("logo missing")
            << form_config << QByteArray("-") << "ornel.png: the logo file is missing";
        QTest::newRow("logo not a PNG") << form_config << QByteArray("GIF89a not a png")
                                        << "ornel.png: the logo is not a PNG picture";
        // The size is given because the literal holds zero bytes, which would otherwise end it
        // early. Its 16 bytes are the 8-byte PNG signature, a 4-byte chunk length of 13 and the
        // name IHDR, so it passes as a PNG by its start and fails only in reading. The expected
        // message stops at the bracket, where the reason for the failure follows.
        QTest::newRow("logo cut short")
            << form_config << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
            << "ornel.png: the logo can't be read as a PNG (";
    }
    void failures_at_start() {
        QFETCH(QString, config);
        QFETCH(QByteArray, logo);
        QFETCH(QString, message);
        write_file("config.txt", config.toStdString());
        if (logo == "-") {
            QVERIFY(QFile::remove("ornel.png"));
        } else if (!logo.isEmpty()) {
            write_file("ornel.png", logo.toStdString());
        }
        config::ConfigStore settings;
        // Reading must succeed in every row, as the missing sections and keys are reported only
        // when the window is built.
        QVERIFY(gui::read_config(settings));
        try {
            gui::build_main_window(std::move(settings));
            QFAIL("the start went on");
        } catch (const std::runtime_error& failure) {
            // Compared by its start, since the row with the cut logo leaves the reason in brackets
            // open. The next check keeps the message to a single line.
            QVERIFY2(QString(failure.what()).startsWith(message), failure.what());
            QVERIFY(!QString(failure.what()).contains('\n'));
        }
        // A start that fails part of the way must take its half-built window down again, or it
        // would still be reported as the current one.
        QCOMPARE(gui::current_window(), nullptr);
    }

    // Quit and the window's close both end the event loop of main_window; nothing is saved.
    void quit_data() {
        QTest::addColumn<bool>("by_button");
        QTest::newRow("quit button") << true;
        QTest::newRow("window closed") << false;
    }
    void quit() {
        QFETCH(bool, by_button);
        write_file("config.txt", form_config);
        config::ConfigStore settings;
        QVERIFY(gui::read_config(settings));
        // Set up before main_window because that call blocks until the window is gone. The timer
        // of 0 ms fires once the event loop inside it runs, and by then the window exists and can
        // be clicked or closed.
        QTimer::singleShot(0, [by_button] {
            QWidget* window = gui::current_window();
            if (!window) return;
            if (by_button) {
                QTest::mouseClick(window->findChild<QPushButton*>("quit_button"), Qt::LeftButton);
            } else {
                window->close();
            }
        });
        gui::main_window(std::move(settings));  // returns once the window is gone
        QCOMPARE(gui::current_window(), nullptr);
        // Both ways out leave the file byte for byte as it was written, so quitting is no hidden
        // save.
        QCOMPARE(read_file("config.txt"), std::string(form_config));
    }
};

// Supplies main() with a QApplication and runs the slots of the class. The class is declared in a
// .cpp file, so its generated meta-object code has to be included below, after the declaration.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
