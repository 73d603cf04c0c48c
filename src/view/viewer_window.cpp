// SPDX-License-Identifier: GPL-3.0-or-later
// The window: its widgets, opening a log, the readout and the depth window's controls.
#include "viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "config_store.h"
#include "header_text.h"
#include "loaded_log.h"
#include "log_canvas.h"
#include "log_plot.h"
#include "readout.h"
#include "view_choice.h"

namespace view {

namespace {

// The depth scales of the list, as 1:N; the last entry shows the whole log.
constexpr double depth_scales[] = {200, 500, 1000, 5000};

// Fixed notation with two decimals keeps large depths from turning into exponents: 1234.5 reads
// 1234.50. The result is for display, and calculations keep the full value.
QString depth_number(double depth) {
    return QString::number(depth, 'f', 2);
}

}  // namespace

// Builds the window with an empty choice and no log. The canvas has to be made before the
// connections and build_menus, whose handlers use it. Widgets created without a parent pass to the
// window through the layouts, tabs and splitter, and Qt deletes them along with it.
ViewerWindow::ViewerWindow(QWidget* parent)
    : QMainWindow(parent), choice_(std::make_unique<ViewChoice>()) {
    setWindowTitle(QStringLiteral("varendo-view"));
    setAcceptDrops(true);
    // 1200 x 800 where the screen has room for it and a window manager's frame (a title bar
    // and borders of a few dozen pixels); a smaller screen gets what it has.
    QSize size(1200, 800);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A free area of 1024 x 768 leaves 1008 x 720, which becomes the window's size. One of 300
        // x 200 leaves 284 x 152, which is raised to the floor of 320 x 240.
        const QSize room = screen->availableGeometry().size() - QSize(16, 48);
        size = size.boundedTo(room.expandedTo(QSize(320, 240)));
    }
    resize(size);

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    msg_label_ = new QLabel;
    msg_label_->setObjectName(QStringLiteral("msg_label"));
    msg_label_->setWordWrap(true);
    msg_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until show_message has a text, so that the empty label takes no room in the column.
    msg_label_->hide();
    column->addWidget(msg_label_);
    column->addWidget(build_track_pickers());
    canvas_ = new LogCanvas;
    column->addWidget(canvas_, 1);

    auto* tabs = new QTabWidget;
    auto* values = new QWidget;
    auto* values_column = new QVBoxLayout(values);
    readout_text_ = new QPlainTextEdit;
    readout_text_->setObjectName(QStringLiteral("readout_text"));
    readout_text_->setReadOnly(true);
    readout_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // readout_text separates its columns with tabs. A stop eight wide letters long keeps them in
    // line as long as the mnemonics and values are shorter than that.
    readout_text_->setTabStopDistance(
        QFontMetricsF(readout_text_->font()).horizontalAdvance(QStringLiteral("MMMMMMMM")));
    auto* copy_button = new QPushButton(tr("Copy values"));
    connect(copy_button, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(readout_text_->toPlainText()); });
    values_column->addWidget(readout_text_);
    values_column->addWidget(copy_button);
    tabs->addTab(values, tr("Values"));
    header_text_ = new QPlainTextEdit;
    header_text_->setReadOnly(true);
    header_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    tabs->addTab(header_text_, tr("Header"));
    tops_list_ = new QListWidget;
    tabs->addTab(tops_list_, tr("Tops"));
    connect(tops_list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const double depth = item->data(Qt::UserRole).toDouble();
        const DepthWindow w = canvas_->window();
        // Keeps the span and puts the top a quarter of the way down the window. With a span of 100
        // and a top at 1500 the window asked for is 1475 to 1575.
        canvas_->set_window({depth - w.span() / 4.0, depth + 3.0 * w.span() / 4.0});
    });

    auto* splitter = new QSplitter;
    splitter->addWidget(central);
    splitter->addWidget(tabs);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({900, 300});
    setCentralWidget(splitter);

    auto* depth_bar = addToolBar(tr("Depth"));
    depth_bar->addWidget(new QLabel(tr("Depth scale ")));
    scale_combo_box_ = new QComboBox;
    // The entries follow the order of depth_scales, so scale_chosen can use the list's index in
    // the array. The entry after the last scale stands for the whole log.
    for (double s : depth_scales) scale_combo_box_->addItem(QStringLiteral("1:%1").arg(s));
    scale_combo_box_->addItem(tr("Whole log"));
    scale_combo_box_->setCurrentIndex(-1);
    depth_bar->addWidget(scale_combo_box_);
    connect(scale_combo_box_, &QComboBox::activated, this, &ViewerWindow::scale_chosen);
    depth_bar->addWidget(new QLabel(tr("  Go to depth ")));
    depth_entry_ = new QLineEdit;
    depth_entry_->setMaximumWidth(120);
    depth_bar->addWidget(depth_entry_);
    connect(depth_entry_, &QLineEdit::returnPressed, this, &ViewerWindow::depth_entered);

    status_label_ = new QLabel;
    statusBar()->addPermanentWidget(status_label_, 1);
    connect(canvas_, &LogCanvas::window_changed, this, [this](DepthWindow shown) {
        show_window_status();
        // The list names the scale shown: a scroll keeps it, a zoom leaves it.
        if (std::abs(shown.span() - chosen_span_) > 1e-9 * shown.span()) {
            // The tolerance is relative, 0.000001 for a span of 1000, because a scroll moves both
            // ends and rounding may change their difference slightly. Index -1 leaves the list
            // without a selection.
            scale_combo_box_->setCurrentIndex(-1);
        }
    });
    connect(canvas_, &LogCanvas::cursor_moved, this, &ViewerWindow::show_values_at);
    build_menus();
}

