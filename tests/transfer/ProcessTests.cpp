// The transfer processes, their tasks and the background transmitter against an emulated
// instrument on the loopback back end.

#include "support/TransferTestSupport.h"

#include "common/CPXRResource.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;
using namespace x38200_midi;

namespace
{
const std::string identityRequest = "F0 7E 7F 06 01 F7";

// Parses a whole message with the analyzer for TarnOMBIFamilyID; the result gives the message
// type, its program number in `value` and its payload in `data`, which the tests below read.
AnalyzedInformation analyze (const Bytes& bytes)
{
    return MidiMessageAnalyzer (TarnOMBIFamilyID).analyze (bytes.data(), (int) bytes.size());
}

// The program dump numbers, request numbers and other kinds of what the instrument got, as text.
std::vector<std::string> describe (const std::vector<Bytes>& messages)
{
    // One line per message, in the order the instrument received them, so one vector comparison
    // checks both which messages were sent and their order.
    std::vector<std::string> lines;
    for (const auto& message : messages)
    {
        const auto info = analyze (message);
        switch (info.type)
        {
            case ProgramDataDump:
                lines.push_back ("dump " + std::to_string (info.value));
                break;
            case ProgramDataDumpRequest:
                lines.push_back ("request " + std::to_string (info.value));
                break;
            case GlobalDataDumpRequest:
                lines.push_back ("global request");
                break;
            case GlobalDataDump:
                lines.push_back ("global dump");
                break;
            case CurrentProgramDataDump:
                lines.push_back ("current dump");
                break;
            case CurrentProgramDataDumpRequest:
                lines.push_back ("current request");
                break;
            // Any other type, such as the device inquiry, falls back to its hex text, so an
            // unexpected message shows in a failed comparison as its bytes.
            default:
                lines.push_back (toHex (message));
                break;
        }
    }
    return lines;
}

// Builds a transcript of `first`, then "each 0" up to "each count-1", then the lines of `last`;
// for example ("x", "dump", 2, { "g" }) gives x, dump 0, dump 1, g.
std::vector<std::string> expectedLines (const std::string& first, const char* each, int count,
                                        const std::vector<std::string>& last)
{
    std::vector<std::string> lines { first };
    for (int n = 0; n < count; ++n)
        lines.push_back (std::string (each) + " " + std::to_string (n));
    lines.insert (lines.end(), last.begin(), last.end());
    return lines;
}

// Every test here shares the one loopback instrument, so SetUp resets it: messages sent and
// instrument state from an earlier test never reach the next one.
struct Transfers : public ::testing::Test
{
    void SetUp() override { LoopbackInstrument::get().reset(); }
    LoopbackInstrument& rig = LoopbackInstrument::get();
};
} // namespace

TEST_F (Transfers, ReceiveLibraryAsksForEveryProgramThenTheGlobalData)
{
    // The library held by the emulated instrument, built from seed 3 so its programs differ from
    // those of the other seeds used below.
    const auto held = makeDistinctLibrary (3);
    rig.instrument().setLibrary (held);

    x38200_data::LibraryData library;
    ReceiveLibraryProcess process (library);
    // Code 0 is success; the ResultTexts test maps each code from 0 to 8 to its status text.
    EXPECT_EQ (runProcessWithoutWindow (process), 0);

    // A receive only reads: after the inquiry it requests programs 0 to 299 in order, then one
    // global request, and sends no dump of its own.
    EXPECT_EQ (describe (rig.getSent()), expectedLines (identityRequest, "request", 300, { "global request" }));
    for (int n = 0; n < 300; ++n)
    {
        ASSERT_EQ (library.getProgramData (n).md5, held.getProgramData (n).md5) << "program " << n;
        EXPECT_TRUE (library.getProgramData (n).information.programmer.isEmpty());
    }
    // The favorites, six banks of eight slots, arrive inside the global data rather than with the
    // programs, so they are checked on their own.
    for (int bank = 0; bank < 6; ++bank)
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ (library.favoriteData.getFavoriteData (bank, slot),
                       held.favoriteData.getFavoriteData (bank, slot));
    // After a finished receive the progress is exactly 1.0, unlike the write below, which stops at
    // 299/300.
    EXPECT_EQ (process.getProgress(), 1.0f);
    EXPECT_EQ (process.getStatusMessage(), getLocalizedString ("CommunicationProcessReceiveLibrary"));
    EXPECT_TRUE (process.getDetailMessage().isEmpty());
}

