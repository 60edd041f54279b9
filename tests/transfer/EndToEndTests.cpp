// The command-line transfers against tarnombi-emulator, as separate programs on a JACK server
// with the dummy driver. Every process a test starts is stopped by that test.

#include "support/TransferTestSupport.h"

#include "support/JackTestServer.h"

#include "data/InstrumentContent.h"
#include "file/LibraryBackups.h"
#include "file/LibraryFiles.h"
#include "midi/InstrumentEmulator.h"
#include "midi/MidiBackend.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/SysExFile.h"
#include "midi/SysExMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace tarnombi::test;
using namespace x38200_midi;

namespace
{
// Starts the built emulator on JACK under the given client name; extra options are appended.
juce::StringArray emulatorCommand (const juce::String& name, const juce::StringArray& extra = {})
{
    juce::StringArray command { getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack", "--name",
                                name };
    command.addArray (extra);
    return command;
}

// The tool on JACK, in English; with a name, on the emulator's ports instead of the scanner's.
juce::StringArray toolCommand (const juce::StringArray& arguments, const juce::String& emulatorName = {})
{
    // The built tool gets the arguments, then JACK and English output; without an emulator name,
    // it finds the instrument by scanning.
    juce::StringArray command { getBuiltProgram ("tarnombi").getFullPathName() };
    command.addArray (arguments);
    command.addArray ({ "--api", "jack", "--lang", "en" });
    if (emulatorName.isNotEmpty())
        command.addArray ({ "--in", emulatorName + " Out - MIDI", "--out", emulatorName + " In - MIDI" });
    return command;
}

struct LogLine
{
    std::string direction;
    Bytes bytes;
};

// Each log line is split at its first space into a direction and hex bytes; "in F0 ... F7" gives
// "in" and the bytes. Empty lines are skipped.
std::vector<LogLine> readLog (const juce::File& log)
{
    std::vector<LogLine> lines;
    juce::StringArray text;
    log.readLines (text);
    for (const auto& line : text)
        if (line.isNotEmpty())
            lines.push_back ({ line.upToFirstOccurrenceOf (" ", false, false).toStdString(),
                               fromHex (line.fromFirstOccurrenceOf (" ", false, false).toStdString()) });
    return lines;
}

AnalyzedInformation analyze (const Bytes& bytes)
{
    return MidiMessageAnalyzer (TarnOMBIFamilyID).analyze (bytes.data(), (int) bytes.size());
}

// "in request 5", "out dump 5", "in identity", ... for the instrument's own messages.
std::string describe (const LogLine& line)
{
    const auto info = analyze (line.bytes);
    const auto kind = [&]() -> std::string
    {
        switch (info.type)
        {
            case DeviceInquiryReply:
                return "identity reply";
            case ProgramDataDump:
                return "dump " + std::to_string (info.value);
            case ProgramDataDumpRequest:
                return "request " + std::to_string (info.value);
            case GlobalDataDumpRequest:
                return "global request";
            case GlobalDataDump:
                return "global dump";
            case CurrentProgramDataDump:
                return "current dump";
            case CurrentProgramDataDumpRequest:
                return "current request";
            case DumpAck:
                return "ack";
            case DumpNak:
                return "nak";
            default:
                // A message the analyzer does not type is shown as hex, unless it is exactly the
                // identity request.
                return toHex (line.bytes) == "F0 7E 7F 06 01 F7" ? "identity request" : toHex (line.bytes);
        }
    }();
    return line.direction + " " + kind;
}

bool isSearch (const LogLine& line)
{
    // Messages of at least four bytes whose bytes 1 and 2 hold these values count as the scanner's
    // search and are dropped from the lists.
    return line.bytes.size() >= 4 && line.bytes[1] == 0x42 && line.bytes[2] == 0x50;
}

// The log from the last identity request on (the transfer of the tool), without the scan.
std::vector<std::string> transferLines (const juce::File& log)
{
    // The list is cleared at each incoming identity request, so only the last transfer remains.
    // For example, after a write followed by a send-current, only the send-current's lines are
    // left.
    std::vector<std::string> lines;
    for (const auto& line : readLog (log))
    {
        if (isSearch (line))
            continue;
        const auto text = describe (line);
        if (text == "in identity request")
            lines.clear();
        lines.push_back (text);
    }
    return lines;
}

// Sends the emulator a global data block as the librarian would, through a port of this process.
void sendGlobalData (const juce::String& emulatorName, const juce::MemoryBlock& globalData)
{
    // A separate JACK client named TestSender, wired crossed to the emulator's ports, stands in
    // for the librarian.
    CPXRMidi midi (midi::createSystemMidiBackend ("jack"));
    ASSERT_TRUE (midi.Create ("TestSender"));
    RecordingListener listener;
    midi.AddListener (&listener);
    ASSERT_TRUE (midi.MidiInOpen (emulatorName + " Out - MIDI")) << midi.GetLastError();
    ASSERT_TRUE (midi.MidiOutOpen (emulatorName + " In - MIDI")) << midi.GetLastError();
    auto dump = SysExGenerator (0, TarnOMBIFamilyID, -1).createGlobalDataDump (globalData);
    ASSERT_TRUE (midi.Out ((int) dump.getSize(), static_cast<unsigned char*> (dump.getData())));
    // Succeeds only when the last long message received is exactly this reply; the default wait of
    // runMessageLoopUntil applies.
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            const auto messages = listener.getLongMessages();
            return !messages.empty() && toHex (messages.back()) == "F0 42 30 00 01 18 23 F7";
        }))
        << "the emulator did not take the global data";
    midi.MidiInClose();
    midi.MidiOutClose();
}

