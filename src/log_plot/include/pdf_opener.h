// Handing the finished PDF to the desktop's viewer, with a seam for tests and for runs that open
// nothing.
#pragma once

#include <functional>
#include <string>

// Opens a file in the desktop's default application without waiting; throws on failure.
// Tests replace it so that no viewer starts. Pass nullptr to restore the default.
using PdfOpener = std::function<void(const std::string& absolute_path)>;
void set_pdf_opener(PdfOpener opener);
// Hands a file to the current opener: the desktop's viewer unless one was set.
void open_pdf(const std::string& absolute_path);
