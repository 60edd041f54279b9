/*
 * Plays the instrument for the librarian and the tests. handleMessage counts each incoming message
 * under the mutex and applies the ignore and stop switches, then answer() sends identity and
 * search requests to fixed 15-byte replies and channel-matching instrument messages to
 * handleInstrumentMessage. There the analyzer classifies the message, the generator builds dumps,
 * acknowledgements and refusals, and the stored programs, edit buffer and global block are read or
 * overwritten. damage() may then corrupt the answers with the seeded random engine. All mutable
 * state (the counters, programs, currentProgram, globalData and random) is read or written under
 * the one mutex.
 */
#include "midi/InstrumentEmulator.h"

#include <cstring>

namespace x38200_midi
{
namespace
{
// The family number as the header bytes carry it (two 7-bit bytes, high first).
int headerFamily (int familyId)
{
    // Keeps the low 7 bits of each of the two bytes, clearing bit 7 of each: 0x0123 stays 0x0123,
    // 0x00A5 becomes 0x0025.
    return (((familyId >> 8) & 0x7F) << 8) | (familyId & 0x7F);
}

// The favorite table starts at byte 128 of the global block; each bank takes 16 bytes and each
// slot 2 bytes, low byte first.
constexpr int FavoriteOffset = 128;
} // namespace

// The generator gets the channel masked to 0..15, every program starts as the init program, and
// the engine is seeded with damageSeed so that a damaged run repeats exactly.
InstrumentEmulator::InstrumentEmulator (const Options& optionsToUse)
    : options (optionsToUse), generator (optionsToUse.channel & 0x0F, optionsToUse.familyId, -1),
      analyzer (headerFamily (optionsToUse.familyId)),
      programs ((size_t) x38200_data::LibraryData::NumPrograms, x38200_data::InitProgramData),
      currentProgram (x38200_data::InitProgramData), random (optionsToUse.damageSeed)
{
    // Zeroed first so that every global byte outside the favorite table starts at 0.
    std::memset (globalData.bytes, 0, sizeof (globalData.bytes));
    writeFavorites (x38200_data::FavoriteData(), globalData.bytes);
}

void InstrumentEmulator::writeFavorites (const x38200_data::FavoriteData& favorites, unsigned char* global)
{
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
    {
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
        {
            // Stored as 16-bit two's complement, low byte first: -1 becomes 0xFFFF and is written
            // as FF FF.
            const auto value = (std::uint16_t) (std::int16_t) favorites.getFavoriteData (bank, slot);
            global[FavoriteOffset + 16 * bank + 2 * slot] = (unsigned char) (value & 0xFF);
            global[FavoriteOffset + 16 * bank + 2 * slot + 1] = (unsigned char) (value >> 8);
        }
    }
}

x38200_data::FavoriteData InstrumentEmulator::readFavorites (const unsigned char* global)
{
    x38200_data::FavoriteData favorites;
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
    {
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
        {
            // Example: bank 1, slot 3 sits at 128 + 16 + 6 = 150.
            const int offset = FavoriteOffset + 16 * bank + 2 * slot;
            // The inverse of writeFavorites: bytes FF FF give 0xFFFF, read back as -1.
            const auto value = (std::int16_t) (std::uint16_t) (global[offset] | (global[offset + 1] << 8));
            favorites.setFavoriteData (bank, slot, value);
        }
    }
    return favorites;
}

void InstrumentEmulator::setLibrary (const x38200_data::LibraryData& library)
{
    // Replaces all programs and the favorite table; the edit buffer and the rest of the global
    // block keep their bytes.
    std::lock_guard<std::mutex> guard (mutex);
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
        programs[(size_t) i] = library.getProgramData (i).rawData;
    writeFavorites (library.favoriteData, globalData.bytes);
}

x38200_data::LibraryData InstrumentEmulator::getLibrary() const
{
    std::lock_guard<std::mutex> guard (mutex);
    x38200_data::LibraryData library;
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
        library.getProgramData (i).copyFromNativeData (programs[(size_t) i]);
    // The favorites are decoded from the global block, so they show whatever a global dump last
    // wrote there.
    library.favoriteData = readFavorites (globalData.bytes);
    return library;
}

::ProgramData InstrumentEmulator::getProgram (int programNumber) const
{
    std::lock_guard<std::mutex> guard (mutex);
    // A number out of range gives the init program rather than an error.
    if (programNumber < 0 || programNumber >= (int) programs.size())
        return x38200_data::InitProgramData;
    return programs[(size_t) programNumber];
}

::ProgramData InstrumentEmulator::getCurrentProgram() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return currentProgram;
}

juce::MemoryBlock InstrumentEmulator::getGlobalData() const
{
    std::lock_guard<std::mutex> guard (mutex);
    // A copy taken under the lock, so the caller never sees a global dump half written.
    return juce::MemoryBlock (globalData.bytes, sizeof (globalData.bytes));
}

