// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_figure.h"

#include <qcustomplot.h>

#include <QImageReader>
#include <cmath>
#include <filesystem>

#include "curve_shades.h"
#include "failure.h"
#include "figure_input.h"
#include "figure_plot.h"
#include "figure_track.h"
#include "legend_placement.h"

namespace log_plot {

namespace {

constexpr double jpeg_pixels_per_pt = jpeg_dpi / 72.0;  // 2400 / 864

// The logo is shown at 0.2 of its size in pixels taken as points, centred on (0.9, 1.065)
// of the rect's axes fractions (ratio coordinates run down from the top, hence -0.065). It is
// resampled once for the JPEG's resolution; the painter would otherwise shrink it without
// smoothing.
QCPItemPixmap* place_logo(QCPAxisRect& rect, const QImage& image) {
    constexpr double zoom = 0.2;
    const QSizeF size_pt = QSizeF(image.size()) * zoom;
    const QSize size_px = (size_pt * jpeg_pixels_per_pt).toSize().expandedTo(QSize(1, 1));
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(size_px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(jpeg_pixels_per_pt);

    auto* logo = new QCPItemPixmap(rect.parentPlot());
    logo->setClipToAxisRect(false);
    logo->setPixmap(pixmap);
    logo->setScaled(false);
    // Unscaled, the pixmap hangs from topLeft and bottomRight is unused: it serves as the
    // centre point, and topLeft is placed half the logo's size before it.
    logo->bottomRight->setType(QCPItemPosition::ptAxisRectRatio);
    logo->bottomRight->setAxisRect(&rect);
    logo->bottomRight->setCoords(0.9, -0.065);
    logo->topLeft->setType(QCPItemPosition::ptAbsolute);
    logo->topLeft->setParentAnchor(logo->bottomRight);
    logo->topLeft->setCoords(-size_pt.width() / 2, -size_pt.height() / 2);
    return logo;
}

// Both tracks of type "res", or both "gamma": their axes move together. Each track keeps its
// own scale and ticks; the ranges agree from the start (the same preset), except where a log
// track shows a preset end of 0 in its own way (see axis_ends.cpp).
void share_axes(QCPAxis& a, QCPAxis& b) {
    const auto changed = qOverload<const QCPRange&>(&QCPAxis::rangeChanged);
    const auto set = qOverload<const QCPRange&>(&QCPAxis::setRange);
    QObject::connect(&a, changed, &b, set);
    QObject::connect(&b, changed, &a, set);
}

bool axes_shared(const FigureInput& input) {
    const std::string& type1 = input.tracks[0].type;
    const std::string& type2 = input.tracks[1].type;
    return type1 == type2 && (type1 == "res" || type1 == "gamma");
}

QCPItemPixmap* find_logo(QCustomPlot& figure) {
    for (int i = 0; i < figure.itemCount(); ++i) {
        if (auto* logo = qobject_cast<QCPItemPixmap*>(figure.item(i))) return logo;
    }
    return nullptr;
}

void keep_logo_inside(QCustomPlot& figure) {
    QCPItemPixmap* logo = find_logo(figure);
    QCPAxisRect* rect = logo ? logo->bottomRight->axisRect() : nullptr;
    if (rect == nullptr) return;
    constexpr int edge = 4;
    for (int pass = 0; pass < 4; ++pass) {
        const QRectF box(logo->topLeft->pixelPosition(), logo->pixmap().deviceIndependentSize());
        const double above = edge - box.top();
        const double beyond = box.right() - (figure_width_pt - edge);
        if (above <= 0 && beyond <= 0) break;
        QMargins margins = rect->minimumMargins();
        // A top margin larger by d moves the rect's top down by d and its height by d less:
        // the logo moves down by 1.065 d. A right margin larger by d moves it left by 0.9 d.
        if (above > 0) margins.setTop(rect->margins().top() + int(std::ceil(above / 1.065)));
        if (beyond > 0) margins.setRight(rect->margins().right() + int(std::ceil(beyond / 0.9)));
        rect->setMinimumMargins(margins);
        lay_out_at_figure_size(figure);
    }
}

}  // namespace

void lay_out_at_figure_size(QCustomPlot& figure) {
    figure.setViewport(QRect(0, 0, figure_width_pt, figure_height_pt));
    QCPLayoutGrid& layout = *figure.plotLayout();
    layout.update(QCPLayoutElement::upPreparation);
    layout.update(QCPLayoutElement::upMargins);
    layout.update(QCPLayoutElement::upLayout);
}

QImage read_logo(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw Failure(path + ": no such image file in the working directory");
    }
    QImageReader reader(QString::fromStdString(path), "png");
    QImage image = reader.read();
    if (image.isNull()) {
        throw Failure(path + ": not a readable PNG image: " + reader.errorString().toStdString());
    }
    return image;
}

std::unique_ptr<QCustomPlot> build_log_figure(const FigureInput& input,
                                              const std::string& logo_path) {
    if (input.log == nullptr) throw Failure("no log to draw");
    auto figure = std::make_unique<FigurePlot>();
    figure->setViewport(QRect(0, 0, figure_width_pt, figure_height_pt));
    figure->plotLayout()->clear();               // also removes the default legend
    figure->setAutoAddPlottableToLegend(false);  // each track has a legend of its own
    figure->plotLayout()->setRowSpacing(0);
    // Curves lie above the frame, so that one along an end of its range shows on the frame
    // line at either end alike; the legends stay above them.
    add_curve_layer(*figure);

    auto* title =
        new QCPTextElement(figure.get(), QString::fromStdString(input.title), figure_font(16));
    title->setMargins(QMargins(0, 8, 0, 0));
    figure->plotLayout()->addElement(0, 0, title);

    auto* row = new QCPLayoutGrid;
    figure->plotLayout()->addElement(1, 0, row);
    row->setColumnSpacing(0);
    auto* group = new QCPMarginGroup(figure.get());
    QCPAxisRect* rects[2];
    const int title_room = QFontMetrics(figure_font(12)).height() + 10;
    for (int i = 0; i < 2; ++i) {
        rects[i] = new QCPAxisRect(figure.get());
        row->addElement(0, i, rects[i]);
        rects[i]->setMarginGroup(QCP::msAll, group);
        rects[i]->setMinimumMargins(QMargins(0, title_room, 14, 0));
        rects[i]->insetLayout()->setMargins(QMargins(6, 6, 6, 6));
        for (QCPAxis* axis : rects[i]->axes()) axis->setPadding(6);
    }

    const auto colour = [](const CurveShade& shade) {
        return QColor(shade.red, shade.green, shade.blue);
    };
    draw_track(
        *rects[0], input,
        {0, colour(track_shades[0][0]), colour(track_shades[0][1]), QStringLiteral("Track 1")});
    place_logo(*rects[1], read_logo(logo_path));
    draw_track(
        *rects[1], input,
        {1, colour(track_shades[1][0]), colour(track_shades[1][1]), QStringLiteral("Track 2")});

    if (axes_shared(input)) {
        for (const auto side : {QCPAxis::atLeft, QCPAxis::atBottom}) {
            share_axes(*rects[0]->axis(side), *rects[1]->axis(side));
        }
    }
    lay_out_log_figure(*figure);
    return figure;
}

// A new layer makes QCustomPlot size the widget's paint buffers to the viewport and clear them:
// at 864 x 576, two of 2 MB each, which the files never use (toPixmap and toPainter draw without
// them). They are made at one pixel instead.
void add_layer_without_buffers(QCustomPlot& figure, const char* name, const char* beside,
                               bool above) {
    const QRect viewport = figure.viewport();
    figure.setViewport(QRect(0, 0, 1, 1));
    figure.addLayer(QString::fromLatin1(name), figure.layer(QString::fromLatin1(beside)),
                    above ? QCustomPlot::limAbove : QCustomPlot::limBelow);
    figure.setViewport(viewport);
}

void add_curve_layer(QCustomPlot& figure) {
    add_layer_without_buffers(figure, "curves", "axes", true);
}

// QCustomPlot's margins hold the axes and their labels (the tight layout); the logo above
// track 2 is an item outside the layout, so the margins grow until it fits inside the figure.
// The legend of each track then takes the place where it hides the least of its curves.
void lay_out_log_figure(QCustomPlot& figure) {
    lay_out_at_figure_size(figure);
    keep_logo_inside(figure);
    // The legends move inside their tracks only, which changes no margin.
    place_legends(figure);
    lay_out_at_figure_size(figure);
}

}  // namespace log_plot
