// SPDX-License-Identifier: GPL-3.0-or-later
// What one pass over a long text finds, so that no later pass need read it all again: where its
// ~ lie, its line ends block by block, and whether it has lone CRs (internal to the module).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "mapped_file.h"

namespace las {

struct TextSurvey {
    static constexpr std::size_t kMaxTildes = std::size_t{1} << 16;
    const char* text = nullptr;
    std::vector<std::size_t> tildes;  // offsets in order; complete unless too many
    bool tildes_complete = false;
    std::vector<std::size_t> lines;  // LF before offset k * kScanBlock, for each k to the end
    bool lines_complete = false;
};

// Surveys `text` a block of scan_blocks at a time, through its file when `through` is the mapping
// that holds it. Returns true, and leaves the survey empty, when the text has a CR that no LF
// follows (a lone CR, or a CR at its end).
bool survey_text(std::string_view text, const MappedFile* through, TextSurvey& survey);

// The count of LF in [begin, end), read as scan_blocks does; taken from `survey` when it
// covers the text.
std::size_t count_line_ends(const char* begin, const char* end, const MappedFile* through,
                            const TextSurvey* survey = nullptr);

}  // namespace las
