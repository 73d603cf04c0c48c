// SPDX-License-Identifier: GPL-3.0-or-later
// Formation tops for the header-style figure: from a CSV tops file, or from the tops data set of
// a LAS 3.0 log.
#pragma once

#include <string>
#include <vector>

namespace las {
class LasLog;
}

namespace log_plot {

struct FormationTop {
    std::string name;
    double depth = 0.0;  // in the log's depth unit
};

// Reads a CSV tops file: a header row that names at least a "name" and a "depth" column (in any
// order and letter case, other columns passed over), then one top per row. Whatever can't be
// used is a warning "FILE: line N: TEXT" (or "FILE: TEXT" for the file as a whole) added to
// `warnings`, and the tops that could be read are returned: a missing or unreadable file gives
// none, a bad row is left out.
std::vector<FormationTop> read_tops_file(const std::string& path,
                                         std::vector<std::string>& warnings);

// The tops of a LAS 3.0 log's own tops data set (~Tops_Definition, ~Tops_Data): the name from the
// column TOPN (else the first of format {S}), the depth from TOPT (else the first of format
// {F}), fields split by the ~V DLM (SPACE, COMMA or TAB; double quotes hold blanks). Rows that
// can't be used are warnings "FILE: line N: TEXT", `file` naming the log.
std::vector<FormationTop> tops_of_log(const las::LasLog& log, const std::string& file,
                                      std::vector<std::string>& warnings);

// The same from CSV text in memory; `name` stands for the file in warnings.
std::vector<FormationTop> parse_tops_text(const std::string& text, const std::string& name,
                                          std::vector<std::string>& warnings);

}  // namespace log_plot
