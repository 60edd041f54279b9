/*
 * Computes the text and lamp of each display panel from a program's raw parameter data, without
 * any window. Every panel function first asks isTimbreEnabled, so a missing program, or timbre B
 * of a program playing one timbre, shows the disabled text and no parameter is read. Timbre
 * parameters are addressed by a main ID for the timbre and a sub ID for the row.
 */
#include "ui/display/DisplayPanelContents.h"

namespace x38200_display
{
namespace
{
UserParameterID timbreId (int timbreIndex, std::int16_t subId)
{
    // Timbre 0 uses area 2; any other index uses area 4.
    return { MainIdTable[timbreIndex == 0 ? 0 : 1], subId };
}

juce::String toText (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
} // namespace

bool isTimbreEnabled (const x38200_data::ProgramData* program, int timbreIndex)
{
    if (program == nullptr)
        return false;
    if (timbreIndex == 0)
        return true;
    // Any nonzero voice mode means two timbres.
    return userparameter::GetParameterValue (&program->rawData, VoiceModeId) != 0;
}

int getOscLed (int oscType) noexcept
{
    if (oscType >= 1 && oscType <= 32)
        return AnalogLamp;
    if (oscType >= 33 && oscType <= 96)
        return QxrmLamp;
    if (oscType >= 97 && oscType <= 126)
        return PcmLamp;
    if (oscType == 127)
        return MicInputLamp;
    // Type 0, negative types and types above 127 light no lamp.
    return NoLamp;
}

juce::String getOscTypeString (const ::ProgramData& record, const UserParameterID& id)
{
    const auto text = toText (userparameter::GetParameterValueString (&record, id));
    const int bracket = text.indexOfChar (']');
    // "[X] Name " gives "Name"; text with no "]" gives an empty string.
    return bracket < 0 ? juce::String() : text.substring (bracket + 1).trim();
}

PanelContents getOscPanelContents (const x38200_data::ProgramData* program, int timbreIndex, int oscIndex)
{
    if (!isTimbreEnabled (program, timbreIndex))
        return { {}, DisabledPanelText, NoLamp };

    // oscIndex is clamped to 0 to 2 before indexing the sub ID table.
    const auto id = timbreId (timbreIndex, SubIdTable[juce::jlimit (0, 2, oscIndex)]);
    const int type = userparameter::GetParameterValue (&program->rawData, id);
    // Type 0 shows "Off" with an empty number line.
    if (type == 0)
        return { {}, "Off", NoLamp };
    // Three digits with leading zeros: type 7 shows "007".
    return { juce::String::formatted ("%03d", type), getOscTypeString (program->rawData, id), getOscLed (type) };
}

PanelContents getFilterPanelContents (const x38200_data::ProgramData* program, int timbreIndex)
{
    if (!isTimbreEnabled (program, timbreIndex))
        return { {}, DisabledPanelText, NoLamp };

    const auto id = timbreId (timbreIndex, FilterTypeSubId);
    // The stored filter type counts from 0 and is shown from 1 in two digits: 0 shows "01".
    return { juce::String::formatted ("%02d", userparameter::GetParameterValue (&program->rawData, id) + 1),
             toText (userparameter::GetParameterValueString (&program->rawData, id)), NoLamp };
}

InformationContents getInformationContents (const x38200_data::ProgramData* program)
{
    InformationContents contents;
    if (program == nullptr)
    {
        // With no program, each effect label shows NoEffectText, the texts stay empty and both
        // switches stay off.
        for (auto& text : contents.effectTypes)
            text = NoEffectText;
        return contents;
    }

    contents.programmer = program->information.programmer;
    contents.comment = program->information.comment;
    contents.youTubeLink = program->information.youTubeLink;
    const UserParameterID effects[] = { PreEffectTypeId, ModulationEffectTypeId, ReverbDelayTypeId };
    for (int i = 0; i < 3; ++i)
        contents.effectTypes[i] = toText (userparameter::GetParameterValueString (&program->rawData, effects[i]));
    contents.arpeggiatorOn = userparameter::GetParameterValue (&program->rawData, ArpeggiatorSwitchId) != 0;
    contents.vocoderOn = userparameter::GetParameterValue (&program->rawData, VocoderSwitchId) != 0;
    return contents;
}
} // namespace x38200_display
