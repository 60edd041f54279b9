// The instrument emulator's answers, and the .syx conversion of libraries.

#include "support/MidiTestSupport.h"

#include "midi/InstrumentEmulator.h"
#include "midi/SysExFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;
using namespace x38200_midi;

namespace
{
// Runs one message through the emulator and gives each reply as a hex string, in the order the
// emulator returned them. An empty vector means the emulator stayed silent.
std::vector<std::string> answers (InstrumentEmulator& instrument, const Bytes& message)
{
    std::vector<std::string> result;
    for (auto& answer : instrument.handleMessage (message.data(), (int) message.size()))
        result.push_back (toHex (answer));
    return result;
}

// Overload so generator output can go to answers() directly. It converts the block to Bytes and
// takes the same path as the overload above.
std::vector<std::string> answers (InstrumentEmulator& instrument, const juce::MemoryBlock& message)
{
    return answers (instrument, toBytes (message));
}

// Builds a program whose 320 raw bytes are seed + 7·i, wrapped to a byte. For seed 3, byte 40 is 3
// + 280 = 283, which stores as 27. Different seeds give programs that differ from each other and
// from the initial program.
x38200_data::ProgramData makeProgram (std::uint8_t seed)
{
    x38200_data::ProgramData program;
    Bytes raw (320);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = (std::uint8_t) (seed + i * 7);
    program.copyFromRawData (raw.data(), (int) raw.size());
    return program;
}
} // namespace

TEST (Emulator, AnswersIdentityAndSearchRequests)
{
    InstrumentEmulator::Options options;
    // Identity requests are answered on the broadcast channel byte 7F and on the emulator's own
    // channel, here 03, but not on 04. The reply carries that channel.
    options.channel = 3;
    InstrumentEmulator instrument (options);
    const std::vector<std::string> identity { "F0 7E 03 06 02 42 18 01 00 00 01 00 00 00 F7" };
    EXPECT_EQ (answers (instrument, fromHex ("F0 7E 7F 06 01 F7")), identity);
    EXPECT_EQ (answers (instrument, fromHex ("F0 7E 03 06 01 F7")), identity);
    EXPECT_TRUE (answers (instrument, fromHex ("F0 7E 04 06 01 F7")).empty());
    EXPECT_EQ (answers (instrument, fromHex ("F0 42 50 00 05 F7")),
               std::vector<std::string> { "F0 42 50 01 03 05 18 01 00 00 01 00 00 00 F7" });

    // The family id is written low byte first in both replies: the default gives "18 01", and
    // 0x0119 gives "19 01".
    options.familyId = 0x0119;
    InstrumentEmulator other (options);
    EXPECT_EQ (answers (other, fromHex ("F0 42 50 00 05 F7")),
               std::vector<std::string> { "F0 42 50 01 03 05 19 01 00 00 01 00 00 00 F7" });
}

