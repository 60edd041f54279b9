/*
 * Tests the userparameter layer, which maps a main ID and sub ID to a bit field in a raw program
 * record through descriptor tables. Reads give internal values or display text. Writes clamp to
 * the descriptor's range and change only the field's own bits. Some rows depend on other
 * parameters: oscillator controls follow the oscillator type, effect controls the effect type, and
 * whether a parameter is in effect follows mode, unison, sync, vocoder and last-step settings. The
 * exact byte positions checked here fix the area starts: common at 0, timbre A at 16, its virtual
 * patches at 100, timbre B at 124, B's patches at 208 and effects at 232.
 */
#include "data/ProgramData.h"
#include "data/parameter/DescriptorTables.h"
#include "data/parameter/UserParameter.h"
#include "data/parameter/ValueConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace userparameter;

namespace
{
::ProgramData makeInitRecord()
{
    ::ProgramData record;
    // Filling with 0xAA first means any byte InitData leaves unwritten differs from
    // InitProgramData in the first test.
    std::memset (record.bytes, 0xAA, sizeof (record.bytes));
    InitData (&record);
    return record;
}

UserParameterID id (int mainID, int subID)
{
    return { (std::int16_t) mainID, (std::int16_t) subID };
}

void set (::ProgramData& record, int mainID, int subID, int value)
{
    SetParameterValueInternal (&record, id (mainID, subID), (std::int16_t) value);
}

std::string text (const ::ProgramData& record, int mainID, int subID)
{
    return GetParameterValueString (&record, id (mainID, subID));
}
} // namespace

//==============================================================================
TEST (ParameterAccess, InitProgramReadsAsTheInstrumentShowsIt)
{
    const auto record = makeInitRecord();
    // InitData must produce the stored init program byte for byte before any values are read.
    ASSERT_EQ (0, std::memcmp (record.bytes, x38200_data::InitProgramData.bytes, sizeof (record.bytes)));

    struct Case
    {
        int mainID, subID, internal;
        const char* text;
    };
    // The texts are the display forms, with zero padding, signs and units as the instrument shows
    // them. Oscillator control rows reflect the init program's saw oscillator.
    const Case cases[] = {
        { 0, 0, 73, "I" }, // first name character
        { 0, 11, 32, " " },
        { 0, 12, 0, "Synth" },
        { 0, 13, 0, "Single" },
        { 0, 14, 0, "Global" },
        { 0, 15, 60, "C 4" },
        { 1, 0, 0, "Norm" },
        { 2, 0, 2, "Poly" },
        { 2, 2, 10, "10" },
        { 2, 3, 64, "064" },
        { 2, 5, 0, "+00 cent" },
        { 2, 7, 15, "+0120 cent" },
        { 2, 8, 2, "+02" },
        { 2, 9, 0, "Off" },
        { 2, 12, 1, "[ANLG] Saw" },
        { 2, 15, 0, "000" }, // the saw's Waveform control
        { 2, 16, 0, "" },    // the saw has no second control
        { 2, 17, 0, "Off" },
        { 2, 27, 127, "127" },
        { 2, 30, 0, "LPF Tarn 1" },
        { 2, 36, 0, "+0.00" },
        { 2, 38, 100, "100" },
        { 2, 39, 64, "Center" },
        { 2, 52, 2, "Triangle" },
        { 2, 53, 5, "000.06Hz" },
        { 2, 56, 5, "1/2" },
        { 2, 57, 2, "Sine" },
        { 2, 58, 70, "006.00Hz" },
        { 2, 61, 13, "1/16" },
        { 3, 0, 2, "LFO1" },
        { 3, 1, 1, "Pitch" },
        { 3, 14, 0, "+00" },
        { 3, 16, 30, "Panpot" },
        { 4, 12, 1, "[ANLG] Saw" }, // timbre B is a copy of timbre A
        { 5, 13, 29, "AmpLevel" },
        { 6, 0, 5, "Tone" },
        { 6, 2, 64, "Flat" }, // the tone effect's drive is a
                              // tone balance
        { 6, 3, 1, "Chorus" },
        { 6, 5, 64, "064" },
        { 6, 7, 5, "BPM Delay" },
        { 6, 9, 25, "025" },
        { 6, 10, 36, "1/8" },
        { 7, 0, 0, "Off" },
        { 7, 7, 1, "Enable" },
        { 7, 8, 2, "+0" },
        { 7, 11, 2, "LFO1" },
        { 7, 13, 30, "030" },
        { 8, 0, 0, "Off" },
        { 8, 1, 120, "120" },
        { 8, 6, 2, "1/16" },
        { 8, 7, 50, "050%" },
        { 8, 8, 0, "+000%" },
        { 8, 9, 8, "8" },
        { 8, 11, 1, "On" },
        { 8, 18, 1, "On" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "main " << c.mainID << " sub " << c.subID);
        EXPECT_EQ (c.internal, GetParameterValueInternal (&record, id (c.mainID, c.subID)));
        EXPECT_EQ (c.text, text (record, c.mainID, c.subID));
    }
    // The category shortcut gives the same text as reading main 0, sub 12.
    EXPECT_EQ ("Synth", GetProgramCategoryString (&record));
}

