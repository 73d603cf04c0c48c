// SPDX-License-Identifier: GPL-3.0-or-later
// Every log the reader accepts, written and read again, gives the same curves: names, units,
// order and values, missing staying missing (a missing depth comes back as the NULL value).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "las.h"

namespace {

bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

[[noreturn]] void mismatch(const char* what, const std::string& written) {
    std::fprintf(stderr, "round trip lost %s; the writer wrote:\n%s\n", what, written.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    las::LasLog log;
    try {
        log = las::parse_las(text, "fuzz.las");
    } catch (const las::LasError&) {
        return 0;
    }
    if (log.curves().empty()) return 0;
    const std::string written = las::format_las(log);
    las::LasLog back;
    try {
        back = las::parse_las(written, "written.las");
    } catch (const las::LasError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        mismatch("readability", written);
    }
    if (back.curves().size() != log.curves().size()) mismatch("the curve count", written);
    for (std::size_t c = 0; c < log.curves().size(); ++c) {
        const auto& a = log.curves()[c];
        const auto& b = back.curves()[c];
        if (a.mnemonic != b.mnemonic) mismatch("a mnemonic", written);
        if (a.unit != b.unit) mismatch("a unit", written);
        if (a.values.size() != b.values.size()) mismatch("the row count", written);
        for (std::size_t i = 0; i < a.values.size(); ++i) {
            // LAS has no missing depth: the writer gives it the NULL value, and the reader keeps
            // the index's numbers, NULL included.
            const bool depth_as_null =
                c == 0 && std::isnan(a.values[i]) && b.values[i] == back.null_value();
            if (!same(a.values[i], b.values[i]) && !depth_as_null) mismatch("a value", written);
        }
    }
    return 0;
}