// The last progress line the tool drew ("[####...]  40%").
juce::String lastProgressLine (const juce::String& output)
{
    juce::StringArray lines;
    lines.addLines (output);
    // Scans from the end, so the result is the last line that starts with '['; the result is empty
    // when the output has none.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].startsWithChar ('['))
            return lines[i];
    return {};
}

x38200_data::LibraryData readLibrary (const juce::File& file)
{
    x38200_data::LibraryData library;
    // A failed read is recorded as a test failure, but the library that was read is still
    // returned.
    EXPECT_EQ (x38200_file::LibraryFileReader (library).readFromFile (file), 0) << file.getFullPathName();
    return library;
}

void expectSamePrograms (const x38200_data::LibraryData& a, const x38200_data::LibraryData& b)
{
    // Compares the md5 of all 300 programs and stops at the first mismatch, naming its index.
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ (a.getProgramData (n).md5, b.getProgramData (n).md5) << "program " << n;
}

void expectSameFavorites (const x38200_data::FavoriteData& a, const x38200_data::FavoriteData& b)
{
    // Compares all 6 banks by 8 slots; a mismatch does not stop the remaining checks.
    for (int bank = 0; bank < 6; ++bank)
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ (a.getFavoriteData (bank, slot), b.getFavoriteData (bank, slot)) << bank << "/" << slot;
}

class TransferEndToEnd : public ::testing::Test
{
protected:
    // One JACK server is created for the whole suite and deleted after its last test.
    static void SetUpTestSuite() { jack = new JackTestServer(); }
    static void TearDownTestSuite()
    {
        delete jack;
        jack = nullptr;
    }

    void SetUp() override
    {
        // Without JACK the test is skipped, unless JACK is required, in which case it fails with
        // the reason.
        if (!jack->isAvailable())
        {
            if (JackTestServer::isRequired())
                FAIL() << "JACK is required here: " << jack->getProblem().toStdString();
            GTEST_SKIP() << jack->getProblem().toStdString();
        }
        // Each test gets its own temporary folder for files and logs.
        folder = makeTemporaryFolder ("transfer-e2e");
    }

    // Starts the emulator and waits until it is ready.
    void startEmulator (Process& emulator, const juce::String& name, const juce::StringArray& extra = {})
    {
        ASSERT_TRUE (startProcess (emulator, emulatorCommand (name, extra)));
        // Waits until the emulator prints "ready", so its ports exist before the tool looks for
        // them.
        ASSERT_TRUE (waitForOutput (emulator, "ready")) << emulator.readOutput();
    }

    juce::File writeSysEx (const juce::String& name, const x38200_data::LibraryData& library)
    {
        const auto file = folder.getChildFile (name);
        juce::String error;
        EXPECT_TRUE (SysExFile::writeLibraryFile (file, library, error)) << error;
        return file;
    }

    juce::File writeLibraryFile (const juce::String& name, const x38200_data::LibraryData& library)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (file), 0);
        return file;
    }

    static JackTestServer* jack;
    juce::File folder;
};

JackTestServer* TransferEndToEnd::jack = nullptr;
} // namespace