// Defined here because the unique_ptr behind choice_ needs the complete type to delete it, and
// view_choice.h is included in this file.
ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::show_message(const QString& text, bool failure) {
    msg_label_->setText(text);
    // An empty style takes away the red that an earlier failure may have left.
    msg_label_->setStyleSheet(failure ? QStringLiteral("color: #b00000") : QString());
    msg_label_->setVisible(!text.isEmpty());
}

QString ViewerWindow::message() const {
    return msg_label_->text();
}
QString ViewerWindow::readout() const {
    return readout_text_->toPlainText();
}
QString ViewerWindow::header_text() const {
    return header_text_->toPlainText();
}
QString ViewerWindow::status_text() const {
    return status_label_->text();
}

// The log is read into a local first, so when load_log throws, the one on show stays with its
// choice and pickers. After that the order counts: loaded_ and choice_ must be set before
// load_tops and fill_track_pickers, which read them, and the canvas needs its tracks before
// show_values_at asks it for the drawn curves.
bool ViewerWindow::open_file(const QString& path) {
    std::unique_ptr<LoadedLog> loaded;
    try {
        loaded = std::make_unique<LoadedLog>(load_log(path.toStdString()));
    } catch (const std::exception& failure) {
        // Both texts go into one arg call, so a "%2" within the path isn't taken for a
        // placeholder.
        show_message(tr("Cannot open %1: %2").arg(path, QString::fromUtf8(failure.what())), true);
        return false;
    }
    ViewChoice choice = default_choice(loaded->log);
    std::error_code error;
    if (std::filesystem::is_regular_file("config.txt", error)) {
        try {
            config::ConfigStore config;
            config.load("config.txt");
            // Assigned when the whole config has been taken in. An exception leaves the default
            // choice untouched, and the log still opens, with a warning.
            choice = choice_from_config(config, loaded->log, choice);
        } catch (const std::exception& failure) {
            loaded->warnings.push_back("config.txt: " + std::string(failure.what()) +
                                       "; the log's own curves are shown");
        }
    }
    // The canvas points into the log: it lets go of the old one before it is released.
    canvas_->set_log(&loaded->log);
    // The move hands over the pointer and leaves the log where it is, so the address given to the
    // canvas stays valid. The previous log is released here.
    loaded_ = std::move(loaded);
    *choice_ = choice;
    {
        // Without the blocker, setChecked would run the toggled handler whenever the mark changes.
        const QSignalBlocker quiet(classic_action_);
        classic_action_->setChecked(choice_->style == log_plot::FigureStyle::classic);
    }
    // Called directly, since the handler is blocked and wouldn't run anyway when the mark stays
    // the same.
    canvas_->set_shared_scales(choice_->style == log_plot::FigureStyle::classic);
    canvas_->set_tracks(choice_->tracks);
    // Comes before the header text and the message are put together, because it may add warnings
    // that both of them show.
    load_tops();
    fill_track_pickers();
    const DepthExtent extent = canvas_->extent();
    // An end that the choice leaves open falls back on the log's own extent.
    canvas_->set_window(
        {choice_->depth_min.value_or(extent.top), choice_->depth_max.value_or(extent.bottom)});
    header_text_->setPlainText(
        QString::fromStdString(view::header_text(loaded_->log, loaded_->warnings)));
    QString warnings;
    for (const std::string& w : loaded_->warnings) warnings += QString::fromStdString(w) + '\n';
    // Without warnings the text is empty, which clears and hides a message left from the file
    // before.
    show_message(warnings.trimmed(), false);
    setWindowTitle(QStringLiteral("%1 - varendo-view").arg(QFileInfo(path).fileName()));
    // Stored as an absolute path, so that the entry still leads to the file when the viewer is
    // started from another folder.
    add_recent(QFileInfo(path).absoluteFilePath());
    // The last cursor depth belonged to the previous log, so the readout starts at the top of the
    // window.
    show_values_at(canvas_->window().top);
    canvas_->setFocus();
#if defined(__GLIBC__)
    // The read's and the levels' passing buffers were freed into the heaps of the threads that
    // built them (and the old log's into the main one); the C library keeps such pages until
    // asked to give them back.
    malloc_trim(0);
#endif
    return true;
}