TEST (Emulator, DumpsAndRequestsRoundTrip)
{
    // Default options put the emulator on channel 0, which matches the generator below. Otherwise
    // none of these dumps would be acknowledged.
    InstrumentEmulator instrument ({});
    const SysExGenerator generator (0, TarnOMBIFamilyID, -1);
    const MidiMessageAnalyzer analyzer (TarnOMBIFamilyID);
    const auto program = makeProgram (3);
    const std::vector<std::string> ack { "F0 42 30 00 01 18 23 F7" };
    const std::vector<std::string> nak { "F0 42 30 00 01 18 24 F7" };

    EXPECT_EQ (answers (instrument, generator.createProgramDataDump (299, program)), ack);
    // The request block is handed over as a raw pointer with its length written out. A program
    // request is 10 bytes; the global request at the next such call is 8.
    auto reply = instrument.handleMessage (
        static_cast<const std::uint8_t*> (generator.createProgramDataDumpRequest (299).getData()), 10);
    ASSERT_EQ (reply.size(), 1u);
    auto info = analyzer.analyze (static_cast<const std::uint8_t*> (reply[0].getData()), (int) reply[0].getSize());
    EXPECT_EQ (info.type, ProgramDataDump);
    EXPECT_EQ (info.value, 299);
    // The requested dump must carry back exactly the 320 bytes stored at program 299 just above.
    EXPECT_EQ (toBytes (info.data), Bytes (program.rawData.bytes, program.rawData.bytes + 320));
    // Program 300 is outside the emulator's range, so the request is refused instead of answered.
    EXPECT_EQ (answers (instrument, generator.createProgramDataDumpRequest (300)), nak);

    EXPECT_EQ (answers (instrument, generator.createCurrentProgramDataDump (program)), ack);
    // A current-program dump is stored apart from the numbered programs and can be read back with
    // getCurrentProgram.
    EXPECT_EQ (std::memcmp (instrument.getCurrentProgram().bytes, program.rawData.bytes, 320), 0);

    // The zero-filled 224-byte global block is sent, stored, and requested again. It must come
    // back unchanged, apart from the favorite byte set below.
    juce::MemoryBlock global (224, true);
    static_cast<std::uint8_t*> (global.getData())[128] = 42; // favorite bank 0, slot 0
    EXPECT_EQ (answers (instrument, generator.createGlobalDataDump (global)), ack);
    EXPECT_EQ (instrument.getLibrary().favoriteData.getFavoriteData (0, 0), 42);
    reply = instrument.handleMessage (
        static_cast<const std::uint8_t*> (generator.createGlobalDataDumpRequest().getData()), 8);
    ASSERT_EQ (reply.size(), 1u);
    info = analyzer.analyze (static_cast<const std::uint8_t*> (reply[0].getData()), (int) reply[0].getSize());
    EXPECT_EQ (info.type, GlobalDataDump);
    EXPECT_EQ (info.data, global);

    EXPECT_TRUE (answers (instrument, SysExGenerator (1, TarnOMBIFamilyID, -1).createGlobalDataDumpRequest()).empty())
        << "messages on another channel are ignored";
    auto broken = toBytes (generator.createProgramDataDump (1, program));
    // Removing ten bytes from the middle leaves a dump of the wrong length. The emulator refuses
    // it with the negative answer rather than ignoring it.
    broken.erase (broken.begin() + 20, broken.begin() + 30);
    EXPECT_EQ (answers (instrument, broken), nak);
}

TEST (Emulator, FaultSwitches)
{
    const SysExGenerator generator (0, TarnOMBIFamilyID, -1);
    const MidiMessageAnalyzer analyzer (TarnOMBIFamilyID);
    const std::vector<std::string> nak { "F0 42 30 00 01 18 24 F7" };
    const auto program = makeProgram (9);

    InstrumentEmulator::Options options;
    options.writeProtect = true;
    InstrumentEmulator protectedInstrument (options);
    EXPECT_EQ (answers (protectedInstrument, generator.createProgramDataDump (0, program)), nak);
    // A refused write must leave program 0 as it was, so it still differs from makeProgram(9).
    EXPECT_NE (std::memcmp (protectedInstrument.getProgram (0).bytes, program.rawData.bytes, 320), 0);

    // Options are reset before each fault, so every emulator tests exactly one switch.
    options = {};
    options.refuseRequests = true;
    InstrumentEmulator refusing (options);
    EXPECT_EQ (answers (refusing, generator.createCurrentProgramDataDumpRequest()), nak);

    options = {};
    options.silent = true;
    InstrumentEmulator silent (options);
    EXPECT_TRUE (answers (silent, fromHex ("F0 7E 7F 06 01 F7")).empty());

    options = {};
    options.truncateDumps = true;
    InstrumentEmulator truncating (options);
    // With truncateDumps the reply is still sent, but the analyzer classifies it as Broken rather
    // than ProgramDataDump.
    const auto reply = truncating.handleMessage (
        static_cast<const std::uint8_t*> (generator.createProgramDataDumpRequest (0).getData()), 10);
    ASSERT_EQ (reply.size(), 1u);
    EXPECT_EQ (analyzer.analyze (static_cast<const std::uint8_t*> (reply[0].getData()), (int) reply[0].getSize()).type,
               Broken);
}