TEST_F (Transfers, WriteLibrarySendsEveryProgramThenTheFavoritesInsideTheInstrumentsGlobalData)
{
    // Global settings of the instrument that the write must carry back unchanged.
    juce::MemoryBlock settings (224, true);
    // Since 3 and 256 share no factor, i * 3 + 1 gives each of the 224 bytes a different value, so
    // any shifted or swapped byte in the written-back data is caught.
    for (int i = 0; i < 224; ++i)
        static_cast<std::uint8_t*> (settings.getData())[i] = (std::uint8_t) (i * 3 + 1);
    // The emulator is handed a global dump made as the instrument would send it, which plants
    // these settings as the instrument's current global data.
    const auto settingsDump = SysExGenerator (0, TarnOMBIFamilyID, -1).createGlobalDataDump (settings);
    rig.instrument().handleMessage (static_cast<const unsigned char*> (settingsDump.getData()),
                                    (int) settingsDump.getSize());

    const auto library = makeDistinctLibrary (0);
    // This value is 299 = 0x012B, which makes the byte order of the favorites visible in the
    // written global data below.
    ASSERT_EQ (library.favoriteData.getFavoriteData (0, 0), 299);
    WriteLibraryProcess process (library);
    EXPECT_EQ (runProcessWithoutWindow (process), 0);

    const auto sent = rig.getSent();
    // The favorites are written by first requesting the instrument's global data and then sending
    // it back as a global dump with the favorites put in.
    EXPECT_EQ (describe (sent), expectedLines (identityRequest, "dump", 300, { "global request", "global dump" }));
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ (0,
                   std::memcmp (rig.instrument().getProgram (n).bytes, library.getProgramData (n).rawData.bytes, 320))
            << n;

    // The last message sent is that global dump, and its payload holds all 224 bytes.
    const auto global = analyze (sent.back()).data;
    ASSERT_EQ (global.getSize(), 224u);
    const auto* bytes = static_cast<const std::uint8_t*> (global.getData());
    EXPECT_EQ (0, std::memcmp (bytes, settings.getData(), 128)) << "bytes 0 to 127 go back unchanged";
    // Favorites start at byte 128, two bytes per slot: 299 = 0x012B is stored as 0x2B and then
    // 0x01.
    EXPECT_EQ (bytes[128], 0x2B);
    EXPECT_EQ (bytes[129], 0x01) << "program 299 is written low byte first";
    // Slot (5, 7) is the last of the 48, at byte 128 + 16 * 5 + 2 * 7 = 222, so the whole
    // favorites area fits inside the 224 bytes.
    EXPECT_EQ (InstrumentEmulator::readFavorites (bytes).getFavoriteData (5, 7),
               library.favoriteData.getFavoriteData (5, 7));
    EXPECT_FLOAT_EQ (process.getProgress(), 299.0f / 300.0f);

    // Reading the favorites back gives 299 again.
    x38200_data::FavoriteData favorites;
    // Reading the favorites back from the same instrument checks that the written bytes decode to
    // what was written.
    ReceiveFavoriteProcess receive (favorites);
    EXPECT_EQ (runProcessWithoutWindow (receive), 0);
    EXPECT_EQ (favorites.getFavoriteData (0, 0), 299);
}

TEST_F (Transfers, FavoriteValuesAreSignedSixteenBitNumbers)
{
    // A zeroed global block in which only two slots are set; slot (bank, slot) is at byte 128 + 16
    // * bank + 2 * slot, so (2, 3) is at 166 and (5, 7) is at 222.
    juce::MemoryBlock global (224, true);
    auto* bytes = static_cast<std::uint8_t*> (global.getData());
    bytes[128 + 16 * 2 + 2 * 3] = 0x00;
    bytes[128 + 16 * 2 + 2 * 3 + 1] = 0x80;
    bytes[128 + 16 * 5 + 2 * 7] = 0xFF;
    bytes[128 + 16 * 5 + 2 * 7 + 1] = 0xFF;
    x38200_data::FavoriteData favorites;
    readFavoritesFromGlobalData (global, favorites);
    // Low byte 0x00 and high byte 0x80 make 0x8000, which as a signed 16-bit value is -32768 and
    // not 32768.
    EXPECT_EQ (favorites.getFavoriteData (2, 3), -32768);
    // 0xFFFF read as signed gives -1, and untouched zero bytes give 0.
    EXPECT_EQ (favorites.getFavoriteData (5, 7), -1);
    EXPECT_EQ (favorites.getFavoriteData (0, 0), 0);
}

TEST_F (Transfers, CancellingAWriteStopsBeforeTheNextProgram)
{
    const auto library = makeDistinctLibrary (1);
    WriteLibraryProcess process (library);
    // The spy runs on the communication thread, so the thread pointer, which the start callback
    // sets, and the dump count are atomics.
    std::atomic<midi::MidiCommunicationThread*> running { nullptr };
    std::atomic<int> dumps { 0 };
    rig.setSpy (
        [&] (const Bytes& bytes)
        {
            // On the tenth program dump the spy waits until the start callback has published the
            // thread, then asks that thread to stop.
            if (analyze (bytes).type == ProgramDataDump && ++dumps == 10)
            {
                // The test learns the thread just after starting it.
                while (running.load() == nullptr)
                    juce::Thread::sleep (1);
                running.load()->signalThreadShouldExit();
            }
        });
    const int result =
        runProcessWithoutWindow (process, [&] (midi::MidiCommunicationThread& thread) { running = &thread; });
    // Code 1 is "Canceled.": the write stops after dump 9, with no further dump and no global
    // request.
    EXPECT_EQ (result, 1);
    EXPECT_EQ (describe (rig.getSent()), expectedLines (identityRequest, "dump", 10, {}));
    EXPECT_EQ (process.getStatusMessage(), "Canceled.");
}

