// The tables that a program of the suite allocates at start-up and shares with the
// library modules: two text tables (elements 1 to 60) for the indexed-file engine's work,
// and `SharedLong`, 71 signed 32-bit integers (elements 0 to 70) that every module reads
// and writes; the field editor keeps its state in elements 65 to 70.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

inline constexpr int kSharedLongSize = 71;
inline constexpr int kSharedTextSize = 61;  // element 0 unused

using SharedLongTable = std::array<std::int32_t, kSharedLongSize>;
using SharedTextTable = std::array<std::string, kSharedTextSize>;

// Every entry empty or zero: the program's start-up calls it before anything else.
void AllocateSharedTables();

// The tables live for the program: a reference to one (or to an element) stays good across
// AllocateSharedTables, which only empties them.
SharedLongTable& SharedLong();
// The first (which = 1) or second (which = 2) text table.
SharedTextTable& SharedTexts(int which);

}  // namespace console
