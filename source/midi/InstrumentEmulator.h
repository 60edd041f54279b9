#pragma once

#include "data/ProgramData.h"
#include "midi/SysExMessages.h"

#include <mutex>
#include <random>
#include <set>
#include <vector>

namespace x38200_midi
{
// The instrument's side of the System Exclusive protocol: it holds 300 programs, the edit buffer
// and the 224-byte global block, answers the identity and search requests and the dump requests,
// and takes dumps with an acknowledgement. It ignores instrument messages on other channels, as
// the instrument does. It moves no bytes itself: the emulator program and the tests feed it
// complete messages and send what it returns.
class InstrumentEmulator
{
public:
    struct Options
    {
        int channel = 0;                 // global MIDI channel 0 to 15
        int familyId = TarnOMBIFamilyID; // the family it answers as
        bool writeProtect = false;       // refuse dumps with 0x24
        bool refuseRequests = false;     // answer requests with 0x24
        bool silent = false;             // answer nothing
        bool truncateDumps = false;      // send dumps that are too short
        int ignoreMessage = 0;           // the Nth message received (counted from 1) goes unanswered, once; 0 for none
        int ignoreCount = 1;             // and so do the ignoreCount - 1 messages after it
        std::set<int> alterWrites;       // programs (0 to 299) stored with one byte changed, as a failing memory
        int stopAfter = 0;               // answers nothing after its Nth program dump sent; 0 for never
        double damagePercent = 0.0;      // the share of answers damaged on the line, 0 to 100
        unsigned int damageSeed = 1;     // the seed of the damage, so that a run can be repeated
    };

    // The damage done to an answer on the line; each can be noticed by a receiver that frames
    // messages with care, none by one that trusts what arrives.
    enum class Damage
    {
        GarbledBytes, // bytes of the frame replaced by others, the first with its top bit set
        CutShort,     // the frame ends early (its end byte moved forward)
        NoEnd,        // the end byte is missing
        StrayStatus,  // a status byte inserted inside the frame
        SentTwice,    // the answer arrives twice
        NumDamages
    };

    // The byte that alterWrites changes, and how.
    static constexpr int AlteredByte = 160;
    static constexpr unsigned char AlteredBits = 0x40;

    // Bytes cut from every dump sent with truncateDumps.
    static constexpr int TruncatedBytes = 10;

    explicit InstrumentEmulator (const Options& options);

    // Handles one complete message (0xF0 to 0xF7); returns the answers, in sending order.
    std::vector<juce::MemoryBlock> handleMessage (const unsigned char* bytes, int length);

    // Programs and favorites as a library (the favorites live in the global block).
    void setLibrary (const x38200_data::LibraryData& library);
    x38200_data::LibraryData getLibrary() const;

    ::ProgramData getProgram (int programNumber) const;
    ::ProgramData getCurrentProgram() const;
    juce::MemoryBlock getGlobalData() const;
    const Options& getOptions() const noexcept { return options; }
    // How many answers the damage switch has damaged so far.
    int getNumDamagedAnswers() const;

    // The favorite table inside a 224-byte global block.
    static void writeFavorites (const x38200_data::FavoriteData& favorites, unsigned char* globalData);
    static x38200_data::FavoriteData readFavorites (const unsigned char* globalData);

private:
    juce::MemoryBlock identityReply() const;
    juce::MemoryBlock searchReply (unsigned char echoId) const;
    juce::MemoryBlock dump (juce::MemoryBlock message) const;
    std::vector<juce::MemoryBlock> handleInstrumentMessage (const unsigned char* bytes, int length);
    std::vector<juce::MemoryBlock> answer (const unsigned char* bytes, int length);
    std::vector<juce::MemoryBlock> damage (std::vector<juce::MemoryBlock> answers);

    const Options options;
    const SysExGenerator generator;
    const MidiMessageAnalyzer analyzer;
    mutable std::mutex mutex;
    int messagesReceived = 0;
    int programDumpsSent = 0;
    int damagedAnswers = 0;
    std::vector<::ProgramData> programs;
    ::ProgramData currentProgram;
    ::GlobalData globalData;
    std::mt19937 random;
};
} // namespace x38200_midi
