// SPDX-License-Identifier: GPL-3.0-or-later
// The logo of the window's form: ornel.png of the working folder, a quarter of its size.
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "gui_parts.h"

namespace gui {

namespace {

const char* const logo_file = "ornel.png";

// Keeps every fourth pixel in both directions, starting with the first: a picture of width w
// becomes (w + 3) / 4 wide.
QImage keep_every_fourth_pixel(const QImage& picture) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage shrunk((source.width() + 3) / 4, (source.height() + 3) / 4, QImage::Format_ARGB32);
    for (int y = 0; y < shrunk.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(4 * y));
        auto* to = reinterpret_cast<QRgb*>(shrunk.scanLine(y));
        for (int x = 0; x < shrunk.width(); ++x) to[x] = from[4 * x];
    }
    return shrunk;
}

QImage load_logo() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(logo_file, error)) {
        throw std::runtime_error(std::string(logo_file) + ": the logo file is missing");
    }
    // Judged by content, not by name: a JPEG called ornel.png is refused too.
    QImageReader reader(logo_file);
    if (reader.format() != "png") {
        throw std::runtime_error(std::string(logo_file) + ": the logo is not a PNG picture");
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        throw std::runtime_error(std::string(logo_file) + ": the logo can't be read as a PNG (" +
                                 reader.errorString().toStdString() + ")");
    }
    return picture;
}

}  // namespace

QLabel* logo_label() {
    const QImage logo = keep_every_fourth_pixel(load_logo());
    auto* image_label = new QLabel;
    image_label->setPixmap(QPixmap::fromImage(logo));
    image_label->setAccessibleName("Logo");
    image_label->setAccessibleDescription(logo_file);
    return image_label;
}

}  // namespace gui
