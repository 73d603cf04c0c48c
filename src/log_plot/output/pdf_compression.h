// SPDX-License-Identifier: GPL-3.0-or-later
// The compression of the figure's PDF. Qt's PDF engine deflates every stream at zlib's default
// level (6), and has no setting for it: on a log of 20,000 rows that costs more than drawing the
// page. Level 4 gives the same page (deflate is lossless) in about half the time, in a file some
// 4 % larger.
#pragma once

namespace log_plot {

inline constexpr int pdf_deflate_level = 4;

// While one of these lives, zlib streams that this thread starts at the default level are
// started at pdf_deflate_level instead; every other stream is zlib's own. (The program defines
// zlib's deflateInit_, which the dynamic linker then binds every library to; it does what zlib's
// own does, with that one change.)
class PdfCompression {
  public:
    PdfCompression();
    ~PdfCompression();
    PdfCompression(const PdfCompression&) = delete;
    PdfCompression& operator=(const PdfCompression&) = delete;

  private:
    bool outer_;
};

}  // namespace log_plot
