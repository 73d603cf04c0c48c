// SPDX-License-Identifier: GPL-3.0-or-later
// What killed plots leave in a working folder: hidden temporary files (".NAME.XXXX.part"),
// claim files (".NAME.claim") and time-stamped folders that never got their files.
#pragma once

#include <ctime>
#include <string>

namespace log_plot {

// Removes, of this user's own files and folders only (never through a link):
// - in `input_folder` and in each time-stamped folder of `output_folder`, hidden ".part" and
//   ".claim" files last changed more than a day before `now`: no live plot writes or holds a
//   file that long;
// - the time-stamped folders of `output_folder` that are empty and whose second is more than an
//   hour before `now`: a live plot's folder holds its claims within a moment of being made.
// Anything that can't be looked at or removed is let be. A look at thousands of folders takes a
// good part of a plot's time, so it is taken once a day: a file of the user's cache
// ($XDG_CACHE_HOME/varendo/tidied/, named after the output folder's path) holds the time of the
// last one; without a cache, each process takes its look. Once per process and folders at most.
void remove_leftovers(const std::string& input_folder, const std::string& output_folder,
                      std::time_t now = std::time(nullptr));

}  // namespace log_plot