TEST (ParameterAccess, IdsThatNameNoParameter)
{
    const auto record = makeInitRecord();
    // These are main IDs below 0 or outside the program areas, and sub IDs past an area's last
    // row, such as 0,16 just past the common area's 0 to 15. Main 18 names a global area, so it is
    // refused for a program record.
    const UserParameterID ids[] = { id (19, 0), id (-1, 0), id (9, 0),  id (18, 0), id (0, -1), id (0, 16),
                                    id (1, 1),  id (2, 62), id (3, 18), id (6, 11), id (7, 34), id (8, 19) };
    for (const auto& parameter : ids)
    {
        SCOPED_TRACE (testing::Message() << "main " << parameter.mainID << " sub " << parameter.subID);
        UserParameterDescriptor d;
        EXPECT_FALSE (descriptor::GetDescriptor (&record, parameter, d));
        // Every read of an id that names no parameter gives 0 or empty text and reports it not in
        // effect.
        EXPECT_EQ (0, GetParameterValueInternal (&record, parameter));
        EXPECT_EQ (0, GetParameterValue (&record, parameter));
        EXPECT_EQ ("", GetParameterValueString (&record, parameter));
        EXPECT_FALSE (IsParameterEnabled (&record, parameter));

        auto copy = record;
        // The setter returns the value it was given, 77, yet the record stays unchanged.
        EXPECT_EQ (77, SetParameterValueInternal (&copy, parameter, 77));
        EXPECT_EQ (0, std::memcmp (copy.bytes, record.bytes, sizeof (record.bytes)));
    }
}

TEST (ParameterAccess, ArpeggiatorStepsAreSingleBitsOfOneByte)
{
    auto record = makeInitRecord();
    record.bytes[308] = 0;
    for (int step = 0; step < 8; ++step)
    {
        SCOPED_TRACE (testing::Message() << "step " << step + 1);
        // For step 3 the mask is 0x80 >> 2 = 0x20.
        const int mask = 0x80 >> step; // step 1 is the most significant bit

        record.bytes[308] = 0;
        set (record, 8, 11 + step, 1);
        // Setting a step in a zero byte sets only that step's bit.
        EXPECT_EQ (mask, record.bytes[308]);

        // Starting from 0xFF, clearing one step must leave the other seven bits set. Reading the
        // next step, with step 8 wrapping to step 1, confirms this.
        record.bytes[308] = 0xFF;
        set (record, 8, 11 + step, 0);
        EXPECT_EQ (0xFF & ~mask, record.bytes[308]);
        EXPECT_EQ (0, GetParameterValueInternal (&record, id (8, 11 + step)));
        EXPECT_EQ (1, GetParameterValueInternal (&record, id (8, 11 + (step + 1) % 8)));
    }
}