TEST_F (Transfers, SelectedProgramsGoInTheGivenOrderAndAnEmptySelectionOnlyAsksWhoAnswers)
{
    const auto library = makeDistinctLibrary (2);
    // The numbers are not adjacent, and 299 is the last program, so the order and the end of the
    // range are both checked.
    const std::vector<int> numbers { 4, 7, 299 };
    WriteSelectedProgramProcess write (numbers, library);
    EXPECT_EQ (runProcessWithoutWindow (write), 0);
    EXPECT_EQ (describe (rig.getSent()),
               (std::vector<std::string> { identityRequest, "dump 4", "dump 7", "dump 299" }));
    EXPECT_EQ (0,
               std::memcmp (rig.instrument().getProgram (299).bytes, library.getProgramData (299).rawData.bytes, 320));

    rig.reset();
    // The emulator is given the library just written, so the receive can compare what it reads
    // with the same source.
    rig.instrument().setLibrary (library);
    x38200_data::LibraryData received;
    ReceiveSelectedProgramProcess receive (numbers, received);
    EXPECT_EQ (runProcessWithoutWindow (receive), 0);
    EXPECT_EQ (describe (rig.getSent()),
               (std::vector<std::string> { identityRequest, "request 4", "request 7", "request 299" }));
    EXPECT_EQ (received.getProgramData (7).md5, library.getProgramData (7).md5);
    // Program 5 was not selected, so it keeps the md5 of a default ProgramData.
    EXPECT_EQ (received.getProgramData (5).md5, x38200_data::ProgramData().md5);

    // An empty selection, whether written or received, still sends the device inquiry and
    // succeeds, with nothing sent after it.
    for (bool writing : { true, false })
    {
        rig.reset();
        const std::vector<int> none;
        x38200_data::LibraryData target;
        std::unique_ptr<midi::MidiCommunicationProcess> process;
        if (writing)
            process = std::make_unique<WriteSelectedProgramProcess> (none, library);
        else
            process = std::make_unique<ReceiveSelectedProgramProcess> (none, target);
        EXPECT_EQ (runProcessWithoutWindow (*process), 0);
        EXPECT_EQ (describe (rig.getSent()), (std::vector<std::string> { identityRequest }));
    }
}

TEST_F (Transfers, CurrentProgramGoesToTheEditBufferAndComesBack)
{
    const auto library = makeDistinctLibrary (4);
    // Program 17 is sent to the instrument's current program as one current-program dump, and this
    // process cannot be cancelled.
    TransmitCurrentProgramProcess transmit (library.getProgramData (17));
    EXPECT_FALSE (transmit.isSupportedCancel());
    EXPECT_EQ (runProcessWithoutWindow (transmit), 0);
    EXPECT_EQ (describe (rig.getSent()), (std::vector<std::string> { identityRequest, "current dump" }));

    x38200_data::ProgramData program;
    ReceiveCurrentProgramProcess receive (program);
    // The receive reads the current program back, and its md5 matching program 17 shows the
    // emulator kept what was sent.
    EXPECT_EQ (runProcessWithoutWindow (receive), 0);
    EXPECT_EQ (program.md5, library.getProgramData (17).md5);
}

TEST_F (Transfers, FailuresEndWithTheirCodeAndTexts)
{
    struct Case
    {
        const char* name;
        InstrumentEmulator::Options options;
        bool write;
        int code;
        const char* status;
        const char* detail;
    };
    // Each option set makes the emulator fail one way; the family id given here differs from
    // TarnOMBIFamilyID, so the instrument answers as another device.
    InstrumentEmulator::Options otherFamily;
    otherFamily.familyId = 0x0119;
    InstrumentEmulator::Options refuse;
    refuse.refuseRequests = true;
    InstrumentEmulator::Options protect;
    protect.writeProtect = true;
    InstrumentEmulator::Options truncated;
    truncated.truncateDumps = true;
    // Every case gives the code that runProcessWithoutWindow must return and the status and detail
    // texts the process must then hold; only the write-protect case writes.
    const Case cases[] = {
        { "another device", otherFamily, false, 4, "The connected MIDI device is not TarnOMBI.",
          "Please make sure of the MIDI port settings." },
        { "refused request", refuse, false, 5, "Failed to communicate with the TarnOMBI.", "" },
        { "refused dump", protect, true, 6, "Error occurred while writing data.",
          "Please make sure the Write Protect setting of the TarnOMBI is OFF." },
        { "short dump", truncated, false, 8, "Received MIDI message is broken.", "" },
    };
    const auto library = makeDistinctLibrary (5);
    for (const auto& c : cases)
    {
        // The rig is reset with the case's options, so each case starts from a fresh instrument
        // that fails only its own way.
        rig.reset (c.options);
        x38200_data::LibraryData target;
        std::unique_ptr<midi::MidiCommunicationProcess> process;
        if (c.write)
            process = std::make_unique<WriteLibraryProcess> (library);
        else
            process = std::make_unique<ReceiveLibraryProcess> (target);
        EXPECT_EQ (runProcessWithoutWindow (*process), c.code) << c.name;
        EXPECT_EQ (process->getStatusMessage(), c.status) << c.name;
        EXPECT_EQ (process->getDetailMessage(), c.detail) << c.name;
        // A refusal or another device is not asked again: the first failing step ends the
        // process. Every answer of the instrument is broken: the inquiry and four requests for
        // the first dump, then the process ends.
        if (c.options.truncateDumps)
            EXPECT_EQ (rig.getSent().size(), 5u) << c.name;
        else
            EXPECT_LE (rig.getSent().size(), 2u) << c.name;
    }
}

