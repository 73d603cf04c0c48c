// SPDX-License-Identifier: GPL-3.0-or-later
// The image the figure's JPEG is painted into: 2400 x 1600 pixels of 32 bits, 15 MB.
#pragma once

#include <thread>

class QImage;

// An image of `width` x `height` in QImage::Format_RGB32, its pixels not yet set. The memory is
// the process's one image buffer where it is free and large enough: given once, on huge pages
// where the system offers them, and kept for the process's life, so that a plot doesn't pay
// 3,750 page faults for fresh memory (a sixth of a small plot's time) and a batch worker's next
// plot none at all. Where the buffer is taken, or can't be had, the image has memory of its own.
// The buffer is free again once every copy of the image is gone.
// `white`, when given, says whether the pixels are white already (the buffer whitened ahead by
// FigureImageAhead and untouched since).
QImage figure_image(int width, int height, bool* white = nullptr);

// Fills the buffer white for an image of `width` x `height` on a thread of its own, from now
// until this object goes: the first image of a process faults in 15 MB of fresh pages, which
// are as well faulted in and filled beside the building of the figure as on the drawing's own
// path. Nothing is done where the buffer is taken or no thread can be started. The buffer is
// left out of any copy of the process (fork), where it would otherwise be shared until written:
// each page the drawing touched afterwards would be copied first.
class FigureImageAhead {
  public:
    FigureImageAhead(int width, int height);
    ~FigureImageAhead();
    FigureImageAhead(const FigureImageAhead&) = delete;
    FigureImageAhead& operator=(const FigureImageAhead&) = delete;

  private:
    std::thread thread_;
};
