#pragma once

#include <juce_core/juce_core.h>

namespace x38200_twitter
{
// The text of a tweet about a program of a preset: a prefix that names the program, the
// user's message, and a suffix with the tag "[PREFIX:NNN]" and the librarian's hashtag that
// other librarians look for.
class ProgramMovieTweetGenerator
{
public:
    ProgramMovieTweetGenerator (int presetIndex, int programIndex, const juce::String& message = {});
    virtual ~ProgramMovieTweetGenerator() = default;

    juce::String getPrefix() const;
    juce::String getSuffix() const;
    juce::String generate() const;
    int getPrefixSuffixLength() const;

    // The same from the pieces, without the preset library.
    static juce::String makePrefix (const juce::String& programName);
    static juce::String makeSuffix (const juce::String& presetPrefix, int programIndex);
    // False for a preset prefix that the tag cannot carry so that it is recognised again:
    // empty, or holding "[", "]" or ":".
    static bool isUsablePresetPrefix (const juce::String& presetPrefix);

    juce::String getProgramName() const;
    juce::String getPresetPrefix() const;

private:
    int presetIndex;
    int programIndex;
    juce::String message;
};
} // namespace x38200_twitter
