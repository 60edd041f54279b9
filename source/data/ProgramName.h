#pragma once

#include "data/ProgramData.h"

#include <juce_core/juce_core.h>

namespace x38200_data
{
// Whether the instrument's display shows the character in a program name: codes 32 to 125.
bool isProgramNameCharacter (juce::juce_wchar c) noexcept;

// The first character of the text that a program name cannot hold, or 0 when there is none.
juce::juce_wchar findRefusedNameCharacter (const juce::String& text);

// Sets the name field of the program (bytes 0 to 11, padded with spaces) and its digest; every
// other byte and text stays as it was. False, with the program untouched, when the name is
// longer than 12 characters or holds a character the instrument cannot show.
bool renameProgram (ProgramData& program, const juce::String& name);
} // namespace x38200_data
