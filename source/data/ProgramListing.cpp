/*
 * Formats program numbers and names into localized texts for messages. listPrograms writes up to
 * `limit` entries as a three-digit number from 1 plus any non-blank name, then counts the rest.
 * describePrograms puts countPrograms' count in front of that list and returns empty for no
 * numbers.
 */
#include "data/ProgramListing.h"

#include "common/CPXRResource.h"

namespace x38200_data
{
juce::String listPrograms (const std::vector<int>& numbers, const LibraryData& library, int limit)
{
    const int count = (int) numbers.size();
    // The limit is clamped to 0..count: 300 numbers with limit 10 show 10 and add "290 more"; a
    // negative limit shows none and counts all 300.
    const int shown = juce::jlimit (0, count, limit);
    juce::StringArray items;
    for (int i = 0; i < shown; ++i)
    {
        const int number = numbers[(size_t) i];
        // Number 4 becomes "005"; numbers of 1000 and above keep all their digits.
        auto item = juce::String (number + 1).paddedLeft ('0', 3);
        // Numbers outside the library are listed by number alone.
        if (number >= 0 && number < LibraryData::NumPrograms)
            if (const auto name = library.getProgramData (number).getProgramName().trimEnd(); name.trim().isNotEmpty())
                item << " " << name;
        items.add (item);
    }
    auto text = items.joinIntoString (getLocalizedString ("ProgramListingSeparator"));
    if (count > shown)
        text << getLocalizedString ("ProgramListingMore").replace ("%d", juce::String (count - shown));
    return text;
}

juce::String describePrograms (const std::vector<int>& numbers, const LibraryData& library, int limit)
{
    if (numbers.empty())
        return {};
    return getLocalizedString ("ProgramListing")
        .replace ("%1", countPrograms ((int) numbers.size()))
        .replace ("%2", listPrograms (numbers, library, limit));
}

juce::String countPrograms (int count)
{
    return count == 1 ? getLocalizedString ("CompareSummaryProgram")
                      : getLocalizedString ("CompareSummaryPrograms").replace ("%d", juce::String (count));
}
} // namespace x38200_data
