// SPDX-License-Identifier: GPL-3.0-or-later
// The image the figure's JPEG is painted into: 2400 x 1600 pixels of 32 bits, 15 MB.
#pragma once

// An image of `width` x `height` in QImage::Format_RGB32, its pixels not yet set. The memory is
// the process's one image buffer where it is free and large enough: given once, on huge pages
// where the system offers them, and kept for the process's life, so that a plot doesn't pay
// 3,750 page faults for fresh memory (a sixth of a small plot's time) and a batch worker's next
// plot none at all. Where the buffer is taken, or can't be had, the image has memory of its own.
// The buffer is free again once every copy of the image is gone.

class QImage;

namespace log_plot {

QImage figure_image(int width, int height);

}  // namespace log_plot
