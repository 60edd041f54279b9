/*
 * Finds programs whose sound bytes match, ignoring the name. The sound is the raw data after the
 * first NameLength bytes, viewed in place without copying. Grouping hashes those views and keeps
 * only groups of two or more.
 */
#include "data/ProgramDuplicates.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace x38200_data
{
namespace
{
constexpr size_t soundStart = (size_t) ProgramData::NameLength;
// Everything after the name is compared, so two programs that differ only in their names count as
// the same sound.
constexpr size_t soundSize = (size_t) ProgramData::RawDataSize - soundStart;

std::string_view soundBytes (const ProgramData& program) noexcept
{
    // The view points into the program's own bytes and is valid only while that program exists.
    return { reinterpret_cast<const char*> (program.rawData.bytes) + soundStart, soundSize };
}
} // namespace

bool haveSameSound (const ProgramData& a, const ProgramData& b) noexcept
{
    return soundBytes (a) == soundBytes (b);
}

std::vector<std::vector<int>> findSameSoundGroups (const std::vector<const ProgramData*>& programs)
{
    // Grouped by the bytes themselves: a hash finds the candidates, equality decides.
    std::unordered_map<std::string_view, size_t> groupOfSound;
    // Map keys are views into the programs, which must stay alive and unchanged for the whole
    // call.
    groupOfSound.reserve (programs.size());
    std::vector<std::vector<int>> groups;
    for (size_t i = 0; i < programs.size(); ++i)
    {
        // A null entry is skipped but keeps its index, so the numbers in the result still refer to
        // the input positions.
        if (programs[i] == nullptr)
            continue;
        // A new sound takes the next group number; a repeated sound joins its group. Sounds A, B,
        // A, null, B give groups {0, 2} and {1, 4}.
        const auto [it, isNew] = groupOfSound.emplace (soundBytes (*programs[i]), groups.size());
        if (isNew)
            groups.push_back ({ (int) i });
        else
            groups[it->second].push_back ((int) i);
    }
    // Single members are dropped; the remaining groups stay in order of first appearance with
    // ascending indexes.
    std::vector<std::vector<int>> result;
    for (auto& group : groups)
        if (group.size() > 1)
            result.push_back (std::move (group));
    return result;
}
} // namespace x38200_data