TEST_F (TransferEndToEnd, ReceiveLibraryGetsEveryProgramAndFavoriteTheInstrumentHolds)
{
    const auto held = makeDistinctLibrary (7);
    const auto log = folder.getChildFile ("emulator.log");
    Process emulator;
    startEmulator (emulator, "E2E Receive",
                   { "--library", writeSysEx ("held.syx", held).getFullPathName(), "--log", log.getFullPathName() });
    // A zero-filled 224-byte global block holding only the favorites, so the emulator's global
    // dump carries them.
    juce::MemoryBlock global (224, true);
    InstrumentEmulator::writeFavorites (held.favoriteData, static_cast<unsigned char*> (global.getData()));
    sendGlobalData ("E2E Receive", global);

    const auto out = folder.getChildFile ("received.tolib");
    // No emulator name is given: the tool finds the instrument by scanning.
    const auto run = runProgram (toolCommand ({ "receive-library", out.getFullPathName() }));
    EXPECT_EQ (run.exitStatus, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Succeeded.")) << run.output;
    EXPECT_TRUE (run.output.contains ("100%")) << run.output;
    const auto received = readLibrary (out);
    expectSamePrograms (received, held);
    expectSameFavorites (received.favoriteData, held.favoriteData);

    // The transfer is the identity exchange, one request and dump per program in order 0 to 299,
    // then the global data.
    std::vector<std::string> expected { "in identity request", "out identity reply" };
    for (int n = 0; n < 300; ++n)
    {
        expected.push_back ("in request " + std::to_string (n));
        expected.push_back ("out dump " + std::to_string (n));
    }
    expected.push_back ("in global request");
    expected.push_back ("out global dump");
    EXPECT_EQ (transferLines (log), expected);
    EXPECT_EQ (stopProcess (emulator), 0);
}

TEST_F (TransferEndToEnd, AMessageLostOnTheLineCostsOneRepeatNotTheTransfer)
{
    // The instrument never sees its 57th message (the request for, or the dump of, program 55).
    const auto held = makeDistinctLibrary (3);
    Process emulator;
    startEmulator (emulator, "E2E Lossy",
                   { "--library", writeSysEx ("held.syx", held).getFullPathName(), "--ignore-message", "57" });
    const auto out = folder.getChildFile ("received.tolib");
    const auto receive = runProgram (toolCommand ({ "receive-library", out.getFullPathName() }, "E2E Lossy"));
    EXPECT_EQ (receive.exitStatus, 0) << receive.output;
    expectSamePrograms (readLibrary (out), held);
    EXPECT_EQ (stopProcess (emulator), 0);

    const auto saved = folder.getChildFile ("saved.syx");
    Process writer;
    startEmulator (writer, "E2E Lossy Write", { "--save", saved.getFullPathName(), "--ignore-message", "57" });
    const auto library = makeDistinctLibrary (11);
    const auto write = runProgram (
        toolCommand ({ "write-library", writeLibraryFile ("library.tolib", library).getFullPathName(), "--yes" },
                     "E2E Lossy Write"));
    EXPECT_EQ (write.exitStatus, 0) << write.output;
    EXPECT_EQ (stopProcess (writer), 0);
    x38200_data::LibraryData written;
    juce::String error;
    // readLibraryFile returns the number of programs read; 300 is the whole library.
    ASSERT_EQ (SysExFile::readLibraryFile (saved, written, error), 300) << error;
    expectSamePrograms (written, library);
}

TEST_F (TransferEndToEnd, WriteLibrarySendsProgramsThenTheFavoritesInTheInstrumentsOwnGlobalData)
{
    const auto log = folder.getChildFile ("emulator.log");
    const auto saved = folder.getChildFile ("saved.syx");
    Process emulator;
    startEmulator (emulator, "E2E Write", { "--log", log.getFullPathName(), "--save", saved.getFullPathName() });
    // The instrument's own global settings, which the write must leave as they are.
    juce::MemoryBlock settings (224, true);
    for (int i = 0; i < 224; ++i)
        static_cast<std::uint8_t*> (settings.getData())[i] = (std::uint8_t) (255 - i);
    sendGlobalData ("E2E Write", settings);

    const auto library = makeDistinctLibrary (0);
    const auto file = writeLibraryFile ("library.tolib", library);

    // Without a terminal a write needs --yes; nothing reaches the instrument.
    const auto refused = runProgram (toolCommand ({ "write-library", file.getFullPathName() }, "E2E Write"));
    // Refused with status 2 and a mention of --yes.
    EXPECT_EQ (refused.exitStatus, 2) << refused.output;
    EXPECT_TRUE (refused.output.contains ("--yes")) << refused.output;

    const auto run =
        runProgram (toolCommand ({ "write-library", file.getFullPathName(), "--yes", "--no-verify" }, "E2E Write"));
    EXPECT_EQ (run.exitStatus, 0) << run.output;

    std::vector<std::string> expected { "in identity request", "out identity reply" };
    for (int n = 0; n < 300; ++n)
    {
        expected.push_back ("in dump " + std::to_string (n));
        expected.push_back ("out ack");
    }
    // The write first fetches the instrument's global data, then sends it back with the favorites.
    for (auto line : { "in global request", "out global dump", "in global dump", "out ack" })
        expected.push_back (line);
    EXPECT_EQ (transferLines (log), expected);

    // The global dump that went back: the instrument's bytes 0 to 127, then the favorites.
    const auto lines = readLog (log);
    ASSERT_GE (lines.size(), 2u);
    // The second-to-last log line is the global dump that came in; the last line is its ack.
    const auto written = analyze (lines[lines.size() - 2].bytes).data;
    ASSERT_EQ (written.getSize(), 224u);
    const auto* bytes = static_cast<const std::uint8_t*> (written.getData());
    EXPECT_EQ (0, std::memcmp (bytes, settings.getData(), 128));
    expectSameFavorites (InstrumentEmulator::readFavorites (bytes), library.favoriteData);
    // Bytes 128 and 129 of the written block are fixed to these values.
    EXPECT_EQ (bytes[128], 0x2B);
    EXPECT_EQ (bytes[129], 0x01);

    // Received back, the library is the same, favorites included.
    const auto back = folder.getChildFile ("back.tolib");
    const auto receive = runProgram (toolCommand ({ "receive-library", back.getFullPathName() }, "E2E Write"));
    EXPECT_EQ (receive.exitStatus, 0) << receive.output;
    expectSameFavorites (readLibrary (back).favoriteData, library.favoriteData);

    EXPECT_EQ (stopProcess (emulator), 0);
    x38200_data::LibraryData held;
    juce::String error;
    ASSERT_EQ (SysExFile::readLibraryFile (saved, held, error), 300) << error;
    expectSamePrograms (held, library);
}

TEST_F (TransferEndToEnd, SelectedProgramsAndTheCurrentProgram)
{
    const auto held = makeDistinctLibrary (2);
    const auto saved = folder.getChildFile ("saved.syx");
    const auto log = folder.getChildFile ("emulator.log");
    Process emulator;
    startEmulator (emulator, "E2E Selected",
                   { "--library", writeSysEx ("held.syx", held).getFullPathName(), "--save", saved.getFullPathName(),
                     "--log", log.getFullPathName() });

    const auto base = makeDistinctLibrary (1);
    const auto baseFile = writeLibraryFile ("base.tolib", base);
    const auto out = folder.getChildFile ("selected.tolib");
    const auto run = runProgram (toolCommand (
        { "receive-programs", out.getFullPathName(), "--programs", "2,5-6", "--into", baseFile.getFullPathName() },
        "E2E Selected"));
    EXPECT_EQ (run.exitStatus, 0) << run.output;
    EXPECT_TRUE (lastProgressLine (run.output).endsWith ("] 100%")) << run.output;
    EXPECT_EQ (transferLines (log),
               (std::vector<std::string> { "in identity request", "out identity reply", "in request 1", "out dump 1",
                                           "in request 4", "out dump 4", "in request 5", "out dump 5" }));
    const auto received = readLibrary (out);
    for (int n = 0; n < 300; ++n)
    {
        const bool asked = n == 1 || n == 4 || n == 5;
        ASSERT_EQ (received.getProgramData (n).md5, (asked ? held : base).getProgramData (n).md5) << n;
    }
    // Favorites are not received here, so they come from the --into file.
    expectSameFavorites (received.favoriteData, base.favoriteData);

    const auto write = runProgram (
        toolCommand ({ "write-programs", baseFile.getFullPathName(), "--programs", "3,300", "--yes" }, "E2E Selected"));
    EXPECT_EQ (write.exitStatus, 0) << write.output;
    // The programs, then each read back to verify it.
    EXPECT_EQ (
        transferLines (log),
        (std::vector<std::string> { "in identity request", "out identity reply", "in dump 2", "out ack", "in dump 299",
                                    "out ack", "in request 2", "out dump 2", "in request 299", "out dump 299" }));

    // The edit buffer: send program 7 of a file, then receive it back.
    const auto send =
        runProgram (toolCommand ({ "send-current", baseFile.getFullPathName(), "--program", "7" }, "E2E Selected"));
    EXPECT_EQ (send.exitStatus, 0) << send.output;
    EXPECT_TRUE (lastProgressLine (send.output).endsWith ("] 100%")) << send.output;
    EXPECT_EQ (transferLines (log), (std::vector<std::string> { "in identity request", "out identity reply",
                                                                "in current dump", "out ack" }));
    const auto current = folder.getChildFile ("current.toprog");
    const auto receive = runProgram (toolCommand ({ "receive-current", current.getFullPathName() }, "E2E Selected"));
    EXPECT_EQ (receive.exitStatus, 0) << receive.output;
    // The current program comes in one step: its progress still ends at 100 %, not at 0 %.
    EXPECT_TRUE (lastProgressLine (receive.output).endsWith ("] 100%")) << receive.output;
    x38200_data::ProgramData program;
    EXPECT_EQ (x38200_file::ProgramFileReader (program).readFromFile (current), 0);
    EXPECT_EQ (program.md5, base.getProgramData (6).md5);

    EXPECT_EQ (stopProcess (emulator), 0);
    x38200_data::LibraryData after;
    juce::String error;
    ASSERT_EQ (SysExFile::readLibraryFile (saved, after, error), 300) << error;
    // After all runs, the instrument's stored library holds the file's programs at 2 and 299 and
    // its own everywhere else.
    for (int n = 0; n < 300; ++n)
    {
        const bool written = n == 2 || n == 299;
        ASSERT_EQ (after.getProgramData (n).md5, (written ? base : held).getProgramData (n).md5) << n;
    }
}

TEST_F (TransferEndToEnd, EveryFailureEndsWithItsCodeAndTextAndWritesNothing)
{
    struct Case
    {
        const char* emulatorOption;
        const char* value;
        bool write;
        int status;
        const char* text;
        const char* detail;
    };
    // Each emulator fault maps to the tool's exit status, its text, and, where given, a detail
    // line. Only the write-protect case writes; the others receive.
    const Case cases[] = {
        { "--silent", nullptr, false, 3, "Timeout.",
          "Please make sure of the MIDI port settings, and MIDI Filter SysEx setting of the TarnOMBI." },
        { "--identity-family", "0x0119", false, 4, "The connected MIDI device is not TarnOMBI.",
          "Please make sure of the MIDI port settings." },
        { "--refuse-requests", nullptr, false, 5, "Failed to communicate with the TarnOMBI.", nullptr },
        { "--write-protect", nullptr, true, 6, "Error occurred while writing data.",
          "Please make sure the Write Protect setting of the TarnOMBI is OFF." },
        { "--truncate-dumps", nullptr, false, 8, "Received MIDI message is broken.", nullptr },
    };
    const auto library = writeLibraryFile ("library.tolib", makeDistinctLibrary (3));
    const auto out = folder.getChildFile ("out.tolib");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.emulatorOption);
        // The client name is the option without its leading "--"; for example, "--silent" gives
        // "E2E Fail silent".
        const juce::String name = juce::String ("E2E Fail ") + juce::String (c.emulatorOption).substring (2);
        juce::StringArray options { c.emulatorOption };
        if (c.value != nullptr)
            options.add (c.value);
        Process emulator;
        startEmulator (emulator, name, options);
        // out is refilled before each case, so a failure that replaced it would show.
        ASSERT_TRUE (out.replaceWithText ("what was there before"));

        const auto run = c.write
                             ? runProgram (toolCommand ({ "write-library", library.getFullPathName(), "--yes" }, name))
                             : runProgram (toolCommand ({ "receive-library", out.getFullPathName() }, name));
        EXPECT_EQ (run.exitStatus, c.status) << run.output;
        EXPECT_TRUE (run.output.contains (c.text)) << run.output;
        if (c.detail != nullptr)
        {
            EXPECT_TRUE (run.output.contains (c.detail)) << run.output;
        }
        EXPECT_FALSE (run.output.contains ("Succeeded.")) << run.output;
        EXPECT_EQ (out.loadFileAsString(), "what was there before");
        EXPECT_EQ (stopProcess (emulator), 0);
    }
    // Only library.tolib and out.tolib remain, so no failed run left a temporary file in the
    // folder.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 2)
        << "no temporary file is left behind";
}

