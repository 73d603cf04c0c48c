// The output folder of a plot: made when its files are about to be written. The names of the
// files come from the Plot press's rules (output_names.h).
#pragma once

#include <string>

#include "output_names.h"

// The files that a figure was written to.
struct FigureFiles {
    std::string jpg;
    std::string pdf;
};

// Makes <parent of outfile>/<YYYYmmdd_HHMMSS> (with missing parents) and returns that folder
// joined with the last component of outfile. Throws Failure naming the folder.
std::string create_output_directory(const std::string& outfile);