TEST (ParameterAccess, WritingClampsAndKeepsTheOtherBytes)
{
    struct Case
    {
        int mainID, subID, written, stored, recordByte;
        std::vector<int> bytes; // the field's bytes after writing, least significant first
    };
    // Tempo 400 clamps to 300, stored little-endian as 2C 01, and 10 rises to the minimum 20.
    // Transpose is limited to ±48 in two's complement. Timbre B's transpose is timbre A's area
    // offset 4 moved from area start 16 to 124, so byte 20 becomes 128.
    const Case cases[] = {
        { 8, 1, 400, 300, 296, { 0x2C, 0x01 } }, // tempo: 16-bit little-endian
        { 8, 1, 10, 20, 296, { 0x14, 0x00 } },
        { 8, 1, 256, 256, 296, { 0x00, 0x01 } },
        { 2, 4, -5, -5, 20, { 0xFB } }, // signed 8-bit transpose
        { 2, 4, -60, -48, 20, { 0xD0 } },
        { 2, 4, 100, 48, 20, { 0x30 } },
        { 4, 4, -5, -5, 128, { 0xFB } },              // the same field of timbre B
        { 3, 2, -63, -63, 102, { 0xC1 } },            // virtual patch 1 intensity of timbre A
        { 5, 17, 63, 63, 230, { 0x3F } },             // virtual patch 6 intensity of timbre B
        { 0, 12, 9, 8, 12, { 8 } },                   // category
        { 0, 0, 20, 32, 0, { 32 } },                  // name characters stay printable
        { 7, 14, 32767, 32767, 260, { 0xFF, 0x7F } }, // formant hold data
        { 7, 29, -1, 0, 290, { 0x00, 0x00 } },
        { 8, 9, 0, 1, 306, { 1 } }, // last step
        { 6, 7, 7, 5, 239, { 5 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "main " << c.mainID << " sub " << c.subID << " value " << c.written);
        auto record = makeInitRecord();
        const auto before = record;
        EXPECT_EQ (c.stored, SetParameterValueInternal (&record, id (c.mainID, c.subID), (std::int16_t) c.written));
        EXPECT_EQ (c.stored, GetParameterValueInternal (&record, id (c.mainID, c.subID)));
        // Every byte outside the field must equal its value before the write, so a write that
        // spills into neighbouring bytes fails.
        for (int i = 0; i < (int) sizeof (record.bytes); ++i)
        {
            const int fieldIndex = i - c.recordByte;
            if (fieldIndex >= 0 && fieldIndex < (int) c.bytes.size())
                EXPECT_EQ (c.bytes[(size_t) fieldIndex], record.bytes[i]) << "byte " << i;
            else
                EXPECT_EQ (before.bytes[i], record.bytes[i]) << "byte " << i;
        }
    }
}

TEST (ParameterAccess, EveryParameterStoresWhatItReadsBack)
{
    // Write the extremes of every parameter under every oscillator and effect type:
    // each reads back clamped, and the bytes outside the parameter areas never change.
    const int oscTypes[] = { 0, 1, 5, 9, 13, 17, 21, 25, 29, 32, 33, 96, 97, 126, 127 };
    // Types from each oscillator category, including the ends of the ranges, so every control
    // layout is covered.
    for (int oscType : oscTypes)
    {
        for (int fxType = 0; fxType < 6; ++fxType)
        {
            auto record = makeInitRecord();
            // All three oscillators of both timbres get the same type, and all three effect slots
            // the same type index.
            for (int mainID : { 2, 4 })
                for (int typeSub : { 12, 17, 22 })
                    set (record, mainID, typeSub, oscType);
            for (int typeSub : { 0, 3, 7 })
                set (record, 6, typeSub, fxType);
            std::memset (record.bytes + 316, 0x5A, 4);

            for (int mainID = 0; mainID < NumProgramAreas; ++mainID)
            {
                for (int subID = 0; subID < GetNumSubIDs (mainID); ++subID)
                {
                    UserParameterDescriptor d;
                    ASSERT_TRUE (descriptor::GetDescriptor (&record, id (mainID, subID), d));
                    // Rows with no bytes, such as a type's missing second control, have nothing to
                    // store and are skipped.
                    if (d.byteCount == 0)
                        continue;
                    for (int value : { -32768, (int) d.minimum, (int) d.maximum, 32767 })
                    {
                        // For example, -32768 becomes d.minimum and 32767 becomes d.maximum, while
                        // the minimum and maximum themselves come back unchanged.
                        const auto expected = std::min<int> (std::max<int> (value, d.minimum), d.maximum);
                        SCOPED_TRACE (testing::Message() << "osc " << oscType << " fx " << fxType << " main " << mainID
                                                         << " sub " << subID << " value " << value);
                        // Each write goes to a fresh copy. Writing an extreme oscillator or effect
                        // type would otherwise change the descriptors chosen for later rows.
                        auto copy = record;
                        EXPECT_EQ (expected,
                                   SetParameterValueInternal (&copy, id (mainID, subID), (std::int16_t) value));
                        EXPECT_EQ (expected, GetParameterValueInternal (&copy, id (mainID, subID)));
                    }
                }
            }
            for (int i = 316; i < 320; ++i)
                EXPECT_EQ (0x5A, record.bytes[i]);
        }
    }
}

TEST (ParameterAccess, FieldsOutsideTheirAreaAreNeitherReadNorWritten)
{
    auto record = makeInitRecord();
    const auto before = record;
    // Row 12 of the common table is the category, a one-byte field.
    auto d = descriptor::ProgramDescriptorsTable_Common[12];
    // The common area covers bytes 0 to 15.
    d.byteOffset = 16; // one past the end of the common area
    // A row outside its area reads as 0, and SetParameter returns the requested value without
    // writing anything.
    EXPECT_EQ (0, descriptor::GetParameter (record.bytes, id (0, 12), d));
    EXPECT_EQ (5, descriptor::SetParameter (record.bytes, id (0, 12), d, 5));
    EXPECT_EQ (0, std::memcmp (before.bytes, record.bytes, sizeof (record.bytes)));

    d.byteOffset = 15;
    d.byteCount = 2;
    // Offset 15 with two bytes would end past the area. Main ID 19 names no area at all, so it
    // also gets no pointer.
    EXPECT_EQ (nullptr, descriptor::SetOffset_ParameterBuffer (record.bytes, id (0, 12), d));
    EXPECT_EQ (nullptr, descriptor::SetOffset_ParameterBuffer (record.bytes, id (19, 0), d));

    // A field wider than its bytes reads as 0 and is not written.
    d = descriptor::ProgramDescriptorsTable_Common[12];
    // Bits 4 to 11 don't fit in a one-byte field.
    d.bitOffset = 4;
    d.bitWidth = 8;
    EXPECT_EQ (0, descriptor::GetParameter (record.bytes, id (0, 12), d));
    descriptor::SetParameter (record.bytes, id (0, 12), d, 3);
    EXPECT_EQ (0, std::memcmp (before.bytes, record.bytes, sizeof (record.bytes)));

    // The global areas locate into the global record.
    ::GlobalData global {};
    // Main 18's area starts at byte 128 of the global record, so 2C 01 there reads as 300 through
    // a 16-bit signed slot at offset 0.
    global.bytes[128] = 0x2C;
    global.bytes[129] = 0x01;
    UserParameterDescriptor slot;
    slot.byteCount = 2;
    slot.bitWidth = 16;
    slot.isSigned = true;
    slot.minimum = -32768;
    slot.maximum = 32767;
    EXPECT_EQ (300, descriptor::GetParameter (global.bytes, id (18, 0), slot));
    // Offset 94 lands on global bytes 222 and 223, and -2 is written little-endian as FE FF.
    slot.byteOffset = 94;
    EXPECT_EQ (-2, descriptor::SetParameter (global.bytes, id (18, 47), slot, -2));
    EXPECT_EQ (0xFE, global.bytes[222]);
    EXPECT_EQ (0xFF, global.bytes[223]);
    // Offset 95 with two bytes would run one byte past the area that ends at 223, so no pointer is
    // given.
    slot.byteOffset = 95;
    EXPECT_EQ (nullptr, descriptor::SetOffset_ParameterBuffer (global.bytes, id (18, 47), slot));
}

//==============================================================================
TEST (ParameterAccess, OscillatorControlsFollowTheOscillatorType)
{
    struct Case
    {
        int type;
        const char* control1;
        int min1, max1;
        const char* control2;
        int min2, max2;
    };
    // For each type, the names and ranges of its two control rows. An empty name means the row has
    // no bytes, no value type and is never in effect.
    const Case cases[] = {
        { 0, "", 0, 0, "", 0, 0 },
        { 1, "Waveform", 0, 127, "", 0, 0 },
        { 2, "PulseWidth", 0, 127, "", 0, 0 },
        { 5, "Decimator Fc", 0, 127, "Noise Decay", 0, 127 },
        { 8, "Resonance", 0, 127, "Noise Decay", 0, 127 },
        { 9, "Detune", -63, 63, "", 0, 0 },
        { 16, "Detune", 0, 127, "", 0, 0 },
        { 17, "SlaveOsc Pitch", 0, 127, "", 0, 0 },
        { 24, "Mod Pitch", -63, 63, "", 0, 0 },
        { 25, "Mod Depth", 0, 127, "Mod Pitch", -63, 63 },
        { 32, "Mod Depth", 0, 127, "Mod Harmonics", 0, 32 },
        { 33, "Detune", 0, 127, "Mod Depth", 0, 127 }, // every QXRM wave
        { 96, "Detune", 0, 127, "Mod Depth", 0, 127 },
        { 97, "", 0, 0, "", 0, 0 }, // PCM waves have no controls
        { 126, "", 0, 0, "", 0, 0 },
        { 127, "Gain", -63, 63, "", 0, 0 },
    };
    struct Oscillator
    {
        int typeSub, control1Sub, control1Byte;
    };
    // For each oscillator: its type sub ID, first control sub ID and first control byte within the
    // timbre area. The second control is one sub ID and one byte later.
    const Oscillator oscillators[] = { { 12, 15, 15 }, { 17, 20, 23 }, { 22, 25, 31 } };

    for (int mainID : { 2, 4 })
    {
        for (const auto& osc : oscillators)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (testing::Message()
                              << "main " << mainID << " type sub " << osc.typeSub << " type " << c.type);
                auto record = makeInitRecord();
                set (record, mainID, osc.typeSub, c.type);

                for (int control = 0; control < 2; ++control)
                {
                    const auto parameter = id (mainID, osc.control1Sub + control);
                    const std::string name = control == 0 ? c.control1 : c.control2;
                    UserParameterDescriptor d;
                    ASSERT_TRUE (descriptor::GetDescriptor (&record, parameter, d));
                    EXPECT_EQ (name, d.name);
                    EXPECT_EQ (osc.control1Byte + control, d.byteOffset);
                    if (name.empty())
                    {
                        EXPECT_EQ (0, d.byteCount);
                        EXPECT_EQ (0u, d.valueType);
                        EXPECT_FALSE (IsParameterEnabled (&record, parameter));
                        EXPECT_EQ (0, GetParameterValueInternal (&record, parameter));
                        EXPECT_EQ ("", GetParameterValueString (&record, parameter));
                        continue;
                    }
                    EXPECT_EQ (control == 0 ? c.min1 : c.min2, d.minimum);
                    EXPECT_EQ (control == 0 ? c.max1 : c.max2, d.maximum);
                    // A control is signed exactly when its minimum is negative.
                    EXPECT_EQ (d.minimum < 0, d.isSigned);
                    EXPECT_TRUE (IsParameterEnabled (&record, parameter));

                    // Every type's controls live in the same two bytes.
                    const int recordByte = (mainID == 2 ? 16 : 124) + osc.control1Byte + control;
                    // -100 is below every minimum in the table (the lowest is -63), so it clamps
                    // to d.minimum, stored as its low byte, e.g. -63 as 0xC1.
                    EXPECT_EQ (d.minimum, SetParameterValueInternal (&record, parameter, -100));
                    EXPECT_EQ ((std::uint8_t) d.minimum, record.bytes[recordByte]);
                }
            }
        }
    }
}