TEST_F (TransferEndToEnd, PortsThatCannotBeFoundOrOpenedAreReported)
{
    // An instrument that answers nothing is not found by the scan.
    Process emulator;
    startEmulator (emulator, "E2E Mute", { "--silent" });
    const auto out = folder.getChildFile ("out.tolib");
    // Without a name, the tool scans; the silent emulator answers no search, so the instrument is
    // not found and the exit status is 2.
    const auto scanned = runProgram (toolCommand ({ "receive-library", out.getFullPathName() }));
    EXPECT_EQ (scanned.exitStatus, 2) << scanned.output;
    EXPECT_TRUE (scanned.output.contains ("TarnOMBI is not connected.")) << scanned.output;

    // A named emulator that does not exist: the ports cannot be opened, with the same status 2.
    const auto named = runProgram (toolCommand ({ "receive-library", out.getFullPathName() }, "E2E Nobody"));
    EXPECT_EQ (named.exitStatus, 2) << named.output;
    EXPECT_TRUE (named.output.contains ("Failed to open the MIDI port.")) << named.output;
    EXPECT_FALSE (out.exists());
    EXPECT_EQ (stopProcess (emulator), 0);
}

TEST_F (TransferEndToEnd, CtrlCCancelsAReceiveAndKeepsTheOldFile)
{
    Process emulator;
    startEmulator (emulator, "E2E Cancel", { "--delay-ms", "10" });
    const auto out = folder.getChildFile ("out.tolib");
    ASSERT_TRUE (out.replaceWithText ("what was there before"));
    Process tool;
    ASSERT_TRUE (startProcess (tool, toolCommand ({ "receive-library", out.getFullPathName() }, "E2E Cancel")));
    // Waits until the progress bar has begun, so the interrupt falls during the receive.
    ASSERT_TRUE (waitForOutput (tool, "[###", 20000)) << tool.readOutput();
    tool.signal (SIGINT);
    // Ctrl-C ends the tool with status 1, prints Canceled, and keeps the old file.
    EXPECT_EQ (tool.waitForExit (10000), 1) << tool.readOutput();
    EXPECT_TRUE (tool.readOutput().contains ("Canceled.")) << tool.readOutput();
    EXPECT_EQ (out.loadFileAsString(), "what was there before");
    EXPECT_EQ (stopProcess (emulator), 0);
}

