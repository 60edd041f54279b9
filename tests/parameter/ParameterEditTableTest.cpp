// Every parameter of programs that together use every oscillator, filter and effect type, set
// through the edit operation to its minimum, maximum, centre and a random value: it reads back as
// set, in value and text as "params" lists it, its text reads back as that value where a user
// types it, and nothing else of the program changes.

#include "data/ProgramEditor.h"
#include "data/parameter/ParameterListing.h"
#include "data/parameter/ParameterValueText.h"
#include "data/parameter/ValueConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

namespace
{
void set (::ProgramData& record, int mainID, int subID, int value)
{
    userparameter::SetParameterValueInternal (&record, { (std::int16_t) mainID, (std::int16_t) subID },
                                              (std::int16_t) value);
}

constexpr int numOscillatorTypes = 128, numFilterTypes = 18, numEffectTypes = 6;

// Program k has the oscillator types 3k, 3k + 1 and 3k + 2 in Timbre A and the types half the
// range further in Timbre B, filter and effect types and voice modes in turn, and the vocoder,
// the arpeggiator and unison on in some.
std::vector<x38200_data::ProgramData> makeProgramsOfEveryType()
{
    std::vector<x38200_data::ProgramData> programs;
    for (int k = 0; 3 * k < numOscillatorTypes; ++k)
    {
        ::ProgramData record = x38200_data::InitProgramData;
        for (int osc = 0; osc < 3; ++osc)
        {
            set (record, 2, 12 + 5 * osc, (3 * k + osc) % numOscillatorTypes);
            set (record, 4, 12 + 5 * osc, (3 * k + osc + numOscillatorTypes / 2) % numOscillatorTypes);
        }
        set (record, 2, 30, k % numFilterTypes);
        set (record, 4, 30, (k + numFilterTypes / 2) % numFilterTypes);
        set (record, 6, 0, k % numEffectTypes);
        set (record, 6, 3, (k + 2) % numEffectTypes);
        set (record, 6, 7, (k + 4) % numEffectTypes);
        set (record, 0, 13, k % 3);
        set (record, 7, 0, k % 2);
        set (record, 8, 0, k % 4 == 0 ? 1 : 0);
        set (record, 2, 1, k % 4);
        set (record, 2, 55, k % 2);
        x38200_data::ProgramData program;
        program.copyFromNativeData (record);
        programs.push_back (program);
    }
    return programs;
}

bool sameDescriptor (const UserParameterDescriptor& a, const UserParameterDescriptor& b)
{
    return std::strcmp (a.name, b.name) == 0 && std::strcmp (a.qualifiedName, b.qualifiedName) == 0 &&
           a.minimum == b.minimum && a.maximum == b.maximum && a.clipType == b.clipType &&
           a.byteOffset == b.byteOffset && a.bitOffset == b.bitOffset && a.bitWidth == b.bitWidth;
}

// The bits of the record that the field holds, byte by byte.
std::vector<std::uint8_t> fieldMask (const UserParameterID& id, const UserParameterDescriptor& d)
{
    std::vector<std::uint8_t> mask (::ProgramData::Size, 0);
    const int start = userparameter::UserDataInfoTable[id.mainID].start + d.byteOffset;
    const int shift = 8 * d.byteCount - d.bitOffset - d.bitWidth;
    const std::uint32_t bits = ((d.bitWidth >= 32 ? 0xffffffffu : (1u << d.bitWidth) - 1u)) << shift;
    for (int i = 0; i < d.byteCount; ++i)
        mask[(size_t) (start + i)] = (std::uint8_t) (bits >> (8 * i));
    return mask;
}
} // namespace

