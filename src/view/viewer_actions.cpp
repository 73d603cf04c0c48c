// SPDX-License-Identifier: GPL-3.0-or-later
// The window's menus and pickers: opening (dialog, recent files, drag and drop), the tracks'
// curves, scales and ranges, export and "Save as settings".
#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <ctime>
#include <filesystem>

#include "config_store.h"
#include "figure_of_log.h"
#include "header_text.h"
#include "loaded_log.h"
#include "log_canvas.h"
#include "output_files.h"
#include "output_names.h"
#include "view_choice.h"
#include "viewer_window.h"

namespace view {

namespace {

// Connects the window's menus, track pickers and drops with the choice and the canvas that its
// methods share. The dialog, a recent entry and a drop all end in open_file, and add_recent keeps
// the list of paths in the settings and rebuilds the menu from it. A change in a picker is read
// back into choice_ and passed on to the canvas. Both export commands meet in export_view, which
// writes the choice at the depths now shown, and save_as_settings stores that choice in
// config.txt. Exceptions from exporting and saving end here as messages.
constexpr int recent_count = 8;
const char* const recent_key = "recent_files";

QComboBox* list_of(const QStringList& items) {
    // Made without a parent: the layout it is added to hands it to the group box, which then owns
    // it.
    auto* list = new QComboBox;
    list->addItems(items);
    return list;
}

}  // namespace

void ViewerWindow::build_menus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &ViewerWindow::open_dialog);
    recent_menu_ = file->addMenu(tr("Open &Recent"));
    // Needs the recent_menu_ made just above, and fills it with the paths kept from earlier
    // sessions.
    fill_recent_menu();
    file->addSeparator();
    file->addAction(tr("&Export View..."), this, &ViewerWindow::export_dialog);
    file->addAction(tr("Export to output_files"), this, &ViewerWindow::export_to_output_folder);
    file->addAction(tr("&Save as Settings"), this, &ViewerWindow::save_as_settings);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* figure = menuBar()->addMenu(tr("&Figure"));
    classic_action_ = figure->addAction(tr("&Classic Figure"));
    classic_action_->setCheckable(true);
    // toggled is also sent when code changes the mark, not just on a click, which is why open_file
    // blocks the signal while it sets it. The handler uses canvas_ without a test, so the canvas
    // must exist before the action can change.
    connect(classic_action_, &QAction::toggled, this, [this](bool classic) {
        choice_->style = classic ? log_plot::FigureStyle::classic : log_plot::FigureStyle::header;
        canvas_->set_shared_scales(classic);
    });
}

QWidget* ViewerWindow::build_track_pickers() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int t = 0; t < 2; ++t) {
        TrackPickers& p = track_pickers_[t];
        auto* box = new QGroupBox(tr("Track %1").arg(t + 1));
        auto* grid = new QGridLayout(box);
        p.chan1_combo_box = new QComboBox;
        p.chan2_combo_box = new QComboBox;
        // These words aren't translated, because take_track_pickers writes the text of the entry
        // straight into the choice, where "linear", "log" and the range types are compared and
        // saved as they stand.
        p.scale_combo_box = list_of({QStringLiteral("linear"), QStringLiteral("log")});
        p.type_combo_box = list_of({QStringLiteral("res"), QStringLiteral("gamma"),
                                    QStringLiteral("auto"), QStringLiteral("user")});
        p.user_min_entry = new QLineEdit;
        p.user_max_entry = new QLineEdit;
        grid->addWidget(new QLabel(tr("Curve 1")), 0, 0);
        grid->addWidget(p.chan1_combo_box, 0, 1, 1, 3);
        grid->addWidget(new QLabel(tr("Curve 2")), 1, 0);
        grid->addWidget(p.chan2_combo_box, 1, 1, 1, 3);
        grid->addWidget(p.scale_combo_box, 2, 0);
        grid->addWidget(p.type_combo_box, 2, 1);
        grid->addWidget(p.user_min_entry, 2, 2);
        grid->addWidget(p.user_max_entry, 2, 3);
        p.user_min_entry->setPlaceholderText(tr("user min"));
        p.user_max_entry->setPlaceholderText(tr("user max"));
        for (QComboBox* list :
             {p.chan1_combo_box, p.chan2_combo_box, p.scale_combo_box, p.type_combo_box}) {
            // activated reports a user's pick and not a change made by code, so setting the lists
            // in fill_track_pickers doesn't come back through here.
            connect(list, &QComboBox::activated, this, [this] { take_track_pickers(); });
        }
        for (QLineEdit* entry : {p.user_min_entry, p.user_max_entry}) {
            // Sent on Return or when the entry loses the focus, so a half-typed limit isn't
            // applied at each key.
            connect(entry, &QLineEdit::editingFinished, this, [this] { take_track_pickers(); });
        }
        layout->addWidget(box);
    }
    return row;
}