TEST_F (TransferEndToEnd, AnInstrumentThatGoesAwayMidTransferGivesATimeout)
{
    Process emulator;
    startEmulator (emulator, "E2E Vanish", { "--delay-ms", "10" });
    const auto out = folder.getChildFile ("out.tolib");
    Process tool;
    ASSERT_TRUE (startProcess (tool, toolCommand ({ "receive-library", out.getFullPathName() }, "E2E Vanish")));
    ASSERT_TRUE (waitForOutput (tool, "[###", 20000)) << tool.readOutput();
    emulator.signal (SIGKILL);
    // A process killed by a signal reports 128 plus the signal number.
    EXPECT_EQ (emulator.waitForExit (5000), 128 + SIGKILL) << "the killed emulator ends";
    // The program request waits 5 s for its dump, and once more after sending it again.
    const int status = tool.waitForExit (2 * 5000 + 5000);
    // Status 3 is the timeout, and no file is created.
    EXPECT_EQ (status, 3) << tool.readOutput();
    EXPECT_TRUE (tool.readOutput().contains ("Timeout.")) << tool.readOutput();
    EXPECT_FALSE (out.exists());
    // A negative status means the tool did not end in time; it is stopped so that no process
    // outlives the test.
    if (status < 0)
        tool.stop();
}

