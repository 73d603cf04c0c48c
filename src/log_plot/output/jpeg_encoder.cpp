// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_encoder.h"

#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace log_plot {

namespace {

// libjpeg's own error handler ends the process; this one jumps back to encode_jpeg instead.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jump_back(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// The pixels of Format_RGB32 are 32-bit words 0xffRRGGBB, so their bytes in memory depend on
// the machine's byte order.
constexpr J_COLOR_SPACE rgb32_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// The rows [first_row, first_row + rows) of the image as one JPEG, with a restart marker
// every `restart_interval` MCUs (none for 0). Only plain data lives between setjmp and a
// longjmp back to it: nothing whose destructor a jump would skip.
bool compress(const QImage& image, int first_row, int rows, unsigned int restart_interval,
              int quality, int dpi, unsigned char** out, unsigned long* size, ErrorJump& error) {
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jump_back;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(rows);
    info.input_components = 4;
    info.in_color_space = rgb32_space;
    jpeg_set_defaults(&info);
    info.density_unit = 1;  // dots per inch
    info.X_density = UINT16(dpi);
    info.Y_density = UINT16(dpi);
    jpeg_set_quality(&info, quality, TRUE);
    info.restart_interval = restart_interval;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the rows it is given, whatever the type says.
        auto* row = const_cast<JSAMPROW>(image.constScanLine(first_row + int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// One encoding of rows of an image: its bytes, or libjpeg's message.
struct Encoded {
    QByteArray bytes;
    std::string error;
};

Encoded encoded(const QImage& image, int first_row, int rows, unsigned int restart_interval,
                int quality, int dpi) {
    unsigned char* out = nullptr;
    unsigned long size = 0;
    ErrorJump jump{};
    Encoded result;
    if (compress(image, first_row, rows, restart_interval, quality, dpi, &out, &size, jump)) {
        result.bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    } else {
        result.error = jump.message;
    }
    std::free(out);
    return result;
}

// Where the entropy-coded data of a JPEG begins: past the header of its one scan (SOS). Also
// sets the height in its frame header (SOF0) to `height`. -1 for bytes of another shape.
qsizetype scan_start(QByteArray& jpeg, int height) {
    qsizetype at = 2;  // past SOI
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xff) {
        const uchar marker = uchar(jpeg[at + 1]);
        const qsizetype length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        if (marker == 0xc0 && at + 7 <= jpeg.size()) {
            jpeg[at + 5] = char(height >> 8);
            jpeg[at + 6] = char(height & 0xff);
        }
        at += 2 + length;
        if (marker == 0xda) return at <= jpeg.size() ? at : -1;
    }
    return -1;
}

bool ends_as_jpeg(const QByteArray& jpeg) {
    return jpeg.size() >= 4 && uchar(jpeg[jpeg.size() - 2]) == 0xff &&
           uchar(jpeg[jpeg.size() - 1]) == 0xd9;
}

}  // namespace

QByteArray encode_jpeg(const QImage& image, int quality, int dpi, std::string& error) {
    if (image.format() != QImage::Format_RGB32 || image.isNull()) return {};
    Encoded whole = encoded(image, 0, image.height(), 0, quality, dpi);
    error = whole.error;
    return whole.bytes;
}

QByteArray encode_jpeg_in_halves(const QImage& image, int quality, int dpi, std::string& error) {
    if (image.format() != QImage::Format_RGB32 || image.isNull()) return {};
    // libjpeg's defaults for RGB input: YCbCr with 2x2 chroma subsampling, MCUs of 16 x 16.
    constexpr int mcu = 16;
    const int half = image.height() / 2;
    const long half_mcus = long((image.width() + mcu - 1) / mcu) * (half / mcu);
    if (image.height() % (2 * mcu) != 0 || half_mcus > 65535) {
        return encode_jpeg(image, quality, dpi, error);
    }
    const auto interval = static_cast<unsigned int>(half_mcus);
    Encoded bottom;
    std::thread second;
    try {
        second = std::thread(
            [&] { bottom = encoded(image, half, image.height() - half, interval, quality, dpi); });
    } catch (const std::system_error&) {
        bottom = encoded(image, half, image.height() - half, interval, quality, dpi);
    }
    Encoded top = encoded(image, 0, half, interval, quality, dpi);
    if (second.joinable()) second.join();
    error = !top.error.empty() ? top.error : bottom.error;
    if (!error.empty()) return {};
    // The top half's header (its height made the whole's) and data, a restart marker, the
    // bottom half's data: each half is one restart interval, coded from fresh DC predictions
    // and padded to a whole byte as libjpeg ends an interval.
    const qsizetype top_data = scan_start(top.bytes, image.height());
    const qsizetype bottom_data = scan_start(bottom.bytes, image.height() - half);
    if (top_data < 0 || bottom_data < 0 || !ends_as_jpeg(top.bytes) ||
        !ends_as_jpeg(bottom.bytes)) {
        return encode_jpeg(image, quality, dpi, error);
    }
    // Spliced in the top half's bytes, which are let go of as they grow: no third copy.
    QByteArray bytes = std::move(top.bytes);
    bytes.chop(2);  // EOI
    bytes.reserve(bytes.size() + 2 + (bottom.bytes.size() - bottom_data));
    bytes.append(char(0xff)).append(char(0xd0));
    bytes.append(bottom.bytes.constData() + bottom_data, bottom.bytes.size() - bottom_data - 2);
    bytes.append(char(0xff)).append(char(0xd9));
    return bytes;
}

QByteArray encode_jpeg_with_restarts(const QImage& image, int quality, int dpi,
                                     unsigned int restart_interval, std::string& error) {
    if (image.format() != QImage::Format_RGB32 || image.isNull()) return {};
    Encoded whole = encoded(image, 0, image.height(), restart_interval, quality, dpi);
    error = whole.error;
    return whole.bytes;
}

}  // namespace log_plot
