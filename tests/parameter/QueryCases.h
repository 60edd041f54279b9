#pragma once

#include "data/ProgramData.h"
#include "data/parameter/UserParameter.h"

#include <set>
#include <vector>

// Five programs that tell the query language's cases apart, and the cases: the library test
// runs them through the query itself, the command test through "tarnombi find".
namespace tarnombi::test::query
{
inline void set (::ProgramData& record, int mainID, int subID, int value)
{
    userparameter::SetParameterValueInternal (&record, { (std::int16_t) mainID, (std::int16_t) subID },
                                              (std::int16_t) value);
}

inline void setName (::ProgramData& record, const char* name)
{
    for (int i = 0; i < 12; ++i)
        record.bytes[i] = (std::uint8_t) ' ';
    for (int i = 0; i < 12 && name[i] != 0; ++i)
        record.bytes[i] = (std::uint8_t) name[i];
}

// Programs 1 to 5 (numbers as the user sees them); the fifth is the init program: Synth, Single,
// both timbres Poly with a Saw and cutoff 127, pans centred, vibrato "+0120 cent", the
// arpeggiator off and a BPM delay. The first plays both timbres (Layer), the fourth too (Split);
// the others, like the init program, only Timbre A.
inline std::vector<x38200_data::ProgramData> makePrograms()
{
    std::vector<x38200_data::ProgramData> programs (5);
    ::ProgramData r[4];
    for (auto& record : r)
        userparameter::InitData (&record);

    setName (r[0], "Warm Pad");
    set (r[0], 0, 12, 0); // Synth
    set (r[0], 0, 13, 1); // Layer
    set (r[0], 2, 0, 2);  // timbre A Poly
    set (r[0], 4, 0, 1);  // timbre B Mono2
    set (r[0], 2, 12, 2); // Pulse
    set (r[0], 2, 31, 60);
    set (r[0], 4, 31, 110);
    set (r[0], 2, 5, 5);   // detune "+05 cent"
    set (r[0], 8, 0, 1);   // arpeggiator on
    set (r[0], 8, 1, 140); // tempo

    setName (r[1], "Acid Bass");
    set (r[1], 0, 12, 2); // Bass
    set (r[1], 2, 0, 0);  // Mono1
    set (r[1], 4, 0, 0);
    set (r[1], 2, 12, 1); // Saw
    set (r[1], 2, 31, 100);
    set (r[1], 4, 31, 20);
    set (r[1], 2, 30, 6);  // "LPF Acid"
    set (r[1], 2, 39, 30); // pan "L34"
    set (r[1], 2, 1, 0);   // unison off: its detune is not in effect
    set (r[1], 2, 2, 50);
    set (r[1], 2, 7, 0); // no vibrato in either timbre
    set (r[1], 4, 7, 0);
    set (r[1], 2, 41, 10); // amplifier key tracking "+10"; the filter's stays

    setName (r[2], "Big Lead");
    set (r[2], 0, 12, 1);  // Lead
    set (r[2], 2, 0, 1);   // Mono2
    set (r[2], 4, 0, 0);   // Mono1
    set (r[2], 2, 12, 33); // "[QXRM] Syn Sine 1"
    set (r[2], 2, 31, 127);
    set (r[2], 4, 31, 0);
    set (r[2], 2, 1, 2); // unison "3", detune 50 in effect
    set (r[2], 2, 2, 50);
    set (r[2], 2, 39, 100); // pan "R36"
    set (r[2], 6, 7, 0);    // Hall

    setName (r[3], "Pad Choir");
    set (r[3], 0, 12, 4); // Strings
    set (r[3], 0, 13, 2); // Split
    set (r[3], 2, 0, 0);  // timbre A Mono1, timbre B Poly
    set (r[3], 4, 0, 2);
    set (r[3], 2, 12, 118); // "[PCM] Choir 1"
    set (r[3], 2, 31, 80);
    set (r[3], 4, 31, 80);
    set (r[3], 2, 30, 12); // "BPF Tarn"

    for (int i : { 0, 2, 3 })
        set (r[i], 4, 12, 4); // timbre B Sine; the Acid Bass keeps its Saw
    for (int i = 0; i < 4; ++i)
        programs[(size_t) i].copyFromNativeData (r[i]);
    programs[0].information.programmer = "Ann Lee";
    programs[0].information.comment = "Slow strings for ballads";
    programs[2].information.comment = "Bright, padded";
    return programs;
}

struct MatchCase
{
    const char* query;
    std::set<int> programs; // numbers from 1
};

// clang-format off
inline const std::vector<MatchCase> matchCases {
    // words: the start of a word of the name, category, programmer or comment, ignoring case
    { "pad", { 1, 3, 4 } },
    { "PAD", { 1, 3, 4 } },
    { "ac", { 2 } },
    { "bass", { 2 } },
    { "lee", { 1 } },
    { "strings", { 1, 4 } },
    { "\"slow str\"", { 1 } },
    { "\"pad choir\"", { 4 } },
    { "synth", { 1, 5 } },
    { "warm pad", { 1 } },
    { "lead pad", { 3 } },
    { "ead", { } },
    { "", { 1, 2, 3, 4, 5 } },
    // texts: equal to the value or one of its words
    { "osc1type = pulse", { 1 } },
    { "osc1type = saw", { 2, 5 } },
    { "\"timbre a osc1type\" = anlg", { 1, 2, 5 } },
    { "osc1type = sine", { 1, 3, 4 } },
    { "osc1type = \"[PCM] Choir 1\"", { 4 } },
    { "osc1type != saw", { 1, 3, 4 } },
    { "OSC1TYPE=Pulse", { 1 } },
    { "category = strings", { 4 } },
    { "category != bass", { 1, 3, 4, 5 } },
    { "\"timbre a filter type\" = \"lpf acid\"", { 2 } },
    { "\"rev/delay type\" = hall", { 3 } },
    // a name that means the same parameter in both timbres holds in either timbre that plays
    { "\"voice assign\" = poly", { 1, 4, 5 } },
    { "\"timbre a voice assign\" = poly", { 1, 5 } },
    { "\"timbre b voice assign\" = poly", { 4 } },
    { "\"timbre b voice assign\" = mono2", { 1 } },
    { "\"arpeggiator sw\" = on", { 1 } },
    { "\"arp sw\" = off", { 2, 3, 4, 5 } },
    { "cutoff >= 110", { 1, 3, 5 } },
    // numbers compare as shown
    { "\"timbre b cutoff\" >= 100", { 1 } },
    { "\"timbre b cutoff\" >= 80", { 1, 4 } },
    { "cutoff = 127", { 3, 5 } },
    { "cutoff <= 060", { 1 } },
    { "cutoff>=100", { 1, 2, 3, 5 } },
    { "\"timbre a pitch detune\" = \"+05 cent\"", { 1 } },
    { "\"timbre a pitch detune\" = 5", { 1 } },
    { "\"lfo2 & js+y\" = 120", { 1, 3, 4, 5 } },
    { "\"lfo2 & js+y\" = \"+0120 cent\"", { 1, 3, 4, 5 } },
    { "\"arpeggiator tempo\" >= 140", { 1 } },
    // names that carry their group, as the listing shows them
    { "\"amp keytrack\" > 0", { 2 } },
    { "\"timbre a amp keytrack\" = 10", { 2 } },
    { "\"filter keytrack\" != 0", { } },
    // an order on a text compares the positions of the values
    { "pan > center", { 3 } },
    { "\"timbre a pan\" < center", { 2 } },
    { "\"timbre a pan\" = l34", { 2 } },
    { "\"timbre a filter type\" >= \"hpf tarn\"", { 4 } },
    // what is not heard never matches: a parameter not in effect, Timbre B of a Single program
    { "\"unison detune\" = 50", { 3 } },
    { "\"unison detune\" != 50", { } },
    { "cutoff < 21", { } },
    { "\"timbre b cutoff\" < 21", { } },
    { "\"timbre b osc1type\" = saw", { } },
    // abbreviations
    { "cut >= 127", { 3, 5 } },
    { "\"voice ass\" = poly", { 1, 4, 5 } },
    // several terms
    { "pad \"voice assign\" = poly category = strings", { 4 } },
    { "\"timbre a voice assign\" = poly pad", { 1 } },
};

struct ErrorCase
{
    const char* query;
    const char* key;
    const char* inMessage; // part of the English message
};

inline const std::vector<ErrorCase> errorCases {
    { "cutofff > 5", "QueryErrorUnknownParameter", "\"Cutoff\"" },
    { "resonanse = 3", "QueryErrorUnknownParameter", "\"Resonance\"" },
    { "\"timbre c cutoff\" = 3", "QueryErrorUnknownParameter", "\"Timbre A Cutoff\"" },
    { "osc1 = 3", "QueryErrorAmbiguousParameter", "\"Osc1Type\"" },
    // a name of different parameters: the names to choose from
    { "keytrack > 0", "ParameterNameMeansSeveral", "\"Filter KeyTrack\", \"Amp KeyTrack\"" },
    { "\"timbre b keytrack\" < 3", "ParameterNameMeansSeveral", "\"Timbre B Filter KeyTrack\", \"Timbre B Amp KeyTrack\"" },
    { "type = hall", "ParameterNameMeansSeveral", "\"Rev/Delay Type\"" },
    { "assign = mono1", "ParameterNameMeansSeveral", "\"Voice Assign\", \"Timbre Assign\"" },
    { "detune = 5", "ParameterNameMeansSeveral", "\"Unison Detune\", \"Pitch Detune\"" },
    { "resonance > 3", "ParameterNameMeansSeveral", "\"Filter Resonance\", \"Vocoder Resonance\"" },
    { "cutoff => 3", "QueryErrorUnknownOperator", "\"=>\"" },
    { "cutoff == 3", "QueryErrorUnknownOperator", "\"==\"" },
    { "= 3", "QueryErrorMissingParameter", "\"=\"" },
    { "pad cutoff >=", "QueryErrorMissingValue", "\"cutoff >=\"" },
    { "cutoff = \"12", "QueryErrorUnclosedQuote", "quotation mark" },
    { "osc1type = puls", "QueryErrorUnknownValue", "\"[ANLG] Pulse\"" },
    { "cutoff = 200", "QueryErrorUnknownValue", "(000 to 127)" },
    { "cutoff = high", "QueryErrorUnknownValue", "\"cutoff\"" },
    { "\"timbre a filter type\" > lpf", "QueryErrorAmbiguousValue", "\"LPF Tarn 1\"" },
    { "\"formant hold data band1\" > loud", "QueryErrorNumberExpected", "\"loud\"" },
};
// clang-format on
} // namespace tarnombi::test::query
