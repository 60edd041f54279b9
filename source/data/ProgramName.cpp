/*
 * Checks and writes program names limited to the character codes the instrument shows.
 */
#include "data/ProgramName.h"

namespace x38200_data
{
bool isProgramNameCharacter (juce::juce_wchar c) noexcept
{
    return c >= 32 && c <= 125;
}

juce::juce_wchar findRefusedNameCharacter (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (!isProgramNameCharacter (c))
            return c;
    }
    return 0;
}

bool renameProgram (ProgramData& program, const juce::String& name)
{
    // Both checks run before any byte is written, so a refused name leaves the program unchanged.
    if (name.length() > ProgramData::NameLength || findRefusedNameCharacter (name) != 0)
        return false;
    for (int i = 0; i < ProgramData::NameLength; ++i)
        program.rawData.bytes[i] = (std::uint8_t) (i < name.length() ? name[i] : ' ');
    program.updateMD5();
    return true;
}
} // namespace x38200_data
