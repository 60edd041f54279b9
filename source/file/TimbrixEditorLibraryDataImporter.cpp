/*
 * Parses the older editor's library file. The file is a chain of blocks, each starting with a
 * 32-byte little-endian header that gives a nine-character identifier, a header size, a data size
 * and a count. readFromStream checks the file header, then visits three top-level blocks in turn.
 * Program-set and global blocks go to their importers; all others are skipped. Each importer
 * rereads its block's header at the stream position and is held to blockLimit, the end of the
 * enclosing block, so no declared size can move reading past its parent block or the file.
 */
#include "file/TimbrixEditorLibraryDataImporter.h"

#include "file/LibraryFiles.h"

namespace x38200_file
{
const juce::String TimbrixEditorLibraryDataImporter::LibraryDataHeader = "38200AllD";
const juce::String TimbrixEditorLibraryDataImporter::ProgramSetHeader = "38200PrgS";
const juce::String TimbrixEditorLibraryDataImporter::ProgramDataHeader = "38200PrgD";
const juce::String TimbrixEditorLibraryDataImporter::GlobalDataHeader = "38200GlbD";

namespace
{
juce::int16 readShort (const juce::uint8* p) noexcept
{
    // Little-endian: bytes 0x34, 0x12 give 0x1234; the result is signed, so 0xFF, 0xFF gives -1.
    return (juce::int16) (p[0] | (p[1] << 8));
}

juce::int32 readInt (const juce::uint8* p) noexcept
{
    return (juce::int32) ((juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) |
                          ((juce::uint32) p[3] << 24));
}

// 8-bit text, one character per byte, up to the first zero byte or the field's end.
juce::String readText (const juce::uint8* field, int length)
{
    // Each byte becomes the character with the same code, so bytes above 0x7F read as Latin-1
    // characters.
    juce::String text;
    for (int i = 0; i < length && field[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) field[i]);
    return text;
}

bool readExactly (juce::InputStream& stream, void* dest, int numBytes)
{
    // A short read counts as failure, where a bare read would just return fewer bytes.
    return stream.read (dest, numBytes) == numBytes;
}
} // namespace

int TimbrixEditorFileHeaderReaderWriter::read (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    // Header layout: identifier in bytes 0 to 8, header size at 9, data size at 11, three 16-bit
    // values at 15, 17 and 19, count at 21 and reserved at 25; bytes 29 to 31 are not read.
    juce::uint8 bytes[HeaderSize] = {};
    if (stream.read (bytes, HeaderSize) != HeaderSize)
        return 1;

    char name[IdentifierLength + 1] = {};
    std::memcpy (name, bytes, IdentifierLength);
    // name has one extra zero byte, so the nine identifier bytes always end in a terminator.
    identifier = juce::String (juce::CharPointer_ASCII (name));
    headerSize = (juce::uint16) readShort (bytes + 9);
    dataSize = readInt (bytes + 11);
    value1 = readShort (bytes + 15);
    value2 = readShort (bytes + 17);
    value3 = readShort (bytes + 19);
    count = readInt (bytes + 21);
    reserved = readInt (bytes + 25);
    // The skip uses the header's own size, not HeaderSize, so the stream lands where the header
    // says its data begins.
    stream.setPosition (start + headerSize);
    return 0;
}

//==============================================================================
bool TimbrixEditorLibraryDataImporter::readBlockHeader (juce::InputStream& stream, juce::int64 position,
                                                        juce::int64 limit, TimbrixEditorFileHeaderReaderWriter& header)
{
    // For example, a header at 32 declaring 100 data bytes needs a limit of at least 164; a
    // negative data size is refused.
    if (!stream.setPosition (position) || header.read (stream) != 0)
        return false;
    // A block whose data would reach past the file (or its enclosing block) is refused
    // rather than read beyond the end.
    return header.dataSize >= 0 &&
           position + TimbrixEditorFileHeaderReaderWriter::HeaderSize + (juce::int64) header.dataSize <= limit;
}

int TimbrixEditorLibraryDataImporter::readFromFile (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (file.isDirectory() || !stream.openedOk())
        return ReadErrorOpenFile;
    return readFromStream (stream);
}

int TimbrixEditorLibraryDataImporter::readFromStream (juce::InputStream& stream)
{
    const auto fileLength = stream.getTotalLength();
    if (const auto result = importFileHeader (stream); result != ReadErrorNoError)
        return result;

    // Blocks start right after the 32-byte file header.
    juce::int64 position = TimbrixEditorFileHeaderReaderWriter::HeaderSize;
    for (int block = 0; block < 3; ++block)
    {
        TimbrixEditorFileHeaderReaderWriter header;
        if (!readBlockHeader (stream, position, fileLength, header))
            return ReadErrorInvalidType;
        // The stream goes back to the block's start because the importers read the header again
        // themselves.
        stream.setPosition (position);

        const auto blockEnd = position + TimbrixEditorFileHeaderReaderWriter::HeaderSize + header.dataSize;
        // The importer may not read past this block's declared end.
        blockLimit = blockEnd;
        int result = ReadErrorNoError;
        // Blocks with any other identifier are skipped over whole.
        if (header.identifier == ProgramSetHeader)
            result = importProgramSet (stream);
        else if (header.identifier == GlobalDataHeader)
            result = importFavoriteData (stream);
        if (result != ReadErrorNoError)
            return result;

        // The next block follows the previous block's declared end, however much the importer
        // actually read.
        position = blockEnd;
    }
    return ReadErrorNoError;
}

int TimbrixEditorLibraryDataImporter::importFileHeader (juce::InputStream& stream)
{
    TimbrixEditorFileHeaderReaderWriter header;
    // Only a file whose header names LibraryDataHeader and counts exactly three blocks is
    // accepted.
    if (!stream.setPosition (0) || header.read (stream) != 0 || header.identifier != LibraryDataHeader ||
        header.count != 3)
        return ReadErrorInvalidType;
    stream.setPosition (TimbrixEditorFileHeaderReaderWriter::HeaderSize);
    return ReadErrorNoError;
}

int TimbrixEditorLibraryDataImporter::importProgramSet (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    // A blockLimit of 0 means no enclosing block was set, as when this is called directly, so the
    // file end bounds the read.
    const auto limit = blockLimit > 0 ? blockLimit : stream.getTotalLength();
    TimbrixEditorFileHeaderReaderWriter header;
    if (!readBlockHeader (stream, start, limit, header))
        return ReadErrorInvalidType;
    // The set's count must equal the library's program count.
    if (header.count != x38200_data::LibraryData::NumPrograms)
        return ReadErrorInvalidProgramNumber;

    const auto setEnd = start + TimbrixEditorFileHeaderReaderWriter::HeaderSize + header.dataSize;
    stream.setPosition (start + TimbrixEditorFileHeaderReaderWriter::HeaderSize);
    for (int number = 0; number < x38200_data::LibraryData::NumPrograms; ++number)
    {
        // Each program block must end inside the set's data.
        blockLimit = setEnd;
        if (const auto result = importOneProgram (stream, number); result != ReadErrorNoError)
            return result;
    }
    // After the loop the stream moves to the set's declared end, skipping any trailing bytes.
    stream.setPosition (setEnd);
    return ReadErrorNoError;
}

int TimbrixEditorLibraryDataImporter::importOneProgram (juce::InputStream& stream, int programNumber)
{
    const auto start = stream.getPosition();
    const auto limit = blockLimit > 0 ? blockLimit : stream.getTotalLength();
    TimbrixEditorFileHeaderReaderWriter header;
    if (!readBlockHeader (stream, start, limit, header) || header.identifier != ProgramDataHeader ||
        header.dataSize < ProgramBlockFieldsSize)
        return ReadErrorInvalidType;

    // Program fields: raw data from the start, then programmer text at 384 (24 bytes), comment at
    // 408 (64 bytes) and link at 472 (64 bytes), ending at 536.
    juce::uint8 fields[ProgramBlockFieldsSize];
    stream.setPosition (start + TimbrixEditorFileHeaderReaderWriter::HeaderSize);
    if (!readExactly (stream, fields, ProgramBlockFieldsSize))
        return ReadErrorInvalidType;

    auto& program = library->getProgramData (programNumber);
    program.copyFromRawData (fields, x38200_data::ProgramData::RawDataSize);
    program.information.programmer = readText (fields + 384, 24);
    program.information.comment = readText (fields + 408, 64);
    program.information.youTubeLink = readText (fields + 472, 64);

    // The skip goes to the declared end, so data beyond the 536 fixed bytes is ignored.
    stream.setPosition (start + TimbrixEditorFileHeaderReaderWriter::HeaderSize + header.dataSize);
    return ReadErrorNoError;
}

int TimbrixEditorLibraryDataImporter::importFavoriteData (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto limit = blockLimit > 0 ? blockLimit : stream.getTotalLength();
    TimbrixEditorFileHeaderReaderWriter header;
    if (!readBlockHeader (stream, start, limit, header) || header.identifier != GlobalDataHeader ||
        header.dataSize < GlobalBlockFieldsSize)
        return ReadErrorInvalidType;

    ::GlobalData global;
    stream.setPosition (start + TimbrixEditorFileHeaderReaderWriter::HeaderSize);
    if (!readExactly (stream, global.bytes, GlobalBlockFieldsSize))
        return ReadErrorInvalidType;

    // The favorite for bank b, slot s is the 16-bit value at 128 + 2 × (b × NumSlots + s); slot 3
    // of bank 0 is at byte 134.
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
            library->favoriteData.setFavoriteData (
                bank, slot, readShort (global.bytes + 128 + 2 * (bank * x38200_data::FavoriteData::NumSlots + slot)));

    stream.setPosition (start + TimbrixEditorFileHeaderReaderWriter::HeaderSize + header.dataSize);
    return ReadErrorNoError;
}
} // namespace x38200_file