juce::MemoryBlock InstrumentEmulator::identityReply() const
{
    // Universal non-real-time identity reply: channel, vendor, then the family as low 7 bits and
    // next 7 bits, then fixed bytes.
    const unsigned char reply[15] = { 0xF0,
                                      0x7E,
                                      (unsigned char) (options.channel & 0x0F),
                                      0x06,
                                      0x02,
                                      (unsigned char) MidiDeviceVendorID,
                                      (unsigned char) (options.familyId & 0x7F),
                                      (unsigned char) ((options.familyId >> 8) & 0x7F),
                                      0x00,
                                      0x00,
                                      0x01,
                                      0x00,
                                      0x00,
                                      0x00,
                                      0xF7 };
    return juce::MemoryBlock (reply, sizeof (reply));
}

juce::MemoryBlock InstrumentEmulator::searchReply (unsigned char echoId) const
{
    // The search reply carries the channel and echoes the id byte of the request, masked to 7 bits
    // by answer().
    const unsigned char reply[15] = { 0xF0,
                                      (unsigned char) MidiDeviceVendorID,
                                      0x50,
                                      0x01,
                                      (unsigned char) (options.channel & 0x0F),
                                      echoId,
                                      (unsigned char) (options.familyId & 0x7F),
                                      (unsigned char) ((options.familyId >> 8) & 0x7F),
                                      0x00,
                                      0x00,
                                      0x01,
                                      0x00,
                                      0x00,
                                      0x00,
                                      0xF7 };
    return juce::MemoryBlock (reply, sizeof (reply));
}

juce::MemoryBlock InstrumentEmulator::dump (juce::MemoryBlock message) const
{
    // Changed only with truncateDumps and a message longer than TruncatedBytes + 8 = 18 bytes.
    // Example: a 200-byte dump becomes 190 bytes, byte 189 set to 0xF7.
    if (!options.truncateDumps || message.getSize() <= (size_t) TruncatedBytes + 8)
        return message;
    // Too short a dump: the payload loses its last bytes, the message still ends with 0xF7.
    const auto size = message.getSize() - (size_t) TruncatedBytes;
    message.setSize (size);
    static_cast<unsigned char*> (message.getData())[size - 1] = 0xF7;
    return message;
}

int InstrumentEmulator::getNumDamagedAnswers() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return damagedAnswers;
}

std::vector<juce::MemoryBlock> InstrumentEmulator::handleMessage (const unsigned char* bytes, int length)
{
    {
        // A message lost on the line: the instrument never sees it.
        const std::lock_guard<std::mutex> guard (mutex);
        // Every call is counted, whatever it holds. With ignoreMessage 3 and ignoreCount 2,
        // messages 3 and 4 go unanswered. stopAfter compares with programDumpsSent, which only
        // program dump requests raise.
        ++messagesReceived;
        if (options.ignoreMessage > 0 && messagesReceived >= options.ignoreMessage &&
            messagesReceived < options.ignoreMessage + options.ignoreCount)
            return {};
        // An instrument switched off after its Nth dump.
        if (options.stopAfter > 0 && programDumpsSent >= options.stopAfter)
            return {};
    }
    // The lock is released before this point because handleInstrumentMessage and damage take the
    // same non-recursive mutex; holding it here would deadlock.
    if (options.silent || bytes == nullptr || length < 2 || bytes[0] != 0xF0)
        return {};
    return damage (answer (bytes, length));
}

std::vector<juce::MemoryBlock> InstrumentEmulator::damage (std::vector<juce::MemoryBlock> answers)
{
    // With no damage the answers pass through untouched and the lock is never taken.
    if (options.damagePercent <= 0.0)
        return answers;
    std::lock_guard<std::mutex> guard (mutex);
    std::vector<juce::MemoryBlock> damaged;
    std::uniform_real_distribution<double> share (0.0, 100.0);
    auto pick = [this] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    for (auto& message : answers)
    {
        const int size = (int) message.getSize();
        // Answers under 4 bytes are never damaged. The draw lies in [0, 100), so damagePercent 25
        // damages about one answer in four.
        if (size < 4 || share (random) >= options.damagePercent)
        {
            damaged.push_back (std::move (message));
            continue;
        }
        ++damagedAnswers;
        auto* bytes = static_cast<unsigned char*> (message.getData());
        // Each of the five kinds is equally likely; NumDamages is past the range.
        switch ((Damage) pick (0, (int) Damage::NumDamages - 1))
        {
            case Damage::GarbledBytes:
            {
                // count is 1 to 4 but at most size - 2, and first stays between 1 and size - 1 -
                // count, so byte 0 and the last byte keep their values. Example: size 15, count 4,
                // first 1..10, touching at most bytes 1..13.
                const int count = juce::jmin (pick (1, 4), size - 2);
                const int first = pick (1, size - 1 - count);
                for (int i = 0; i < count; ++i)
                {
                    int value = pick (0, 0xFF);
                    // The first replaced byte is always a status byte, and 0xF0 or 0xF7 become
                    // 0xF5 so that no frame start or end is faked.
                    if (i == 0)
                        value |= 0x80;
                    if (value == 0xF0 || value == 0xF7)
                        value = 0xF5;
                    bytes[first + i] = (unsigned char) value;
                }
                damaged.push_back (std::move (message));
                break;
            }
            case Damage::CutShort:
            {
                // end is 2..size-2, so the frame shrinks to 3..size-1 bytes with 0xF7 at its new
                // end. Example: size 15 gives a length from 3 to 14.
                const int end = pick (2, size - 2);
                message.setSize ((size_t) end + 1);
                static_cast<unsigned char*> (message.getData())[end] = 0xF7;
                damaged.push_back (std::move (message));
                break;
            }
            case Damage::NoEnd:
                // Drops the last byte, which is the 0xF7 of a well-formed answer.
                message.setSize ((size_t) size - 1);
                damaged.push_back (std::move (message));
                break;
            case Damage::StrayStatus:
            {
                // Inserted after byte 0 and before the last byte; 0x80..0xEF are channel status
                // bytes, never 0xF0, 0xF7 or clock.
                const int at = pick (1, size - 1);
                const unsigned char status = (unsigned char) pick (0x80, 0xEF);
                message.insert (&status, 1, (size_t) at);
                damaged.push_back (std::move (message));
                break;
            }
            // NumDamages is never drawn and only shares this branch; the copy is taken before the
            // move.
            case Damage::SentTwice:
            case Damage::NumDamages:
                damaged.push_back (message);
                damaged.push_back (std::move (message));
                break;
        }
    }
    return damaged;
}