namespace
{
int countLines (const std::vector<std::string>& lines, const std::string& prefix)
{
    // Counts lines that begin with prefix.
    return (int) std::count_if (lines.begin(), lines.end(),
                                [&] (const std::string& line) { return line.rfind (prefix, 0) == 0; });
}

// Unlike transferLines, keeps every transfer in the log, not only the last one.
std::vector<std::string> allLines (const juce::File& log)
{
    std::vector<std::string> lines;
    for (const auto& line : readLog (log))
        if (!isSearch (line))
            lines.push_back (describe (line));
    return lines;
}
} // namespace

// The instrument stops answering after its 149th dump: the receive fails with its text and the
// file stays as it was; restarted, --continue asks only for programs 150 to 300 and gives what a
// full receive gives.
TEST_F (TransferEndToEnd, AStoppedReceiveContinuesWithOnlyTheProgramsThatDidNotArrive)
{
    const auto held = makeDistinctLibrary (4);
    const auto heldFile = writeSysEx ("held.syx", held).getFullPathName();
    const auto before = makeDistinctLibrary (8);
    // out starts as another library, so the failed receive can be shown to leave it as it was.
    const auto out = writeLibraryFile ("received.tolib", before);
    {
        Process emulator;
        startEmulator (emulator, "E2E Stop", { "--library", heldFile, "--stop-after", "149" });
        const auto run = runProgram (toolCommand ({ "receive-library", out.getFullPathName() }, "E2E Stop"), 60000);
        EXPECT_EQ (run.exitStatus, 3) << run.output;
        EXPECT_TRUE (run.output.contains ("Timeout.")) << run.output;
        // The stop leaves status 3 and the earlier contents of out.
        expectSamePrograms (readLibrary (out), before);
        EXPECT_EQ (stopProcess (emulator), 0);
    }

    const auto log = folder.getChildFile ("continue.log");
    Process emulator;
    // Restarted without the stop, and with a log, to see which programs --continue asks for.
    startEmulator (emulator, "E2E Stop", { "--library", heldFile, "--log", log.getFullPathName() });
    const auto run = runProgram (toolCommand ({ "receive-library", out.getFullPathName(), "--continue" }, "E2E Stop"));
    EXPECT_EQ (run.exitStatus, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("stopped at program 150")) << run.output;
    std::vector<std::string> requests;
    for (const auto& line : transferLines (log))
        if (line.rfind ("in ", 0) == 0 && line != "in identity request")
            requests.push_back (line);
    std::vector<std::string> expected;
    // The continuation asks for indexes 149 to 299, then the global data.
    for (int n = 149; n < 300; ++n)
        expected.push_back ("in request " + std::to_string (n));
    expected.push_back ("in global request");
    EXPECT_EQ (requests, expected);

    // A full receive now gives the same, byte for byte; the continuation is used up.
    const auto full = folder.getChildFile ("full.tolib");
    // The continuation is used up, so a second --continue receives everything; its file must match
    // the continued one byte for byte.
    const auto again =
        runProgram (toolCommand ({ "receive-library", full.getFullPathName(), "--continue" }, "E2E Stop"));
    EXPECT_EQ (again.exitStatus, 0) << again.output;
    EXPECT_TRUE (again.output.contains ("receiving everything")) << again.output;
    EXPECT_EQ (stopProcess (emulator), 0);
    const auto continued = readLibrary (out);
    const auto whole = readLibrary (full);
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ (
            0, std::memcmp (continued.getProgramData (n).rawData.bytes, whole.getProgramData (n).rawData.bytes, 320))
            << "program " << n;
    expectSamePrograms (continued, held);
    expectSameFavorites (continued.favoriteData, whole.favoriteData);
}

