// SPDX-License-Identifier: GPL-3.0-or-later
// varendo-las: what the LAS reader makes of files, or one file's data as CSV.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "las.h"
#include "program_options.h"

namespace {

// Turns LAS files into text: a summary for each file, or one file's rows as CSV. main gathers the
// file names, reads them one after another through las::read_las and passes each log to
// print_summary or print_csv. Missing values are NaN from the reader to the output. A file that
// fails is reported and remembered for the exit status, and the loop goes on.
constexpr std::string_view kUsage =
    "Usage: varendo-las FILE...\n"
    "       varendo-las --csv FILE\n"
    "       varendo-las --csv=FILE\n"
    "\n"
    "Reads LAS well logs (LAS 1.2, 2.0, and the log data of 3.0) and prints for each file its\n"
    "version, wrap, null value, well name, row count, depth curve with first and last depth,\n"
    "and a line per curve: mnemonic, unit, values, missing values, minimum and maximum.\n"
    "A file that can't be read prints its message; the others are still read.\n"
    "\n"
    "  --csv      write the file's data as CSV on standard output: a header of mnemonics,\n"
    "             depth first, missing values as empty cells\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "Exit status: 0 when every file was read, 1 when any failed, 2 for a usage error.\n";

// NaN stands for a missing value, so a curve without values shows "-" as its minimum and maximum.
std::string number(double value) {
    return std::isnan(value) ? std::string("-") : las::format_number(value);
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void print_summary(const std::string& name, const las::LasLog& log) {
    // Null when the log has no such item; that and an empty name both print as (none).
    const std::string* well = log.well_item("WELL");
    std::cout << name << "\n";
    std::cout << "  version " << log.version() << ", wrap " << (log.wrapped() ? "YES" : "NO")
              << ", null " << number(log.null_value()) << "\n";
    std::cout << "  well: " << (well != nullptr && !well->empty() ? *well : "(none)") << "\n";
    std::cout << "  rows: " << log.row_count() << "\n";
    // The depth line below needs a curve to describe, so a log without curves ends here.
    if (log.curves().empty()) {
        std::cout << "  no curves\n";
        return;
    }
    const las::Curve& depth = log.index();
    std::cout << "  depth: " << depth.mnemonic;
    if (!depth.unit.empty()) std::cout << " (" << depth.unit << ")";
    // front() and back() are undefined on an empty vector, so a log without rows gets no range.
    if (log.row_count() > 0) {
        std::cout << " from " << number(depth.values.front()) << " to "
                  << number(depth.values.back());
    }
    std::cout << "\n";
    std::cout << "  curves: " << log.curves().size() << "\n";
    for (const las::Curve& curve : log.curves()) {
        std::size_t missing = 0;
        // Both start as NaN, and a comparison with NaN is false, so the negated tests below take
        // the first value for both. With 5, 2, 9, low goes 5, 2, 2 and high 5, 5, 9. Written as v
        // < low, the test would never replace the NaN.
        double low = std::numeric_limits<double>::quiet_NaN();
        double high = low;
        for (double v : curve.values) {
            if (std::isnan(v)) {
                ++missing;
                continue;
            }
            if (!(v >= low)) low = v;
            if (!(v <= high)) high = v;
        }
        std::cout << "    " << curve.mnemonic << "  unit "
                  << (curve.unit.empty() ? "-" : curve.unit) << "  values " << curve.values.size()
                  << "  missing " << missing << "  min " << number(low) << "  max " << number(high)
                  << "\n";
    }
}

// Builds the text in one buffer, the header first, and relies on each curve holding a value for
// every row of row_count().
void print_csv(const las::LasLog& log) {
    std::string out;
    for (std::size_t c = 0; c < log.curves().size(); ++c) {
        if (c != 0) out += ',';
        out += csv_field(log.curves()[c].mnemonic);
    }
    out += '\n';
    for (std::size_t row = 0; row < log.row_count(); ++row) {
        for (std::size_t c = 0; c < log.curves().size(); ++c) {
            if (c != 0) out += ',';
            const double v = log.curves()[c].values[row];
            // A missing value adds nothing between its commas: 1.5, NaN, 3 gives 1.5,,3 and the
            // columns stay aligned.
            if (!std::isnan(v)) out += las::format_number(v);
        }
        out += '\n';
        // Written out after the row that takes the buffer past 1 MiB (1 << 20 bytes), so a long
        // log's whole CSV is never held in memory.
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bool csv = false;
    std::vector<std::string> files;
    // GNU's long options: options and FILEs in any order, "--csv FILE" or "--csv=FILE", "--"
    // before FILEs that start with a dash.
    static const option long_options[] = {
        {"csv", optional_argument, nullptr, 'c'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    const program_options::Program program{"varendo-las", kUsage, VARENDO_PRODUCT_TITLE};
    const int first = program_options::read_options(
        argc, argv, "hV", long_options, program, [&](int, const char* value) {
            csv = true;  // --csv, the one option beside --help and --version
            // Null for a bare --csv: an optional value counts only when joined with '='. In "--csv
            // a.las" the name is an operand, which the loop below adds.
            if (value != nullptr) files.emplace_back(value);
        });
    for (int i = first; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty()) program_options::usage_error(program, "no file given");
    // Counts names from both places, so "--csv=a.las b.las" is refused as two files.
    if (csv && files.size() != 1) program_options::usage_error(program, "--csv takes one file");

    bool failed = false;
    for (const std::string& name : files) {
        // Declared outside the try, so that warnings gathered before a failure are still printed,
        // and anew for each file, so that none is repeated.
        std::vector<std::string> warnings;
        las::ReadOptions options;
        options.warnings = &warnings;
        try {
            const las::LasLog log = las::read_las(name, options);
            if (csv) {
                print_csv(log);
            } else {
                print_summary(name, log);
            }
        } catch (const las::LasError& e) {
            // Puts out what earlier files printed before the message, which keeps the order when
            // both streams go to one terminal.
            std::cout.flush();
            std::cerr << e.what() << "\n";
            failed = true;
        } catch (const std::bad_alloc&) {
            std::cout.flush();
            std::cerr << name << ": not enough memory to read the file\n";
            failed = true;
        }
        std::cout.flush();
        for (const std::string& w : warnings) std::cerr << "warning: " << w << "\n";
    }
    return failed ? 1 : 0;
}