TEST (ParameterAccess, OscillatorControlTexts)
{
    auto record = makeInitRecord();
    // Type 17 on oscillator 2 makes its control 1 (sub 20) Mod Pitch, checked through the short
    // name.
    set (record, 2, 17, 17);
    EXPECT_STREQ ("Mod Pitch",
                  [&]
                  {
                      UserParameterDescriptor d;
                      descriptor::GetDescriptor (&record, id (2, 20), d);
                      return d.shortName;
                  }());
    // Type 29 on oscillator 3 shows its second control's 0 as "0.5" but 32 as plain "32".
    set (record, 2, 22, 29);
    set (record, 2, 26, 0);
    EXPECT_EQ ("0.5", text (record, 2, 26));
    set (record, 2, 26, 32);
    EXPECT_EQ ("32", text (record, 2, 26));
    // Type 127 on timbre B's oscillator 1 makes control 1 signed, shown with a sign and two
    // digits.
    set (record, 4, 12, 127);
    set (record, 4, 15, -7);
    EXPECT_EQ ("-07", text (record, 4, 15));
}

TEST (ParameterAccess, EffectControlsFollowTheEffectType)
{
    struct Case
    {
        int typeSub, type, controlSub;
        const char* name;
        const char* qualifiedName;
        int recordByte, stored;
        const char* text;
    };
    // Effect bytes from 232: pre-effect type at 232 with its control at 234, mod type at 235 with
    // depth 237 and speed 238, rev/delay type at 239 with depth 241 and time 242. The tone type
    // shows its control from L63 through Flat to H63, and the delay types show time as a note
    // length.
    const Case cases[] = {
        { 0, 0, 2, "Drive", "PreFX Drive", 234, 100, "100" },
        { 0, 1, 2, "Frequency", "PreFX Freq", 234, 100, "100" },
        { 0, 2, 2, "Frequency", "PreFX Freq", 234, 100, "100" },
        { 0, 5, 2, "Drive", "PreFX Drive", 234, 100, "H36" }, // tone: "L63" .. "Flat" .. "H63"
        { 0, 5, 2, "Drive", "PreFX Drive", 234, 1, "L63" },
        { 3, 0, 5, "Depth", "ModFX Depth", 237, 3, "003" },
        { 3, 5, 6, "Speed", "ModFX Speed", 238, 127, "127" },
        { 7, 0, 9, "Depth", "Rev/Delay Depth", 241, 9, "009" },
        { 7, 3, 10, "Time", "Rev/Delay Time", 242, 64, "064" },
        { 7, 4, 10, "Time", "Rev/Delay Time", 242, 9, "1/32" }, // the delays count in notes
        { 7, 5, 10, "Time", "Rev/Delay Time", 242, 0, "1/32" },
        { 7, 5, 10, "Time", "Rev/Delay Time", 242, 10, "1/16" },
        { 7, 5, 10, "Time", "Rev/Delay Time", 242, 64, "3/16" },
        { 7, 5, 10, "Time", "Rev/Delay Time", 242, 117, "3/8" },
        { 7, 5, 10, "Time", "Rev/Delay Time", 242, 127, "1/2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type sub " << c.typeSub << " type " << c.type << " value " << c.stored);
        auto record = makeInitRecord();
        set (record, 6, c.typeSub, c.type);
        UserParameterDescriptor d;
        ASSERT_TRUE (descriptor::GetDescriptor (&record, id (6, c.controlSub), d));
        EXPECT_STREQ (c.name, d.name);
        EXPECT_STREQ (c.qualifiedName, d.qualifiedName);
        set (record, 6, c.controlSub, c.stored);
        // The control's value sits in one plain byte at recordByte, whatever the type.
        EXPECT_EQ (c.stored, record.bytes[c.recordByte]);
        EXPECT_EQ (c.text, text (record, 6, c.controlSub));
        EXPECT_TRUE (IsParameterEnabled (&record, id (6, c.controlSub)));
    }

    // A stored type beyond the six known ones leaves its controls without a descriptor.
    auto record = makeInitRecord();
    record.bytes[232] = 6;
    record.bytes[235] = 0x80; // sign bit set: not a known type either
    record.bytes[239] = 100;
    for (int sub : { 2, 5, 6, 9, 10 })
    {
        UserParameterDescriptor d;
        EXPECT_FALSE (descriptor::GetDescriptor (&record, id (6, sub), d)) << "sub " << sub;
        EXPECT_EQ ("", text (record, 6, sub));
    }
    // The raw 6 displays as the highest known type, 5, which is Tone.
    EXPECT_EQ ("Tone", text (record, 6, 0)); // the type itself is clamped for display
}

