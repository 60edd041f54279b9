#include "twitter/ProgramMovieTweetGenerator.h"

#include "common/CPXRResource.h"
#include "data/DataCenter.h"
#include "twitter/TweetAnalyzer.h"

namespace x38200_twitter
{
ProgramMovieTweetGenerator::ProgramMovieTweetGenerator (int presetIndexToUse, int programIndexToUse,
                                                        const juce::String& messageToUse)
    : presetIndex (presetIndexToUse), programIndex (programIndexToUse), message (messageToUse)
{
}

juce::String ProgramMovieTweetGenerator::getProgramName() const
{
    const auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    if (!juce::isPositiveAndBelow (presetIndex, presets.getNumPresetData()))
        return {};
    return presets.getPresetData (presetIndex).getProgramData (programIndex).getProgramName();
}

juce::String ProgramMovieTweetGenerator::getPresetPrefix() const
{
    const auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    if (!juce::isPositiveAndBelow (presetIndex, presets.getNumPresetData()))
        return {};
    return presets.getPresetData (presetIndex).information.prefix;
}

juce::String ProgramMovieTweetGenerator::makePrefix (const juce::String& programName)
{
    return getLocalizedString ("TweetPrefixBeforeProgramName") + "\"" + programName.trim() + "\"" +
           getLocalizedString ("TweetPrefixAfterProgramName");
}

juce::String ProgramMovieTweetGenerator::makeSuffix (const juce::String& presetPrefix, int index)
{
    return getLocalizedString ("TweetSuffix") + "[" + presetPrefix + juce::String::formatted (":%03d]", index + 1) +
           " #" + TarnOmbiLibrarianHashTag;
}

bool ProgramMovieTweetGenerator::isUsablePresetPrefix (const juce::String& presetPrefix)
{
    return presetPrefix.isNotEmpty() && !presetPrefix.containsAnyOf ("[]:");
}

juce::String ProgramMovieTweetGenerator::getPrefix() const
{
    return makePrefix (getProgramName());
}

juce::String ProgramMovieTweetGenerator::getSuffix() const
{
    return makeSuffix (getPresetPrefix(), programIndex);
}

juce::String ProgramMovieTweetGenerator::generate() const
{
    return getPrefix() + message.trim() + getSuffix();
}

int ProgramMovieTweetGenerator::getPrefixSuffixLength() const
{
    return getPrefix().length() + getSuffix().length();
}
} // namespace x38200_twitter
