// SPDX-License-Identifier: GPL-3.0-or-later
// The figure of a plot as a QCustomPlot: built, laid out at 12 x 8 inches and written as JPEG
// and PDF. draw_log_figure (figure.h) runs these steps; tests use them to look inside.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QCustomPlot;
class QImage;

namespace log_plot {

struct FigureInput;

// The figure's size in its own units, points: 12 x 8 inches.
inline constexpr int figure_width_pt = 864;
inline constexpr int figure_height_pt = 576;
inline constexpr int jpeg_dpi = 200;

// The figure of `input` with the logo read from `logo_path` (a PNG), laid out. Throws Failure
// for a curve the log lacks, an unknown scale, limits that can't be drawn, and a logo that is
// missing or unreadable (naming the file).
std::unique_ptr<QCustomPlot> build_log_figure(const FigureInput& input,
                                              const std::string& logo_path);

// The logo at `path` (a PNG). Throws Failure naming the file when it is missing or unreadable.
QImage read_logo(const std::string& path);

// One pass of QCustomPlot's layout (margins, then places) at 864 x 576 points.
void lay_out_at_figure_size(QCustomPlot& figure);
// Lays the figure out at 864 x 576 points, keeping the logo inside the figure.
void lay_out_log_figure(QCustomPlot& figure);

// The figure's properties that set the PDF's Title and Creator; a figure without them (the
// classic one) writes a PDF of no title and an empty Creator.
inline constexpr const char* pdf_title_property = "pdfTitle";
inline constexpr const char* pdf_creator_property = "pdfCreator";

// Write 2400 x 1600 pixels marked 200 dpi, and one PDF page of 864 x 576 points. Throw
// Failure naming the file when it can't be written.
void write_jpeg(QCustomPlot& figure, const std::string& path);
void write_pdf(QCustomPlot& figure, const std::string& path);

// Both files, as write_jpeg and then write_pdf write them, in less time where a second core is
// free: the JPEG is encoded on other threads while the PDF is drawn. `beside_drawing`, when
// given, runs on a thread of its own meanwhile and has ended when this returns. Long curve lines
// are painted into the JPEG's image on two threads, unless `lines_on_two_threads` is false.
void write_jpeg_and_pdf(QCustomPlot& figure, const std::string& jpeg_path,
                        const std::string& pdf_path,
                        const std::function<void()>& beside_drawing = {},
                        bool lines_on_two_threads = true);

// Adds the layer `name` right above (or below) the layer `beside`, without the paint buffers of
// the widget's own size that QCustomPlot allocates for a new layer.
void add_layer_without_buffers(QCustomPlot& figure, const char* name, const char* beside,
                               bool above);
// Adds the layer "curves" right above "axes".
void add_curve_layer(QCustomPlot& figure);

}  // namespace log_plot