//==============================================================================
TEST (ParameterAccess, RulesOfParametersInEffect)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> writes; // main, sub, value
        int mainID, subID;
        bool enabled;
    };
    // 0,13 is the timbre mode: Timbre B's channel needs a second timbre, and the split key is in
    // effect only in split mode. Sync makes the LFO's sync note count instead of its frequency. A
    // step is in effect only when the last step is at least that step.
    const Case cases[] = {
        { "Timbre B channel, single", {}, 0, 14, false },
        { "Timbre B channel, layer", { { 0, 13, 1 } }, 0, 14, true },
        { "Split key, layer", { { 0, 13, 1 } }, 0, 15, false },
        { "Split key, split", { { 0, 13, 2 } }, 0, 15, true },
        { "Unison detune, unison off", {}, 2, 2, false },
        { "Unison spread, unison 2", { { 2, 1, 1 } }, 2, 3, true },
        { "Unison of timbre B follows timbre B", { { 2, 1, 1 } }, 4, 3, false },
        { "Osc1 semitone, saw", {}, 2, 13, true },
        { "Osc1 tune, off", { { 2, 12, 0 } }, 2, 14, false },
        { "Osc2 semitone, PCM", { { 2, 17, 126 } }, 2, 18, true },
        { "Osc3 tune, mic input", { { 2, 22, 127 } }, 2, 24, false },
        { "Osc3 tune, QXRM", { { 4, 22, 40 } }, 4, 24, true },
        { "Filter LFO frequency, free", {}, 2, 53, true },
        { "Filter LFO sync note, free", {}, 2, 56, false },
        { "Filter LFO frequency, synced", { { 2, 55, 1 } }, 2, 53, false },
        { "Filter LFO sync note, synced", { { 2, 55, 1 } }, 2, 56, true },
        { "Pitch LFO sync note, synced", { { 4, 60, 1 } }, 4, 61, true },
        { "Pitch LFO frequency, synced", { { 4, 60, 1 } }, 4, 58, false },
        { "Vocoder level, vocoder off", {}, 7, 1, false },
        { "Vocoder wet level, vocoder on", { { 7, 0, 1 } }, 7, 33, true },
        { "Vocoder switch itself", {}, 7, 0, true },
        { "Step 5, last step 4", { { 8, 9, 4 } }, 8, 15, false },
        { "Step 5, last step 5", { { 8, 9, 5 } }, 8, 15, true },
        { "Step 1, last step 1", { { 8, 9, 1 } }, 8, 11, true },
        { "Step 8, last step 7", { { 8, 9, 7 } }, 8, 18, false },
        { "Step 8, last step 8", { { 8, 9, 8 } }, 8, 18, true },
        { "Category", {}, 0, 12, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto record = makeInitRecord();
        for (const auto& w : c.writes)
            set (record, w[0], w[1], w[2]);
        EXPECT_EQ (c.enabled, IsParameterEnabled (&record, id (c.mainID, c.subID)));
    }
}

