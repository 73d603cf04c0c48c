// SPDX-License-Identifier: GPL-3.0-or-later
// The log viewer: the curves it starts with, the values it reads out, how the wheel, the keys,
// the mouse and the depth box move the depth window, opening bad files, CSV logs, config.txt
// both ways, tops and the exported files. Runs under the offscreen platform.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <string>

#include "config_store.h"
#include "curve_scale.h"
#include "depth_window.h"
#include "las.h"
#include "line_levels.h"
#include "log_canvas.h"
#include "plot_job.h"
#include "reduced_line.h"
#include "test_support.h"
#include "track_grid.h"
#include "view_choice.h"
#include "viewer_window.h"

using test_support::read_file;
using test_support::write_file;
using view::DepthWindow;

namespace {

// 100 rows from 1000 m to 1099 m; GR is NULL at 1010 m and ILD at 1020 m.
std::string fixture_las() {
    std::string text =
        "~VERSION INFORMATION\n"
        " VERS.   2.0 : CWLS LOG ASCII STANDARD\n"
        " WRAP.   NO  : One line per depth step\n"
        "~WELL INFORMATION\n"
        " STRT.M  1000.0 :\n"
        " STOP.M  1099.0 :\n"
        " STEP.M  1.0 :\n"
        " NULL.   -999.25 :\n"
        " WELL.   Viewer Test 1 : Well name\n"
        "~CURVE INFORMATION\n"
        " DEPT.M    : Depth\n"
        " NPHI.V/V  : Neutron porosity\n"
        " CALI.IN   : Caliper\n"
        " GR.GAPI   : Gamma ray\n"
        " ILD.OHMM  : Deep resistivity\n"
        " ILM.OHMM  : Medium resistivity\n"
        "~PARAMETER INFORMATION\n"
        " BHT.DEGC  35.5 : Bottom hole temperature\n"
        "~A\n";
    for (int i = 0; i < 100; ++i) {
        // GR runs from 20 to 119 in steps of 1 and ILD from 1.0 to 50.5 in steps of 0.5. Both are
        // plain formulas of the row, so a test can work out a value by hand: at 1050 m, i is 50
        // and GR is 70.
        const std::string gr = i == 10 ? "-999.25" : std::to_string(20 + i);
        const std::string ild = i == 20 ? "-999.25" : std::to_string(1.0 + i * 0.5);
        // The depth goes through the integer overload of to_string and comes out as "1050" with no
        // decimals, which the search for "\n1050 " needs. The other columns use the double
        // overload, whose decimal separator follows the C locale, so a test that changes the
        // locale must put it back.
        text += std::to_string(1000 + i) + " " + std::to_string(0.1 + i * 0.001) + " " +
                std::to_string(8.0 + (i % 5) * 0.1) + " " + gr + " " + ild + " " +
                std::to_string(2 + i) + "\n";
    }
    return text;
}

// Builds a log in memory with DEPT as its first curve and three identical samples for each name.
// The samples don't matter here, as the tests using it vary only the names and units.
las::LasLog log_of_names(const std::vector<std::string>& names,
                         const std::vector<std::string>& units = {}) {
    las::LasLog log;
    log.append_curve("DEPT", {1.0, 2.0, 3.0}, "M");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The unit list may be shorter than the names, or left out altogether: curves past its end
        // get an empty unit.
        log.append_curve(names[i], {1.0, 2.0, 3.0}, i < units.size() ? units[i] : "");
    }
    return log;
}

// The readout's lines as (mnemonic, value, unit).
QList<QStringList> readout_rows(const view::ViewerWindow& window) {
    QList<QStringList> rows;
    // Empty lines are dropped, so a trailing newline adds no row. The split at tabs below does
    // keep empty parts, so a curve without a unit would still give three fields.
    for (const QString& line : window.readout().split('\n', Qt::SkipEmptyParts)) {
        rows.append(line.split('\t'));
    }
    return rows;
}

