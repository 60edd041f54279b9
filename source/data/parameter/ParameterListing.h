#pragma once

#include "data/parameter/UserParameter.h"

#include <string>
#include <vector>

namespace userparameter
{
// One parameter of a program as a reader sees it.
struct ParameterEntry
{
    UserParameterID id;
    UserParameterDescriptor descriptor;
    std::int16_t internalValue = 0;
    std::int16_t value = 0;
    std::string text;
    bool inEffect = false;
};

// Every parameter of a program that has a descriptor: main IDs 0 to 8 in order, and
// inside each area the sub IDs in order.
std::vector<ParameterEntry> ListProgramParameters (const ::ProgramData* record);

// The name of a program area ("Timbre A"), empty for other main IDs.
const char* GetAreaName (int mainID);

// "Osc1 ", "Osc2 " or "Osc3 " for the controls named after what they do for the chosen oscillator
// type ("Waveform"), so that a listing says which oscillator they belong to; "" for the others.
const char* GetOscillatorPrefix (const UserParameterID& id);

// The part of a timbre a timbre row belongs to ("Filter", "Amp", "FilterLFO", "Osc1"), "" for
// the rows of other areas.
const char* GetGroupName (const UserParameterID& id);

// The name a listing shows for a parameter: the qualified name or the name, after the
// oscillator prefix ("Osc1Type", "Osc1 Waveform", "Cutoff"). A timbre row whose name would also
// name another parameter of the timbre gets its group in front: "Filter KeyTrack" and "Amp
// KeyTrack", "Pitch Detune" (Unison Detune is also "Detune"). Empty for a descriptor that
// describes no parameter.
std::string GetParameterLabel (const UserParameterID& id, const UserParameterDescriptor& descriptor);

// Timbre B (main IDs 4 and 5) sounds only when the voice mode is not Single; every other area
// belongs to every program.
bool IsAreaPlayed (const ::ProgramData* record, int mainID);

// What a program lets the listener hear: the parameter is in effect and its timbre plays.
bool IsParameterHeard (const ::ProgramData* record, const UserParameterID& id,
                       const UserParameterDescriptor& descriptor);
} // namespace userparameter