TEST (ParameterAccess, TimbresShareTheirTablesAtDifferentStarts)
{
    auto record = makeInitRecord();
    // Every row of timbre B's table has timbre A's name and byte offset, since offsets are
    // relative to the area start.
    for (int sub = 0; sub < GetNumSubIDs (2); ++sub)
    {
        UserParameterDescriptor a, b;
        ASSERT_TRUE (descriptor::GetDescriptor (&record, id (2, sub), a));
        ASSERT_TRUE (descriptor::GetDescriptor (&record, id (4, sub), b));
        EXPECT_STREQ (a.name, b.name);
        EXPECT_EQ (a.byteOffset, b.byteOffset);
    }
    EXPECT_EQ (GetNumSubIDs (3), GetNumSubIDs (5));

    // Filter type (sub 30) is byte 39 of a timbre area: 16 + 39 = 55 for A, 124 + 39 = 163 for B.
    set (record, 2, 30, 5);
    set (record, 4, 30, 17);
    EXPECT_EQ (5, record.bytes[16 + 39]);
    EXPECT_EQ (17, record.bytes[124 + 39]);
    // Sub 0 of a virtual patch area is its first byte, 100 for timbre A and 208 for timbre B.
    set (record, 3, 0, 11);
    set (record, 5, 0, 4);
    EXPECT_EQ (11, record.bytes[100]);
    EXPECT_EQ (4, record.bytes[208]);
    EXPECT_EQ ("LPF ZR-40", text (record, 2, 30));
    EXPECT_EQ ("BPF+ Tarn", text (record, 4, 30));
    EXPECT_EQ ("MIDI3", text (record, 3, 0));
    EXPECT_EQ ("Velocity", text (record, 5, 0));
}