void ViewerWindow::load_tops() {
    std::vector<std::string> warnings;
    std::vector<log_plot::LogTop> tops =
        log_plot::tops_for_log(loaded_->log, loaded_->path, choice_->tops_file, warnings);
    for (std::string& w : warnings) loaded_->warnings.push_back(std::move(w));
    tops_list_->clear();
    for (const log_plot::LogTop& top : tops) {
        auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(
            depth_number(top.depth), QString::fromStdString(top.name)));
        // The shown text has two decimals; the full depth goes along as data for the jump made
        // when the item is activated.
        item->setData(Qt::UserRole, top.depth);
        tops_list_->addItem(item);
    }
    // Moved away last, after the list has been filled from it.
    canvas_->set_tops(std::move(tops));
}

void ViewerWindow::show_values_at(double depth) {
    // Kept even when no log is loaded; take_track_pickers repeats the readout at this depth.
    cursor_depth_ = depth;
    if (!loaded_) return;
    const auto rows = readout_at(loaded_->log, depth, canvas_->drawn_curves());
    readout_text_->setPlainText(QString::fromStdString(readout_text(rows)));
}

void ViewerWindow::show_window_status() {
    const DepthWindow w = canvas_->window();
    QString unit;
    if (loaded_) unit = QString::fromStdString(loaded_->log.index().unit);
    const QScreen* shown_on = screen();
    const double dpi = shown_on ? shown_on->physicalDotsPerInchY() : 96.0;
    // Dividing the shown span by the one that fits the track at 1:1 gives the N of 1:N. If the
    // track holds 0.2 at 1:1 and shows 100, the status reads 1:500.
    const double one_to =
        w.span() / span_at_scale(1.0, canvas_->track_height(), dpi, unit.toStdString());
    status_label_->setText(tr("Depth %1 - %2 %3   (1:%4)")
                               .arg(depth_number(w.top), depth_number(w.bottom), unit)
                               .arg(std::round(one_to)));
}

void ViewerWindow::scale_chosen(int index) {
    if (!loaded_ || index < 0) return;
    const DepthExtent extent = canvas_->extent();
    if (index >= int(std::size(depth_scales))) {
        // Set before set_window, so that a window_changed sent during that call is compared with
        // the new span and the chosen entry stays.
        chosen_span_ = extent.bottom - extent.top;
        canvas_->set_window({extent.top, extent.bottom});
        return;
    }
    const QScreen* shown_on = screen();
    // screen() may return null; 96 dots per inch then stands in for the physical value.
    // show_window_status does the same, so the scale chosen and the scale reported agree.
    const double dpi = shown_on ? shown_on->physicalDotsPerInchY() : 96.0;
    const double span =
        span_at_scale(depth_scales[index], canvas_->track_height(), dpi, loaded_->log.index().unit);
    // A span wider than the log shows the whole log, which is then the span kept.
    chosen_span_ = with_span(canvas_->window(), span, extent).span();
    // The arguments must match those of the call above, or the span kept differs from the one
    // shown and the list drops its entry. On a log 300 long, a scale that needs 500 ends at 300 in
    // both.
    canvas_->set_window(with_span(canvas_->window(), span, extent));
}

void ViewerWindow::depth_entered() {
    bool ok = false;
    const double depth = depth_entry_->text().trimmed().toDouble(&ok);
    if (!ok || !loaded_) {
        show_message(tr("Not a depth: %1").arg(depth_entry_->text()), true);
        return;
    }
    // The depth asked for in the middle of the window, as far as the log's ends allow.
    canvas_->set_window(with_span({depth, depth}, canvas_->window().span(), canvas_->extent()));
    // Gives the keyboard focus back to the canvas after a jump. A refused text returns earlier and
    // leaves the focus in the entry, ready to be corrected.
    canvas_->setFocus();
}

}  // namespace view