TEST_F (TransferEndToEnd, AVerifiedWriteNamesWhatTheInstrumentStoredWronglyAndOnlyThatIsWrittenAgain)
{
    const auto library = makeDistinctLibrary (0);
    const auto file = writeLibraryFile ("library.tolib", library);
    const auto saved = folder.getChildFile ("held.tolib");
    {
        Process emulator;
        // The emulator alters the programs written at 12 and 57, counted from 1. The verifying
        // write fails with the mismatch code and lists only those two.
        startEmulator (emulator, "E2E Alter", { "--alter-writes", "12,57", "--save", saved.getFullPathName() });
        const auto write = runProgram (toolCommand ({ "write-library", file.getFullPathName(), "--yes" }, "E2E Alter"));
        EXPECT_EQ (write.exitStatus, MidiCommunicationErrorVerifyMismatch) << write.output;
        EXPECT_TRUE (write.output.contains ("The TarnOMBI holds other data than were written.")) << write.output;
        EXPECT_TRUE (write.output.contains ("  12 PROG 0120\n")) << write.output;
        EXPECT_TRUE (write.output.contains ("  57 PROG 0570\n")) << write.output;
        EXPECT_FALSE (write.output.contains ("  13 ")) << write.output;
        EXPECT_FALSE (write.output.contains ("Succeeded.")) << write.output;

        const auto diff = runProgram (toolCommand ({ "diff", file.getFullPathName(), "--tsv" }, "E2E Alter"));
        EXPECT_EQ (diff.exitStatus, 1) << diff.output;
        // The names are the same on both sides, yet the programs are reported as differing.
        EXPECT_TRUE (diff.output.contains ("program\t12\tPROG 0120\tPROG 0120\n")) << diff.output;
        EXPECT_TRUE (diff.output.contains ("program\t57\tPROG 0570\tPROG 0570\n")) << diff.output;
        EXPECT_FALSE (diff.output.contains ("favorite\t")) << diff.output;
        EXPECT_EQ (stopProcess (emulator), 0);
    }

    // The instrument as it was left, without the failing memory: only the two programs go again.
    const auto log = folder.getChildFile ("emulator.log");
    Process emulator;
    // The new emulator starts from the saved library, which holds the altered programs but no
    // longer alters writes.
    startEmulator (emulator, "E2E Alter Again",
                   { "--library", saved.getFullPathName(), "--log", log.getFullPathName() });
    const auto again = runProgram (
        toolCommand ({ "write-programs", file.getFullPathName(), "--differing", "--yes" }, "E2E Alter Again"));
    EXPECT_EQ (again.exitStatus, 0) << again.output;
    const auto lines = allLines (log);
    // --differing sends only indexes 11 and 56, and no global dump, because the favorites match.
    EXPECT_EQ (countLines (lines, "in dump "), 2) << "two program dumps";
    EXPECT_EQ (countLines (lines, "in dump 11"), 1);
    EXPECT_EQ (countLines (lines, "in dump 56"), 1);
    EXPECT_EQ (countLines (lines, "in global dump"), 0) << "the favorites were the same";

    const auto diff = runProgram (toolCommand ({ "diff", file.getFullPathName() }, "E2E Alter Again"));
    EXPECT_EQ (diff.exitStatus, 0) << diff.output;
    EXPECT_TRUE (diff.output.contains ("The library and the instrument hold the same programs and favorites"))
        << diff.output;
    EXPECT_EQ (stopProcess (emulator), 0);
}