TEST (SysExFile, LibraryRoundTripAndCurrentProgramDumps)
{
    x38200_data::LibraryData library;
    // Only programs 0, 37, 74, …, 296 get made-up data, nine in all. The rest keep their initial
    // contents, so the comparison below also covers untouched programs.
    for (int i = 0; i < 300; i += 37)
        library.getProgramData (i) = makeProgram ((std::uint8_t) i);
    const auto data = SysExFile::createLibraryData (library);
    // A library becomes 300 program dumps of 376 bytes each, in order, giving 112800 bytes. The
    // first dump's header ends in the program number, 00 00.
    ASSERT_EQ (data.getSize(), 300u * 376u);
    EXPECT_EQ (toHex (juce::MemoryBlock (data.getData(), 9)), "F0 42 30 00 01 18 4C 00 00");

    const auto file = makeTemporaryFolder ("syx").getChildFile ("library.syx");
    juce::String error;
    ASSERT_TRUE (SysExFile::writeLibraryFile (file, library, error)) << error;
    x38200_data::LibraryData read;
    // The return value is the number of programs read, so a full library gives 300.
    EXPECT_EQ (SysExFile::readLibraryFile (file, read, error), 300) << error;
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (std::memcmp (read.getProgramData (i).rawData.bytes, library.getProgramData (i).rawData.bytes, 320),
                   0)
            << i;

    // A current-program dump goes to program 1; the rest stays initialized.
    const auto program = makeProgram (77);
    // The dump is made on channel 4, yet readLibraryData still accepts it.
    const auto current = SysExGenerator (4, TarnOMBIFamilyID, -1).createCurrentProgramDataDump (program);
    x38200_data::LibraryData fromCurrent;
    EXPECT_EQ (SysExFile::readLibraryData (current.getData(), current.getSize(), fromCurrent, error), 1);
    // Index 0 is the program numbered 1 in the comment above. Byte 5 is enough to tell
    // makeProgram(77) from the initial program.
    EXPECT_EQ (fromCurrent.getProgramData (0).rawData.bytes[5], program.rawData.bytes[5]);
    EXPECT_EQ (std::memcmp (fromCurrent.getProgramData (1).rawData.bytes, x38200_data::InitProgramData.bytes, 320), 0);
}

TEST (SysExFile, BadFilesAreRefusedAndChangeNothing)
{
    const auto dump = toBytes (SysExGenerator (0, TarnOMBIFamilyID, -1).createProgramDataDump (3, makeProgram (1)));
    auto shortDump = dump;
    // Cutting ten bytes keeps the F0…F7 framing intact but makes the dump too short.
    shortDump.erase (shortDump.begin() + 100, shortDump.begin() + 110);
    auto cutOff = dump;
    // The first 200 bytes of the dump, then an F0 that opens a new message before the dump's F7
    // arrives.
    cutOff.resize (200);
    cutOff.push_back (0xF0);

    const std::pair<const char*, Bytes> cases[] = {
        { "empty", {} },
        { "no dump", fromHex ("F0 7E 7F 06 01 F7 90 40 7F") },
        { "short dump", shortDump },
        { "dump cut off by another message", cutOff },
        { "another family", fromHex ("F0 42 30 00 01 19 4C 00 00 F7") },
    };
    for (const auto& [name, bytes] : cases)
    {
        x38200_data::LibraryData library;
        library.getProgramData (3) = makeProgram (50);
        // The library is copied before the read, so the check can show a failed read changes
        // nothing, including program 3.
        const auto before = library;
        juce::String error;
        EXPECT_EQ (SysExFile::readLibraryData (bytes.data(), bytes.size(), library, error), 0) << name;
        EXPECT_TRUE (error.isNotEmpty()) << name;
        EXPECT_TRUE (library == before) << name;
    }
}

