/*
 * Reads a log in two passes, so that only the curves a plot can use get values. The header is read
 * first, its mnemonics are matched against the requested names, and the matches become the keep
 * set of the second read. When the header read throws, or the second read lists other curves, the
 * file is read again without a keep set.
 */
#include "plot_reading.h"

#include <QString>
#include <string_view>

namespace {

std::string upper_cased(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toUpper()
        .toStdString();
}

// "SFLU:2" -> "SFLU": the suffix that the reader gives repeated mnemonics.
std::string_view without_duplicate_suffix(std::string_view mnemonic) {
    // Only digits after the last colon count as a suffix: "A:1:2" gives "A:1", while "A:" and
    // "A:x" stay whole.
    const std::size_t colon = mnemonic.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == mnemonic.size()) return mnemonic;
    for (std::size_t i = colon + 1; i < mnemonic.size(); ++i) {
        if (mnemonic[i] < '0' || mnemonic[i] > '9') return mnemonic;
    }
    return mnemonic.substr(0, colon);
}

std::vector<std::string> mnemonics(const las::LasLog& log) {
    std::vector<std::string> names;
    names.reserve(log.curves().size());
    for (const las::Curve& c : log.curves()) names.push_back(c.mnemonic);
    return names;
}

}  // namespace

std::set<std::string, std::less<>> curves_to_keep(const las::LasLog& header,
                                                  const std::vector<std::string>& plot_curves) {
    std::set<std::string, std::less<>> wanted = {"DEPT", "DEPTH"};
    for (const std::string& name : plot_curves) wanted.insert(upper_cased(name));

    std::set<std::string, std::less<>> keep;
    if (!header.curves().empty()) keep.insert(header.curves().front().mnemonic);
    // Names are kept as the file spells them. With "sflu" requested, a curve "Sflu:2" fails as
    // "SFLU:2" but matches once its suffix is gone, and "Sflu:2" goes into the set.
    for (const las::Curve& c : header.curves()) {
        const std::string& m = c.mnemonic;
        if (wanted.count(m) != 0 || wanted.count(upper_cased(m)) != 0 ||
            wanted.count(upper_cased(without_duplicate_suffix(m))) != 0) {
            keep.insert(m);
        }
    }
    return keep;
}

las::LasLog read_plot_log(const std::string& filename,
                          const std::vector<std::string>& plot_curves) {
    las::ReadOptions options;
    std::vector<std::string> names;
    try {
        const las::LasLog header = las::read_las_header(filename);
        options.keep = curves_to_keep(header, plot_curves);
        names = mnemonics(header);
    } catch (const las::LasError&) {
        // A LasError thrown by this read goes on to the caller.
        return las::read_las(filename);
    }
    las::LasLog log = las::read_las(filename, options);
    // Sections after the data (a file may define its curves there) make the two reads differ:
    // the keep set was made for other curves.
    if (mnemonics(log) != names) return las::read_las(filename);
    return log;
}
