/*
 * Writes and reads zip archives entirely in memory, without zip64, with each entry either stored
 * or raw-deflated. MemoryBasedZipBuilder collects named blocks; writeToStream then writes each
 * local header with its data, then the central directory and the end record, measuring offsets
 * from the archive's first byte in the target. MemoryBasedZipUncompressor reads the end record and
 * the central directory once, at construction. On uncompress or uncompressEntry it checks each
 * entry's sizes, inflation ratio and CRC before keeping its bytes by name. All reads of the shared
 * source go through readFromSource, which holds one lock and checks every range against the source
 * length.
 */
#include "file/MemoryBasedZip.h"

#include <algorithm>
#include <array>

namespace file
{
namespace
{
constexpr juce::uint32 LocalHeaderSignature = 0x04034B50;
constexpr juce::uint32 CentralHeaderSignature = 0x02014B50;
constexpr juce::uint32 EndRecordSignature = 0x06054B50;
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int EndRecordSize = 22;
// The end record is looked for no further back than this from the end of the file.
constexpr int EndRecordSearchRange = 1024;
// Bytes hashed and written per step in writeEntry.
constexpr size_t ChunkSize = 2048;
// A central directory larger than this does not belong to an archive of ours.
constexpr juce::int64 MaximumDirectorySize = 16 * 1024 * 1024;
// A source of unknown length is copied into memory up to this size.
constexpr size_t MaximumUnknownStreamSize = 256 * 1024 * 1024;

// The table is built once, on the first call; initializing a function-local static is thread-safe
// in C++.
const std::array<juce::uint32, 256>& crcTable()
{
    static const auto table = []
    {
        std::array<juce::uint32, 256> t {};
        for (juce::uint32 n = 0; n < 256; ++n)
        {
            auto c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Little-endian: the bytes 0x34 0x12 give 0x1234.
juce::uint16 readShort (const juce::uint8* p) noexcept
{
    return (juce::uint16) (p[0] | (p[1] << 8));
}

juce::uint32 readInt (const juce::uint8* p) noexcept
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

// JUCE's writeShort and writeInt write little-endian, as the zip layout needs; the casts only
// reinterpret the unsigned bits.
bool writeShort (juce::OutputStream& out, juce::uint16 value)
{
    return out.writeShort ((short) value);
}
bool writeInt (juce::OutputStream& out, juce::uint32 value)
{
    return out.writeInt ((int) value);
}

// The DOS date packs years since 1980 in bits 9 to 15, the month (1 to 12) in bits 5 to 8 and the
// day in bits 0 to 4; the time packs hours, minutes and seconds divided by two. Subtracting one
// fits juce::Time's zero-based months, and true means local time.
juce::Time dosToTime (juce::uint16 time, juce::uint16 date)
{
    return juce::Time (1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63,
                       (time & 31) * 2, 0, true);
}
} // namespace

juce::uint32 updateCrc32 (juce::uint32 crc, const void* data, size_t numBytes) noexcept
{
    const auto& table = crcTable();
    // Inverting before and after lets a previous result be passed back as crc to continue the same
    // checksum, so hashing in chunks gives the same value as one call; a fresh checksum starts
    // from 0.
    auto c = crc ^ 0xFFFFFFFFu;
    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < numBytes; ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

//==============================================================================
void MemoryBasedZipBuilder::addMemoryBlock (const juce::String& name, const juce::MemoryBlock& data,
                                            const int& compressionLevel, const juce::String& storedName)
{
    Entry entry;
    entry.name = name;
    if (!data.isEmpty()) // JUCE copies even an empty block with memcpy from a null pointer
        entry.data = data;
    entry.compressionLevel = compressionLevel;
    // An empty storedName falls back to name, and storedName is the name written into both
    // headers.
    entry.storedName = storedName.isEmpty() ? name : storedName;
    entries.push_back (std::move (entry));
}

bool MemoryBasedZipBuilder::writeEntry (juce::OutputStream& target, juce::int64 archiveStart, Entry& entry)
{
    const auto size = entry.data.getSize();
    // The size fields are 32 bits wide without zip64, so anything above 0xFFFFFFFF bytes is
    // refused.
    if (size > 0xFFFFFFFFu)
        return false;

    // The whole entry is compressed into this buffer first, because the local header carries the
    // CRC and compressed size ahead of the data and the flags are written as zero.
    juce::MemoryOutputStream buffer;
    const bool deflate = entry.compressionLevel > 0;
    {
        std::unique_ptr<juce::GZIPCompressorOutputStream> compressor;
        if (deflate)
            compressor = std::make_unique<juce::GZIPCompressorOutputStream> (
                buffer, juce::jlimit (1, 9, entry.compressionLevel), juce::GZIPCompressorOutputStream::windowBitsRaw);

        juce::uint32 crc = 0;
        const auto* bytes = static_cast<const char*> (entry.data.getData());
        // The CRC covers the uncompressed bytes, 2048 at a time; an empty entry skips the loop and
        // keeps CRC 0.
        for (size_t done = 0; done < size; done += ChunkSize)
        {
            const auto n = std::min (ChunkSize, size - done);
            crc = updateCrc32 (crc, bytes + done, n);
            const bool written = deflate ? compressor->write (bytes + done, n) : buffer.write (bytes + done, n);
            if (!written)
                return false;
        }
        // flush completes the deflate output, and the closing brace ends the compressor's life
        // before the buffer's size is read.
        if (compressor != nullptr)
            compressor->flush();
        entry.crc = crc;
    }

    if (buffer.getDataSize() > 0xFFFFFFFFu)
        return false;
    entry.compressedSize = (juce::uint32) buffer.getDataSize();
    // Relative to archiveStart, so an archive written after other bytes in the same stream still
    // records offsets from its own start; the central directory writes this value.
    entry.headerStart = target.getPosition() - archiveStart;

    const auto name = entry.storedName.toRawUTF8();
    const auto nameLength = entry.storedName.getNumBytesAsUTF8();
    if (nameLength > 0xFFFF)
        return false;

    // Writes signature, version needed, flags 0, method (8 deflate or 0 stored), time, date, CRC,
    // compressed size, uncompressed size, name length and extra length 0, then the name and the
    // data; && stops at the first failed write.
    return writeInt (target, LocalHeaderSignature) && writeShort (target, 10) && writeShort (target, 0) &&
           writeShort (target, deflate ? 8 : 0) && writeShort (target, FixedDosTime) &&
           writeShort (target, FixedDosDate) && writeInt (target, entry.crc) &&
           writeInt (target, entry.compressedSize) && writeInt (target, (juce::uint32) size) &&
           writeShort (target, (juce::uint16) nameLength) && writeShort (target, 0) &&
           target.write (name, nameLength) && target.write (buffer.getData(), buffer.getDataSize());
}

bool MemoryBasedZipBuilder::writeToStream (juce::OutputStream& target)
{
    // The end record stores the entry count in 16 bits.
    if (entries.size() > 0xFFFF)
        return false;

    const auto archiveStart = target.getPosition();
    // On a failed entry false is returned, and the bytes already written stay in target.
    for (auto& entry : entries)
        if (!writeEntry (target, archiveStart, entry))
            return false;

    const auto directoryStart = target.getPosition() - archiveStart;
    for (const auto& entry : entries)
    {
        const auto nameLength = entry.storedName.getNumBytesAsUTF8();
        // Repeats the local header fields and adds the made-by version, zero comment length, disk
        // number and attributes, and the local header offset recorded by writeEntry, so every
        // entry must have been written first.
        const bool ok =
            writeInt (target, CentralHeaderSignature) && writeShort (target, 20) && writeShort (target, 10) &&
            writeShort (target, 0) && writeShort (target, entry.compressionLevel > 0 ? 8 : 0) &&
            writeShort (target, FixedDosTime) && writeShort (target, FixedDosDate) && writeInt (target, entry.crc) &&
            writeInt (target, entry.compressedSize) && writeInt (target, (juce::uint32) entry.data.getSize()) &&
            writeShort (target, (juce::uint16) nameLength) && writeShort (target, 0) && writeShort (target, 0) &&
            writeShort (target, 0) && writeShort (target, 0) && writeInt (target, 0) &&
            writeInt (target, (juce::uint32) entry.headerStart) &&
            target.write (entry.storedName.toRawUTF8(), nameLength);
        if (!ok)
            return false;
    }
    // The directory size is taken from the stream positions after the directory has been written.
    const auto directorySize = target.getPosition() - archiveStart - directoryStart;
    if (directoryStart > 0xFFFFFFFF || directorySize > 0xFFFFFFFF)
        return false;

    const auto count = (juce::uint16) entries.size();
    // Writes signature, two disk numbers of 0, the entry count twice (this disk and total),
    // directory size, directory start and comment length 0.
    return writeInt (target, EndRecordSignature) && writeShort (target, 0) && writeShort (target, 0) &&
           writeShort (target, count) && writeShort (target, count) &&
           writeInt (target, (juce::uint32) directorySize) && writeInt (target, (juce::uint32) directoryStart) &&
           writeShort (target, 0);
}

//==============================================================================
MemoryBasedZipUncompressor::MemoryBasedZipUncompressor (const juce::File& file) : sourceFile (file)
{
    // A path that is not an existing file leaves no entries; the file itself is opened later by
    // getSource.
    if (file.existsAsFile())
        readCentralDirectory();
}

MemoryBasedZipUncompressor::MemoryBasedZipUncompressor (juce::InputStream& stream)
{
    // A stream of known length is used in place and not owned, so the caller must keep it alive
    // for the uncompressor's life.
    if (stream.getTotalLength() >= 0)
    {
        sourceStream = &stream;
    }
    else
    {
        // A stream that cannot say how long it is is copied into memory first.
        juce::MemoryBlock copy;
        // Reading one byte more than the limit shows an oversized source; such a source is
        // dropped, leaving no source and no entries.
        stream.readIntoMemoryBlock (copy, (ssize_t) MaximumUnknownStreamSize + 1);
        if (copy.getSize() > MaximumUnknownStreamSize)
            return;
        ownedStream = std::make_unique<juce::MemoryInputStream> (std::move (copy));
        sourceStream = ownedStream.get();
    }
    readCentralDirectory();
}

MemoryBasedZipUncompressor::~MemoryBasedZipUncompressor() = default;

juce::InputStream* MemoryBasedZipUncompressor::getSource()
{
    // The file is opened on first need; if opening fails the source stays null, and a later call
    // tries again.
    if (sourceStream == nullptr && sourceFile != juce::File())
    {
        auto stream = std::make_unique<juce::FileInputStream> (sourceFile);
        if (stream->openedOk())
        {
            // Entries are small and read one after another: a buffer saves most system calls.
            ownedStream = std::make_unique<juce::BufferedInputStream> (stream.release(), 32768, true);
            sourceStream = ownedStream.get();
        }
    }
    return sourceStream;
}

bool MemoryBasedZipUncompressor::readFromSource (juce::int64 position, void* dest, size_t numBytes)
{
    // One lock keeps each seek and its read together, because all callers share one stream
    // position.
    const juce::ScopedLock lock (sourceLock);
    auto* source = getSource();
    // sourceLength is set in readCentralDirectory: with length 100, reading 20 bytes at position
    // 90 returns false.
    if (source == nullptr || position < 0 || position + (juce::int64) numBytes > sourceLength)
        return false;
    // A zero-byte read succeeds after the range check, without seeking.
    if (numBytes == 0)
        return true;
    if (!source->setPosition (position))
        return false;
    return source->read (dest, (int) numBytes) == (int) numBytes;
}

void MemoryBasedZipUncompressor::readCentralDirectory()
{
    {
        const juce::ScopedLock lock (sourceLock);
        auto* source = getSource();
        if (source == nullptr)
            return;
        // The length is taken under the lock, and the lock is released before readFromSource takes
        // it again.
        sourceLength = source->getTotalLength();
    }
    if (sourceLength < EndRecordSize)
        return;

    // The end record, searched backwards byte by byte from the end.
    const auto tailLength = (size_t) std::min<juce::int64> (sourceLength, EndRecordSearchRange + EndRecordSize);
    const auto tailStart = sourceLength - (juce::int64) tailLength;
    juce::HeapBlock<juce::uint8> tail (tailLength);
    if (!readFromSource (tailStart, tail.get(), tailLength))
        return;

    const juce::uint8* record = nullptr;
    // Searching backwards from the last possible start means the record nearest the end of the
    // source is taken.
    for (auto i = (juce::int64) tailLength - EndRecordSize; i >= 0; --i)
    {
        if (readInt (tail + i) == EndRecordSignature)
        {
            record = tail + i;
            break;
        }
    }
    if (record == nullptr)
        return;

    // Offset 10 holds the total entry count and offset 16 the directory start; the directory size
    // at offset 12 is not read, and the directory is taken to run to the end of the source, end
    // record included.
    const int numEntries = readShort (record + 10);
    const auto directoryOffset = (juce::int64) readInt (record + 16);
    // An offset at or past the end is damage only when entries were announced; with zero entries
    // the archive is just empty.
    if (directoryOffset >= sourceLength)
    {
        directoryDamaged = numEntries > 0;
        return;
    }

    const auto directoryLength = sourceLength - directoryOffset;
    // Anything over MaximumDirectorySize is refused before allocating.
    if (directoryLength > MaximumDirectorySize)
    {
        directoryDamaged = true;
        return;
    }

    juce::HeapBlock<juce::uint8> directory ((size_t) directoryLength);
    if (!readFromSource (directoryOffset, directory.get(), (size_t) directoryLength))
    {
        directoryDamaged = true;
        return;
    }

    juce::int64 pos = 0;
    for (int i = 0; i < numEntries; ++i)
    {
        // Each entry needs its 46 fixed bytes and the central signature; a short or unsigned entry
        // ends the parsing.
        if (pos + CentralHeaderSize > directoryLength)
            break;
        const auto* p = directory + pos;
        if (readInt (p) != CentralHeaderSignature)
            break;
        const int nameLength = readShort (p + 28);
        const int extraLength = readShort (p + 30);
        const int commentLength = readShort (p + 32);
        // The name, extra field and comment follow the fixed part: name 10, extra 0 and comment 0
        // give 56 bytes, so the next entry starts at pos + 56.
        const auto entryLength = (juce::int64) CentralHeaderSize + nameLength + extraLength + commentLength;
        if (pos + entryLength > directoryLength)
            break;

        ZipEntry entry;
        entry.filename = juce::String::fromUTF8 (reinterpret_cast<const char*> (p + CentralHeaderSize), nameLength);
        // Any nonzero method counts as compressed, and the data is later inflated as raw deflate.
        entry.isCompressed = readShort (p + 10) != 0;
        entry.dosTime = readShort (p + 12);
        entry.dosDate = readShort (p + 14);
        entry.fileTime = dosToTime (entry.dosTime, entry.dosDate);
        entry.crc = readInt (p + 16);
        entry.compressedSize = readInt (p + 20);
        entry.uncompressedSize = readInt (p + 24);
        // The local header offset, which createStreamForEntry follows to find the data.
        entry.headerOffset = readInt (p + 42);
        entries.push_back (entry);
        pos += entryLength;
    }

    // A directory that holds fewer entries than its end record announces belongs to a
    // truncated or damaged archive.
    directoryDamaged = (int) entries.size() != numEntries;
}

const MemoryBasedZipUncompressor::ZipEntry* MemoryBasedZipUncompressor::getEntry (int index) const noexcept
{
    // An index out of range gives null, including the -1 that getIndexOfFileName returns for a
    // missing name.
    return index >= 0 && index < (int) entries.size() ? &entries[(size_t) index] : nullptr;
}

const MemoryBasedZipUncompressor::ZipEntry*
MemoryBasedZipUncompressor::getEntry (const juce::String& name) const noexcept
{
    return getEntry (getIndexOfFileName (name));
}

int MemoryBasedZipUncompressor::getIndexOfFileName (const juce::String& name) const noexcept
{
    // A linear, case-sensitive search; with duplicate names the first one wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].filename == name)
            return (int) i;
    return -1;
}

void MemoryBasedZipUncompressor::sortEntriesByFilename()
{
    // A stable sort, so duplicate names keep their order; indexes obtained before sorting no
    // longer point at the same entries.
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const ZipEntry& a, const ZipEntry& b) { return a.filename < b.filename; });
}

std::unique_ptr<juce::InputStream> MemoryBasedZipUncompressor::createStreamForEntry (int index)
{
    const auto* entry = getEntry (index);
    if (entry == nullptr)
        return nullptr;

    // The local header is read again, because its name and extra lengths at offsets 26 and 28 can
    // differ from the central copy.
    juce::uint8 header[LocalHeaderSize];
    if (!readFromSource (entry->headerOffset, header, sizeof (header)) || readInt (header) != LocalHeaderSignature)
        return nullptr;

    // A header at 0 with a 12-byte name and no extra field puts the data at 42.
    const auto dataStart =
        (juce::int64) entry->headerOffset + LocalHeaderSize + readShort (header + 26) + readShort (header + 28);
    // The data must lie inside the source; a size that says otherwise is a lie.
    if (dataStart + (juce::int64) entry->compressedSize > sourceLength)
        return nullptr;

    // The compressed bytes are copied into memory, so the returned stream does not share the
    // source's position or lock.
    juce::MemoryBlock compressed (entry->compressedSize);
    if (!readFromSource (dataStart, compressed.getData(), compressed.getSize()))
        return nullptr;

    auto raw = std::make_unique<juce::MemoryInputStream> (std::move (compressed));
    if (!entry->isCompressed)
        return raw;
    // The decompressor owns the raw stream and reads raw deflate, as the builder writes it, with
    // the declared uncompressed size as its length.
    return std::make_unique<juce::GZIPDecompressorInputStream> (
        raw.release(), true, juce::GZIPDecompressorInputStream::deflateFormat, (juce::int64) entry->uncompressedSize);
}

juce::Result MemoryBasedZipUncompressor::uncompress()
{
    // A damaged directory fails before any entry is read.
    if (directoryDamaged)
        return juce::Result::fail ("The central directory of the zip file is damaged");

    // Stops at the first failing entry; the entries before it remain stored.
    for (int i = 0; i < getNumEntries(); ++i)
    {
        const auto result = uncompressEntry (i);
        if (result.failed())
            return result;
    }
    return juce::Result::ok();
}

juce::Result MemoryBasedZipUncompressor::uncompressEntry (int index)
{
    const auto* entry = getEntry (index);
    if (entry == nullptr)
        return juce::Result::fail ("Failed to open the zip file for reading");

    // A name ending in '/' is a folder entry.
    if (entry->filename.endsWithChar ('/'))
        return juce::Result::fail ("Folder entry is not supported: " + entry->filename);

    const auto declaredSize = (juce::int64) entry->uncompressedSize;
    // The total accumulates across calls, and only entries that passed every check are added to
    // it.
    if (totalUncompressedSize + declaredSize > MaximumTotalUncompressedSize)
        return juce::Result::fail ("The zip file inflates to more than the supported size");
    // A stored entry is a plain copy, so its two sizes must be equal.
    if (!entry->isCompressed && entry->compressedSize != entry->uncompressedSize)
        return juce::Result::fail ("The sizes of a stored entry differ: " + entry->filename);
    // Deflate cannot shrink data by more than about 1:1032; a larger claim is a lie.
    if (entry->isCompressed && declaredSize > (juce::int64) entry->compressedSize * 1032 + 1024)
        return juce::Result::fail ("The size of an entry does not match its data: " + entry->filename);

    auto stream = createStreamForEntry (index);
    if (stream == nullptr)
        return juce::Result::fail ("Failed to open the zip file for reading");

    // One byte more than declared tells a lying size apart from a correct one.
    juce::MemoryBlock data;
    // A declared size of 100 gives a 101-byte buffer; reading exactly 100 bytes passes, while 101
    // bytes or fewer than 100 fail.
    data.setSize ((size_t) declaredSize + 1);
    juce::int64 done = 0;
    while (done < declaredSize + 1)
    {
        // Reads in steps of at most 64 KiB; a read of zero or fewer bytes ends the loop.
        const auto n = stream->read (static_cast<char*> (data.getData()) + done,
                                     (int) std::min<juce::int64> (65536, declaredSize + 1 - done));
        if (n <= 0)
            break;
        done += n;
    }
    if (done != declaredSize)
        return juce::Result::fail ("The size of an entry does not match its data: " + entry->filename);
    // Drops the extra byte that was only there for the size test.
    data.setSize ((size_t) declaredSize);
    // A damaged byte inside an entry leaves every size intact; only the checksum tells.
    if (updateCrc32 (0, data.getData(), data.getSize()) != entry->crc)
        return juce::Result::fail ("The checksum of an entry does not match its data: " + entry->filename);

    totalUncompressedSize += declaredSize;
    uncompressedEntries.emplace (entry->filename, std::move (data)); // a repeated name keeps the first data
    return juce::Result::ok();
}

bool MemoryBasedZipUncompressor::hasUncompressedFileEntry (const juce::String& name) const
{
    // True only for entries that uncompress or uncompressEntry has stored.
    return uncompressedEntries.find (name) != uncompressedEntries.end();
}

const juce::MemoryBlock& MemoryBasedZipUncompressor::getUncompressedFileEntry (const juce::String& name) const
{
    // A missing name returns a static empty block, which looks the same as an empty entry unless
    // hasUncompressedFileEntry is asked first.
    static const juce::MemoryBlock empty;
    const auto found = uncompressedEntries.find (name);
    return found != uncompressedEntries.end() ? found->second : empty;
}
} // namespace file
