// SPDX-License-Identifier: GPL-3.0-or-later
// A guard against SIGBUS in the reader's file mappings (internal to the module). A file that is
// cut short while it is mapped faults at the first touch of a page past its new end; the guard
// puts zero pages in place of the mapping from that page to its end and lets the read go on, and
// the reader, seeing the mapping cut, refuses what it read. A fault anywhere else goes on to
// whatever handled SIGBUS before (AddressSanitizer, or the default: the process ends).
#pragma once

#include <cstddef>

namespace las {

// A mapping registered with the guard while it lives; at most this many at once.
inline constexpr int kGuardedMappings = 64;

// Registers [begin, begin + size), installing the guard on first use. Returns the mapping's
// slot, or -1 when the guard can't be installed or every slot is taken: the mapping is then not
// guarded. Per mapping, not per access: reading a guarded mapping costs nothing more.
int guard_mapping(const void* begin, std::size_t size);
// True when a fault has put zero pages into the mapping of `slot`.
bool mapping_cut(int slot);
// Ends the guard of `slot`, or of the mapping that begins at `begin`; before the mapping is
// unmapped, never after (its addresses may be mapped again for something else).
void unguard_mapping(int slot);
void unguard_mapping_at(const void* begin);

}  // namespace las
