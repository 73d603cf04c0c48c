// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf_compression.h"

#include <zlib.h>

namespace log_plot {

namespace {

thread_local bool in_pdf = false;

}  // namespace

PdfCompression::PdfCompression() : outer_(in_pdf) {
    in_pdf = true;
}

PdfCompression::~PdfCompression() {
    in_pdf = outer_;
}

// zlib's deflateInit_ is deflateInit2_ with zlib's defaults (deflate, a 32 KB window, memory
// level 8, the default strategy); the level is the one thing changed.
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int stream_size) {
    if (in_pdf && level == Z_DEFAULT_COMPRESSION) level = pdf_deflate_level;
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version,
                         stream_size);
}

}  // namespace log_plot
