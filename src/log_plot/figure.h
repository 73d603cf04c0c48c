// The second phase of a plot: the two-track figure, its output folder, the JPEG and the PDF.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "figure_style.h"
#include "formation_tops.h"
#include "track_scales.h"

namespace las {
class LasLog;
}

struct FigureInput {
    const las::LasLog* log = nullptr;  // reduced to the depth curves and the requested curves
    std::string depth_unit;            // "Depth " and the depth curve's unit
    std::array<TrackScale, 2> scales;
    std::array<TrackSpec, 2> tracks;
    // The legend labels of each track's chan1 and chan2: the channels as the settings write
    // them, which a letter-case match may spell otherwise than `tracks`. Empty: as in `tracks`.
    std::array<std::array<std::string, 2>, 2> labels;
    double user_depth_min = 0.0;  // top of the depth axis
    double user_depth_max = 0.0;  // bottom of the depth axis
    std::string out_file;         // output base: folder and base name

    // The header style's own inputs; the classic figure uses none of them.
    FigureStyle style = FigureStyle::classic;
    std::string log_file;            // the LAS file read, named in the well block
    std::vector<FormationTop> tops;  // in any order, also outside the depth window
};

// Draws the figure, makes the time-stamped folder, prints the JPEG and PDF paths, writes both
// files and hands the PDF to the viewer. Throws Failure (or another exception) on failure.
void draw_log_figure(const FigureInput& input);

// Makes <parent of outfile>/<YYYYmmdd_HHMMSS> (with missing parents) and returns that folder
// joined with the last component of outfile.
std::string create_output_directory(const std::string& outfile);

// The JPEG and PDF names for a base path inside the stamp folder: "_summary" appended, then the
// suffix replaced.
std::string output_name(const std::string& base_path, const std::string& suffix);

// Opens a file in the desktop's default application without waiting; throws on failure.
// Tests replace it so that no viewer starts. Pass nullptr to restore the default.
using PdfOpener = std::function<void(const std::string& absolute_path)>;
void set_pdf_opener(PdfOpener opener);
// Hands a file to the current opener: the desktop's viewer unless one was set.
void open_pdf(const std::string& absolute_path);