TEST_F (Transfers, ProcessesWithoutTextsReturnTheFirstFailingCodeUnchanged)
{
    InstrumentEmulator::Options refuse;
    refuse.refuseRequests = true;
    // With requests refused, receiving the favorites returns code 5, yet this process sets no
    // status text of its own.
    rig.reset (refuse);
    x38200_data::FavoriteData read;
    ReceiveFavoriteProcess process (read);
    EXPECT_EQ (runProcessWithoutWindow (process), 5);
    EXPECT_TRUE (process.getStatusMessage().isEmpty());

    rig.reset();
    const auto library = makeDistinctLibrary (6);
    // A favorites-only write succeeds and puts the slots into the instrument's library.
    WriteFavoriteProcess favorites (library.favoriteData);
    EXPECT_EQ (runProcessWithoutWindow (favorites), 0);
    EXPECT_EQ (rig.instrument().getLibrary().favoriteData.getFavoriteData (3, 3),
               library.favoriteData.getFavoriteData (3, 3));
}

TEST_F (Transfers, AMessageLostOnceIsSentAgainAndEveryProgramArrives)
{
    // The instrument never sees the 57th message: the request for, or the dump of, program 55.
    InstrumentEmulator::Options losesOne;
    // Message 1 is the inquiry and messages 2 to 57 are those for programs 0 to 55, so the 57th is
    // the one for program 55.
    losesOne.ignoreMessage = 57;

    rig.reset (losesOne);
    const auto held = makeDistinctLibrary (7);
    rig.instrument().setLibrary (held);
    x38200_data::LibraryData received;
    ReceiveLibraryProcess receive (received);
    EXPECT_EQ (runProcessWithoutWindow (receive), 0);
    auto lines = expectedLines (identityRequest, "request", 300, { "global request" });
    // In the expected lines "request n" sits at index n + 1, so inserting at 57 places a second
    // "request 55" right after the first: exactly one repeat, and nothing else is added.
    lines.insert (lines.begin() + 57, "request 55");
    EXPECT_EQ (describe (rig.getSent()), lines);
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ (received.getProgramData (n).md5, held.getProgramData (n).md5) << "program " << n;

    rig.reset (losesOne);
    const auto library = makeDistinctLibrary (8);
    WriteLibraryProcess write (library);
    EXPECT_EQ (runProcessWithoutWindow (write), 0);
    lines = expectedLines (identityRequest, "dump", 300, { "global request", "global dump" });
    lines.insert (lines.begin() + 57, "dump 55");
    EXPECT_EQ (describe (rig.getSent()), lines);
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ (0,
                   std::memcmp (rig.instrument().getProgram (n).bytes, library.getProgramData (n).rawData.bytes, 320))
            << n;
    // The global read and write still happen after the repeat, so the favorites reach the
    // instrument as well.
    EXPECT_EQ (rig.instrument().getLibrary().favoriteData.getFavoriteData (2, 2),
               library.favoriteData.getFavoriteData (2, 2));
}

TEST_F (Transfers, AnInstrumentThatIgnoresEverythingIsAskedTwiceThenTimesOut)
{
    InstrumentEmulator::Options silent;
    silent.silent = true;
    // A silent instrument answers nothing, so the process fails at the device inquiry, before any
    // program is asked for.
    rig.reset (silent);
    x38200_data::LibraryData target;
    ReceiveLibraryProcess process (target);
    // Twice the inquiry's time-out, and a generous margin for a slow machine.
    const auto start = juce::Time::getMillisecondCounter();
    // Code 3 is "Timeout.": the inquiry is sent twice and the process then gives up without
    // sending any request.
    EXPECT_EQ (runProcessWithoutWindow (process), 3);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, (juce::uint32) (2 * DeviceInquiry::Timeout + 10000));
    EXPECT_EQ (describe (rig.getSent()), (std::vector<std::string> { identityRequest, identityRequest }));
    EXPECT_EQ (process.getStatusMessage(), "Timeout.");
}

