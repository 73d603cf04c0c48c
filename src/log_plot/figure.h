// The second phase of a plot: the two-track figure drawn, its output folder made, the JPEG and
// the PDF written and the PDF handed to the viewer.
#pragma once

#include "figure_input.h"
#include "output_files.h"

// Draws the figure, makes the time-stamped folder, prints the JPEG and PDF paths, writes both
// files and hands the PDF to the viewer (pdf_opener.h). Throws Failure (or another exception)
// on failure.
FigureFiles draw_log_figure(const FigureInput& input);
