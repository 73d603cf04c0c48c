// SPDX-License-Identifier: GPL-3.0-or-later
// Output files written whole or not at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace log_plot {

// Writes `bytes` to `path` by way of a temporary file in the same folder (".NAME.<random>.part")
// that is renamed onto `path` only once every write and the close have succeeded; a file of that
// name is replaced, and so is a symbolic link (what it points to is left as it is). Nobody ever
// sees part of the file under its own name: a failure removes the temporary file, and a process
// killed meanwhile leaves it under a hidden name that no plot, log listing or glob takes. Throws
// Failure "PATH: can't be written: REASON" (the system's reason, such as "No space left on
// device").
void write_whole_file(const std::string& path, std::string_view bytes);

// Makes one step fail, for tests (permissions deny root nothing, and a full disk is hard to come
// by): asked at "create", "write", "close" and "rename" of the file `path` (as the caller named
// it), it returns the errno to fail that step with, or 0. Pass nullptr to remove it.
using OutputFault = std::function<int(std::string_view step, const std::string& path)>;
void set_output_fault_for_testing(OutputFault fault);

}  // namespace log_plot
