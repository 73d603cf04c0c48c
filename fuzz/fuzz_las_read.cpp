// Any bytes: a log or a LasError, never a crash, a hang or unbounded memory.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "las.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const las::LasLog log = las::parse_las(text, "fuzz.las");
        // Every curve has one value per row.
        for (const auto& curve : log.curves()) {
            if (curve.values.size() != log.row_count()) std::abort();
            if (!log.has_curve(curve.mnemonic)) std::abort();
        }
    } catch (const las::LasError&) {
    }
    return 0;
}
