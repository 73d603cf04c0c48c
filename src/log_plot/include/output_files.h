// SPDX-License-Identifier: GPL-3.0-or-later
// The output folder of a plot: made when its files are about to be written. The names of the
// files come from the Plot press's rules (output_names.h).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "output_names.h"

namespace log_plot {

// The files that a figure was written to.
struct FigureFiles {
    std::string jpg;
    std::string pdf;
};

// Makes <parent of outfile>/<YYYYmmdd_HHMMSS> (with missing parents) and returns that folder
// joined with the last component of outfile. Throws Failure naming the folder.
std::string create_output_directory(const std::string& outfile);

// The figure's two files in a time-stamped folder, claimed for this plot alone: another plot of
// the same second (another run, a batch on another machine of a shared folder) never writes the
// same files. While it lives, hidden claim files (".NAME.claim") beside the two names hold them.
class ClaimedFiles {
  public:
    ClaimedFiles() = default;
    ClaimedFiles(ClaimedFiles&& other) noexcept;
    ClaimedFiles& operator=(ClaimedFiles&&) = delete;
    ClaimedFiles(const ClaimedFiles&) = delete;
    ~ClaimedFiles();  // gives the claims up

    FigureFiles files;

  private:
    friend ClaimedFiles claim_figure_files(const std::string&, std::time_t);
    std::vector<std::string> claims_;
};

// Makes the folder of the second `now` as create_output_directory does and claims the JPEG's and
// the PDF's names there (output_name). The folder of a later second is taken instead, as long as
// the folder isn't a real folder of this user (a symbolic link, another user's), or a name in it
// is held by another plot (its claim file) or is taken by a file or a link already (an earlier
// plot's). Anything else at a name (a folder) stays for the writing to fail on. Throws Failure
// naming the folder when none of the next minute's can be had.
ClaimedFiles claim_figure_files(const std::string& outfile, std::time_t now = std::time(nullptr));

}  // namespace log_plot
