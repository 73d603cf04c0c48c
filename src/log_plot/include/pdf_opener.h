// SPDX-License-Identifier: GPL-3.0-or-later
// Handing the finished PDF to the desktop's viewer.
#pragma once

#include <functional>
#include <string>

namespace log_plot {

// What a plot does with its finished PDF, given its absolute path; throws on failure.
using PdfOpener = std::function<void(const std::string& absolute_path)>;

// Opens a file in the desktop's default application without waiting; throws Failure naming the
// file when no viewer can be started.
void open_in_desktop_viewer(const std::string& absolute_path);

// The opener of the window's jobs (ftype_las, ftype_csv): the desktop's viewer unless a test
// sets another. Pass nullptr to restore the desktop's viewer.
void set_pdf_opener(PdfOpener opener);
// Hands a file to the window's opener.
void open_pdf(const std::string& absolute_path);

}  // namespace log_plot
