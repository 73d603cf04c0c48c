// SPDX-License-Identifier: GPL-3.0-or-later
// The threads that Qt's raster painting hands large fills to.
#pragma once

#include <string>

namespace log_plot {

// Qt's raster painting splits a large fill across a thread pool of its own and waits until the
// pool has done every part. A pool that can't start one of its threads loses that part, and the
// painting waits for ever: under a user's process limit a plot would hang instead of failing.
// Throws a Failure naming `path` when the pool's threads can't all be started now; else has the
// pool start them, so that the painting that follows finds them ready (Qt keeps an idle one for
// 30 s).
void ready_drawing_threads(const std::string& path);

}  // namespace log_plot