TEST (ParameterAccess, OscillatorCategories)
{
    // The edges: 1 to 32 give category 0, 33 to 96 give 1, 97 to 126 give 2 and 127 gives 3. 0 and
    // values outside 0 to 127 give -1.
    const std::pair<int, int> cases[] = { { -1, -1 }, { 0, -1 },  { 1, 0 },   { 32, 0 },   { 33, 1 },  { 96, 1 },
                                          { 97, 2 },  { 126, 2 }, { 127, 3 }, { 128, -1 }, { 255, -1 } };
    for (const auto& [type, category] : cases)
        EXPECT_EQ (category, GetOSCCategory (type)) << "type " << type;
}

TEST (ParameterAccess, DescriptorTablesStayInsideTheirAreas)
{
    // Every plain row's bytes lie inside its area, and no two parameters of one area
    // share a bit.
    for (int mainID = 0; mainID < NumProgramAreas; ++mainID)
    {
        // One bitmask per byte of the area, collecting the bits rows have already claimed.
        std::vector<std::uint32_t> usedBits (UserDataInfoTable[mainID].size, 0);
        for (int sub = 0; sub < GetNumSubIDs (mainID); ++sub)
        {
            SCOPED_TRACE (testing::Message() << "main " << mainID << " sub " << sub);
            // Only the base table rows are checked, not the rows GetDescriptor picks by oscillator
            // or effect type.
            const auto& d = descriptor::ProgramDescriptorTables[mainID].rows[sub];
            ASSERT_LE (d.byteOffset + d.byteCount, UserDataInfoTable[mainID].size);
            ASSERT_LE (d.bitOffset + d.bitWidth, 8 * d.byteCount);
            // Bits count from the top of the field. A one-byte field at bitOffset 0 with width 1
            // gets shift 7 and mask 0x80. Byte i of a wider field takes mask >> 8*i, least
            // significant byte first.
            const int shift = 8 * d.byteCount - d.bitOffset - d.bitWidth;
            const std::uint32_t mask = ((1u << d.bitWidth) - 1u) << shift;
            for (int i = 0; i < d.byteCount; ++i)
            {
                const auto bits = (mask >> (8 * i)) & 0xFFu;
                EXPECT_EQ (0u, usedBits[(size_t) (d.byteOffset + i)] & bits);
                usedBits[(size_t) (d.byteOffset + i)] |= bits;
            }
        }
    }
}

