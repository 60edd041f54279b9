#pragma once

// What the oscillator panels, the filter panels and the information page show for a program,
// computed without a window so that tests check it directly.

#include "data/ProgramData.h"
#include "data/parameter/UserParameter.h"

#include <juce_core/juce_core.h>

namespace x38200_display
{
// The timbre areas (A, B) and the type rows of the three oscillators.
constexpr std::int16_t MainIdTable[2] = { 2, 4 };
constexpr std::int16_t SubIdTable[3] = { 12, 17, 22 };
constexpr std::int16_t FilterTypeSubId = 30;
constexpr UserParameterID VoiceModeId { 0, 13 };
constexpr UserParameterID PreEffectTypeId { 6, 0 };
constexpr UserParameterID ModulationEffectTypeId { 6, 3 };
constexpr UserParameterID ReverbDelayTypeId { 6, 7 };
constexpr UserParameterID ArpeggiatorSwitchId { 8, 0 };
constexpr UserParameterID VocoderSwitchId { 7, 0 };

// The lamps of an oscillator panel.
enum OscLamp
{
    NoLamp = -1,
    AnalogLamp = 0,
    QxrmLamp = 1,
    PcmLamp = 2,
    MicInputLamp = 3
};

// A timbre's panels show its contents: always for timbre A, for timbre B only when the program
// plays two timbres ("Voice Mode" not 0). Nothing without a program.
bool isTimbreEnabled (const x38200_data::ProgramData* program, int timbreIndex);

// The lamp of an oscillator type: 1 to 32 analog, 33 to 96 QXRM, 97 to 126 PCM, 127 mic input.
int getOscLed (int oscType) noexcept;

// The type name without its category prefix: what follows the first "]", trimmed.
juce::String getOscTypeString (const ::ProgramData& record, const UserParameterID& id);

struct PanelContents
{
    juce::String numberLine;
    juce::String textLine;
    int lamp = NoLamp;

    bool operator== (const PanelContents& other) const
    {
        return numberLine == other.numberLine && textLine == other.textLine && lamp == other.lamp;
    }
};

// program is null when there is no current program.
PanelContents getOscPanelContents (const x38200_data::ProgramData* program, int timbreIndex, int oscIndex);
PanelContents getFilterPanelContents (const x38200_data::ProgramData* program, int timbreIndex);

struct InformationContents
{
    juce::String programmer, comment, youTubeLink;
    juce::String effectTypes[3]; // pre, modulation, reverb/delay
    bool arpeggiatorOn = false;
    bool vocoderOn = false;
};
InformationContents getInformationContents (const x38200_data::ProgramData* program);

// The text of a disabled panel and of the effect labels without a program.
inline const char* const DisabledPanelText = "--------";
inline const char* const NoEffectText = "-------";
} // namespace x38200_display