// Requests are checked only for length 6, so requests of other lengths get no answer;
// handleMessage has already ensured length >= 2 and byte 0 == 0xF0.
std::vector<juce::MemoryBlock> InstrumentEmulator::answer (const unsigned char* bytes, int length)
{
    // Universal identity request, to everyone or to this channel.
    if (length == 6 && bytes[1] == 0x7E && bytes[3] == 0x06 && bytes[4] == 0x01 &&
        (bytes[2] == 0x7F || (bytes[2] & 0x0F) == (options.channel & 0x0F)))
        return { identityReply() };

    // Search device request of the librarian's port scan.
    if (length == 6 && bytes[1] == MidiDeviceVendorID && bytes[2] == 0x50 && bytes[3] == 0x00)
        return { searchReply ((unsigned char) (bytes[4] & 0x7F)) };

    // Instrument messages need at least 8 bytes and a byte 2 whose low nibble matches the channel;
    // anything else gets no answer.
    if (bytes[1] == MidiDeviceVendorID && length >= 8 && (bytes[2] & 0x0F) == (options.channel & 0x0F))
        return handleInstrumentMessage (bytes, length);
    return {};
}

std::vector<juce::MemoryBlock> InstrumentEmulator::handleInstrumentMessage (const unsigned char* bytes, int length)
{
    // Built before the lock, from the const analyzer and generator only.
    const auto info = analyzer.analyze (bytes, length);
    const auto nak = generator.createReply (function::DumpNak);
    const auto ack = generator.createReply (function::DumpAck);

    std::lock_guard<std::mutex> guard (mutex);
    switch (info.type)
    {
        case ProgramDataDumpRequest:
            // A refused or out-of-range number gets a refusal rather than a dump.
            if (options.refuseRequests || info.value < 0 || info.value >= (int) programs.size())
                return { nak };
            // Counted before the dump is built, even when truncateDumps shortens it; only this
            // case feeds stopAfter.
            ++programDumpsSent;
            return { dump (generator.createProgramDataDump (info.value, programs[(size_t) info.value])) };
        case CurrentProgramDataDumpRequest:
            if (options.refuseRequests)
                return { nak };
            return { dump (generator.createCurrentProgramDataDump (currentProgram)) };
        case GlobalDataDumpRequest:
            if (options.refuseRequests)
                return { nak };
            return { dump (
                generator.createGlobalDataDump (juce::MemoryBlock (globalData.bytes, sizeof (globalData.bytes)))) };
        case ProgramDataDump:
            if (options.writeProtect || info.value < 0 || info.value >= (int) programs.size())
                return { nak };
            std::memcpy (programs[(size_t) info.value].bytes, info.data.getData(), ::ProgramData::Size);
            // Stored with byte 160 flipped by 0x40 yet still acknowledged, so a later read back
            // differs from what was sent.
            if (options.alterWrites.count (info.value) != 0)
                programs[(size_t) info.value].bytes[AlteredByte] ^= AlteredBits;
            return { ack };
        case CurrentProgramDataDump:
            if (options.writeProtect)
                return { nak };
            std::memcpy (currentProgram.bytes, info.data.getData(), ::ProgramData::Size);
            return { ack };
        case GlobalDataDump:
            if (options.writeProtect)
                return { nak };
            std::memcpy (globalData.bytes, info.data.getData(), ::GlobalData::Size);
            return { ack };
        // A damaged incoming message is refused.
        case Broken:
            return { nak };
        // Replies and unrecognised messages get no answer.
        case Invalid:
        case DeviceInquiryReply:
        case Reply26:
        case DumpAck:
        case DumpNak:
        case Reply21:
        case Reply22:
            break;
    }
    return {};
}
} // namespace x38200_midi