// Sends one vertical wheel event straight to the widget. A delta of 120 is one notch, negative
// towards the user. The event is handled before sendEvent returns, so the caller can check the
// window at once.
void send_wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers, QPointF at = {}) {
    // A null point stands for "no position given" and is replaced by the widget's middle. The
    // exact corner (0, 0) is null too, so it can't be used as a position.
    if (at.isNull()) at = QPointF(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, each once per row of its _data
// slot where it has one. The cases share one temporary folder, which is also the working
// directory, so a file left behind by one case is there for the next.
class TestViewer : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // The working directory as it was before the run. It is restored in cleanupTestCase, before
    // folder_ is destroyed and deletes the directory the process was working in.
    QString old_folder_;
    // The fixture is written once and read by many cases. A case that needs other content writes a
    // file of its own and leaves this one as it is.
    QString las_path_;

    // A shown window with the fixture open, its window set to 1020 to 1040 m.
    std::unique_ptr<view::ViewerWindow> open_window(bool set_window = true) {
        // A failure is reported by a null pointer, since QVERIFY returns without a value and can't
        // be used in a function that returns one. Callers therefore check the pointer before
        // anything else.
        auto window = std::make_unique<view::ViewerWindow>();
        window->show();
        // Waits until the window is on screen, as several cases turn track rectangles into mouse
        // positions or read the drawn pixels.
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        if (!window->open_file(las_path_)) return nullptr;
        // Passing false leaves the window that open_file chose, which is what the config.txt case
        // has to look at.
        if (set_window) window->canvas()->set_window({1020.0, 1040.0});
        return window;
    }

  private slots:
    void initTestCase() {
        // Makes QStandardPaths hand out its test locations instead of the user's own. It comes
        // first so that it holds before a viewer window is made.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder_.isValid());
        old_folder_ = QDir::currentPath();
        // config.txt and output_files are looked for in the working directory.
        QDir::setCurrent(folder_.path());
        // The path is absolute, unlike the config.txt and input_files names used by the cases,
        // which are resolved against the working directory.
        las_path_ = folder_.filePath(QStringLiteral("well.las"));
        write_file(las_path_.toStdString(), fixture_las());
    }
    void cleanupTestCase() { QDir::setCurrent(old_folder_); }
    // Runs after each case and each data row, also after a failed one. Without it, the settings
    // written or saved by one case would decide the curves and depths that the next window starts
    // with.
    void cleanup() { QFile::remove(QStringLiteral("config.txt")); }

    void default_curves_follow_the_families_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("expected");  // chan1, chan2, scale, type of each track
        // NPHI comes first in the log but belongs to no track here: the gamma and caliper curves
        // take the first track, and the two resistivities take the second.
        QTest::newRow("gamma, caliper, resistivities")
            << QStringList{"NPHI", "CALI", "GR", "ILD", "ILM"} << QStringList{}
            << QStringList{"GR", "CALI", "linear", "auto", "ILD", "ILM", "log", "res"};
        // The names alone give GAMMA_X and DEEP away to no family, so their units GAPI and OHMM
        // decide. SP stays out of both tracks, and each lone curve fills both channels of its
        // track.
        QTest::newRow("one of each, by unit")
            << QStringList{"SP", "GAMMA_X", "DEEP"} << QStringList{"MV", "GAPI", "OHMM"}
            << QStringList{"GAMMA_X", "GAMMA_X", "linear", "gamma", "DEEP", "DEEP", "log", "res"};
        // Without a family the curves are dealt out in log order: A and B share the first track,
        // and C is left alone for the second, where it is repeated and the scale is linear.
        QTest::newRow("no family: the first curves")
            << QStringList{"A", "B", "C"} << QStringList{}
            << QStringList{"A", "B", "linear", "auto", "C", "C", "linear", "auto"};
        // The resistivities are taken out for the second track wherever they stand, so the first
        // track gets what remains, X and Y, although LLD and LLS lie between them.
        QTest::newRow("resistivities alone")
            << QStringList{"X", "LLD", "LLS", "Y"} << QStringList{}
            << QStringList{"X", "Y", "linear", "auto", "LLD", "LLS", "log", "res"};
        QTest::newRow("a single curve drawn in both tracks")
            << QStringList{"A"} << QStringList{}
            << QStringList{"A", "A", "linear", "auto", "A", "A", "linear", "auto"};
    }
    void default_curves_follow_the_families() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, units);
        QFETCH(QStringList, expected);
        std::vector<std::string> n, u;
        for (const QString& s : names) n.push_back(s.toStdString());
        for (const QString& s : units) u.push_back(s.toStdString());
        // The choice is made from the log alone, so no window or config.txt is needed. The loop
        // below flattens both tracks into one list, four texts a track, in the order of the
        // expected column.
        const view::ViewChoice choice = view::default_choice(log_of_names(n, u));
        QStringList got;
        for (const view::TrackChoice& t : choice.tracks) {
            got << QString::fromStdString(t.chan1) << QString::fromStdString(t.chan2)
                << QString::fromStdString(t.scale) << QString::fromStdString(t.type);
        }
        QCOMPARE(got, expected);
    }

    // The line drawn from the levels shows every row's extremes of the line through all samples
    // (within a row either side, where a level's rows straddle the screen's), with spikes and
    // gaps, and stays within a few points a row.
    void levels_keep_each_rows_extremes_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<bool>("falling");
        // With 600 rows, the whole log puts about 1667 samples on a row and a third of it about
        // 556. The 500 m window has fewer samples than rows, so there is nothing to thin out.
        QTest::newRow("whole log: the coarsest level") << 0.0 << 1000000.0 << false;
        QTest::newRow("a third: the finer level") << 250000.0 << 583333.0 << false;
        QTest::newRow("a narrow window: the samples") << 5000.0 << 5500.0 << false;
        QTest::newRow("a falling index, whole") << 0.0 << 1000000.0 << true;
        QTest::newRow("a falling index, a third") << 250000.0 << 583333.0 << true;
    }
    void levels_keep_each_rows_extremes() {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(bool, falling);
        constexpr int rows = 600;
        // The gap's depths: samples 450000 to 450399.
        const double gap_top = falling ? 549600.0 : 450000.0;
        // The end is exclusive. In a falling log the depth is 999999 - i, so samples 450000 to
        // 450399 lie at 549999 down to 549600, and the gap is again 400 m from its smallest depth.
        const double gap_bottom = gap_top + 400.0;
        std::vector<double> depth(1000000), values(1000000);
        // A fixed, non-zero seed for a shift-and-xor generator: the values are the same in each
        // run, so a failure can be repeated. A seed of zero would stay zero for good.
        std::uint64_t state = 88172645463325252ULL;
        for (std::size_t i = 0; i < depth.size(); ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            depth[i] = falling ? double(999999 - i) : double(i);
            // The noise lies between 0.0 and 99.9, well under the spikes of 500 and more set next.
            // A reduction that loses a single spike therefore misses its row's maximum by
            // hundreds.
            values[i] = double(state % 1000) / 10.0;
            if (i % 100003 == 0) values[i] = 500.0 + double(i % 7);  // lone spikes
            // The gap is set last so that it overrides noise and spikes alike. The multiples of
            // 100003 on either side are 400012 and 500015, so no spike is lost to it.
            if (i >= 450000 && i < 450400) values[i] = NAN;          // a gap
        }
        // The range is given from the smallest to the largest depth for a falling index too; only
        // the order of the samples differs between the two kinds of log.
        const view::LineLevels levels(depth, values, {0.0, 999999.0});
        const log_plot::ReducedLine shown = levels.line({top, bottom}, rows);
        // The reference: the same window and rows, but reduced directly from the full million
        // samples instead of from the levels.
        const log_plot::ReducedLine all = log_plot::reduced_line(depth, values, top, bottom, rows);
        // For 600 rows the limit is 3010 points, whatever the number of samples in the window.
        QVERIFY(shown.depth.size() <= std::size_t(5 * rows + 10));
        // Maps a depth to its screen row. In the window from 250000 to 583333 a row covers about
        // 555.6 m, so 250556 falls in row 1. The bottom depth itself gives row 600, which the
        // loops skip.
        auto row_of = [&](double d) { return int((d - top) / (bottom - top) * rows); };
        // Row r is kept at index r + 1, with one spare entry at either end, so that the look at
        // both neighbours below stays in bounds for rows 0 and 599. A row no point reaches keeps
        // its infinities and so can't vouch for a value.
        std::vector<double> low(rows + 2, INFINITY), high(rows + 2, -INFINITY);
        bool broken_in_gap = false;
        for (std::size_t i = 0; i < shown.depth.size(); ++i) {
            // A NaN breaks the drawn line. It counts as the gap's break when the point before it
            // lies within 1000 m of the gap, a margin that leaves room for a level's coarser
            // depths.
            if (std::isnan(shown.value[i])) {
                broken_in_gap = broken_in_gap || (i > 0 && gap_top - 1000.0 < shown.depth[i - 1] &&
                                                  shown.depth[i - 1] < gap_bottom + 1000.0);
                continue;
            }
            const int r = row_of(shown.depth[i]);
            if (r < 0 || r >= rows) continue;
            // No point with a value may be placed inside the gap, or the line would show readings
            // where the log has none.
            QVERIFY(shown.depth[i] < gap_top || shown.depth[i] >= gap_bottom);
            low[r + 1] = std::min(low[r + 1], shown.value[i]);
            high[r + 1] = std::max(high[r + 1], shown.value[i]);
        }
        // Each point of the reference must lie between the lowest and highest value that the
        // levels drew on its row or the rows next to it. Losing a spike or a dip makes near_high
        // or near_low too tight and fails here.
        for (std::size_t i = 0; i < all.depth.size(); ++i) {
            if (std::isnan(all.value[i])) continue;
            const int r = row_of(all.depth[i]);
            if (r < 0 || r >= rows) continue;
            const double near_low = std::min({low[r], low[r + 1], low[r + 2]});
            const double near_high = std::max({high[r], high[r + 1], high[r + 2]});
            QVERIFY2(near_low <= all.value[i] && all.value[i] <= near_high,
                     qPrintable(QStringLiteral("row %1 depth %2").arg(r).arg(all.depth[i])));
        }
        // The break is only asked for when the gap lies wholly inside the window. The narrow
        // window from 5000 to 5500 doesn't reach it.
        if (top < gap_top && gap_bottom < bottom) QVERIFY(broken_in_gap);
    }

    void numbers_read_alike_in_every_locale_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal point") << "1100.5" << true << 1100.5;
        QTest::newRow("blanks and exponent") << " -2e3 " << true << -2000.0;
        QTest::newRow("plus sign") << "+0.2" << true << 0.2;
        // The comma row must be refused even while the C locale uses a comma as its separator. For
        // refused texts the value column is only a filler and isn't compared.
        QTest::newRow("decimal comma") << "1100,5" << false << 0.0;
        QTest::newRow("trailing text") << "12m" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("infinite") << "inf" << false << 0.0;
    }
    void numbers_read_alike_in_every_locale() {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, value);
        // A locale whose decimal separator is a comma, where the C library has one.
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        // The name is copied because the next setlocale call may overwrite the buffer that the
        // pointer refers to.
        const std::string kept = old ? old : "C";
        // Where this locale isn't installed, the call returns null and changes nothing, so the
        // case still runs, in the locale that was set before.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        double got = 0.0;
        const bool ok = view::read_number(text.toStdString(), got);
        // The locale goes back before the first comparison. A failing QCOMPARE returns at once,
        // and the process would otherwise keep the decimal comma, which also changes what
        // fixture_las writes.
        std::setlocale(LC_NUMERIC, kept.c_str());
        QCOMPARE(ok, read);
        if (read) QCOMPARE(got, value);
    }

    void readout_gives_the_logs_values_data() {
        QTest::addColumn<double>("depth");
        QTest::addColumn<double>("sample_depth");
        // The readout takes the sample nearest to the asked depth: 1019.6 gives 1020 and 1050.4
        // gives 1050. Past the log's end it stays on the last sample, so 1200 gives 1099.
        QTest::newRow("first row") << 1000.0 << 1000.0;
        QTest::newRow("GR missing") << 1010.0 << 1010.0;
        QTest::newRow("ILD missing, nearest below") << 1019.6 << 1020.0;
        QTest::newRow("nearest above") << 1050.4 << 1050.0;
        QTest::newRow("last row") << 1099.0 << 1099.0;
        QTest::newRow("below the log") << 1200.0 << 1099.0;
    }
    void readout_gives_the_logs_values() {
        QFETCH(double, depth);
        QFETCH(double, sample_depth);
        auto window = open_window();
        QVERIFY(window);
        window->show_values_at(depth);
        // The expected values come from reading the file again with the LAS reader, not from the
        // window, so the readout is held against the log itself.
        const las::LasLog log = las::read_las(las_path_.toStdString());
        // Rows are 1 m apart from 1000 m, so 1020 m is row 20, the one whose ILD is NULL.
        const std::size_t row = std::size_t(std::lround(sample_depth - 1000.0));
        const QList<QStringList> rows = readout_rows(*window);
        // The depth first, then the drawn curves, then the rest in log order.
        QStringList order;
        for (const QStringList& r : rows) order << r.value(0);
        // GR and CALI are on the first track, ILD and ILM on the second. NPHI is drawn on neither
        // and so comes last, though it is the first curve after the depth in the file.
        QCOMPARE(order, (QStringList{"DEPT", "GR", "CALI", "ILD", "ILM", "NPHI"}));
        for (const QStringList& r : rows) {
            QCOMPARE(r.size(), 3);
            const las::Curve& curve = log.curve(r[0].toStdString());
            const double expected = curve.values[row];
            QCOMPARE(r[2], QString::fromStdString(curve.unit));
            // A NULL sample arrives as NaN and is shown as a dash. It needs its own branch, since
            // converting "-" to a number would give 0 and look like a reading.
            if (std::isnan(expected)) {
                QCOMPARE(r[1], QStringLiteral("-"));
            } else {
                // QCOMPARE allows doubles only a tiny relative difference, so a readout rounded to
                // a few digits would fail.
                QCOMPARE(r[1].toDouble(), expected);
            }
        }
    }

    void mouse_over_the_tracks_moves_the_cursor_and_readout() {
        auto window = open_window();
        QVERIFY(window);
        view::LogCanvas* canvas = window->canvas();
        // Draws first, so that the track's rectangle read next is the one laid out for the shown
        // window.
        canvas->draw_now();
        const QRect track = canvas->axisRect(0)->rect();
        QTest::mouseMove(canvas, QPoint(track.center().x(), track.top() + track.height() / 2));
        const QStringList depth_row = readout_rows(*window).value(0);
        QCOMPARE(depth_row.value(0), QStringLiteral("DEPT"));
        // Half way down the window from 1020 to 1040 m is 1030 m. The readout gives the depth of a
        // sample, and samples are 1 m apart, so the mouse's whole pixels may pick a neighbour.
        QVERIFY2(std::abs(depth_row.value(1).toDouble() - 1030.0) <= 1.0,
                 qPrintable(depth_row.join(' ')));
    }

    void wheel_keys_and_depth_box_move_the_window() {
        auto window = open_window();
        QVERIFY(window);
        view::LogCanvas* canvas = window->canvas();
        auto near = [](DepthWindow w, double top, double bottom) {
            return std::abs(w.top - top) < 1e-6 && std::abs(w.bottom - bottom) < 1e-6;
        };
        // A tenth of 20 m is 2 m a notch. The next call sends two notches the other way, 4 m up,
        // from 1022 to 1018.
        send_wheel(canvas, -120, Qt::NoModifier);  // one notch down: a tenth of the window deeper
        QVERIFY(near(canvas->window(), 1022.0, 1042.0));
        send_wheel(canvas, 240, Qt::NoModifier);
        QVERIFY(near(canvas->window(), 1018.0, 1038.0));

        // Ctrl+wheel zooms about the depth under the mouse, which stays where it is.
        canvas->draw_now();
        const QRect track = canvas->axisRect(0)->rect();
        // A quarter of the way down rather than the middle: a zoom about the window's centre would
        // pass at the middle but move this depth.
        const QPointF at(track.center().x(), track.top() + track.height() / 4.0);
        const double anchor = canvas->axisRect(0)->axis(QCPAxis::atLeft)->pixelToCoord(at.y());
        send_wheel(canvas, 120, Qt::ControlModifier, at);
        // One notch in takes the span from 20 to 16 m, a factor of 0.8. One notch out divides by
        // it again, so a pair of opposite notches brings back the 20 m.
        QVERIFY(std::abs(canvas->window().span() - 16.0) < 1e-6);
        canvas->draw_now();
        QVERIFY(std::abs(canvas->axisRect(0)->axis(QCPAxis::atLeft)->pixelToCoord(at.y()) -
                         anchor) < 0.05);
        send_wheel(canvas, -120, Qt::ControlModifier, at);
        QVERIFY(std::abs(canvas->window().span() - 20.0) < 1e-6);

        // The zooms have left the window at uneven depths, so it is set again to give the keys
        // round numbers to start from.
        canvas->set_window({1020.0, 1040.0});
        canvas->setFocus();
        // The page keys move by a whole window, 20 m here, so the old bottom becomes the new top.
        QTest::keyClick(canvas, Qt::Key_PageDown);
        QVERIFY(near(canvas->window(), 1040.0, 1060.0));
        QTest::keyClick(canvas, Qt::Key_PageUp);
        QVERIFY(near(canvas->window(), 1020.0, 1040.0));
        // The window keeps its span and is pushed against the log's end: 1099 - 20 = 1079.
        QTest::keyClick(canvas, Qt::Key_End);
        QVERIFY(near(canvas->window(), 1079.0, 1099.0));
        QTest::keyClick(canvas, Qt::Key_PageDown);  // no further than the log's end
        QVERIFY(near(canvas->window(), 1079.0, 1099.0));
        QTest::keyClick(canvas, Qt::Key_Home);
        QVERIFY(near(canvas->window(), 1000.0, 1020.0));
        send_wheel(canvas, 120, Qt::NoModifier);  // no further than the log's top
        QVERIFY(near(canvas->window(), 1000.0, 1020.0));

        // The depth box puts the depth in the middle of the window.
        window->depth_box()->setText(QStringLiteral("1060"));
        // The text takes effect on Return. The span of 20 m is kept, so 1060 gives 1050 to 1070.
        QTest::keyClick(window->depth_box(), Qt::Key_Return);
        QVERIFY(near(canvas->window(), 1050.0, 1070.0));
        QVERIFY2(window->status_text().contains(QStringLiteral("1050.00 - 1070.00 M")),
                 qPrintable(window->status_text()));
        // Text that isn't a number leaves the window where it is, and the message repeats the text
        // so that the user sees what was refused.
        window->depth_box()->setText(QStringLiteral("deep"));
        QTest::keyClick(window->depth_box(), Qt::Key_Return);
        QVERIFY(near(canvas->window(), 1050.0, 1070.0));
        QVERIFY(window->message().contains(QStringLiteral("deep")));

        // Dragging up by half the track's height shows half a window deeper.
        canvas->draw_now();
        const QRect rect = canvas->axisRect(0)->rect();
        // Starting three quarters down and moving up by half the height keeps both ends of the
        // drag inside the track. Half of 20 m is 10 m, so the top goes from 1050 to 1060, give or
        // take the rounding to whole pixels.
        const QPoint from(rect.center().x(), rect.top() + rect.height() * 3 / 4);
        const QPoint to(from.x(), from.y() - rect.height() / 2);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        QVERIFY2(std::abs(canvas->window().top - 1060.0) < 0.2,
                 qPrintable(QString::number(canvas->window().top)));
    }

    void depth_scales_follow_the_screens_size() {
        auto window = open_window();
        QVERIFY(window);
        view::LogCanvas* canvas = window->canvas();
        canvas->draw_now();
        const double dpi = window->screen()->physicalDotsPerInchY();
        QComboBox* scales = window->scale_list();
        for (int i = 0; i < scales->count(); ++i) {
            // Each entry starts from the same 1 m window in the middle of the log, so the span
            // checked below must come from this entry and not from the one before.
            canvas->set_window({1040.0, 1041.0});
            scales->setCurrentIndex(i);
            // setCurrentIndex alone doesn't emit activated, which Qt keeps for a choice made by
            // the user, so the signal is sent by hand.
            emit scales->activated(i);
            const QString name = scales->itemText(i);
            // An entry without a ratio shows the whole log, from 1000 to 1099 m.
            if (!name.startsWith(QStringLiteral("1:"))) {
                QCOMPARE(canvas->window().top, 1000.0);
                QCOMPARE(canvas->window().bottom, 1099.0);
                continue;
            }
            // The track's height in inches, turned into metres on the screen and multiplied by the
            // ratio. For example, 600 pixels at 100 dots per inch are 6 inches or 0.1524 m, which
            // at 1:200 show 30.48 m of log.
            const double metres = name.mid(2).toDouble() * canvas->track_height() / dpi * 0.0254;
            // The log is 99 m long, so a ratio that would show more stops at that span.
            const double expected = std::min(metres, 99.0);
            QVERIFY2(std::abs(canvas->window().span() - expected) < 1e-6, qPrintable(name));
        }
        // The list keeps naming the scale while the window scrolls, and none once it zooms.
        scales->setCurrentIndex(0);
        emit scales->activated(0);
        send_wheel(canvas, -120, Qt::NoModifier);
        QCOMPARE(scales->currentIndex(), 0);
        // Zooming changes the span, so the chosen ratio no longer holds and the list goes to -1,
        // no entry. Scrolling, just before, keeps the span and the entry.
        send_wheel(canvas, 120, Qt::ControlModifier);
        QCOMPARE(scales->currentIndex(), -1);
    }

    void bad_files_show_a_message_and_keep_the_view_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing file") << "gone.las" << QByteArray() << "gone.las";
        std::string short_row = fixture_las();
        // The leading newline makes sure that the match is a row's depth and not part of another
        // number. Adding 1 then steps past it to the row's first character.
        const std::size_t row_50 = short_row.find("\n1050 ") + 1;
        short_row.replace(row_50, short_row.find('\n', row_50) - row_50, "1050 0.2 8");
        QTest::newRow("short row") << "short.las" << QByteArray(short_row.c_str()) << "line 70";
        QTest::newRow("no LAS at all")
            << "words.las" << QByteArray("just some words\n") << "words.las";
        // The length is given because the bytes hold a zero, where the constructor would otherwise
        // stop. LiDAR point clouds use the same .las ending and begin with these four letters.
        QTest::newRow("LiDAR bytes") << "cloud.las" << QByteArray("LASF\0\1\2\3", 8) << "cloud.las";
        QTest::newRow("CSV without units") << "one.csv" << QByteArray("DEPT,GR\n") << "one.csv";
        QTest::newRow("a folder") << "folder.las" << QByteArray() << "folder.las";
        QTest::newRow("CSV without depth")
            << "nodepth.csv" << QByteArray("A,B\nm,u\n1,2\n") << "nodepth.csv";
    }
    void bad_files_show_a_message_and_keep_the_view() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        auto window = open_window();
        QVERIFY(window);
        const QString path = folder_.filePath(name);
        // The content is empty for both the missing file and the folder, and the name tells them
        // apart: only the folder is created.
        if (name == QStringLiteral("folder.las")) QDir(folder_.path()).mkdir(name);
        if (!content.isEmpty()) write_file(path.toStdString(), content.toStdString());
        // A failed open must return false, name the file and leave the earlier log in place. The
        // window's top at 1020 and the first well's name in the header show that nothing was
        // replaced.
        QVERIFY(!window->open_file(path));
        QVERIFY2(window->message().contains(said), qPrintable(window->message()));
        QVERIFY2(window->message().contains(name), qPrintable(window->message()));
        QCOMPARE(window->canvas()->window().top, 1020.0);
        QVERIFY(window->header_text().contains(QStringLiteral("Viewer Test 1")));
        QFile::remove(path);
        // Either this or the remove above does the work, depending on whether the path is a folder
        // or a file; the other call just returns false.
        QDir(folder_.path()).rmdir(name);
    }

    void a_csv_log_is_read_in_memory() {
        // A folder of its own, so that the listing after the open proves that no converted file
        // was written beside the CSV.
        QTemporaryDir csv_folder;
        const QString path = csv_folder.filePath(QStringLiteral("table.csv"));
        write_file(path.toStdString(), "MD,GR,RES\nm,gAPI,ohmm\n500,40,2\n501,,3\n502,60,x\n");
        view::ViewerWindow window;
        QVERIFY(window.open_file(path));
        QCOMPARE(QDir(csv_folder.path()).entryList(QDir::Files), QStringList{"table.csv"});
        window.show_values_at(501.0);
        const QList<QStringList> rows = readout_rows(window);
        QCOMPARE(rows.value(0), (QStringList{"DEPT", "501", "m"}));
        QCOMPARE(rows.value(1), (QStringList{"GR", "-", "gAPI"}));
        QCOMPARE(rows.value(2), (QStringList{"RES", "3", "ohmm"}));
        // The text cell is a warning naming the file and its line.
        QVERIFY2(window.message().contains(QStringLiteral("table.csv: line 5")),
                 qPrintable(window.message()));
    }

    void a_second_file_replaces_the_view() {
        auto window = open_window();
        QVERIFY(window);
        const QString other = folder_.filePath(QStringLiteral("other.las"));
        std::string text = fixture_las();
        text.replace(text.find("Viewer Test 1"), 13, "Viewer Test 2");
        write_file(other.toStdString(), text);
        QVERIFY(window->open_file(other));
        QVERIFY(window->header_text().contains(QStringLiteral("Viewer Test 2")));
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("other.las")));
        // The new log is shown from its own top. Had the old window been kept, the top would still
        // be 1020.
        QCOMPARE(window->canvas()->window().top, 1000.0);
    }

    void a_dropped_file_opens_and_is_remembered() {
        auto window = open_window();
        QVERIFY(window);
        const QString other = folder_.filePath(QStringLiteral("dropped.las"));
        std::string text = fixture_las();
        text.replace(text.find("Viewer Test 1"), 13, "Viewer Test 3");
        write_file(other.toStdString(), text);
        QMimeData data;
        // The data object lives on this function's stack and both events only point to it, so it
        // has to outlast them.
        data.setUrls({QUrl::fromLocalFile(other)});
        const QPointF at(window->width() / 2.0, window->height() / 2.0);
        // In a real drag the drop reaches a widget only if it accepted the entry, so acceptance is
        // checked before the drop is sent.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        QVERIFY(window->header_text().contains(QStringLiteral("Viewer Test 3")));
        // The newest first, once each, across windows and runs.
        const QStringList recent = QSettings().value(QStringLiteral("recent_files")).toStringList();
        QCOMPARE(recent.value(0), QFileInfo(other).absoluteFilePath());
        // The earlier cases opened the fixture many times, so a count of 1 shows that reopening a
        // file doesn't add it to the list again.
        QCOMPARE(recent.count(QFileInfo(las_path_).absoluteFilePath()), 1);
        QFile::remove(other);
    }

    // A log recorded upward: its index falls. The window, the lines and the readout work as
    // for a log recorded downward.
    void a_falling_index_reads_and_scrolls() {
        std::string text = fixture_las();
        // The 3 is the length of "~A\n", so this is the first character of the data. Each row is
        // then cut out with its newline, which lets the rows be joined in any order.
        const std::size_t data = text.find("~A\n") + 3;
        std::vector<std::string> rows;
        for (std::size_t at = data; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            rows.push_back(text.substr(at, end - at + 1));
            at = end + 1;
        }
        // Cuts the text back to the header, after which the rows are added from last to first:
        // 1099 m comes first and 1000 m last.
        text.resize(data);
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) text += *it;
        const QString path = folder_.filePath(QStringLiteral("upward.las"));
        write_file(path.toStdString(), text);
        view::ViewerWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(window.open_file(path), qPrintable(window.message()));
        window.canvas()->set_window({1020.0, 1040.0});
        send_wheel(window.canvas(), -120, Qt::NoModifier);
        // A notch down goes deeper by a tenth of the window as before, although the file's rows
        // now run the other way.
        QCOMPARE(window.canvas()->window().top, 1022.0);
        window.canvas()->draw_now();
        window.show_values_at(1050.2);
        // The nearest sample to 1050.2 is 1050 m, where GR is 20 + 50 = 70. Entry 0 is the depth,
        // so GR is entry 1.
        QCOMPARE(readout_rows(window).value(1), (QStringList{"GR", "70", "GAPI"}));
        QFile::remove(path);
    }

    void config_gives_the_start_and_takes_the_view() {
        // The file differs from the defaults on purpose: NPHI is on the first track, ILM fills
        // both channels of the second, and the second curve is written "gr" in lower case.
        write_file("config.txt",
                   "[INPUT]\ntype = LAS\ndirectory = input_files\nfile = x.las\n[OUTPUT]\n"
                   "directory = output_files\n[CURVES]\nindex = DEPT\nc1 = NPHI\nc2 = GR\n"
                   "c3 = ILM\nc4 = ILM\n[TRACKS]\nnumber = 2\n"
                   "[TRACK1]\nplots = 2\nscale = linear\ntype = user\nchan1 = NPHI\nchan2 = gr\n"
                   "usermin = 0\nusermax = 1\n"
                   "[TRACK2]\nplots = 2\nscale = log\ntype = auto\nchan1 = ILM\nchan2 = ILM\n"
                   "usermin = 1\nusermax = 10\n[DEPTHS]\nmin = 1030\nmax = 1060\n");
        auto window = open_window(false);
        QVERIFY(window);
        QCOMPARE(window->canvas()->window().top, 1030.0);
        QCOMPARE(window->canvas()->window().bottom, 1060.0);
        // The names come back as the log spells them, so "gr" has become GR, and ILM is listed
        // once although it is both channels of its track.
        QCOMPARE(window->canvas()->drawn_curves(), (std::vector<std::string>{"NPHI", "GR", "ILM"}));

        // Moves away from the depths in config.txt, so that the 1040 and 1080 read back below can
        // only come from the saved view.
        window->canvas()->set_window({1040.0, 1080.0});
        QVERIFY(window->save_as_settings());
        config::ConfigStore saved;
        saved.load("config.txt");
        log_plot::PlotContext context;
        context.settings = &saved;
        // The saved file is read by the plot job's own reader, which shows that the settings are
        // good for making the figure too. The context only points to the store, so the store must
        // outlive it.
        const log_plot::PlotRequest request = log_plot::read_plot_request(context, "LAS");
        QCOMPARE(request.user_depth_min, 1040.0);
        QCOMPARE(request.user_depth_max, 1080.0);
        QCOMPARE(request.track_list.at(0).chan1, std::string("NPHI"));
        QCOMPARE(request.track_list.at(0).chan2, std::string("GR"));
        QCOMPARE(request.track_list.at(0).type, std::string("user"));
        QCOMPARE(request.track_list.at(1).scale, std::string("log"));
        // The log lies outside input_files/: its absolute path is the input.
        QCOMPARE(QString::fromStdString(request.filename), las_path_);
        // GR is the second entry of the [CURVES] section written above. The log's own order would
        // have put CALI there.
        QCOMPARE(saved.get("CURVES", "c2"), std::string("GR"));
    }

    void tops_are_listed_and_jumped_to() {
        QDir().mkdir(QStringLiteral("input_files"));
        write_file("input_files/tops.csv",
                   "name,depth\nUpper Sand,1030.5\nLower Shale,1075\nbad,deep\n");
        // Both files have to be in place before the window opens. The tops file is named relative
        // to the [INPUT] directory.
        write_file("config.txt",
                   "[INPUT]\ndirectory = input_files\n[FIGURE]\nstyle = header\ntops = tops.csv\n");
        auto window = open_window();
        QVERIFY(window);
        QListWidget* tops = window->tops_list();
        QCOMPARE(tops->count(), 2);
        QVERIFY(tops->item(1)->text().contains(QStringLiteral("Lower Shale")));
        QVERIFY(window->header_text().contains(QStringLiteral("tops.csv: line 4")));
        // Stands in for the user activating the entry. The jump keeps the 20 m span and only has
        // to bring 1075 m inside the window.
        emit tops->itemActivated(tops->item(1));
        const DepthWindow w = window->canvas()->window();
        QVERIFY(w.top < 1075.0 && 1075.0 < w.bottom);
        QCOMPARE(w.span(), 20.0);
        QFile::remove(QStringLiteral("input_files/tops.csv"));
    }

    // The live tracks draw the figure's grid: on the resistivity track (0.2 to 2000 ohm.m, log)
    // the darker decades and the light lines at 2 to 9 of each, on the linear track the tenths,
    // each where and as the figure's rules put it.
    void the_tracks_draw_the_figures_grid() {
        auto window = open_window();
        QVERIFY(window);
        view::LogCanvas* canvas = window->canvas();
        const std::vector<view::ViewScale> res = canvas->track_scales(1);
        QVERIFY(!res.empty() && res.front().log_scale);
        // Turns the lines into pairs of position and kind, so that a missing, extra, shifted or
        // wrongly classed line fails the comparison.
        auto listed = [](const std::vector<log_plot::GridLine>& lines) {
            QList<QPair<double, int>> out;
            for (const log_plot::GridLine& line : lines) out.append({line.across, int(line.kind)});
            return out;
        };
        QCOMPARE(listed(canvas->track_grid(1)),
                 listed(log_plot::track_grid_lines(res.front().left, res.front().right, true)));
        QCOMPARE(listed(canvas->track_grid(0)),
                 listed(log_plot::track_grid_lines(0.0, 1.0, false)));

        canvas->draw_now();
        const QImage image = canvas->grab().toImage();
        // The grabbed image is in device pixels, while the axes give positions in the widget's
        // own, so positions are multiplied by this ratio before a pixel is read.
        const qreal ratio = image.devicePixelRatio();
        // (track, value, kind): values the fixture's curves stay clear of between 1020 and
        // 1040 m (ILD 11 to 21, ILM 22 to 42; GR 40 to 60 and CALI 8 to 8.4). Down each line's
        // column nearly every pixel is a grey, the decades' darker than the light lines'.
        struct Case {
            int track;
            double value;
            log_plot::GridLineKind kind;
        };
        const Case cases[] = {{1, 3.0, log_plot::GridLineKind::between},
                              {1, 500.0, log_plot::GridLineKind::between},
                              {1, 10.0, log_plot::GridLineKind::decade},
                              {1, 1000.0, log_plot::GridLineKind::decade},
                              {0, 0.1, log_plot::GridLineKind::division}};
        QMap<int, QList<int>> greys;  // by kind
        for (const Case& c : cases) {
            const QCPAxisRect* rect = canvas->axisRect(c.track);
            // On the resistivity track the value must first be turned into a position on the log
            // scale: from 0.2 to 2000 there are four decades, so 10 lies log10(50) / 4, about
            // 0.42, of the way. On the linear track the value already is the position.
            const double across = c.track == 1 ? view::across(res.front(), c.value) : c.value;
            const double x = rect->axis(QCPAxis::atBottom)->coordToPixel(across);
            int rows_with_line = 0;
            // The first and last pixel rows are left out, so the track's edges don't count as part
            // of the line.
            for (int y = rect->top() + 1; y < rect->bottom(); ++y) {
                int darkest = 255;
                // A line may fall between two pixel columns, so the columns on either side are
                // looked at as well and the darkest grey of the three is taken.
                for (int dx = -1; dx <= 1; ++dx) {
                    const QColor pixel = image.pixelColor(
                        QPoint(int(std::round((x + dx) * ratio)), int(std::round(y * ratio))));
                    // Equal red, green and blue mean a grey. Coloured pixels are passed over, and
                    // white leaves the value at 255, which counts as no line.
                    if (pixel.red() == pixel.green() && pixel.green() == pixel.blue()) {
                        darkest = std::min(darkest, pixel.red());
                    }
                }
                if (darkest < 255) {
                    ++rows_with_line;
                    greys[int(c.kind)].append(darkest);
                }
            }
            QVERIFY2(rows_with_line > rect->height() * 3 / 4,
                     qPrintable(QStringLiteral("track %1 value %2: %3 of %4 rows")
                                    .arg(c.track)
                                    .arg(c.value)
                                    .arg(rows_with_line)
                                    .arg(rect->height())));
        }
        // Takes the median, so that a few darker pixels where something crosses the line don't
        // decide it. For a kind with no pixels, value() gives 0.
        auto typical = [&](log_plot::GridLineKind kind) {
            QList<int> g = greys.value(int(kind));
            std::sort(g.begin(), g.end());
            return g.value(g.size() / 2);
        };
        QVERIFY2(typical(log_plot::GridLineKind::decade) < typical(log_plot::GridLineKind::between),
                 qPrintable(QStringLiteral("decades %1, between %2")
                                .arg(typical(log_plot::GridLineKind::decade))
                                .arg(typical(log_plot::GridLineKind::between))));
    }

    void the_classic_look_shares_a_tracks_scale() {
        auto window = open_window();
        QVERIFY(window);
        auto ends = [&](int track) {
            QList<QPair<double, double>> out;
            for (const view::ViewScale& s : window->canvas()->track_scales(track)) {
                out.append({s.left, s.right});
            }
            return out;
        };
        // Track 1 is automatic: GR (20 to 119) and CALI (8 to 8.4), each on its own scale.
        QCOMPARE(ends(0), (QList<QPair<double, double>>{{20.0, 120.0}, {8.0, 8.4}}));
        // The action is a toggle: this trigger switches the classic look on and the one at the end
        // switches it off again. Under it both curves share the span from the lower left end, 8,
        // to the higher right end, 120.
        window->classic_figure_action()->trigger();
        QCOMPARE(ends(0), (QList<QPair<double, double>>{{8.0, 120.0}, {8.0, 120.0}}));
        QCOMPARE(ends(1), (QList<QPair<double, double>>{{0.2, 2000.0}, {0.2, 2000.0}}));
        window->classic_figure_action()->trigger();
        QCOMPARE(ends(0).value(1), (QPair<double, double>{8.0, 8.4}));
    }

    void a_las3_logs_own_tops_are_listed() {
        const QString path = folder_.filePath(QStringLiteral("v3.las"));
        write_file(path.toStdString(),
                   "~Version\n VERS. 3.0 :\n WRAP. NO :\n DLM. SPACE :\n~Well\n NULL. -999.25 :\n"
                   "~Log_Definition\n DEPT.M :\n GR.GAPI :\n~Log_Data | Log_Definition\n"
                   "1000 10\n1001 20\n1002 30\n"
                   "~Tops_Definition\n TOPN. : Top Name {S}\n TOPT.M : Top Depth {F}\n"
                   "~Tops_Data | Tops_Definition\n\"Basal Quartz\" 1000.5\nViking 10x\n"
                   "Colony 1001.5\n");
        view::ViewerWindow window;
        QVERIFY2(window.open_file(path), qPrintable(window.message()));
        QCOMPARE(window.tops_list()->count(), 2);
        QVERIFY(window.tops_list()->item(0)->text().contains(QStringLiteral("Basal Quartz")));
        QVERIFY(window.header_text().contains(QStringLiteral("v3.las: line 19")));
        QFile::remove(path);
    }

    void export_into_output_files() {
        auto window = open_window();
        QVERIFY(window);
        QVERIFY2(window->export_to_output_folder(), qPrintable(window->message()));
        const QStringList folders =
            QDir(QStringLiteral("output_files")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Exactly one new folder is expected, so output_files must be empty or absent beforehand.
        // That is why the case removes the whole tree at its end.
        QCOMPARE(folders.size(), 1);
        const QDir stamp(QStringLiteral("output_files/") + folders[0]);
        QCOMPARE(stamp.entryList(QDir::Files),
                 (QStringList{"well_summary.jpg", "well_summary.pdf"}));
        // The page is 12 by 8 inches, which at 200 dots per inch makes 2400 by 1600 pixels.
        QCOMPARE(QImage(stamp.filePath(QStringLiteral("well_summary.jpg"))).size(),
                 QSize(2400, 1600));
        QDir(QStringLiteral("output_files")).removeRecursively();
    }

    void export_writes_the_plots_sizes_data() {
        QTest::addColumn<bool>("classic");
        QTest::newRow("header style") << false;
        QTest::newRow("classic figure") << true;
    }
    void export_writes_the_plots_sizes() {
        QFETCH(bool, classic);
        auto window = open_window();
        QVERIFY(window);
        window->classic_figure_action()->setChecked(classic);
        write_file("ornel.png", "");  // a logo that can't be read is named, not drawn
        const QString refused = folder_.filePath(QStringLiteral("refused"));
        // The export must fail as a whole while the logo can't be read. The file is removed
        // afterwards so that the second export, under another name, can succeed.
        QVERIFY(!window->export_view(refused));
        QVERIFY2(window->message().contains(QStringLiteral("ornel.png")),
                 qPrintable(window->message()));
        QFile::remove(QStringLiteral("ornel.png"));
        const QString base = folder_.filePath(QStringLiteral("view"));
        QVERIFY2(window->export_view(base), qPrintable(window->message()));
        const QImage jpeg(base + ".jpg");
        QCOMPARE(jpeg.size(), QSize(2400, 1600));
        // The image stores whole dots per metre: 200 per inch is 7874.02, kept as 7874, which
        // converts back to 199.9996. Hence the rounding before the comparison.
        QCOMPARE(std::lround(jpeg.dotsPerMeterX() * 0.0254), 200L);
        const std::string pdf = read_file((base + ".pdf").toStdString());
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the file begins with the PDF mark.
        QVERIFY(pdf.rfind("%PDF", 0) == 0);
        // Latin-1 maps each byte to one character, so the binary parts of the PDF don't disturb
        // the search for the page's box.
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[([^\]]*)\])"))
                .match(QString::fromLatin1(pdf.data(), qsizetype(pdf.size())));
        QVERIFY(box.hasMatch());
        QStringList numbers = box.captured(1).split(' ', Qt::SkipEmptyParts);
        QCOMPARE(numbers.size(), 4);
        // PDF sizes are in points, 72 to the inch: 12 inches are 864 and 8 inches are 576, the
        // same page as the JPEG's.
        QCOMPARE(numbers[2].toDouble(), 864.0);
        QCOMPARE(numbers[3].toDouble(), 576.0);
    }
};

// Supplies main with an application object and runs the slots. The .moc file is included after it
// because a class with Q_OBJECT declared in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(TestViewer)
#include "test_viewer.moc"
