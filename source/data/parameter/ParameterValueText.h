#pragma once

#include "data/parameter/UserParameter.h"

#include <juce_core/juce_core.h>

// Values as the user types them: the texts the parameter listing shows ("060", "+0120 cent",
// "[ANLG] Pulse", "L34", "C 4"), for the sound editor's controls, the command line's "set" and
// the search box's conditions.
namespace x38200_data
{
// A value as shown ("060", "+0120 cent", "000.29Hz", "075%") read as a number. Texts that only
// begin with digits ("1/4", "8meas") are not numbers.
bool parseShownNumber (const juce::String& text, double& number);

// Whether a typed text (lower case) is the shown text (lower case) or one of its words:
// "[ANLG] Pulse" has the words "[anlg]", "anlg" and "pulse".
bool textEqualsOrHasWord (const juce::String& shownLower, const juce::String& typedLower);

// The texts of every internal value of a parameter, from its minimum up.
juce::StringArray getShownValues (const UserParameterDescriptor& descriptor);

// What a parameter takes, for a message: its texts ("Poly", "Mono1", "Mono2"), its numbers as a
// range ("000 to 127"), or both ("Global", 01 to 16); or, for long lists of texts, those closest
// to what was typed.
juce::String describeShownValues (const juce::StringArray& shownValues, const juce::String& typed);

// A typed value for one parameter of a program: the internal value, or why it is refused.
struct TypedParameterValue
{
    bool accepted = false;
    std::int16_t internalValue = 0;
    // Why it is refused, in the chosen language: naming the range or the closest texts.
    juce::String message;
};

// Reads what the user typed as a value of the parameter. A number is compared with the values as
// shown ("100" is "100", "5" is "+05 cent", "0.29" is "000.29Hz"); a text is the value's text or
// one of its words, in any case and spacing ("pulse", "c4"). A program name character is the
// character itself. A value outside the range, between two values or not among the texts is
// refused, naming the range or the closest texts; so is a text of several values.
TypedParameterValue parseTypedParameterValue (const ::ProgramData& record, const UserParameterID& id,
                                              const juce::String& typed);
} // namespace x38200_data
