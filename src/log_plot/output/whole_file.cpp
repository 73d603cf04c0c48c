// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file.h"

#include <system_error>
#include <utility>

#include "failure.h"
#include "replace_file.h"

namespace log_plot {

void set_output_fault_for_testing(OutputFault fault) {
    sys::set_write_fault_for_testing(std::move(fault));
}

void write_whole_file(const std::string& path, std::string_view bytes) {
    // The name itself is replaced: a symbolic link there is replaced by the file, never written
    // through, so that a link planted in a shared folder can't turn a plot into a write
    // elsewhere.
    if (const int error = sys::replace_file(path, bytes, path)) {
        throw Failure(path + ": can't be written: " + std::generic_category().message(error));
    }
}

}  // namespace log_plot
