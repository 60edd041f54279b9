// The command-line tool and the emulator as separate programs on a JACK server with the dummy
// driver. Every process a test starts is stopped by that test.

#include "support/JackTestServer.h"
#include "support/MidiTestSupport.h"

#include "file/AnyFileReader.h"
#include "midi/MidiBackend.h"
#include "midi/SysExMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace tarnombi::test;

namespace
{
// Builds the emulator's command line on the JACK back end. The tests expect its ports as "<name>
// In - MIDI" and "<name> Out - MIDI".
juce::StringArray emulatorCommand (const juce::String& name, const juce::StringArray& extra = {})
{
    juce::StringArray command { getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack", "--name",
                                name };
    command.addArray (extra);
    return command;
}

// Every tool command runs the built tarnombi with the chosen subcommand, forced onto JACK.
juce::StringArray toolCommand (const juce::String& subcommand)
{
    return { getBuiltProgram ("tarnombi").getFullPathName(), subcommand, "--api", "jack" };
}

// This is a macro because FAIL() and GTEST_SKIP() return from the test body they appear in. When
// JACK is required, a missing server fails the test instead of skipping it.
#define REQUIRE_JACK(server)                                                                                           \
    if (!(server).isAvailable())                                                                                       \
    {                                                                                                                  \
        if (JackTestServer::isRequired())                                                                              \
            FAIL() << "JACK is required here: " << (server).getProblem().toStdString();                                \
        GTEST_SKIP() << (server).getProblem().toStdString();                                                           \
    }
} // namespace

TEST (EndToEnd, PortsListsTheEmulatorsPorts)
{
    JackTestServer jack;
    REQUIRE_JACK (jack);
    Process emulator;
    ASSERT_TRUE (startProcess (emulator, emulatorCommand ("E2E Ports")));
    ASSERT_TRUE (waitForOutput (emulator, "ready")) << emulator.readOutput();

    const auto run = runProgram (toolCommand ("ports"));
    const auto& output = run.output;
    EXPECT_EQ (run.exitStatus, 0) << output;
    EXPECT_TRUE (output.contains ("MIDI back end: jack")) << output;
    // The text between "Inputs:" and "Outputs:" is the input list. The emulator's output port must
    // appear there, and its input port among the outputs.
    const auto inputs =
        output.fromFirstOccurrenceOf ("Inputs:", false, false).upToFirstOccurrenceOf ("Outputs:", false, false);
    const auto outputs = output.fromFirstOccurrenceOf ("Outputs:", false, false);
    EXPECT_TRUE (inputs.contains ("E2E Ports Out - MIDI")) << output;
    EXPECT_TRUE (outputs.contains ("E2E Ports In - MIDI")) << output;
    EXPECT_FALSE (output.contains ("MidiDevice")) << "the tool's own ports are not listed";

    EXPECT_EQ (stopProcess (emulator), 0) << "the emulator ends cleanly on SIGTERM";
}