TEST (ParameterEditTable, EveryParameterOfEveryTypeReadsBackAsSetAndNothingElseChanges)
{
    const auto programs = makeProgramsOfEveryType();

    // The programs use every type.
    std::set<int> oscillatorTypes, filterTypes, effectTypes[3];
    for (const auto& p : programs)
    {
        for (int mainID : { 2, 4 })
        {
            for (int osc = 0; osc < 3; ++osc)
                oscillatorTypes.insert (userparameter::GetParameterValueInternal (
                    &p.rawData, { (std::int16_t) mainID, (std::int16_t) (12 + 5 * osc) }));
            filterTypes.insert (userparameter::GetParameterValueInternal (&p.rawData, { (std::int16_t) mainID, 30 }));
        }
        for (int fx = 0; fx < 3; ++fx)
            effectTypes[fx].insert (
                userparameter::GetParameterValueInternal (&p.rawData, { 6, (std::int16_t) (fx == 0   ? 0
                                                                                           : fx == 1 ? 3
                                                                                                     : 7) }));
    }
    ASSERT_EQ (oscillatorTypes.size(), (size_t) numOscillatorTypes);
    ASSERT_EQ (filterTypes.size(), (size_t) numFilterTypes);
    for (const auto& types : effectTypes)
        ASSERT_EQ (types.size(), (size_t) numEffectTypes);

    const auto seed = std::random_device {}();
    std::mt19937 random (seed);
    SCOPED_TRACE (testing::Message() << "random seed " << seed);

    int checked = 0;
    for (size_t p = 0; p < programs.size(); ++p)
    {
        const auto& program = programs[p];
        const auto before = userparameter::ListProgramParameters (&program.rawData);
        for (size_t e = 0; e < before.size(); ++e)
        {
            const auto id = before[e].id;
            const auto& d = before[e].descriptor;
            if (d.valueType == UserParameterDescriptor::NoParameter)
                continue; // a control that the type does not have
            const auto mask = fieldMask (id, d);

            std::vector<int> values { d.minimum, d.maximum, (d.minimum + d.maximum) / 2,
                                      std::uniform_int_distribution<int> (d.minimum, d.maximum) (random) };
            if (d.isBipolar)
                values.push_back (d.centre);
            for (const int value : values)
            {
                SCOPED_TRACE (testing::Message()
                              << "program " << p << " main " << id.mainID << " sub " << id.subID << " ("
                              << userparameter::GetParameterLabel (id, d) << ") value " << value);
                auto edited = program;
                ASSERT_TRUE (x38200_data::setProgramParameter (edited, id, (std::int16_t) value));

                // The digest follows the bytes.
                x38200_data::ProgramData fresh;
                fresh.copyFromNativeData (edited.rawData);
                EXPECT_EQ (edited.md5, fresh.md5);

                // Only the field's bits changed.
                for (size_t i = 0; i < mask.size(); ++i)
                    if ((program.rawData.bytes[i] & ~mask[i]) != (edited.rawData.bytes[i] & ~mask[i]))
                        ADD_FAILURE() << "byte " << i << " changed outside the field";

                // As params lists it: the value set, its value and text; every other parameter as it was.
                const auto after = userparameter::ListProgramParameters (&edited.rawData);
                ASSERT_EQ (after.size(), before.size());
                const auto& read = after[e];
                EXPECT_TRUE (read.id == id);
                EXPECT_EQ (read.internalValue, value);
                EXPECT_EQ (read.value, userparameter::convert::InternalValueToValue (d, (std::int16_t) value));
                EXPECT_EQ (userparameter::convert::ValueToInternalValue (d, read.value), value);
                EXPECT_FALSE (read.text.empty());
                for (size_t other = 0; other < after.size(); ++other)
                {
                    if (other == e)
                        continue;
                    EXPECT_EQ (after[other].internalValue, before[other].internalValue)
                        << "main " << after[other].id.mainID << " sub " << after[other].id.subID << " changed";
                    // A type gives its controls another meaning; what every other parameter shows stays.
                    if (sameDescriptor (after[other].descriptor, before[other].descriptor))
                    {
                        EXPECT_EQ (after[other].text, before[other].text)
                            << "main " << after[other].id.mainID << " sub " << after[other].id.subID << " changed";
                    }
                }

                // The text, typed where a user types a value, is that value again (or, where
                // several values show the same text, one that shows it).
                const auto typed = x38200_data::parseTypedParameterValue (edited.rawData, id, juce::String (read.text));
                ASSERT_TRUE (typed.accepted) << read.text << ": " << typed.message;
                EXPECT_EQ (userparameter::convert::InternalValueToString (d, typed.internalValue), read.text);
                ++checked;
            }
        }
    }
    EXPECT_GT (checked, 40000);
}
