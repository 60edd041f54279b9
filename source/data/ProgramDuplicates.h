#pragma once

#include "data/ProgramData.h"

#include <vector>

namespace x38200_data
{
// Two programs sound the same when their bytes are equal apart from the name.
bool haveSameSound (const ProgramData& a, const ProgramData& b) noexcept;

// The programs, in the order given, that sound like an earlier one: groups of positions
// (ascending) with at least two members, in the order of their first members.
std::vector<std::vector<int>> findSameSoundGroups (const std::vector<const ProgramData*>& programs);
} // namespace x38200_data
