#pragma once

#include "data/parameter/UserParameter.h"

#include <juce_core/juce_core.h>

#include <vector>

// The names a user types for a program's parameters, in the search box, on the command line and
// in the sound editor: the names of the parameter listing ("Osc1Type", "Voice Assign", "Filter
// KeyTrack"), the descriptor and short names ("Type", "Assign"), the same with a section in
// front ("Timbre B Cutoff", "Arpeggiator SW") or a timbre's part ("Filter Resonance"), or the
// start of any of them. Case and runs of spaces do not matter.
//
// A name means one parameter, or the same parameter in both timbres ("Cutoff"); one that means
// different parameters ("KeyTrack": the filter's and the amplifier's) is refused with the names
// to choose from.
namespace x38200_data
{
// One way a parameter lies in the record: a row of an area, or, for the rows whose meaning
// follows a type (the oscillator and effect controls), one of the meanings the row takes.
struct ParameterVariant
{
    UserParameterID id;
    UserParameterDescriptor descriptor;
    bool dependsOnType = false;
    size_t parameter = 0; // index of its NamedParameter

    // Whether the record's type gives the row this meaning (always for a plain row).
    bool appliesTo (const ::ProgramData& record) const;
};

// A parameter as a user names it: the same row in Timbre A and Timbre B is one parameter.
struct NamedParameter
{
    juce::String label;      // as the listing shows it: "Cutoff", "Osc1 Waveform"
    juce::String uniqueName; // a name that means only this parameter: "Filter Resonance"
    std::vector<size_t> variants;
    bool isTimbreParameter = false;
};

const std::vector<NamedParameter>& getNamedParameters();
const std::vector<ParameterVariant>& getParameterVariants();

struct ParameterNameResolution
{
    enum Kind
    {
        Unknown,   // candidates: the closest names
        Ambiguous, // the start of names of several parameters; candidates: those parameters
        Several,   // the name of different parameters; candidates: their names
        Found
    } kind = Unknown;

    // Found: the variants the name covers (of one parameter; both timbres unless it named one).
    std::vector<size_t> variants;
    size_t parameter = 0;
    juce::StringArray candidates;

    // The message of a name that is not Found, in the chosen language.
    juce::String getMessage (const juce::String& typedName) const;
    // The key and the arguments of that message, for callers that keep them.
    const char* getMessageKey() const;
    juce::StringArray getMessageArguments (const juce::String& typedName) const;
};

ParameterNameResolution resolveParameterName (const juce::String& name);

// The name of one parameter of one area, as messages and the command line show it and as
// resolveParameterName reads it back: "Timbre A Cutoff", "Timbre B VP1Src", "Arpeggiator Type",
// "Category". Empty for a descriptor that describes no parameter.
juce::String getQualifiedParameterName (const UserParameterID& id, const UserParameterDescriptor& descriptor);

// The parameter whose type gives an oscillator or effect control its meaning ({ 2, 12 } for
// { 2, 15 }); { -1, -1 } for rows that always mean the same parameter.
UserParameterID getChoosingTypeParameter (const UserParameterID& id);

// Why a parameter named name is not one of this program: the type that gives its row another
// meaning ("... while "Timbre A Osc1Type" is "[ANLG] Pulse"."), in the chosen language.
juce::String describeParameterNotForType (const ::ProgramData& record, const UserParameterID& id,
                                          const juce::String& name);

// The text of a string-table key with %1, %2, ... replaced in one pass, so that a typed "%2" is
// never taken for a place holder.
juce::String formatLocalizedMessage (const juce::String& key, const juce::StringArray& arguments);

// Names in quotation marks of the chosen language, and a list of them.
juce::String quoteText (const juce::String& text);
juce::String quoteList (const juce::StringArray& texts);

// Lower case, trimmed, runs of white space made one space.
juce::String normalizeParameterName (const juce::String& text);
int editDistance (const juce::String& a, const juce::String& b);
} // namespace x38200_data