TEST (EndToEnd, ScanFindsTheEmulatorAmongOtherPorts)
{
    JackTestServer jack;
    REQUIRE_JACK (jack);
    // A MIDI client that never answers, listed before the instrument.
    Process bystander;
    // The silent emulator is started first, so its ports come before the instrument's. The scan
    // has to go past a client that never answers.
    ASSERT_TRUE (startProcess (bystander, emulatorCommand ("E2E Bystander", { "--silent" })));
    ASSERT_TRUE (waitForOutput (bystander, "ready")) << bystander.readOutput();
    Process emulator;
    ASSERT_TRUE (startProcess (emulator, emulatorCommand ("E2E Scan")));
    ASSERT_TRUE (waitForOutput (emulator, "ready")) << emulator.readOutput();

    const auto portsRun = runProgram (toolCommand ("ports"));
    ASSERT_EQ (portsRun.exitStatus, 0);
    const auto& ports = portsRun.output;
    const auto run = runProgram (toolCommand ("scan"));
    const auto& output = run.output;
    EXPECT_EQ (run.exitStatus, 0) << output;
    // Takes the rest of the first "Input: " line, which holds a port index and its name.
    const auto inputLine =
        output.fromFirstOccurrenceOf ("Input: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    const auto outputLine =
        output.fromFirstOccurrenceOf ("Output: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (inputLine.endsWith ("E2E Scan Out - MIDI")) << output;
    EXPECT_TRUE (outputLine.endsWith ("E2E Scan In - MIDI")) << output;
    // The indices are those of the port list.
    EXPECT_TRUE (ports.contains ("  " + inputLine.trim())) << ports << output;
    EXPECT_TRUE (ports.contains ("  " + outputLine.trim())) << ports << output;

    EXPECT_EQ (stopProcess (emulator), 0);
    EXPECT_EQ (stopProcess (bystander), 0);
}

TEST (EndToEnd, ScanIgnoresAnotherDeviceFamily)
{
    JackTestServer jack;
    REQUIRE_JACK (jack);
    Process emulator;
    // With the family id changed, the emulator's identity reply carries 19 01 instead of 18 01.
    // The scan must reject it and end with status 1.
    ASSERT_TRUE (startProcess (emulator, emulatorCommand ("E2E Other Family", { "--identity-family", "0x0119" })));
    ASSERT_TRUE (waitForOutput (emulator, "ready")) << emulator.readOutput();

    const auto run = runProgram (toolCommand ("scan"));
    const auto& output = run.output;
    EXPECT_EQ (run.exitStatus, 1) << output;
    EXPECT_TRUE (output.contains ("TarnOMBI is not connected.")) << output;
    EXPECT_EQ (stopProcess (emulator), 0);
}

TEST (EndToEnd, EmulatorTakesADumpLogsItAndSavesWhenStopped)
{
    JackTestServer jack;
    REQUIRE_JACK (jack);
    const auto folder = makeTemporaryFolder ("e2e-emulator");
    const auto saved = folder.getChildFile ("saved.tolib");
    const auto log = folder.getChildFile ("emulator.log");
    Process emulator;
    // --save writes the emulator's library to the file when the emulator stops. --log records
    // every message in and out, one per line.
    ASSERT_TRUE (startProcess (
        emulator, emulatorCommand ("E2E Dump", { "--save", saved.getFullPathName(), "--log", log.getFullPathName() })));
    ASSERT_TRUE (waitForOutput (emulator, "ready")) << emulator.readOutput();

    // This process talks to the emulator through the ports layer, as the librarian does.
    CPXRMidi midi (midi::createSystemMidiBackend ("jack"));
    // "MidiDevice" is the client name that the ports test expects the tool to leave out of its own
    // listing.
    ASSERT_TRUE (midi.Create ("MidiDevice"));
    RecordingListener listener;
    midi.AddListener (&listener);
    // Our input is opened on the emulator's output port, and our output on its input port.
    ASSERT_TRUE (midi.MidiInOpen (juce::String ("E2E Dump Out - MIDI"))) << midi.GetLastError();
    ASSERT_TRUE (midi.MidiOutOpen (juce::String ("E2E Dump In - MIDI"))) << midi.GetLastError();

    x38200_data::ProgramData program;
    // Bytes 0–11 keep their constructed values. The rest are i·13 wrapped to a byte, e.g. byte 20
    // is 260, stored as 4.
    for (int i = 12; i < 320; ++i)
        program.rawData.bytes[i] = (std::uint8_t) (i * 13);
    const x38200_midi::SysExGenerator generator (0, x38200_midi::TarnOMBIFamilyID, -1);
    const auto dump = generator.createProgramDataDump (7, program);
    // Out takes a non-const pointer, so the const dump data is cast for the call.
    ASSERT_TRUE (midi.Out ((int) dump.getSize(), static_cast<unsigned char*> (const_cast<void*> (dump.getData()))));
    const std::string ack = "F0 42 30 00 01 18 23 F7";
    // Runs the message loop until the last long message received is the acknowledgement. The reply
    // comes in through the listener on the message thread.
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            const auto messages = listener.getLongMessages();
            return !messages.empty() && toHex (messages.back()) == ack;
        }))
        << "no acknowledgement";

    midi.MidiInClose();
    midi.MidiOutClose();
    // The saved library is written when the emulator stops, so the file can only be read after
    // stopProcess returns.
    EXPECT_EQ (stopProcess (emulator), 0);

    // It held the factory preset, with the dump in program 8.
    x38200_file::AnyFileContent content;
    ASSERT_EQ (x38200_file::readAnyFile (saved, content), 0);
    EXPECT_EQ (content.kind, x38200_file::AnyFileContent::Library);
    const auto& library = content.library;
    EXPECT_EQ (std::memcmp (library.getProgramData (7).rawData.bytes, program.rawData.bytes, 320), 0);
    EXPECT_EQ (library.getProgramData (0).getProgramName().trim(), "Glass Pad");

    juce::StringArray lines;
    lines.addLines (log.loadFileAsString().trim());
    // Exactly two lines: the dump received, with its header ending in program index 07 00, and the
    // acknowledgement sent back.
    ASSERT_EQ (lines.size(), 2) << log.loadFileAsString();
    EXPECT_TRUE (lines[0].startsWith ("in F0 42 30 00 01 18 4C 07 00 "));
    EXPECT_EQ (lines[1], "out " + juce::String (ack));
}

// A crash, however rare, leaves its stack on standard error and still ends the program as a
// crash (the exit status and core file of the signal).
TEST (EndToEnd, ACrashReportsItsStackAndEndsAsTheCrash)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the sanitizer's own handler takes the signal, so the output and exit
    // status checked below would not appear.
    GTEST_SKIP() << "the sanitizer reports crashes itself";
#endif
    JackTestServer jack;
    REQUIRE_JACK (jack);
    Process emulator;
    ASSERT_TRUE (startProcess (emulator, emulatorCommand ("E2E Crash")));
    ASSERT_TRUE (waitForOutput (emulator, "ready")) << emulator.readOutput();
    // The signal comes from outside, while the emulator is idle after "ready". This tests the
    // crash handler without needing a real fault.
    emulator.signal (SIGSEGV);
    // waitForExit reports a process ended by a signal as 128 plus the signal number. The handler
    // must therefore raise SEGV again rather than exit normally.
    EXPECT_EQ (emulator.waitForExit (10000), 128 + SIGSEGV);
    const auto output = emulator.readOutput();
    EXPECT_TRUE (output.contains ("tarnombi-emulator: crashed on signal SEGV; the stack of the thread that crashed:"))
        << output;
    // At least one stack line names the emulator executable followed by "(", which shows frames
    // were printed and not just the heading.
    EXPECT_TRUE (output.contains ("tarnombi-emulator(")) << output;
}
