// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_encoder.h"

#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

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

// Only plain data lives between setjmp and a longjmp back to it: nothing whose destructor a
// jump would skip.
bool compress(const QImage& image, int quality, int dpi, unsigned char** out, unsigned long* size,
              ErrorJump& error) {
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
    info.image_height = JDIMENSION(image.height());
    info.input_components = 4;
    info.in_color_space = rgb32_space;
    jpeg_set_defaults(&info);
    info.density_unit = 1;  // dots per inch
    info.X_density = UINT16(dpi);
    info.Y_density = UINT16(dpi);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the rows it is given, whatever the type says.
        auto* row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

QByteArray encode_jpeg(const QImage& image, int quality, int dpi, std::string& error) {
    if (image.format() != QImage::Format_RGB32 || image.isNull()) return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    ErrorJump jump{};
    const bool done = compress(image, quality, dpi, &out, &size, jump);
    QByteArray bytes;
    if (done) {
        bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    } else {
        error = jump.message;
    }
    std::free(out);
    return bytes;
}
