// Selecting a program in the list sends it to the instrument's edit buffer: the list, the
// controller, the current program and the background transmitter against tarnombi-emulator on
// a JACK server.

#include "support/ProgramListTestSupport.h"

#include "support/JackTestServer.h"
#include "support/MidiTestSupport.h"

#include "data/DataCenter.h"
#include "data/SelectedProgramStatus.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/SysExMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
// The current-program dumps the emulator received, oldest first, as raw program bytes.
std::vector<juce::MemoryBlock> receivedCurrentPrograms (const juce::File& log)
{
    // Each block holds the data part of one dump, as the analyzer returns it.
    std::vector<juce::MemoryBlock> programs;
    juce::StringArray lines;
    log.readLines (lines);
    const x38200_midi::MidiMessageAnalyzer analyzer (x38200_midi::TarnOMBIFamilyID);
    for (const auto& line : lines)
    {
        // Only lines starting with "in " are messages the emulator received; the rest of such a
        // line is the hex bytes of one message.
        if (!line.startsWith ("in "))
            continue;
        const auto bytes = fromHex (line.substring (3).toStdString());
        const auto info = analyzer.analyze (bytes.data(), (int) bytes.size());
        // Every other message type is skipped, so the count and order cover only current-program
        // dumps.
        if (info.type == x38200_midi::CurrentProgramDataDump)
            programs.push_back (info.data);
    }
    return programs;
}

} // namespace

// Without a JACK server the test is skipped rather than failed.
TEST (ProgramListOverJack, SelectingRowSevenSendsProgramSevenToTheEditBuffer)
{
    JackTestServer jack;
    if (!jack.isAvailable())
        GTEST_SKIP() << jack.getProblem();
    startLibrarian();
    resetLibrary();

    const juce::String name = "ProgramList Emulator";
    const auto log = getTestRootFolder().getChildFile ("programlist-emulator.log");
    Process emulator;
    // The emulator is started under a JACK client name and logs every message it receives; waiting
    // for "ready" makes its ports exist before the device manager looks for them by that name.
    ASSERT_TRUE (startProcess (emulator, { getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack",
                                           "--name", name, "--log", log.getFullPathName() }));
    ASSERT_TRUE (waitForOutput (emulator, "ready")) << emulator.readOutput();
    useJackDeviceManager (name);
    // With the real transmitter, a selection actually goes out as MIDI; this, and the loopback
    // device manager, are switched back at the end.
    useRealTransmitter (true);

    {
        // The pane lives in this block, so it is destroyed before the transmitter and the device
        // manager are switched back.
        x38200_ui::ProgramListPane pane;
        auto& table = pane.getProgramList().getTable();
        auto& current = x38200_data::CurrentProgramData::instance();
        const auto& program7 = x38200_data::DataCenter::instance().libraryData.getProgramData (7);

        table.selectRow (7);
        EXPECT_EQ (ui::SelectedProgramStatus::instance().getSelectedProgramNumbers(), std::vector<int> { 7 });
        EXPECT_EQ (current.getProgramNumber(), 7);
        // The dump reaches the emulator asynchronously, so the message loop runs for up to 10 s
        // until the log shows one.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !receivedCurrentPrograms (log).empty(); }, 10000))
            << "the emulator got no current program:\n"
            << log.loadFileAsString();
        const auto received = receivedCurrentPrograms (log);
        ASSERT_EQ (received.size(), 1u);
        // A dump carries 320 bytes, and they are compared byte by byte with program 7 of the
        // library.
        ASSERT_EQ (received.front().getSize(), 320u);
        EXPECT_EQ (std::memcmp (received.front().getData(), program7.rawData.bytes, 320), 0);
        // Waiting until the manager is idle means the isProcessing check after the two-row
        // selection sees only what that selection started.
        ASSERT_TRUE (runMessageLoopUntil (
            [] { return !x38200_midi::MidiCommunicationManager::instance().isProcessing(); }, 10000));

        // Rows 3 and 10 together: no current program, and nothing is asked of the transmitter.
        juce::SparseSet<int> pair;
        pair.addRange ({ 3, 4 });
        pair.addRange ({ 10, 11 });
        // sendNotification makes the table report the change as it would for a click.
        table.setSelectedRows (pair, juce::sendNotification);
        EXPECT_EQ (ui::SelectedProgramStatus::instance().getSelectedProgramNumbers(), (std::vector<int> { 3, 10 }));
        EXPECT_FALSE (current.isValid());
        EXPECT_FALSE (x38200_midi::MidiCommunicationManager::instance().isProcessing());

        // The next program that goes out is the next single selection, nothing in between.
        table.selectRow (12);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return receivedCurrentPrograms (log).size() >= 2; }, 10000));
        ASSERT_TRUE (runMessageLoopUntil (
            [] { return !x38200_midi::MidiCommunicationManager::instance().isProcessing(); }, 10000));
        const auto all = receivedCurrentPrograms (log);
        // Exactly two dumps in total, the second being program 12, show that the selection of rows
        // 3 and 10 sent nothing.
        ASSERT_EQ (all.size(), 2u);
        EXPECT_EQ (std::memcmp (all.back().getData(),
                                x38200_data::DataCenter::instance().libraryData.getProgramData (12).rawData.bytes, 320),
                   0);
    }

    useRealTransmitter (false);
    useLoopbackDeviceManager();
    // The emulator must exit with status 0 once stopped.
    EXPECT_EQ (stopProcess (emulator), 0);
}