TEST (Emulator, AlteredWritesAndAStopAfterTheNthDump)
{
    const SysExGenerator generator (0, TarnOMBIFamilyID, -1);
    const std::vector<std::string> ack { "F0 42 30 00 01 18 23 F7" };
    const auto program = makeProgram (5);

    InstrumentEmulator::Options options;
    // Programs 11 and 56 are stored with one byte altered. The loop writes 10 as well, to show
    // that any other program is kept exactly.
    options.alterWrites = { 11, 56 };
    InstrumentEmulator failingMemory (options);
    for (const int number : { 10, 11, 56 })
    {
        // The write is acknowledged; only the programs named come back changed, by one byte.
        EXPECT_EQ (answers (failingMemory, generator.createProgramDataDump (number, program)), ack);
        const auto held = failingMemory.getProgram (number);
        int differing = 0;
        for (int i = 0; i < 320; ++i)
            differing += held.bytes[i] != program.rawData.bytes[i] ? 1 : 0;
        EXPECT_EQ (differing, number == 10 ? 0 : 1) << number;
    }

    options = {};
    // After two dump answers the emulator goes quiet for good, even for identity requests, which
    // it otherwise always answers.
    options.stopAfter = 2;
    InstrumentEmulator switchedOff (options);
    EXPECT_EQ (answers (switchedOff, generator.createProgramDataDumpRequest (0)).size(), 1u);
    EXPECT_EQ (answers (switchedOff, generator.createProgramDataDumpRequest (1)).size(), 1u);
    EXPECT_TRUE (answers (switchedOff, generator.createProgramDataDumpRequest (2)).empty());
    EXPECT_TRUE (answers (switchedOff, fromHex ("F0 7E 7F 06 01 F7")).empty());
}

TEST (Emulator, DamagedAnswersAreNoticeableAndRepeatableBySeed)
{
    const SysExGenerator generator (0, TarnOMBIFamilyID, -1);
    const MidiMessageAnalyzer analyzer (TarnOMBIFamilyID);
    const auto request = toBytes (generator.createProgramDataDumpRequest (7));
    // The reference reply comes from a fresh emulator with default options. Dereferencing
    // make_unique gives the lvalue that answers() needs.
    const auto clean = answers (*std::make_unique<InstrumentEmulator> (InstrumentEmulator::Options {}), request);
    ASSERT_EQ (clean.size(), 1u);

    // Each call builds a new emulator from the given seed. Two runs with the same seed therefore
    // see the same damage on all 400 replies.
    auto run = [&] (double percent, unsigned int seed)
    {
        InstrumentEmulator::Options options;
        options.damagePercent = percent;
        options.damageSeed = seed;
        InstrumentEmulator instrument (options);
        std::vector<std::vector<std::string>> all;
        for (int i = 0; i < 400; ++i)
            all.push_back (answers (instrument, request));
        return all;
    };

    // None damaged at 0 %, every one at 100 %; a seed repeats its run.
    for (const auto& answer : run (0.0, 1))
        EXPECT_EQ (answer, clean);
    const auto damaged = run (100.0, 3);
    EXPECT_EQ (damaged, run (100.0, 3));
    EXPECT_NE (damaged, run (100.0, 4));
    int doubled = 0;
    int unframed = 0;
    for (const auto& answer : damaged)
    {
        // At 100 % every reply is damaged. It is either sent twice, giving two replies, or sent
        // once and changed, which the ASSERT below requires.
        if (answer.size() == 2)
        {
            // Sent twice: two good copies.
            EXPECT_EQ (answer[0], clean[0]);
            EXPECT_EQ (answer[1], clean[0]);
            ++doubled;
            continue;
        }
        ASSERT_EQ (answer.size(), 1u);
        EXPECT_NE (answer[0], clean[0]);
        // Every other damage leaves something a careful framer sees: a byte with its top bit set
        // between the ends, a missing end, or too few bytes.
        const auto bytes = fromHex (answer[0]);
        bool noticeable = bytes.size() < fromHex (clean[0]).size() || bytes.back() != 0xF7;
        // Only the bytes between the first and the last are checked, since those ends are F0 and
        // F7 in an intact message.
        for (size_t i = 1; i + 1 < bytes.size(); ++i)
            noticeable = noticeable || bytes[i] >= 0x80;
        EXPECT_TRUE (noticeable) << answer[0];
        ++unframed;
    }
    // All five kinds occur: about one in five is doubled.
    EXPECT_GT (doubled, 40);
    EXPECT_GT (unframed, 240);

    // About the share asked for.
    int changed = 0;
    // At 3 % about 12 of the 400 replies should differ. The bounds 2 and 30 leave room for chance
    // while still catching 0 % or 10 %.
    for (const auto& answer : run (3.0, 9))
        changed += answer != clean ? 1 : 0;
    EXPECT_GT (changed, 2);
    EXPECT_LT (changed, 30);
}