TEST_F (Transfers, ALateReplyToARepeatedRequestIsNotTakenForTheNextProgram)
{
    // The instrument answers the first request for program 3 only after the wait has given up
    // (the late dump arrives while the repeat is waited for), so two dumps of program 3 come.
    const auto held = makeDistinctLibrary (9);
    // The spy uses the loopback back end to make the instrument's late answer arrive at the chosen
    // moment.
    auto& backend = *rig.backend;
    std::atomic<int> requestsForThree { 0 };
    InstrumentEmulator::Options losesOne;
    // The messages are the inquiry, the request for 2, then the first request for 3, which the
    // emulator drops.
    losesOne.ignoreMessage = 3; // the first request for program 3
    rig.reset (losesOne);
    rig.instrument().setLibrary (held);
    rig.setSpy (
        [&] (const Bytes& bytes)
        {
            const auto info = analyze (bytes);
            // On the second request for 3, the spy delivers the dump that the first request would
            // have brought, so two dumps of 3 arrive and the spare one must not be stored as
            // program 4.
            if (info.type == ProgramDataDumpRequest && info.value == 3 && ++requestsForThree == 2)
            {
                // The late answer to the first request, just before the answer to the repeat.
                const auto late =
                    SysExGenerator (0, TarnOMBIFamilyID, -1).createProgramDataDump (3, held.getProgramData (3));
                backend.deliver (0, toBytes (late));
            }
        });
    x38200_data::LibraryData received;
    const std::vector<int> numbers { 2, 3, 4, 5 };
    ReceiveSelectedProgramProcess process (numbers, received);
    EXPECT_EQ (runProcessWithoutWindow (process), 0);
    for (const int n : { 2, 3, 4, 5 })
        EXPECT_EQ (received.getProgramData (n).md5, held.getProgramData (n).md5) << "program " << n;
    // The spy captures locals of this test, so it is cleared before they go out of scope.
    rig.setSpy ({});
}

TEST_F (Transfers, ADamagedAnswerIsAskedForAgainAndNoneReachesTheLibrary)
{
    // The first answers to program 3's request (or dump) are replaced by damaged ones; the
    // instrument answers the next repeat properly.
    const auto held = makeDistinctLibrary (10);
    const SysExGenerator instrument (0, TarnOMBIFamilyID, -1);
    const auto dumpOf = [&] (int n) { return toBytes (instrument.createProgramDataDump (n, held.getProgramData (n))); };
    const auto ack = toBytes (instrument.createReply (function::DumpAck));
    // Returns a copy with byte b inserted before index `at`, so the frame grows by one byte.
    const auto insert = [] (Bytes bytes, size_t at, std::uint8_t b)
    {
        bytes.insert (bytes.begin() + (std::ptrdiff_t) at, b);
        return bytes;
    };
    // Overwrites the bytes starting at index `at` with `replaced`, keeping the frame's length.
    const auto withBytes = [] (Bytes bytes, size_t at, Bytes replaced)
    {
        std::copy (replaced.begin(), replaced.end(), bytes.begin() + (std::ptrdiff_t) at);
        return bytes;
    };
    // Keeps bytes 0 to end - 1 and puts 0xF7 at index end; for example cutAt (ack, 5) leaves a
    // six-byte frame that ends early.
    const auto cutAt = [] (Bytes bytes, size_t end)
    {
        bytes.resize (end + 1);
        bytes[end] = 0xF7;
        return bytes;
    };

    struct Case
    {
        const char* name;
        bool write;
        // Every Case lists what is delivered in place of the instrument's own answer, whether the
        // instrument also answers, and how many messages about program 3 the instrument must see
        // in all.
        std::vector<Bytes> damaged; // what arrives instead of the first answer
        bool answered;              // the instrument also answers the first request itself
        int requestsForThree;
        int damagedRequests = 1; // how many requests for program 3 are answered with the damage
    };
    // A dump of program 3 without its final byte, which the process can notice only when its wait
    // runs out.
    auto noEnd = dumpOf (3);
    noEnd.pop_back();
    const Case cases[] = {
        { "garbled bytes, the first a status byte",
          false,
          { withBytes (dumpOf (3), 100, { 0xA3, 0x11, 0x7F }) },
          false,
          2 },
        { "a clock byte in place of a data byte", false, { withBytes (dumpOf (3), 200, { 0xF8 }) }, false, 2 },
        { "a frame cut short", false, { cutAt (dumpOf (3), 250) }, false, 2 },
        { "a frame cut short inside its header", false, { cutAt (dumpOf (3), 4) }, false, 2 },
        { "a frame without its end (noticed by the time-out)", false, { noEnd }, false, 2 },
        { "a stray status byte inside", false, { insert (dumpOf (3), 40, 0x93) }, false, 2 },
        { "another program than the one asked for", false, { dumpOf (7) }, false, 2 },
        { "the answer sent twice", false, { dumpOf (3) }, true, 1 },
        { "an acknowledgement cut short", true, { cutAt (ack, 5) }, false, 2 },
        { "an acknowledgement with a stray status byte", true, { insert (ack, 3, 0xC5) }, false, 2 },
        { "an acknowledgement sent twice", true, { ack }, true, 1 },
        // Each damaged answer costs one repeat, up to three.
        { "three damaged answers in a row", false, { cutAt (dumpOf (3), 250) }, false, 4, 3 },
        { "three damaged acknowledgements in a row", true, { insert (ack, 3, 0xC5) }, false, 4, 3 },
    };
    for (const auto& c : cases)
    {
        InstrumentEmulator::Options options;
        // Unless the instrument is also to answer, the emulator drops as many messages about
        // program 3 as there are damaged answers, so only the damage arrives for those.
        if (!c.answered)
        {
            options.ignoreMessage = 3; // identity, program 2, then program 3's first request or dump
            options.ignoreCount = c.damagedRequests;
        }
        rig.reset (options);
        rig.instrument().setLibrary (held);
        int seen = 0;
        rig.setSpy (
            [&] (const Bytes& bytes)
            {
                const auto info = analyze (bytes);
                // The first damagedRequests messages about program 3 are each met with the case's
                // damaged answers; `seen` counts every message about program 3, repeats included.
                if ((info.type == ProgramDataDumpRequest || info.type == ProgramDataDump) && info.value == 3 &&
                    ++seen <= c.damagedRequests)
                    for (const auto& damaged : c.damaged)
                        rig.backend->deliver (0, damaged);
            });
        const std::vector<int> numbers { 2, 3, 4, 5 };
        x38200_data::LibraryData received;
        // The source for the writing cases; the receiving cases read from `held`.
        const auto library = makeDistinctLibrary (11);
        std::unique_ptr<midi::MidiCommunicationProcess> process;
        if (c.write)
            process = std::make_unique<WriteSelectedProgramProcess> (numbers, library);
        else
            process = std::make_unique<ReceiveSelectedProgramProcess> (numbers, received);
        EXPECT_EQ (runProcessWithoutWindow (*process), 0) << c.name;
        rig.setSpy ({});
        EXPECT_EQ (seen, c.requestsForThree) << c.name;
        // The inquiry and one message each for programs 2, 4 and 5 make 4, plus every message
        // about program 3: one damaged answer gives 6 in all, three in a row give 8.
        EXPECT_EQ (rig.getSent().size(), 4u + (size_t) c.requestsForThree) << c.name;
        for (const int n : numbers)
        {
            // Whatever the damage, each selected program ends with the right data, so no damaged
            // answer was stored.
            if (c.write)
                EXPECT_EQ (0, std::memcmp (rig.instrument().getProgram (n).bytes,
                                           library.getProgramData (n).rawData.bytes, 320))
                    << c.name << ", program " << n;
            else
                EXPECT_EQ (received.getProgramData (n).md5, held.getProgramData (n).md5) << c.name << ", program " << n;
        }
    }
}

