// SPDX-License-Identifier: GPL-3.0-or-later
// The figure's JPEG bytes straight from its 32-bit image, through libjpeg-turbo.
#pragma once

#include <QByteArray>
#include <string>

// The JPEG of an image in QImage::Format_RGB32, byte for byte as Qt's JPEG writer makes it
// (baseline, JFIF header with `dpi` dots per inch, 2x2 chroma subsampling, `quality`), without
// the writer's copy of every row as RGB: libjpeg-turbo reads the 32-bit pixels as they lie.
// Returns an empty array for another format (the caller uses Qt's writer then), and sets
// `error` when libjpeg fails.

class QImage;

namespace log_plot {

QByteArray encode_jpeg(const QImage& image, int quality, int dpi, std::string& error);

// The same pixels as encode_jpeg, the two halves of the image encoded side by side on two
// threads: one JPEG whose halves are one restart interval each (a DRI marker in its header, an
// RST0 marker between them), byte for byte what libjpeg makes with that interval. An image whose
// halves are not whole rows of 16-pixel MCUs, or too many MCUs for one interval, is encoded as
// encode_jpeg encodes it.
QByteArray encode_jpeg_in_halves(const QImage& image, int quality, int dpi, std::string& error);

// encode_jpeg with a restart marker every `restart_interval` MCUs (0: none).
QByteArray encode_jpeg_with_restarts(const QImage& image, int quality, int dpi,
                                     unsigned int restart_interval, std::string& error);

}  // namespace log_plot
