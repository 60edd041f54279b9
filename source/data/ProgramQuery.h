#pragma once

#include "data/ProgramData.h"
#include "data/parameter/UserParameter.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace x38200_data
{
// Why a query could not be read: a string-table key and the texts for its %1, %2 and %3.
struct ProgramQueryError
{
    juce::String key;
    juce::StringArray arguments;

    bool isError() const noexcept { return key.isNotEmpty(); }
    // The message in the chosen language.
    juce::String getMessage() const;
};

// A search over programs, as the user types it: words and parameter conditions, all of
// which must hold.
//
//   pad "warm str"                      words: the start of a word of the name, the
//                                       category, the programmer or the comment
//   "timbre a voice assign" = poly      conditions: PARAMETER OPERATOR VALUE, with the
//   osc1type = pulse  cutoff>=100       names and value texts of the parameter listing
//
// A parameter is named as the listing names it ("Osc1Type", "Voice Assign", "Filter KeyTrack"),
// by its descriptor or short name ("Type", "Assign"), or by the start of one of those; a section
// in front ("Timbre B", "Arpeggiator") narrows it to that section. A name that means the same
// parameter in both timbres ("Cutoff") holds when it holds for either timbre; a name of
// different parameters ("KeyTrack": the filter's and the amplifier's) is refused, naming the
// names to choose from. Numbers compare as the values shown ("060" is 60, "+0120 cent" is 120);
// a text equals the value text or one of its words; an order on a text compares the positions
// of the values.
//
// A condition is about what the program lets the listener hear: a parameter that is not in
// effect, or that belongs to Timbre B of a program whose voice mode is Single, never matches.
class ProgramQuery
{
public:
    enum class Operator
    {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual
    };

    ProgramQuery();
    ~ProgramQuery();
    ProgramQuery (const ProgramQuery&);
    ProgramQuery& operator= (const ProgramQuery&);

    // Reads a query. On a bad query, returns false, fills the error and leaves the query
    // as it was.
    bool parse (const juce::String& text, ProgramQueryError& error);

    // No words and no conditions: every program matches.
    bool isEmpty() const noexcept { return words.empty() && conditions.empty(); }
    bool hasConditions() const noexcept { return !conditions.empty(); }

    bool matches (const ProgramData& program) const;

    struct Target;
    struct Condition;

private:
    std::vector<juce::String> words; // lower case
    std::vector<Condition> conditions;
};

// The numbers (from 0) of the library's programs that match, ascending.
std::vector<int> findMatchingPrograms (const ProgramQuery& query, const LibraryData& library);
} // namespace x38200_data