TEST (ParameterAccess, ConversionOutsideTheTableLeavesValuesAlone)
{
    // Formant shift stores 0 to 4 for the values -2 to 2.
    UserParameterDescriptor d = descriptor::ProgramDescriptorsTable_Vocoder[8]; // formant shift
    EXPECT_EQ (-2, convert::InternalValueToValue (d, 0));
    EXPECT_EQ (2, convert::InternalValueToValue (d, 9)); // clamped to 4 first
    EXPECT_EQ (0, convert::ValueToInternalValue (d, -2));
    EXPECT_EQ (4, convert::ValueToInternalValue (d, 5)); // 7, clamped
    EXPECT_EQ (0, convert::ValueToInternalValue (d, -9));

    // A clip type the conversion doesn't know passes values through unchanged and gives empty
    // text; -1 behaves the same way.
    d.clipType = 85;
    EXPECT_EQ (500, convert::InternalValueToValue (d, 500));
    EXPECT_EQ (-500, convert::ValueToInternalValue (d, -500));
    EXPECT_EQ ("", convert::InternalValueToString (d, 3));
    d.clipType = -1;
    EXPECT_EQ (500, convert::InternalValueToValue (d, 500));
    EXPECT_EQ ("", convert::InternalValueToString (d, 3));

    // Through the record, internal 4 reads as value 2 and shows as "+2".
    auto record = makeInitRecord();
    set (record, 7, 8, 4);
    EXPECT_EQ (2, GetParameterValue (&record, id (7, 8)));
    EXPECT_EQ ("+2", text (record, 7, 8));
    set (record, 7, 8, 2);
    EXPECT_EQ (0, GetParameterValue (&record, id (7, 8)));
    EXPECT_EQ ("+0", text (record, 7, 8));
}
