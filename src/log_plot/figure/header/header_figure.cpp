// SPDX-License-Identifier: GPL-3.0-or-later
#include "header_figure.h"

#include <qcustomplot.h>

#include <algorithm>

#include "curve_shades.h"
#include "failure.h"
#include "figure_input.h"
#include "figure_plot.h"
#include "figure_track.h"
#include "header_fills.h"
#include "header_tops.h"
#include "header_track.h"
#include "log_figure.h"
#include "well_block.h"

namespace log_plot {

namespace {

constexpr int block_height = 46;   // the title block above the tracks
constexpr int footer_height = 14;  // the program's title below them
constexpr int edge = 12;           // the title block's distance from the figure's sides

// The print-safe shades of the four curve colours, apart in greyscale as well.
std::array<QColor, 2> track_colours(int index) {
    const auto& pair = header_track_shades[std::size_t(index)];
    return {QColor(pair[0].red, pair[0].green, pair[0].blue),
            QColor(pair[1].red, pair[1].green, pair[1].blue)};
}

QCPItemText* add_block_text(QCustomPlot& plot, double x, double y, Qt::Alignment align,
                            const QString& text, const QFont& font) {
    auto* item = new QCPItemText(&plot);
    item->setClipToAxisRect(false);
    item->position->setType(QCPItemPosition::ptAbsolute);
    item->position->setCoords(x, y);
    item->setPositionAlignment(align);
    item->setFont(font);
    item->setText(text);
    return item;
}

// The logo at the top right of the title block, at 0.2 of its size as in the classic figure
// or smaller to fit the block; resampled once for the JPEG's resolution. Returns its width.
double place_logo(QCustomPlot& plot, const QImage& image) {
    constexpr double pixels_per_pt = jpeg_dpi / 72.0;
    const double zoom = std::min(0.2, (block_height - 8.0) / std::max(1, image.height()));
    const QSizeF size_pt = QSizeF(image.size()) * zoom;
    const QSize size_px = (size_pt * pixels_per_pt).toSize().expandedTo(QSize(1, 1));
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(size_px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(pixels_per_pt);
    auto* logo = new QCPItemPixmap(&plot);
    logo->setClipToAxisRect(false);
    logo->setPixmap(pixmap);
    logo->setScaled(false);
    logo->topLeft->setType(QCPItemPosition::ptAbsolute);
    logo->topLeft->setCoords(figure_width_pt - edge - size_pt.width(),
                             (block_height - size_pt.height()) / 2 + 2);
    return size_pt.width();
}

// The well block's texts: the well and its details at the left, the file and the depth window
// at the right, before the logo. A text too long for its side is shortened with an ellipsis
// (a file name in its middle, so that its end stays), so the two sides never meet.
void add_well_block(QCustomPlot& plot, const FigureInput& input, double logo_width) {
    const std::string& depth_label = input.depth_unit;
    const std::string unit = depth_label.starts_with("Depth ") ? depth_label.substr(6) : "";
    const WellBlock block =
        well_block(*input.log, input.log_file, input.user_depth_min, input.user_depth_max, unit);
    QFont title = figure_font(15);
    title.setBold(true);
    const QFont small = figure_font(10);
    const QFontMetricsF title_metrics(title), small_metrics(small);
    constexpr double gap = 16;  // between the two sides
    const double right = figure_width_pt - edge - logo_width - 14;
    const double room = right - edge;

    const QString file =
        small_metrics.elidedText(QString::fromStdString(block.file), Qt::ElideMiddle, room * 0.4);
    const QString window = QString::fromStdString(block.window);
    const double right_width =
        std::max(small_metrics.horizontalAdvance(file), small_metrics.horizontalAdvance(window));
    const double left_room = std::max(0.0, room - right_width - gap);

    add_block_text(
        plot, edge, 8, Qt::AlignLeft | Qt::AlignTop,
        title_metrics.elidedText(QString::fromStdString(block.well), Qt::ElideRight, left_room),
        title);
    QStringList details;
    for (const std::string& d : block.details) details << QString::fromStdString(d);
    if (!details.isEmpty()) {
        add_block_text(plot, edge, 29, Qt::AlignLeft | Qt::AlignTop,
                       small_metrics.elidedText(details.join(QStringLiteral("   ")), Qt::ElideRight,
                                                left_room),
                       small);
    }
    add_block_text(plot, right, 10, Qt::AlignRight | Qt::AlignTop, file, small);
    add_block_text(plot, right, 27, Qt::AlignRight | Qt::AlignTop, window, small);

    // The PDF's document information: the well and its file, and the program that drew it.
    plot.setProperty(pdf_title_property,
                     QString::fromStdString(block.well + " (" + block.file + ")"));
    plot.setProperty(pdf_creator_property, QString::fromStdString(input.title));
}

}  // namespace

std::unique_ptr<QCustomPlot> build_header_figure(const FigureInput& input,
                                                 const std::string& logo_path) {
    if (input.log == nullptr) throw Failure("no log to draw");
    // Everything that can fail is checked before anything is drawn, in the classic figure's
    // order: track 1, the logo, track 2.
    const std::vector<CurveScale> scales1 = curve_scales(input, 0, track_colours(0));
    const QImage logo = read_logo(logo_path);
    const std::vector<CurveScale> scales2 = curve_scales(input, 1, track_colours(1));

    auto figure = std::make_unique<FigurePlot>();
    figure->setViewport(QRect(0, 0, figure_width_pt, figure_height_pt));
    figure->plotLayout()->clear();
    figure->setAutoAddPlottableToLegend(false);
    figure->plotLayout()->setRowSpacing(0);
    add_curve_layer(*figure);
    add_fill_layer(*figure);

    // Row 0 keeps the title block's room; its texts are items at fixed places.
    auto* block = new QCPLayoutElement(figure.get());
    block->setMinimumSize(0, block_height);
    block->setMaximumSize(QWIDGETSIZE_MAX, block_height);
    figure->plotLayout()->addElement(0, 0, block);

    auto* row = new QCPLayoutGrid;
    figure->plotLayout()->addElement(1, 0, row);
    row->setColumnSpacing(0);
    auto* group = new QCPMarginGroup(figure.get());
    const int rows = int(std::max(scales1.size(), scales2.size()));
    QCPAxisRect* rects[2];
    for (int i = 0; i < 2; ++i) {
        rects[i] = new QCPAxisRect(figure.get());
        row->addElement(0, i, rects[i]);
        rects[i]->setMarginGroup(QCP::msAll, group);
        rects[i]->setMinimumMargins(QMargins(0, scale_header_height(rows) + 4, 12, 0));
        for (QCPAxis* axis : rects[i]->axes()) axis->setPadding(6);
    }

    auto* footer =
        new QCPTextElement(figure.get(), QString::fromStdString(input.title), figure_font(8));
    footer->setTextColor(QColor(0x55, 0x55, 0x55));
    footer->setTextFlags(Qt::AlignRight | Qt::AlignVCenter);
    footer->setMargins(QMargins(0, 0, edge, 2));
    footer->setMinimumSize(0, footer_height);
    footer->setMaximumSize(QWIDGETSIZE_MAX, footer_height);
    figure->plotLayout()->addElement(2, 0, footer);

    draw_header_track(*rects[0], input, scales1);
    draw_header_track(*rects[1], input, scales2);
    add_well_block(*figure, input, place_logo(*figure, logo));

    lay_out_header_figure(*figure);
    // The names of the tops go where the laid-out track has room for them.
    place_top_names(*rects[1], input);
    // The layout that its files are drawn from, and that drawing them would make anew: a pass
    // after the first still moves the tracks.
    lay_out_header_figure(*figure);
    return figure;
}

void lay_out_header_figure(QCustomPlot& figure) {
    lay_out_at_figure_size(figure);
}

}  // namespace log_plot