void ViewerWindow::fill_track_pickers() {
    // While this is set, take_track_pickers returns at once. Otherwise a signal during the refill
    // could write half-filled pickers into the choice that is being read here.
    filling_ = true;
    for (int t = 0; t < 2; ++t) {
        TrackPickers& p = track_pickers_[t];
        const TrackChoice& track = choice_->tracks[std::size_t(t)];
        for (QComboBox* list : {p.chan1_combo_box, p.chan2_combo_box}) {
            list->clear();
            const auto& curves = loaded_->log.curves();
            for (std::size_t i = 1; i < curves.size(); ++i) {
                // The entry shows mnemonic, unit and description, while the bare mnemonic goes
                // along as the item's data. Lookups and take_track_pickers use the data, so the
                // shown wording can change without touching them. The loop starts at 1 to leave
                // out the depth index.
                list->addItem(QString::fromStdString(curve_entry(curves[i].mnemonic, curves[i].unit,
                                                                 curves[i].description)),
                              QString::fromStdString(curves[i].mnemonic));
            }
        }
        // findData gives the first item with this mnemonic, or -1 if there is none, which leaves
        // the list without a selection and its current data empty.
        p.chan1_combo_box->setCurrentIndex(
            p.chan1_combo_box->findData(QString::fromStdString(track.chan1)));
        p.chan2_combo_box->setCurrentIndex(
            p.chan2_combo_box->findData(QString::fromStdString(track.chan2)));
        p.scale_combo_box->setCurrentText(QString::fromStdString(track.scale));
        p.type_combo_box->setCurrentText(QString::fromStdString(track.type));
        p.user_min_entry->setText(QString::fromStdString(track.usermin));
        p.user_max_entry->setText(QString::fromStdString(track.usermax));
    }
    filling_ = false;
}

void ViewerWindow::take_track_pickers() {
    if (filling_ || !loaded_) return;
    // Both tracks are read whichever picker changed, so the choice matches the widgets as a whole.
    for (int t = 0; t < 2; ++t) {
        const TrackPickers& p = track_pickers_[t];
        TrackChoice& track = choice_->tracks[std::size_t(t)];
        track.chan1 = p.chan1_combo_box->currentData().toString().toStdString();
        track.chan2 = p.chan2_combo_box->currentData().toString().toStdString();
        track.scale = p.scale_combo_box->currentText().toStdString();
        track.type = p.type_combo_box->currentText().toStdString();
        track.usermin = p.user_min_entry->text().toStdString();
        track.usermax = p.user_max_entry->text().toStdString();
    }
    canvas_->set_tracks(choice_->tracks);
    // The readout lists the drawn curves first, so its order depends on the tracks. It is rebuilt
    // at the last depth, after the canvas has the new ones.
    show_values_at(cursor_depth_);
}

void ViewerWindow::open_dialog() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open a log"), QString(),
                                     tr("Well logs (*.las *.LAS *.csv *.CSV);;All files (*)"));
    // A cancelled dialog gives an empty path.
    if (!path.isEmpty()) open_file(path);
}

void ViewerWindow::add_recent(const QString& path) {
    QSettings settings;
    QStringList files = settings.value(recent_key).toStringList();
    // Taking the path out before putting it in front keeps it in the list once: with a, b, c
    // stored, opening c again gives c, a, b. The oldest paths beyond recent_count then fall off
    // the end.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > recent_count) files.removeLast();
    settings.setValue(recent_key, files);
    fill_recent_menu();
}

void ViewerWindow::fill_recent_menu() {
    recent_menu_->clear();
    const QStringList files = QSettings().value(recent_key).toStringList();
    for (const QString& path : files) {
        // The handler holds its own copy of the path, since the list it came from is gone by the
        // time the entry is chosen.
        recent_menu_->addAction(path, this, [this, path] { open_file(path); });
    }
    recent_menu_->setEnabled(!files.isEmpty());
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers no drop to a widget that hasn't accepted the drag. Whether the URL is a local
    // file is left to dropEvent.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The first URL alone decides: further files in the same drop are passed over, and a web
    // address is refused.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    open_file(urls.front().toLocalFile());
}

