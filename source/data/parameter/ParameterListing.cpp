/*
 * Lists and labels the parameters of a program record. ListProgramParameters walks every area and
 * row and asks the descriptor tables for each row's descriptor in that record. For each row that
 * has one, it fills an entry with the stored value, the converted value and text, and whether the
 * row's enable function lets it take effect. GetParameterLabel puts the oscillator prefix before
 * the descriptor's name. It adds the group from GetGroupName only when labelNamesAnotherParameter
 * finds that the bare label also names another row of the same area. IsAreaPlayed and
 * IsParameterHeard combine a row's enable function with a check on the record.
 */
#include "data/parameter/ParameterListing.h"

#include "data/parameter/DescriptorTables.h"
#include "data/parameter/ValueConversion.h"

#include <cctype>
#include <cstring>

namespace userparameter
{
std::vector<ParameterEntry> ListProgramParameters (const ::ProgramData* record)
{
    std::vector<ParameterEntry> entries;
    // A null record gives an empty list, not an error.
    if (record == nullptr)
        return entries;

    for (int mainID = 0; mainID < NumProgramAreas; ++mainID)
    {
        for (int subID = 0; subID < GetNumSubIDs (mainID); ++subID)
        {
            ParameterEntry entry;
            entry.id = { (std::int16_t) mainID, (std::int16_t) subID };
            // Rows for which the record yields no descriptor are left out, so the list can be
            // shorter than the sum of GetNumSubIDs over all areas.
            if (!descriptor::GetDescriptor (record, entry.id, entry.descriptor))
                continue;
            const auto& d = entry.descriptor;
            entry.internalValue = descriptor::GetParameter (record->bytes, entry.id, d);
            entry.value = convert::InternalValueToValue (d, entry.internalValue);
            entry.text = convert::InternalValueToString (d, entry.internalValue);
            // A descriptor without an enable function always counts as in effect.
            entry.inEffect = d.enableFunction == nullptr || d.enableFunction (record, entry.id);
            entries.push_back (std::move (entry));
        }
    }
    return entries;
}

const char* GetAreaName (int mainID)
{
    static const char* const names[NumProgramAreas] = {
        "Common",  "Common 2", "Timbre A",   "Timbre A Virtual Patch", "Timbre B", "Timbre B Virtual Patch",
        "Effects", "Vocoder",  "Arpeggiator"
    };
    // Out-of-range IDs, negative ones included, give "" instead of reading past the table.
    return mainID >= 0 && mainID < NumProgramAreas ? names[mainID] : "";
}
const char* GetOscillatorPrefix (const UserParameterID& id)
{
    // Only areas 2 and 4 get a prefix, and only for the same rows that getChoosingTypeParameter
    // ties to rows 12, 17 and 22.
    if (id.mainID != 2 && id.mainID != 4)
        return "";
    switch (id.subID)
    {
        case 15:
        case 16:
            return "Osc1 ";
        case 20:
        case 21:
            return "Osc2 ";
        case 25:
        case 26:
            return "Osc3 ";
        default:
            return "";
    }
}

const char* GetGroupName (const UserParameterID& id)
{
    if (id.mainID != 2 && id.mainID != 4)
        return "";
    // The timbre table runs through the parts of a timbre in order; each entry is the first row
    // of the next part.
    static const struct
    {
        int firstRow;
        const char* name;
    } groups[] = { { 0, "Voice" },     { 4, "Pitch" },  { 12, "Osc1" },      { 17, "Osc2" },
                   { 22, "Osc3" },     { 27, "Mixer" }, { 30, "Filter" },    { 38, "Amp" },
                   { 42, "FilterEG" }, { 47, "AmpEG" }, { 52, "FilterLFO" }, { 57, "PitchLFO" } };
    const char* name = "";
    // The last group whose first row is not past the sub ID wins: sub ID 33 passes 30 ("Filter")
    // but not 38, so it gets "Filter".
    for (const auto& group : groups)
        if (id.subID >= group.firstRow)
            name = group.name;
    // A sub ID outside the timbre table gives "", even though the loop above picked a group for
    // any non-negative sub ID.
    return id.subID >= 0 && id.subID < descriptor::NumTimbreRows ? name : "";
}

namespace
{
const char* baseLabel (const UserParameterDescriptor& d)
{
    // Falls back to the plain name when the qualified name is empty.
    return *d.qualifiedName != 0 ? d.qualifiedName : d.name;
}

bool sameName (const char* a, const char* b)
{
    // An empty name never matches, so a row with an empty short name never counts as a clash.
    if (*a == 0 || *b == 0)
        return false;
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (std::tolower ((unsigned char) *a) != std::tolower ((unsigned char) *b))
            return false;
    // The comparison ignores case, and this final check makes a string that is only the start of
    // the other unequal: "Detune" does not match "Detunes".
    return *a == *b;
}

// Whether the label would also be a name of another parameter of the area: another row shows
// the same label ("KeyTrack"), or has it as its name or short name ("Detune" is also the short
// name of Unison Detune), or an oscillator control has it as its name ("Resonance").
bool labelNamesAnotherParameter (const UserParameterID& id, const UserParameterDescriptor& d)
{
    // Prefixed oscillator rows never clash, because their prefix already tells them apart; they
    // are also skipped as rivals in the loop below.
    if (*GetOscillatorPrefix (id) != 0 || id.mainID < 0 || id.mainID >= NumProgramAreas)
        return false;
    const auto* label = baseLabel (d);
    const auto& table = descriptor::ProgramDescriptorTables[id.mainID];
    for (int row = 0; row < table.numRows; ++row)
    {
        const auto& other = table.rows[row];
        if (row == id.subID || *GetOscillatorPrefix ({ id.mainID, (std::int16_t) row }) != 0)
            continue;
        if (sameName (baseLabel (other), label) || sameName (other.name, label) || sameName (other.shortName, label))
            return true;
    }
    // In the timbre areas, the names of the oscillator control descriptors are checked as well.
    if (id.mainID == 2 || id.mainID == 4)
        for (const auto& control : descriptor::ProgramDescriptorsTable_OSC_ctrl1_ctrl2)
            if (sameName (control.name, label) || sameName (control.shortName, label))
                return true;
    return false;
}
} // namespace

std::string GetParameterLabel (const UserParameterID& id, const UserParameterDescriptor& descriptor)
{
    if (descriptor.valueType == UserParameterDescriptor::NoParameter)
        return {};
    // Example: if row 15 of area 2 has the name "Waveform" and no qualified name, the label is
    // "Osc1 Waveform".
    const std::string label = std::string (GetOscillatorPrefix (id)) + baseLabel (descriptor);
    const char* group = GetGroupName (id);
    // A group is added only on a clash; rows outside the timbre areas never get one, because their
    // group is "".
    if (*group != 0 && labelNamesAnotherParameter (id, descriptor))
        return std::string (group) + " " + label;
    return label;
}

bool IsAreaPlayed (const ::ProgramData* record, int mainID)
{
    if (mainID != 4 && mainID != 5)
        return true;
    // Areas 4 and 5 count as played only when row 13 of area 0 is non-zero; without a record they
    // count as not played.
    return record != nullptr && GetParameterValueInternal (record, UserParameterID { 0, 13 }) != 0;
}

bool IsParameterHeard (const ::ProgramData* record, const UserParameterID& id,
                       const UserParameterDescriptor& descriptor)
{
    // A null record or a descriptor that describes no parameter is never heard.
    if (record == nullptr || descriptor.valueType == UserParameterDescriptor::NoParameter)
        return false;
    if (descriptor.enableFunction != nullptr && !descriptor.enableFunction (record, id))
        return false;
    return IsAreaPlayed (record, id.mainID);
}
} // namespace userparameter
