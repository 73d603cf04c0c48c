// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes: a log or a LasError, never a crash, a hang or unbounded memory. A read that keeps
// some curves only gives the same rows, the kept values bit for bit, or the same error.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "las.h"

namespace {

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Keeps every other curve, from the first or the second as the input's size says.
void check_kept_read(std::string_view text, const las::LasLog* full, const std::string& error) {
    las::ReadOptions options;
    options.keep.emplace();
    if (full != nullptr) {
        for (std::size_t i = text.size() % 2; i < full->curves().size(); i += 2)
            options.keep->insert(full->curves()[i].mnemonic);
    }
    try {
        const las::LasLog kept = las::parse_las(text, "fuzz.las", options);
        if (full == nullptr || kept.row_count() != full->row_count()) std::abort();
        if (kept.curves().size() != full->curves().size()) std::abort();
        for (std::size_t i = 0; i < kept.curves().size(); ++i) {
            const las::Curve& c = kept.curves()[i];
            if (c.mnemonic != full->curves()[i].mnemonic) std::abort();
            const bool wanted = options.keep->count(c.mnemonic) != 0;
            if (wanted ? !same_bits(c.values, full->curves()[i].values) : !c.values.empty())
                std::abort();
        }
    } catch (const las::LasError& e) {
        if (full != nullptr || error != e.what()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const las::LasLog log = las::parse_las(text, "fuzz.las");
        // Every curve has one value per row.
        for (const auto& curve : log.curves()) {
            if (curve.values.size() != log.row_count()) std::abort();
            if (!log.has_curve(curve.mnemonic)) std::abort();
        }
        check_kept_read(text, &log, {});
    } catch (const las::LasError& e) {
        check_kept_read(text, nullptr, e.what());
    }
    return 0;
}