//==============================================================================
TEST (ReplyWait, DiscardsOtherTypesKeepsLaterRepliesAndTimesOutWithInvalid)
{
    // This test has no fixture, so it resets the shared rig itself before connecting.
    LoopbackInstrument::get().reset();
    auto& manager = midi::MidiDeviceManager::instance();
    ASSERT_TRUE (manager.connect());
    {
        // The task reads from the manager's connection, so it lives in this inner scope and is
        // destroyed before the disconnect at the end.
        MidiCommunicationTask task (manager.getMidi());
        const SysExGenerator instrument (0, TarnOMBIFamilyID, -1);
        x38200_data::ProgramData program;
        auto& backend = *LoopbackInstrument::get().backend;
        // Three replies are queued before any wait begins: an acknowledgement, a dump of program
        // 9, then a refusal.
        backend.deliver (0, toBytes (instrument.createReply (function::DumpAck)));
        backend.deliver (0, toBytes (instrument.createProgramDataDump (9, program)));
        backend.deliver (0, toBytes (instrument.createReply (function::DumpNak)));

        // Waiting for a dump passes over the queued acknowledgement and returns the dump with its
        // program number.
        const auto dump = task.waitToReceiveSpecificMessage ({ ProgramDataDump }, 100);
        EXPECT_EQ (dump.type, ProgramDataDump);
        EXPECT_EQ (dump.value, 9);
        // The acknowledgement before the dump was discarded; the refusal after it waits.
        EXPECT_EQ (task.waitToReceiveSpecificMessage ({ DumpAck, DumpNak }, 100).type, DumpNak);

        // Nothing is left in the queue, so a wait of 150 returns a message of type Invalid.
        EXPECT_EQ (task.waitToReceiveSpecificMessage ({ DumpAck }, 150).type, Invalid);

        // A reply that comes during the wait ends it.
        std::thread late (
            [&]
            {
                juce::Thread::sleep (50);
                backend.deliver (0, toBytes (instrument.createReply (function::DumpAck)));
            });
        EXPECT_EQ (task.waitToReceiveSpecificMessage ({ DumpAck }, 5000).type, DumpAck);
        // The thread is joined before the inner scope ends, because it uses the backend and the
        // generator.
        late.join();
    }
    manager.disconnect();
}

