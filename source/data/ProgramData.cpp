/*
 * Implements the program, favorite, library and preset containers. A ProgramData pairs the
 * instrument's raw bytes with file-only texts and an MD5 hex digest that each byte-writing method
 * refreshes. LibraryData and PresetData hold 300 programs each and hand out a private spare
 * program for an out-of-range number, so callers always get an object. Serialization goes through
 * the serializer classes; library and program equality compare bytes and texts, never digests or
 * spares.
 */
#include "data/ProgramData.h"

#include "data/DataSerializers.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstdio>

namespace x38200_data
{
// clang-format off
const ::ProgramData InitProgramData { {
    0x49, 0x4E, 0x49, 0x54, 0x50, 0x52, 0x4F, 0x47, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0x3C,
    0x02, 0x00, 0x0A, 0x40, 0x00, 0x00, 0x00, 0x0F, 0x02, 0x00, 0x28, 0x05, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x7F, 0x7F, 0x7F, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64,
    0x40, 0x00, 0x00, 0x00, 0x00, 0x40, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x7F, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x05, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x46, 0x00, 0x00,
    0x0D, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x02, 0x0F, 0x00, 0x00,
    0x03, 0x0F, 0x00, 0x00, 0x03, 0x1D, 0x00, 0x00, 0x03, 0x1E, 0x00, 0x00, 0x02, 0x00, 0x0A, 0x40,
    0x00, 0x00, 0x00, 0x0F, 0x02, 0x00, 0x28, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x7F, 0x7F, 0x7F, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x40, 0x00, 0x00, 0x00,
    0x00, 0x40, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x05, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x46, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00,
    0x02, 0x01, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x02, 0x0F, 0x00, 0x00, 0x03, 0x0F, 0x00, 0x00,
    0x03, 0x1D, 0x00, 0x00, 0x03, 0x1E, 0x00, 0x00, 0x05, 0x00, 0x40, 0x01, 0x00, 0x40, 0x40, 0x05,
    0x00, 0x19, 0x24, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x64, 0x00, 0x00, 0x01, 0x02, 0x00, 0x14, 0x02,
    0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x64, 0x78, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
    0x32, 0x00, 0x08, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
} };

// Copied into every slot by FavoriteData::initialize, one row per bank.
const int FavoriteData::initialFavoriteData[NumBanks][NumSlots] = {
    { 0, 35, 67, 95, 108, 136, 151, 176 },
    { 10, 40, 74, 98, 111, 144, 155, 182 },
    { 13, 45, 77, 103, 115, 148, 164, 188 },
    { 22, 48, 80, 104, 123, 142, 166, 190 },
    { 27, 52, 89, 107, 133, 146, 169, 195 },
    { 200, 201, 202, 203, 204, 205, 206, 207 },
};
// clang-format on

const std::string ProgramData::HeaderID = "TarnProg";
// Each section tag is eight characters long.
const std::string ProgramData::DataHeaderID = "TarnPrgD";
const std::string ProgramData::InformationHeaderID = "TarnPrgI";
const std::string FavoriteData::HeaderID = "TarnFavS";
const std::string FavoriteData::DataHeaderID = "TarnFavD";
const std::string LibraryData::HeaderID = "TarnLibD";
const std::string LibraryData::ProgramHeaderID = "TarnLibP";
const std::string LibraryData::FavoriteHeaderID = "TarnLibF";

//==============================================================================
void ProgramInformation::initialize()
{
    *this = ProgramInformation();
}

bool ProgramInformation::operator== (const ProgramInformation& other) const
{
    // Every text field takes part, so two programs with equal bytes but different comments are
    // unequal.
    return programmer == other.programmer && comment == other.comment && playListID == other.playListID &&
           searchWord == other.searchWord && youTubeLink == other.youTubeLink;
}

//==============================================================================
ProgramData::ProgramData() : rawData (InitProgramData)
{
    // The digest is computed here so a fresh program never carries an empty md5.
    updateMD5();
}

void ProgramData::initialize()
{
    // Only the bytes and digest are reset; the information texts are not touched here.
    rawData = InitProgramData;
    updateMD5();
}

void ProgramData::initializeWithoutName()
{
    rawData = InitProgramData;
    // The first NameLength bytes become spaces, so getProgramName returns twelve spaces.
    std::memset (rawData.bytes, ' ', NameLength);
    updateMD5();
}

juce::String ProgramData::getProgramName() const
{
    // One extra zero byte keeps the buffer terminated even when all twelve name bytes are used.
    char name[NameLength + 1] = {};
    for (int i = 0; i < NameLength; ++i)
        name[i] = rawData.bytes[i] >= 0x80 ? 0 : (char) rawData.bytes[i];
    return juce::String (juce::CharPointer_ASCII (name));
}

void ProgramData::copyFromRawData (const unsigned char* bytes, int length)
{
    // A null pointer or a length other than RawDataSize leaves the program and its digest
    // unchanged.
    if (bytes == nullptr || length != RawDataSize)
        return;
    std::memcpy (rawData.bytes, bytes, (size_t) RawDataSize);
    updateMD5();
}

void ProgramData::copyFromRawData (const juce::MemoryBlock& block)
{
    // Zeroed first, so a short block leaves the tail zero: a 100-byte block fills bytes 0 to 99
    // and the rest stay 0. A longer block is cut at RawDataSize.
    std::memset (rawData.bytes, 0, (size_t) RawDataSize);
    std::memcpy (rawData.bytes, block.getData(), std::min (block.getSize(), (size_t) RawDataSize));
    updateMD5();
}

void ProgramData::copyFromNativeData (const ::ProgramData& raw)
{
    rawData = raw;
    updateMD5();
}

void ProgramData::updateMD5()
{
    // The digest covers the raw bytes only; code that writes rawData directly must call this
    // afterwards or md5 goes stale.
    md5 = juce::MD5 (rawData.bytes, (size_t) RawDataSize).toHexString();
}

data::SerializedData ProgramData::getSerializedData() const
{
    return ProgramDataSerializer (*this).createSerializedData();
}

bool ProgramData::setFromSerializedData (const data::SerializedData& serialized)
{
    // The digest is refreshed even when reading fails; only a result of 0 counts as success.
    const auto result = ProgramDataDeserializer (*this).readFromSerializedData (serialized);
    updateMD5();
    return result == 0;
}

bool ProgramData::operator== (const ProgramData& other) const
{
    // md5 is left out because it follows from the bytes.
    return std::memcmp (rawData.bytes, other.rawData.bytes, (size_t) RawDataSize) == 0 &&
           information == other.information;
}

//==============================================================================
FavoriteData::FavoriteData()
{
    // A new table holds the initial favorites rather than zeros.
    initialize();
}

void FavoriteData::initialize()
{
    for (int bank = 0; bank < NumBanks; ++bank)
        for (int slot = 0; slot < NumSlots; ++slot)
            table[(size_t) bank][(size_t) slot] = initialFavoriteData[bank][slot];
}

// Every caller passes a bank 0 to 5 and a slot 0 to 7; anything else is ignored
// rather than written outside the table.
void FavoriteData::setFavoriteData (int bank, int slot, int programNumber)
{
    // An out-of-range bank or slot is ignored and the table stays as it was.
    if (isValidSlot (bank, slot))
        table[(size_t) bank][(size_t) slot] = programNumber;
}

int FavoriteData::getFavoriteData (int bank, int slot) const
{
    // Out of range gives 0, the same value as program 0, so callers cannot tell the two apart from
    // the result.
    return isValidSlot (bank, slot) ? table[(size_t) bank][(size_t) slot] : 0;
}

data::SerializedData FavoriteData::getSerializedData() const
{
    return FavoriteDataSerializer (*this).createSerializedData();
}

bool FavoriteData::setFromSerializedData (const data::SerializedData& serialized)
{
    // No digest here: the favorite table has none.
    return FavoriteDataDeserializer (*this).readFromSerializedData (serialized) == 0;
}

//==============================================================================
LibraryData::LibraryData() : programs ((size_t) NumPrograms) {}

// The bases are default-constructed and spareProgram starts as a fresh init program; only programs
// and favorites are copied.
LibraryData::LibraryData (const LibraryData& other)
    : data::Data(), data::SerializableData(), programs (other.programs), favoriteData (other.favoriteData)
{
}

// The spare program belongs to each library object and is never copied.
LibraryData& LibraryData::operator= (const LibraryData& other)
{
    // The self-check skips needless vector copies; spareProgram keeps its own content.
    if (this != &other)
    {
        programs = other.programs;
        favoriteData = other.favoriteData;
    }
    return *this;
}

void LibraryData::initialize()
{
    // Every program gets the init bytes and the favorites return to the initial table.
    for (auto& program : programs)
        program.initialize();
    favoriteData.initialize();
}

ProgramData& LibraryData::getProgramData (const int& number)
{
    // For a number such as 300 or -1 this returns spareProgram; writes to it change no library
    // program and do not affect operator==.
    if (number >= 0 && number < NumPrograms)
        return programs[(size_t) number];
    std::printf ("Program Number Error: %d\n", number);
    std::fflush (stdout);
    return spareProgram;
}

const ProgramData& LibraryData::getProgramData (const int& number) const
{
    // The const overload reuses the bounds check through const_cast; the non-const version only
    // reads when selecting the element.
    return const_cast<LibraryData*> (this)->getProgramData (number);
}

data::SerializedData LibraryData::getSerializedData() const
{
    return LibraryDataSerializer (*this).createSerializedData();
}

bool LibraryData::setFromSerializedData (const data::SerializedData& serialized)
{
    return LibraryDataDeserializer (*this).readFromSerializedData (serialized) == 0;
}

bool LibraryData::operator== (const LibraryData& other) const
{
    // The spare program is left out, so two libraries with equal programs and favorites are equal
    // whatever their spares hold.
    return programs == other.programs && favoriteData == other.favoriteData;
}

//==============================================================================
void PresetInformation::initialize()
{
    *this = PresetInformation();
}

bool PresetInformation::operator== (const PresetInformation& other) const
{
    return dataID == other.dataID && name == other.name && author == other.author && copyright == other.copyright &&
           updateDate == other.updateDate && prefix == other.prefix && version == other.version;
}

//==============================================================================
PresetData::PresetData() : programs ((size_t) NumPrograms) {}

// Information is copied with the programs; the spare program is not.
PresetData::PresetData (const PresetData& other)
    : data::Data(), programs (other.programs), information (other.information)
{
}

PresetData& PresetData::operator= (const PresetData& other)
{
    if (this != &other)
    {
        programs = other.programs;
        information = other.information;
    }
    return *this;
}

void PresetData::initialize()
{
    // Resets each program and then the description texts.
    for (auto& program : programs)
        program.initialize();
    information.initialize();
}

ProgramData& PresetData::getProgramData (const int& number)
{
    if (number >= 0 && number < NumPrograms)
        return programs[(size_t) number];
    // Same fallback as the library: an out-of-range number yields the preset's own spare program.
    std::printf ("Preset Program Number Error: %d\n", number);
    std::fflush (stdout);
    return spareProgram;
}

const ProgramData& PresetData::getProgramData (const int& number) const
{
    return const_cast<PresetData*> (this)->getProgramData (number);
}

//==============================================================================
PresetData& PresetLibrary::getPresetData (const int& index)
{
    // Any invalid index, including every index of an empty library, returns sparePreset.
    return index >= 0 && index < getNumPresetData() ? presets[(size_t) index] : sparePreset;
}

const PresetData& PresetLibrary::getPresetData (const int& index) const
{
    return index >= 0 && index < getNumPresetData() ? presets[(size_t) index] : sparePreset;
}

void PresetLibrary::add (const PresetData& preset)
{
    // The preset is copied in at the end, so indexes of earlier presets stay the same.
    presets.push_back (preset);
}

void PresetLibrary::remove (const int& index)
{
    // An invalid index is ignored; otherwise later presets move down one: removing index 1 of
    // three makes the old index 2 become 1.
    if (index >= 0 && index < getNumPresetData())
        presets.erase (presets.begin() + index);
}

void PresetLibrary::clear()
{
    // Empties the list; sparePreset is not reset.
    presets.clear();
}
} // namespace x38200_data
