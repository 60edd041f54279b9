#pragma once

#include "data/parameter/UserParameter.h"

#include <string>
#include <vector>

namespace x38200_data
{
// One parameter that two programs show differently.
struct ParameterDifference
{
    UserParameterID id;
    std::string section; // "Timbre A"
    std::string name;    // as the parameter listing names it ("Osc1Type", "Osc1 Waveform")
    std::string first, second;
    // Whether the two programs show it differently (always, in listParameterDifferences).
    bool differs = true;
};

// The parameters whose shown value or whose being in effect differs between the two programs, in
// the listing's order (area by area). The name characters are not compared: two programs that
// differ only in their names give no difference. A control that exists in only one of the two
// (an oscillator type with other controls) shows as empty text in the other.
std::vector<ParameterDifference> listParameterDifferences (const ::ProgramData& first, const ::ProgramData& second);
// Every parameter of the two programs side by side in the same order, those that differ marked.
std::vector<ParameterDifference> listParametersSideBySide (const ::ProgramData& first, const ::ProgramData& second);
} // namespace x38200_data