TEST (ResultTexts, EveryCodeHasItsStatusAndDetail)
{
    // Both tables are indexed by result code, from 0 to 8.
    const char* statuses[] = { "Succeeded.",
                               "Canceled.",
                               "Failed to start MIDI communication.",
                               "Timeout.",
                               "The connected MIDI device is not TarnOMBI.",
                               "Failed to communicate with the TarnOMBI.",
                               "Error occurred while writing data.",
                               "Failed to write data to the TarnOMBI.",
                               "Received MIDI message is broken." };
    const char* writeProtect = "Please make sure the Write Protect setting of the TarnOMBI is OFF.";
    const char* details[] = {
        "",
        "",
        "",
        "Please make sure of the MIDI port settings, and MIDI Filter SysEx setting of the TarnOMBI.",
        "Please make sure of the MIDI port settings.",
        "",
        writeProtect,
        writeProtect,
        ""
    };
    for (int code = 0; code <= 8; ++code)
    {
        EXPECT_EQ (getMidiCommunicationErrorString (code), statuses[code]) << code;
        EXPECT_EQ (getMidiCommunicationErrorDetailString (code), details[code]) << code;
    }
}

//==============================================================================
namespace
{
// Keeps only the current-program dumps among the sent messages and decodes each into a ProgramData
// to read its name, in the order they were sent.
std::vector<std::string> currentProgramNames (const std::vector<Bytes>& sent)
{
    std::vector<std::string> names;
    for (const auto& message : sent)
    {
        const auto info = analyze (message);
        if (info.type == CurrentProgramDataDump)
        {
            x38200_data::ProgramData program;
            program.copyFromRawData (info.data);
            names.push_back (program.getProgramName().toStdString());
        }
    }
    return names;
}

bool waitUntilIdle (AsyncCurrentProgramTransmitter& transmitter)
{
    // Runs the message loop until the transmitter stops processing, with 20000 as the limit; the
    // tests assert that it returns true.
    return runMessageLoopUntil ([&] { return !transmitter.isProcessing(); }, 20000);
}
} // namespace

TEST_F (Transfers, QuickSelectionsAgainstASlowInstrumentSendTheFirstAndTheLast)
{
    rig.reset ({}, 150);
    const auto library = makeDistinctLibrary (0);
    AsyncCurrentProgramTransmitter transmitter;
    std::atomic<bool> firstOut { false };
    // The spy raises the flag at the first current-program dump the instrument receives, and it
    // stays raised after that.
    rig.setSpy ([&] (const Bytes& bytes) { firstOut = firstOut || analyze (bytes).type == CurrentProgramDataDump; });
    transmitter.requestToTransmitCurrentProgram (library.getProgramData (0));
    // The first program is on its way to the instrument before the next requests come.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return firstOut.load(); }, 20000));
    // Programs 1 and 2 are asked for while program 0 is still being sent, so only the later one,
    // program 2, is sent next.
    transmitter.requestToTransmitCurrentProgram (library.getProgramData (1));
    transmitter.requestToTransmitCurrentProgram (library.getProgramData (2));
    ASSERT_TRUE (waitUntilIdle (transmitter));
    rig.drain();
    // Program n in these libraries is named PROG followed by (n + 1) * 10 in four digits, so these
    // two names are programs 0 and 2.
    EXPECT_EQ (currentProgramNames (rig.getSent()), (std::vector<std::string> { "PROG 0010   ", "PROG 0030   " }));
    EXPECT_TRUE (midi::MidiDeviceManager::instance().isConnected()) << "the line stays open for the next selection";
}

TEST_F (Transfers, TheLatestRequestIsAlwaysSentEvenWhenTheThreadIsLeaving)
{
    const auto library = makeDistinctLibrary (0);
    AsyncCurrentProgramTransmitter transmitter;
    // A fixed seed makes the random gaps of 0 to 3 between requests the same on every run.
    juce::Random random (42);
    for (int round = 0; round < 40; ++round)
    {
        transmitter.requestToTransmitCurrentProgram (library.getProgramData (round));
        // Requests land before, during and just after the thread leaves its loop.
        juce::Thread::sleep (random.nextInt (4));
    }
    ASSERT_TRUE (waitUntilIdle (transmitter));
    const auto names = currentProgramNames (rig.getSent());
    ASSERT_FALSE (names.empty());
    // The last request was program 39, named PROG 0400; it must be the last one sent and the one
    // the instrument holds.
    EXPECT_EQ (names.back(), "PROG 0400   ");
    EXPECT_EQ (
        0, std::memcmp (rig.instrument().getCurrentProgram().bytes, library.getProgramData (39).rawData.bytes, 320));
}

TEST_F (Transfers, CancellingTheTransmitterDropsTheWaitingRequest)
{
    rig.reset ({}, 150);
    const auto library = makeDistinctLibrary (0);
    AsyncCurrentProgramTransmitter transmitter;
    std::atomic<bool> firstOut { false };
    rig.setSpy ([&] (const Bytes& bytes) { firstOut = firstOut || analyze (bytes).type == CurrentProgramDataDump; });
    transmitter.requestToTransmitCurrentProgram (library.getProgramData (0));
    // The first program is on its way to the instrument before the next requests come.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return firstOut.load(); }, 20000));
    transmitter.requestToTransmitCurrentProgram (library.getProgramData (1));
    // The cancel drops program 1, which was waiting, while program 0, already being sent, still
    // arrives.
    transmitter.cancelPendingTask();
    ASSERT_TRUE (waitUntilIdle (transmitter));
    rig.drain();
    EXPECT_EQ (currentProgramNames (rig.getSent()), (std::vector<std::string> { "PROG 0010   " }));
}

