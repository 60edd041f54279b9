/*
 * Reads and writes a program's parameters as bit fields inside the record's bytes. GetDescriptor
 * turns an id (area, row) into a descriptor. Usually this is the area's table row, but for
 * oscillator and effect control rows it is a row chosen by the type value stored in the same
 * record. locate adds the area start from UserDataInfoTable to the descriptor's offset, and
 * GetParameter and SetParameter then take the field out of, or put it into, a little-endian word.
 * Because the descriptor depends on the record, changing a type changes what its control bytes
 * mean.
 */
#include "data/parameter/UserParameter.h"

#include "data/ProgramData.h"
#include "data/parameter/DescriptorTables.h"
#include "data/parameter/ValueConversion.h"

#include <algorithm>
#include <cstring>

namespace userparameter
{
// Program areas 0 to 8 cover record bytes 0 to 315; bytes 316 to 319 belong to none.
// Each timbre's virtual patches are the last 24 bytes of its 108-byte area.
const InfoTable_UserData UserDataInfoTable[NumAreas] = {
    { false, 0, 16 },    // 0 Common
    { false, 312, 4 },   // 1 Common2
    { false, 16, 108 },  // 2 Timbre A
    { false, 100, 24 },  // 3 Virtual patches of timbre A
    { false, 124, 108 }, // 4 Timbre B
    { false, 208, 24 },  // 5 Virtual patches of timbre B
    { false, 232, 12 },  // 6 Effects
    { false, 244, 52 },  // 7 Vocoder
    { false, 296, 16 },  // 8 Arpeggiator
    { true, 0, 16 },     // 9
    { true, 124, 4 },    // 10
    { true, 16, 12 },    // 11
    { true, 28, 64 },    // 12
    { true, 92, 8 },     // 13
    { true, 100, 12 },   // 14
    { true, 112, 4 },    // 15
    { true, 116, 4 },    // 16
    { true, 120, 4 },    // 17
    { true, 128, 96 },   // 18 favorites: 48 little-endian 16-bit program numbers
};

namespace descriptor
{
namespace
{
// Copies the fixed table row. It returns false for an area outside the program areas or a row past
// the table's end.
bool plainLookup (const UserParameterID& id, UserParameterDescriptor& result)
{
    if (id.mainID < 0 || id.mainID >= NumProgramAreas)
        return false;
    const auto& table = ProgramDescriptorTables[id.mainID];
    if (id.subID < 0 || id.subID >= table.numRows)
        return false;
    result = table.rows[id.subID];
    return true;
}

// Reads through the fixed descriptor, never one chosen by type, so the type rows can be read
// without going back through GetDescriptor. A null record or unknown id reads as 0, which the
// oscillator lookup treats as type 0.
std::int16_t readPlain (const ::ProgramData* record, const UserParameterID& id)
{
    UserParameterDescriptor d;
    if (record == nullptr || !plainLookup (id, d))
        return 0;
    return GetParameter (record->bytes, id, d);
}

// The controls of an oscillator depend on its type: every analog type has its own
// pair, the QXRM waves share one, the PCM waves have none, the mic input has a gain.
bool oscillatorControlLookup (const ::ProgramData* record, const UserParameterID& id, int typeSubID, int controlIndex,
                              UserParameterDescriptor& result)
{
    const int type = readPlain (record, { id.mainID, (std::int16_t) typeSubID });
    int pair = 0;
    // Type 0 is handled before GetOSCCategory, which gives -1 for it. Type 0 and category 2 both
    // use pair 0.
    if (type != 0)
    {
        switch (GetOSCCategory (type))
        {
            case 0:
                // Category 0 (types 1 to 32) has one pair per type, so type 5's Control2 is table
                // row 2 * 5 + 1 = 11.
                pair = type;
                break;
            case 1:
                pair = 33;
                break;
            case 2:
                pair = 0;
                break;
            case 3:
                pair = 34;
                break;
            default:
                // A negative type or one above 127 has no control pair, so the row describes no
                // parameter.
                return false;
        }
    }

    UserParameterDescriptor plainRow;
    // The plain row must exist because it supplies the byte offset below.
    if (!plainLookup (id, plainRow))
        return false;
    result = ProgramDescriptorsTable_OSC_ctrl1_ctrl2[2 * pair + controlIndex];
    // Whatever the type, its controls live in the Control1 and Control2 bytes.
    result.byteOffset = plainRow.byteOffset;
    return true;
}

bool effectControlLookup (const ::ProgramData* record, const UserParameterID& id, int effect, int controlIndex,
                          UserParameterDescriptor& result)
{
    // The type rows of effects 0, 1 and 2 within area 6.
    static const int typeSubIDs[] = { 0, 3, 7 };
    static const UserParameterDescriptor* const tables[] = { ProgramDescriptorsTable_PreFx,
                                                             ProgramDescriptorsTable_ModFx,
                                                             ProgramDescriptorsTable_RevDlyFx };
    const int type = readPlain (record, { id.mainID, (std::int16_t) typeSubIDs[effect] });
    // The type is range-checked before it indexes the table, so a stored value out of range gives
    // false instead of a row past the end.
    if (type < 0 || type >= NumEffectTypes)
        return false;
    // Unlike the oscillator controls, the row is used as stored, including its byte offset.
    result = tables[effect][2 * type + controlIndex];
    return true;
}

bool locate (const UserParameterID& id, const UserParameterDescriptor& d, int& offset)
{
    // Any area of UserDataInfoTable is accepted here, not only program areas. The field must end
    // inside its area.
    if (id.mainID < 0 || id.mainID >= NumAreas)
        return false;
    const auto& area = UserDataInfoTable[id.mainID];
    if (d.byteOffset + d.byteCount > area.size)
        return false;
    // For example, Timbre B (area 4) with byte offset 3 gives record byte 124 + 3 = 127.
    offset = area.start + d.byteOffset;
    return true;
}

std::uint32_t assembleWord (const unsigned char* bytes, int count)
{
    std::uint32_t word = 0;
    // Little-endian: bytes[count - 1] becomes the most significant byte, so {0x34, 0x12} gives
    // 0x1234.
    for (int i = count; --i >= 0;)
        word = (word << 8) | bytes[i];
    return word;
}

std::uint32_t lowBitsMask (int width)
{
    // 1u << 32 is undefined in C++, so a full 32-bit width gets its own case. A width of 0 gives
    // 0.
    return width >= 32 ? 0xffffffffu : ((1u << width) - 1u);
}
} // namespace

bool GetDescriptor (const ::ProgramData* record, const UserParameterID& id, UserParameterDescriptor& result)
{
    if (id.mainID < 0 || id.mainID >= NumProgramAreas)
        return false;

    // In both timbre areas, control rows 15/16, 20/21 and 25/26 take their meaning from the
    // oscillator types in rows 12, 17 and 22.
    if (id.mainID == 2 || id.mainID == 4)
    {
        switch (id.subID)
        {
            case 15:
                return oscillatorControlLookup (record, id, 12, 0, result);
            case 16:
                return oscillatorControlLookup (record, id, 12, 1, result);
            case 20:
                return oscillatorControlLookup (record, id, 17, 0, result);
            case 21:
                return oscillatorControlLookup (record, id, 17, 1, result);
            case 25:
                return oscillatorControlLookup (record, id, 22, 0, result);
            case 26:
                return oscillatorControlLookup (record, id, 22, 1, result);
            default:
                break;
        }
    }
    else if (id.mainID == 6)
    {
        // Row 2 has one control, chosen by effect 0's type. Rows 5/6 and 9/10 are pairs chosen by
        // the types in rows 3 and 7.
        switch (id.subID)
        {
            case 2:
                return effectControlLookup (record, id, 0, 0, result);
            case 5:
                return effectControlLookup (record, id, 1, 0, result);
            case 6:
                return effectControlLookup (record, id, 1, 1, result);
            case 9:
                return effectControlLookup (record, id, 2, 0, result);
            case 10:
                return effectControlLookup (record, id, 2, 1, result);
            default:
                break;
        }
    }
    return plainLookup (id, result);
}

const unsigned char* SetOffset_ParameterBuffer (const unsigned char* record, const UserParameterID& id,
                                                const UserParameterDescriptor& d)
{
    int offset = 0;
    if (record == nullptr || !locate (id, d, offset))
        return nullptr;
    return record + offset;
}

std::int16_t GetParameter (const unsigned char* record, const UserParameterID& id, const UserParameterDescriptor& d)
{
    const auto* bytes = SetOffset_ParameterBuffer (record, id, d);
    if (bytes == nullptr)
        return 0;

    // bitOffset counts from the most significant bit of the byteCount-byte word. One byte with
    // bitOffset 1 and bitWidth 3 gives shift 4, which selects bits 6 to 4.
    const int shift = 8 * d.byteCount - d.bitOffset - d.bitWidth;
    if (shift < 0)
        return 0;

    const auto field = (assembleWord (bytes, d.byteCount) >> shift) & lowBitsMask (d.bitWidth);
    // Sign extension: a 4-bit field 0b1110 has its top bit set, so the higher bits are filled and
    // it reads as -2.
    if (d.isSigned && d.bitWidth > 0 && d.bitWidth < 32 && (field & (1u << (d.bitWidth - 1))) != 0)
        return (std::int16_t) (field | ~lowBitsMask (d.bitWidth));
    return (std::int16_t) field;
}

std::int16_t SetParameter (unsigned char* record, const UserParameterID& id, const UserParameterDescriptor& d,
                           std::int16_t value)
{
    // Using max(minimum, maximum) keeps std::clamp's lower bound from exceeding its upper one. A
    // descriptor whose maximum is below its minimum forces the value to minimum.
    const auto clamped = std::clamp<std::int16_t> (value, d.minimum, std::max (d.minimum, d.maximum));

    // The buffer is the caller's writable record. const_cast only removes the const that the
    // shared lookup adds to its return type.
    auto* bytes = const_cast<unsigned char*> (SetOffset_ParameterBuffer (record, id, d));
    const int shift = 8 * d.byteCount - d.bitOffset - d.bitWidth;
    // The clamped value is returned even when nothing is written: for a null record, a field
    // outside its area or a zero-byte field.
    if (bytes == nullptr || shift < 0 || d.byteCount == 0)
        return clamped;

    const auto mask = lowBitsMask (d.bitWidth) << shift;
    auto word = assembleWord (bytes, d.byteCount) & ~mask;
    // Only the field's bits change. A negative value goes in as its low bits in two's complement,
    // which GetParameter sign-extends back.
    word |= ((std::uint32_t) (std::uint16_t) clamped << shift) & mask;
    // Writes the bytes back in the same little-endian order that assembleWord reads them.
    for (int i = 0; i < d.byteCount; ++i)
        bytes[i] = (unsigned char) (word >> (8 * i));
    return clamped;
}
} // namespace descriptor

//==============================================================================
template <typename RecordPointer>
std::int16_t GetParameterValueInternal (RecordPointer record, const UserParameterID& id)
{
    // Each accessor first resolves the descriptor against the same record, so a control is read
    // with the meaning its current type gives. A null record or unknown id gives 0, or an empty
    // string in the text accessor.
    UserParameterDescriptor d;
    if (record == nullptr || !descriptor::GetDescriptor (record, id, d))
        return 0;
    return descriptor::GetParameter (record->bytes, id, d);
}

template <typename RecordPointer> std::int16_t GetParameterValue (RecordPointer record, const UserParameterID& id)
{
    UserParameterDescriptor d;
    if (record == nullptr || !descriptor::GetDescriptor (record, id, d))
        return 0;
    return convert::InternalValueToValue (d, descriptor::GetParameter (record->bytes, id, d));
}

template <typename RecordPointer> std::string GetParameterValueString (RecordPointer record, const UserParameterID& id)
{
    UserParameterDescriptor d;
    if (record == nullptr || !descriptor::GetDescriptor (record, id, d))
        return {};
    return convert::InternalValueToString (d, descriptor::GetParameter (record->bytes, id, d));
}

// The definitions live only in this file, so these const and non-const record pointer forms are
// the only ones callers can link against.
template std::int16_t GetParameterValueInternal (const ::ProgramData*, const UserParameterID&);
template std::int16_t GetParameterValueInternal (::ProgramData*, const UserParameterID&);
template std::int16_t GetParameterValue (const ::ProgramData*, const UserParameterID&);
template std::int16_t GetParameterValue (::ProgramData*, const UserParameterID&);
template std::string GetParameterValueString (const ::ProgramData*, const UserParameterID&);
template std::string GetParameterValueString (::ProgramData*, const UserParameterID&);

std::int16_t SetParameterValueInternal (::ProgramData* record, const UserParameterID& id, std::int16_t value)
{
    UserParameterDescriptor d;
    // When the lookup fails, the value is returned as given, neither clamped nor written.
    if (record == nullptr || !descriptor::GetDescriptor (record, id, d))
        return value;
    return descriptor::SetParameter (record->bytes, id, d, value);
}

bool IsParameterEnabled (const ::ProgramData* record, const UserParameterID& id)
{
    UserParameterDescriptor d;
    if (record == nullptr || !descriptor::GetDescriptor (record, id, d))
        return false;
    // A descriptor without an enable function is always enabled.
    return d.enableFunction == nullptr || d.enableFunction (record, id);
}

int GetOSCCategory (ParamDef_OSCType type)
{
    if (type >= 1 && type <= 32)
        return 0;
    if (type >= 33 && type <= 96)
        return 1;
    if (type >= 97 && type <= 126)
        return 2;
    if (type == 127)
        return 3;
    // Type 0 and any type above 127 belong to no category.
    return -1;
}

void InitData (::ProgramData* record)
{
    // The whole record is replaced by the initial program, and a null record is ignored.
    if (record != nullptr)
        *record = x38200_data::InitProgramData;
}

std::string GetProgramCategoryString (const ::ProgramData* record)
{
    return GetParameterValueString (record, UserParameterID { 0, 12 });
}

int GetNumSubIDs (int mainID)
{
    // An area outside the program areas reports 0 rows.
    if (mainID < 0 || mainID >= NumProgramAreas)
        return 0;
    return descriptor::ProgramDescriptorTables[mainID].numRows;
}
} // namespace userparameter
