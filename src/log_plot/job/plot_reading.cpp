// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_reading.h"

#include "curve_names.h"
#include "phase_times.h"

namespace log_plot {

std::set<std::string, std::less<>> curves_to_keep(const las::LasLog& header,
                                                  const std::vector<std::string>& plot_curves) {
    const std::vector<std::string> names = header.mnemonics();
    std::set<std::string, std::less<>> keep;
    for (std::size_t i : select_curve_names(names, plot_curves).kept) keep.insert(names[i]);
    return keep;
}

namespace {

constexpr std::size_t kHeaderLimit = std::size_t{8} << 20;

las::LasLog read_kept(const std::string& filename, const std::vector<std::string>& plot_curves,
                      std::vector<std::string>& warnings, las::FileHold* hold) {
    las::ReadOptions options;
    options.warnings = &warnings;
    options.hold = hold;
    std::vector<std::string> names;
    try {
        // A header of megabytes (a line without end, a text that isn't a log) costs as much as
        // the whole file: read that whole at once.
        las::ReadOptions header_options;
        header_options.header_limit = kHeaderLimit;
        const las::LasLog header = las::read_las_header(filename, header_options);
        options.keep = curves_to_keep(header, plot_curves);
        names = header.mnemonics();
    } catch (const las::LasError&) {
        options.keep.reset();
        return las::read_las(filename, options);
    }
    las::LasLog log = las::read_las(filename, options);
    // Sections after the data (a file may define its curves there) make the two reads differ:
    // the keep set was made for other curves.
    if (log.mnemonics() == names) return log;
    warnings.clear();
    options.keep.reset();
    return las::read_las(filename, options);
}

}  // namespace

las::LasLog read_plot_log(const std::string& filename, const std::vector<std::string>& plot_curves,
                          std::vector<std::string>& warnings, las::FileHold* hold) {
    std::vector<std::string> found;
    las::LasLog log = read_kept(filename, plot_curves, found, hold);
    warnings.insert(warnings.end(), found.begin(), found.end());
    phase_times::mark("reading");
    return log;
}

}  // namespace log_plot