TEST_F (Transfers, AVerifiedWriteReadsBackWhatItWroteAndNamesWhatDiffers)
{
    const auto library = makeDistinctLibrary (0);
    // Runs a verified write against an instrument that alters the programs in failingMemory,
    // expecting success when that set is empty and the verify-mismatch code otherwise; it returns
    // the process so its report and texts can be read.
    const auto verifiedWrite = [&] (const std::set<int>& failingMemory, std::vector<std::string>* sent = nullptr)
    {
        InstrumentEmulator::Options options;
        options.alterWrites = failingMemory;
        rig.reset (options);
        auto process = std::make_unique<WriteLibraryProcess> (library);
        process->setVerifiesWrites (true);
        EXPECT_EQ (runProcessWithoutWindow (*process),
                   failingMemory.empty() ? 0 : MidiCommunicationErrorVerifyMismatch);
        if (sent != nullptr)
            *sent = describe (rig.getSent());
        return process;
    };

    // The programs, the favorites, then every program and the favorites read back.
    std::vector<std::string> sent;
    const auto good = verifiedWrite ({}, &sent);
    // A verified write first writes everything as usual, then requests all 300 programs in order
    // and the global data once more to compare them.
    auto expected = expectedLines (identityRequest, "dump", 300, { "global request", "global dump" });
    for (int n = 0; n < 300; ++n)
        expected.push_back ("request " + std::to_string (n));
    expected.push_back ("global request");
    EXPECT_EQ (sent, expected);
    EXPECT_TRUE (good->getWriteReport().isVerifiedSame());
    // The report keeps every program it read back, and progress reaches 1.0 once the read-back
    // ends.
    EXPECT_EQ (good->getWriteReport().readBackPrograms.size(), 300u);
    EXPECT_FLOAT_EQ (good->getProgress(), 1.0f);

    // A failing memory: the two programs are named, numbered from 1, in the detail text.
    const auto bad = verifiedWrite ({ 11, 56 });
    EXPECT_EQ (bad->getWriteReport().differingPrograms, (std::vector<int> { 11, 56 }));
    EXPECT_FALSE (bad->getWriteReport().favoritesDiffer);
    EXPECT_EQ (bad->getStatusMessage(), "The TarnOMBI holds other data than were written.");
    EXPECT_EQ (bad->getDetailMessage(), "Read back, these differ from what was written: 12 PROG 0120, 57 PROG 0570");

    // At most ten by name, then how many more.
    std::set<int> many;
    // Fifteen failing programs, 0, 20, up to 280: the tenth named is program 180, shown as 181
    // PROG 1810, and the other five are only counted.
    for (int n = 0; n < 15; ++n)
        many.insert (n * 20);
    const auto worse = verifiedWrite (many);
    EXPECT_EQ (worse->getWriteReport().differingPrograms.size(), 15u);
    EXPECT_TRUE (worse->getDetailMessage().endsWith ("181 PROG 1810, and 5 more")) << worse->getDetailMessage();
}

TEST_F (Transfers, AVerificationThatCannotFinishIsNotASuccess)
{
    const auto library = makeDistinctLibrary (4);
    // The write sends dumps of 3, 4 and 5 and then requests 3, 4 and 5 to read them back, so the
    // spy's request for 4 comes during the read-back.
    const std::vector<int> numbers { 3, 4, 5 };
    WriteSelectedProgramProcess process (numbers, library);
    process.setVerifiesWrites (true);
    std::atomic<midi::MidiCommunicationThread*> running { nullptr };
    rig.setSpy (
        [&] (const Bytes& bytes)
        {
            // Cancelled as the second program is asked for again.
            if (analyze (bytes).type == ProgramDataDumpRequest && analyze (bytes).value == 4)
            {
                while (running.load() == nullptr)
                    juce::Thread::sleep (1);
                running.load()->signalThreadShouldExit();
            }
        });
    const int result =
        runProcessWithoutWindow (process, [&] (midi::MidiCommunicationThread& thread) { running = &thread; });
    // A cancelled read-back returns the cancel code even though every write went through, and the
    // detail says the write is not verified.
    EXPECT_EQ (result, MidiCommunicationCanceled);
    EXPECT_EQ (process.getStatusMessage(), "Canceled.");
    EXPECT_EQ (process.getDetailMessage(),
               "The data were written, but reading them back did not finish: the write is not verified.");
    const auto& report = process.getWriteReport();
    // The report still lists the programs written, in the order given, and marks the verification
    // as not finished.
    EXPECT_EQ (report.writtenPrograms, numbers);
    EXPECT_FALSE (report.verificationFinished);
    EXPECT_FALSE (report.isVerifiedSame());
}
