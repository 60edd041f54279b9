/*
 * Compares two programs parameter by parameter through the parameter listing of their raw bytes.
 * Each listing entry is reduced to a label and a shown text, and rows follow the first program's
 * listing, matched to the second by main and sub ID. Two public wrappers choose whether unchanged
 * parameters are kept.
 */
#include "data/ProgramDifference.h"

#include "data/parameter/ParameterListing.h"

#include <map>
#include <utility>

namespace x38200_data
{
namespace
{

std::string labelOf (const userparameter::ParameterEntry& e)
{
    if (e.descriptor.valueType == UserParameterDescriptor::NoParameter)
        return {};
    // The oscillator prefix comes first, then the qualified name when it is non-empty, else the
    // plain name.
    return std::string (userparameter::GetOscillatorPrefix (e.id)) +
           (*e.descriptor.qualifiedName != 0 ? e.descriptor.qualifiedName : e.descriptor.name);
}

std::string shownOf (const userparameter::ParameterEntry* e)
{
    if (e == nullptr || e->descriptor.valueType == UserParameterDescriptor::NoParameter)
        return {};
    // A parameter that is not in effect differs from the same text in effect: "12" and "12 (not in
    // effect)".
    return e->inEffect ? e->text : e->text + " (not in effect)";
}

bool isNameCharacter (const UserParameterID& id)
{
    // Main area 0 with sub IDs 0 to 11 are the name characters, skipped so a renamed copy gives no
    // rows.
    return id.mainID == 0 && id.subID < 12;
}

std::vector<ParameterDifference> listParameters (const ::ProgramData& first, const ::ProgramData& second,
                                                 bool withTheSame)
{
    const auto a = userparameter::ListProgramParameters (&first);
    const auto b = userparameter::ListProgramParameters (&second);
    // Keyed by the pair of IDs so each entry of the first program finds its counterpart in
    // logarithmic time.
    std::map<std::pair<int, int>, const userparameter::ParameterEntry*> secondByID;
    for (const auto& e : b)
        secondByID[{ e.id.mainID, e.id.subID }] = &e;

    std::vector<ParameterDifference> differences;
    for (const auto& e : a)
    {
        if (isNameCharacter (e.id))
            continue;
        const auto found = secondByID.find ({ e.id.mainID, e.id.subID });
        const auto* other = found != secondByID.end() ? found->second : nullptr;
        const auto shownA = shownOf (&e), shownB = shownOf (other);
        auto labelA = labelOf (e);
        const auto labelB = other != nullptr ? labelOf (*other) : std::string();
        const bool differs = shownA != shownB || labelA != labelB;
        // Unchanged rows are dropped unless side by side is asked for; an unchanged entry that is
        // no parameter in the first program is always dropped.
        if (!differs && (!withTheSame || labelA.empty()))
            continue;
        // Both labels are shown when they differ: "X" and "Y" give "X / Y"; an empty first label
        // takes the second.
        if (labelA.empty())
            labelA = labelB;
        else if (!labelB.empty() && labelB != labelA)
            labelA += " / " + labelB;
        differences.push_back ({ e.id, userparameter::GetAreaName (e.id.mainID), labelA, shownA, shownB, differs });
    }
    return differences;
}
} // namespace

std::vector<ParameterDifference> listParameterDifferences (const ::ProgramData& first, const ::ProgramData& second)
{
    return listParameters (first, second, false);
}

std::vector<ParameterDifference> listParametersSideBySide (const ::ProgramData& first, const ::ProgramData& second)
{
    return listParameters (first, second, true);
}
} // namespace x38200_data