TEST_F (TransferEndToEnd, DiffExitsWithSameDifferOrTheTransfersCode)
{
    const auto held = makeDistinctLibrary (2);
    const auto heldFile = writeLibraryFile ("held.tolib", held);
    auto edited = held;
    // One bit in byte 200 of program 0 is flipped and its md5 updated, so the name stays and the
    // content differs.
    edited.getProgramData (0).rawData.bytes[200] ^= 0x01;
    edited.getProgramData (0).updateMD5();
    std::swap (edited.getProgramData (3), edited.getProgramData (4));
    // Bank 1 slot 2 is shown counted from 1, as bank 2 slot 3.
    edited.favoriteData.setFavoriteData (1, 2, 7);
    const auto editedFile = writeLibraryFile ("edited.tolib", edited);

    Process emulator;
    startEmulator (emulator, "E2E Diff", { "--library", heldFile.getFullPathName() });
    Process silent;
    startEmulator (silent, "E2E Diff Silent", { "--silent" });

    struct Case
    {
        const char* what;
        juce::File file;
        const char* emulatorName;
        int status;
        std::vector<const char*> lines;
    };
    // Exit statuses are 0 for same, 1 for differ, 2 when the ports fail, and 3 on timeout. The
    // differ case lists programs 1, 4 and 5 and one favorite slot.
    const std::vector<Case> cases {
        { "same", heldFile, "E2E Diff", 0, { "The library and the instrument hold the same programs and favorites" } },
        { "differ",
          editedFile,
          "E2E Diff",
          1,
          { "Program 1: \"PROG 0012\" in the file, \"PROG 0012\" on the TarnOMBI",
            "Program 4: \"PROG 0052\" in the file, \"PROG 0042\" on the TarnOMBI (the file's program is at 5 there)",
            "Favorite bank 2 slot 3: program 8 in the file, program ",
            "3 programs and 1 favorite slot differ from the instrument" } },
        { "no instrument", heldFile, "E2E Diff Nobody", 2, { "Failed to open the MIDI port." } },
        { "no answer", heldFile, "E2E Diff Silent", 3, { "Timeout." } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto run = runProgram (toolCommand ({ "diff", c.file.getFullPathName() }, c.emulatorName));
        EXPECT_EQ (run.exitStatus, c.status) << run.output;
        for (const auto* line : c.lines)
            EXPECT_TRUE (run.output.contains (line)) << line << "\n" << run.output;
    }
    EXPECT_EQ (stopProcess (emulator), 0);
    EXPECT_EQ (stopProcess (silent), 0);

    // The command line keeps the librarian's record of the instrument as the window does: the last
    // comparison that succeeded, with its ports.
    const auto settings = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
                              .getChildFile ("OMBI TarnOMBI Sound Librarian")
                              .getChildFile (x38200_data::InstrumentContentModel::FileName);
    const auto xml = juce::parseXML (settings);
    ASSERT_NE (xml, nullptr) << settings.getFullPathName();
    x38200_data::InstrumentContent record;
    ASSERT_TRUE (record.setFromXml (*xml));
    // The last comparison that succeeded is the differ case on "E2E Diff", which read the held
    // library from the instrument.
    EXPECT_EQ (record.getLearning(), x38200_data::InstrumentLearning::Comparison);
    EXPECT_TRUE (record.getInputPort().contains ("E2E Diff")) << record.getInputPort();
    EXPECT_EQ (record.getNumKnownPrograms(), 300);
    EXPECT_EQ (record.getProgram (3).md5, held.getProgramData (3).md5);
}

TEST_F (TransferEndToEnd, AVerificationThatCannotFinishEndsWithItsCodeNotSuccess)
{
    // The instrument takes both programs, then goes quiet after sending the first one back.
    Process emulator;
    // The emulator takes the two programs, sends back the first for verification, then goes quiet.
    startEmulator (emulator, "E2E Verify Stop", { "--stop-after", "1" });
    const auto file = writeLibraryFile ("library.tolib", makeDistinctLibrary (5));
    const auto run = runProgram (
        toolCommand ({ "write-programs", file.getFullPathName(), "--programs", "1,2", "--yes" }, "E2E Verify Stop"));
    // The timeout code is returned with a note that the write is not verified, never Succeeded.
    EXPECT_EQ (run.exitStatus, MidiCommunicationErrorTimeout) << run.output;
    EXPECT_TRUE (run.output.contains ("Timeout.")) << run.output;
    EXPECT_TRUE (run.output.contains ("the write is not verified")) << run.output;
    EXPECT_FALSE (run.output.contains ("Succeeded.")) << run.output;
    EXPECT_EQ (stopProcess (emulator), 0);
}

TEST_F (TransferEndToEnd, BackupWritesADatedFileOnlyWhenTheInstrumentChangedAndKeepsTheNewest)
{
    Process emulator;
    startEmulator (emulator, "E2E Backup",
                   { "--library", writeLibraryFile ("start.tolib", makeDistinctLibrary (1)).getFullPathName() });
    const auto backups = folder.getChildFile ("Backups");
    auto files = [&] { return x38200_file::findBackups (backups); };

    // Twice in a row: one file.
    const auto first = runProgram (toolCommand ({ "backup", backups.getFullPathName() }, "E2E Backup"));
    EXPECT_EQ (first.exitStatus, 0) << first.output;
    ASSERT_EQ (files().size(), 1);
    EXPECT_TRUE (first.output.contains (files()[0].getFullPathName())) << first.output;
    EXPECT_TRUE (files()[0].getFileName().startsWith ("Backup 2")) << files()[0].getFileName();
    const auto again = runProgram (toolCommand ({ "backup", backups.getFullPathName() }, "E2E Backup"));
    EXPECT_EQ (again.exitStatus, 0) << again.output;
    // An unchanged instrument writes no second backup.
    EXPECT_TRUE (again.output.contains ("nothing written")) << again.output;
    EXPECT_EQ (files().size(), 1);

    // Five different libraries with --keep 3: the three newest stay, the newest holds the last.
    x38200_data::LibraryData last;
    // Five different libraries are written in turn, each followed by a backup that keeps 3.
    for (int seed = 2; seed <= 6; ++seed)
    {
        last = makeDistinctLibrary (seed);
        const auto file = writeLibraryFile ("library.tolib", last);
        const auto write = runProgram (
            toolCommand ({ "write-library", file.getFullPathName(), "--yes", "--no-verify" }, "E2E Backup"));
        ASSERT_EQ (write.exitStatus, 0) << write.output;
        const auto run =
            runProgram (toolCommand ({ "backup", backups.getFullPathName(), "--keep", "3" }, "E2E Backup"));
        ASSERT_EQ (run.exitStatus, 0) << run.output;
    }
    ASSERT_EQ (files().size(), 3);
    // The first file found is the newest, and it must hold the last library written.
    const auto newest = readLibrary (files()[0]);
    expectSamePrograms (newest, last);
    expectSameFavorites (newest.favoriteData, last.favoriteData);
    EXPECT_EQ (stopProcess (emulator), 0);
}