bool ViewerWindow::export_view(const QString& base) {
    if (!loaded_) {
        show_message(tr("Open a log to export its view"), true);
        return false;
    }
    log_plot::FigureChoice figure;
    for (std::size_t t = 0; t < 2; ++t) {
        const TrackChoice& track = choice_->tracks[t];
        figure.tracks[t] = {track.chan1, track.chan2, track.scale, track.type};
        figure.usermin[t] = track.usermin;
        figure.usermax[t] = track.usermax;
    }
    // Taken from the canvas and not from the choice's depths, so the export shows the part of the
    // log that scrolling and zooming have led to.
    figure.depth_min = canvas_->window().top;
    figure.depth_max = canvas_->window().bottom;
    figure.figure.style = choice_->style;
    figure.figure.tops = choice_->tops_file;
    figure.log_file = loaded_->path;
    // The logo of the folder, as the plot takes it; a folder without one gets a blank one.
    QTemporaryDir blank_folder;
    std::string logo = "ornel.png";
    std::error_code error;
    if (!std::filesystem::is_regular_file(logo, error)) {
        // blank_folder removes its directory when it is destroyed, so it is declared outside this
        // block: the file has to last until the figure is written.
        logo = blank_folder.filePath(QStringLiteral("blank.png")).toStdString();
        QImage blank(8, 8, QImage::Format_ARGB32);
        // A new QImage starts with undefined pixels, so without the fill the blank logo could show
        // noise.
        blank.fill(Qt::transparent);
        blank.save(QString::fromStdString(logo));
    }
    try {
        log_plot::write_figure_of_log(loaded_->log, figure, logo, (base + ".jpg").toStdString(),
                                      (base + ".pdf").toStdString());
    } catch (const std::exception& failure) {
        show_message(tr("Export failed: %1").arg(QString::fromUtf8(failure.what())), true);
        return false;
    }
    show_message(tr("Written: %1.jpg and %1.pdf").arg(base), false);
    return true;
}

void ViewerWindow::export_dialog() {
    QString path = QFileDialog::getSaveFileName(this, tr("Export the view"), QString(),
                                                tr("JPEG and PDF (*.jpg)"));
    if (path.isEmpty()) return;
    // export_view adds both endings itself, so one that is already there comes off first: Well.JPG
    // becomes Well, and the files are Well.jpg and Well.pdf.
    if (path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) path.chop(4);
    export_view(path);
}

bool ViewerWindow::export_to_output_folder() {
    if (!loaded_) return false;
    try {
        std::string name = std::filesystem::path(loaded_->path).filename().string();
        // A CSV log's files are named as the plot names those of its LAS conversion.
        if (loaded_->from_csv) name = replace_all(name, ".csv", ".las");
        const log_plot::ClaimedFiles claimed =
            log_plot::claim_figure_files(output_base(press::output_folder, name));
        QString base = QString::fromStdString(claimed.files.jpg);
        base.chop(4);  // the claim holds "<base>.jpg" and "<base>.pdf"
        // export_view reports its own failures and returns false. The catch below serves the
        // naming and the claim before it.
        return export_view(base);
    } catch (const std::exception& failure) {
        show_message(tr("Export failed: %1").arg(QString::fromUtf8(failure.what())), true);
        return false;
    }
}

bool ViewerWindow::save_as_settings() {
    if (!loaded_) return false;
    try {
        config::ConfigStore config;
        std::error_code error;
        // The present file is loaded first, so that settings the view doesn't deal with are
        // carried over into the saved one. If loading throws, the save isn't reached and the file
        // stays as it was.
        if (std::filesystem::exists("config.txt", error)) config.load("config.txt");
        save_choice(config, *choice_, loaded_->log, loaded_->path, canvas_->window().top,
                    canvas_->window().bottom);
        config.save("config.txt");
    } catch (const std::exception& failure) {
        show_message(tr("Settings not saved: %1").arg(QString::fromUtf8(failure.what())), true);
        return false;
    }
    show_message(tr("Saved the view's settings into config.txt"), false);
    return true;
}

}  // namespace view
