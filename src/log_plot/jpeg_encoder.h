// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's JPEG bytes straight from its 32-bit image, through libjpeg-turbo.
#pragma once

#include <QByteArray>
#include <string>

class QImage;

// The JPEG of an image in QImage::Format_RGB32, byte for byte as Qt's JPEG writer makes it
// (baseline, JFIF header with `dpi` dots per inch, 2x2 chroma subsampling, `quality`), without
// the writer's copy of every row as RGB: libjpeg-turbo reads the 32-bit pixels as they lie.
// Returns an empty array for another format (the caller uses Qt's writer then), and sets
// `error` when libjpeg fails.
QByteArray encode_jpeg(const QImage& image, int quality, int dpi, std::string& error);
