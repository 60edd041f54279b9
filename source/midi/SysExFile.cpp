/*
 * Converts a library to and from a stream of System Exclusive program dumps and moves that stream
 * to and from disk. The create functions build each dump with a SysExGenerator. readLibraryData
 * scans raw bytes for messages, classifies each one with a MidiMessageAnalyzer and copies the
 * decoded program dumps into a fresh library, which replaces the caller's library only once at
 * least one program was read. The file functions wrap these with size checks, loading and safe
 * replacement.
 */
#include "midi/SysExFile.h"

#include "common/SafeFileReplacement.h"
#include "midi/SysExMessages.h"

namespace x38200_midi
{
juce::MemoryBlock SysExFile::createLibraryData (const x38200_data::LibraryData& library)
{
    // The header's byte 2 carries channel 0 in its low four bits. On reading, any channel is
    // accepted, since the analyzer checks only the upper four bits of that byte.
    const SysExGenerator generator (0, TarnOMBIFamilyID, -1);
    juce::MemoryOutputStream out;
    // Programs are written in number order, each as a 376-byte dump (9 header and number bytes,
    // 366 packed bytes, one 0xF7), so the block holds NumPrograms × 376 bytes.
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
        out << generator.createProgramDataDump (i, library.getProgramData (i));
    return out.getMemoryBlock();
}

juce::MemoryBlock SysExFile::createProgramsData (const x38200_data::LibraryData& library,
                                                 const std::vector<int>& programNumbers)
{
    const SysExGenerator generator (0, TarnOMBIFamilyID, -1);
    juce::MemoryOutputStream out;
    // Numbers outside 0..NumPrograms-1 are skipped without error. A number given twice is written
    // twice, and on reading the later dump wins.
    for (const auto number : programNumbers)
        if (number >= 0 && number < x38200_data::LibraryData::NumPrograms)
            out << generator.createProgramDataDump (number, library.getProgramData (number));
    return out.getMemoryBlock();
}

int SysExFile::readLibraryData (const void* data, size_t size, x38200_data::LibraryData& library, juce::String& error,
                                std::vector<int>* programNumbers)
{
    const MidiMessageAnalyzer analyzer (TarnOMBIFamilyID);
    const auto* bytes = static_cast<const unsigned char*> (data);
    x38200_data::LibraryData result;
    // Marks which program numbers received a dump, so a program dumped twice counts once and the
    // returned count is of distinct programs.
    std::vector<bool> read ((size_t) x38200_data::LibraryData::NumPrograms, false);
    int messageNumber = 0;

    size_t start = 0;
    // A null pointer or a zero size skips the scan and ends in the no-dump error.
    while (bytes != nullptr && start < size)
    {
        // Any byte other than 0xF0 outside a message is passed over one at a time.
        if (bytes[start] != 0xF0)
        {
            ++start;
            continue;
        }
        // A message ends at 0xF7; another status byte before it cuts the message off.
        size_t end = start + 1;
        while (end < size && bytes[end] < 0x80)
            ++end;
        // Reaching the end of the data, or stopping at a status byte other than 0xF7, leaves the
        // message incomplete.
        const bool complete = end < size && bytes[end] == 0xF7;
        // Every 0xF0 counts, including messages the analyzer rejects, so the number in the error
        // is the message's position in the data.
        ++messageNumber;
        // The length includes the 0xF7 only when it is present; e.g. a full dump starting at 0
        // with its 0xF7 at 375 gives 375 - 0 + 1 = 376.
        const int length = (int) (end - start + (complete ? 1 : 0));
        const auto info = analyzer.analyze (bytes + start, length);
        // A Broken message of any type stops the read. So does a cut-off program dump, even one
        // long enough to decode.
        if (info.type == Broken || (!complete && (info.type == ProgramDataDump || info.type == CurrentProgramDataDump)))
        {
            error = "Message " + juce::String (messageNumber) + " is a broken program dump.";
            return 0;
        }
        // Dumps numbered outside the library, global dumps, requests and foreign messages are
        // ignored.
        if (info.type == ProgramDataDump && info.value >= 0 && info.value < x38200_data::LibraryData::NumPrograms)
        {
            result.getProgramData (info.value).copyFromRawData (info.data);
            read[(size_t) info.value] = true;
        }
        else if (info.type == CurrentProgramDataDump)
        {
            // A later program dump numbered 0 overwrites this and the reverse also holds: the last
            // one in the data wins.
            result.getProgramData (0).copyFromRawData (info.data);
            read[0] = true;
        }
        // A cut-off message resumes the scan at the status byte that cut it, so a 0xF0 there
        // starts the next message instead of being skipped.
        start = complete ? end + 1 : end;
    }

    const auto count = (int) std::count (read.begin(), read.end(), true);
    if (count == 0)
    {
        error = "The file holds no program dump of the TarnOMBI.";
        return 0;
    }
    // The caller's library changes only here. On either error return it stays as it was.
    library = result;
    if (programNumbers != nullptr)
    {
        // The list is cleared first and filled in ascending number order, not file order.
        programNumbers->clear();
        for (int number = 0; number < (int) read.size(); ++number)
            if (read[(size_t) number])
                programNumbers->push_back (number);
    }
    return count;
}

bool SysExFile::writeLibraryFile (const juce::File& file, const x38200_data::LibraryData& library, juce::String& error)
{
    const auto data = createLibraryData (library);
    if (file::replaceFileSafely (file, data) != file::SafeWriteOk)
    {
        error = "Cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}

bool SysExFile::writeProgramsFile (const juce::File& file, const x38200_data::LibraryData& library,
                                   const std::vector<int>& programNumbers, juce::String& error)
{
    if (file::replaceFileSafely (file, createProgramsData (library, programNumbers)) != file::SafeWriteOk)
    {
        error = "Cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}

int SysExFile::readLibraryFile (const juce::File& file, x38200_data::LibraryData& library, juce::String& error,
                                std::vector<int>* programNumbers)
{
    if (!file.existsAsFile())
    {
        error = "File not found: " + file.getFullPathName();
        return 0;
    }
    // The size is checked before loading, so an oversized file is refused without being read into
    // memory.
    if (file.getSize() > MaximumFileSize)
    {
        error = "The file is too large for a System Exclusive file: " + file.getFullPathName();
        return 0;
    }
    juce::MemoryBlock data;
    if (!file.loadFileAsData (data))
    {
        error = "Cannot read " + file.getFullPathName();
        return 0;
    }
    return readLibraryData (data.getData(), data.getSize(), library, error, programNumbers);
}
} // namespace x38200_midi
