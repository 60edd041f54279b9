// The transfer session that the progress dialog shows, and the line that the auditions of the
// current program keep open, against an emulated instrument on the loopback back end.

#include "support/TransferTestSupport.h"

#include "midi/MidiCommunicationManager.h"
#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"
#include "midi/TransferSession.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tarnombi::test;
using namespace x38200_midi;

namespace
{
const std::string identityRequest = "F0 7E 7F 06 01 F7";

int countSent (const std::vector<Bytes>& sent, const std::string& hex)
{
    int count = 0;
    for (const auto& message : sent)
        count += toHex (message) == hex ? 1 : 0;
    return count;
}

int countType (const std::vector<Bytes>& sent, MidiMessageType type)
{
    int count = 0;
    for (const auto& message : sent)
        count += MidiMessageAnalyzer (TarnOMBIFamilyID).analyze (message.data(), (int) message.size()).type == type;
    return count;
}

bool lineIsFree()
{
    bool free = false;
    std::thread other ([&] { free = midi::MidiDeviceManager::instance().tryTakeExclusiveUse().owns_lock(); });
    other.join();
    return free;
}

// Runs a session to its end as the dialog does; the session's result code.
int runSession (midi::MidiCommunicationProcess& process)
{
    midi::TransferSession session (midi::MidiDeviceManager::instance(), process);
    session.start();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return session.hasFinished(); }, 60000)) << "the session ends";
    return session.getResult();
}

struct Session : public ::testing::Test
{
    void SetUp() override
    {
        rig.reset();
        midi::MidiDeviceManager::instance().disconnect();
    }
    LoopbackInstrument& rig = LoopbackInstrument::get();
};
} // namespace

// The caller gets the process's own code, the ports close with the transfer, and the line is free.
TEST_F (Session, EndsWithTheProcessesOwnCodeAndLetsGoOfTheLine)
{
    struct Case
    {
        const char* what;
        InstrumentEmulator::Options options;
        int expected;
    };
    InstrumentEmulator::Options protect, silent;
    protect.writeProtect = true;
    silent.silent = true;
    for (const auto& c : { Case { "success", {}, MidiCommunicationNoError },
                           Case { "write protect", protect, MidiCommunicationErrorReceiveNakOnWrite },
                           Case { "silence", silent, MidiCommunicationErrorTimeout } })
    {
        SCOPED_TRACE (c.what);
        rig.reset (c.options);
        const auto library = makeDistinctLibrary (3);
        WriteSelectedProgramProcess process ({ 4, 5 }, library);
        EXPECT_EQ (runSession (process), c.expected);
        EXPECT_FALSE (midi::MidiDeviceManager::instance().isConnected());
        EXPECT_TRUE (lineIsFree());
    }

    // Ports that do not open: the session ends on its own with the port failure code.
    auto& manager = midi::MidiDeviceManager::instance();
    const auto input = manager.getManualMidiInputPort();
    manager.setManualMidiInputPort ("Nothing - Here");
    const x38200_data::ProgramData program;
    TransmitCurrentProgramProcess process (program);
    EXPECT_EQ (runSession (process), MidiCommunicationErrorFailedToOpenDialog);
    EXPECT_TRUE (lineIsFree());
    manager.setManualMidiInputPort (input);
}

// The command line runs no message loop: waiting ends the session there as the loop would have,
// once, with the process's code, the ports closed again and, on success, the progress complete.
TEST_F (Session, WaitingWithoutAMessageLoopEndsTheSessionOnce)
{
    struct Ends : public midi::TransferSessionListener
    {
        void transferSessionFinished() override { ++count; }
        int count = 0;
    };
    auto& manager = midi::MidiDeviceManager::instance();
    const auto input = manager.getManualMidiInputPort();
    struct Case
    {
        const char* what;
        bool silent;
        const char* inputPort;
        int expected;
    };
    for (const auto& c : { Case { "success", false, nullptr, MidiCommunicationNoError },
                           Case { "silence", true, nullptr, MidiCommunicationErrorTimeout },
                           Case { "no ports", false, "Nothing - Here", MidiCommunicationErrorFailedToOpenDialog } })
    {
        SCOPED_TRACE (c.what);
        InstrumentEmulator::Options options;
        options.silent = c.silent;
        rig.reset (options);
        manager.setManualMidiInputPort (c.inputPort != nullptr ? juce::String (c.inputPort) : input);
        x38200_data::LibraryData received;
        // Progress is reported before the last program's reply: only the end makes it whole.
        ReceiveSelectedProgramProcess process ({ 0, 1, 2 }, received);
        Ends ends;
        bool portsWereOpen = false;
        {
            midi::TransferSession session (manager, process);
            session.addListener (&ends);
            session.start ([&] { portsWereOpen = manager.isConnected(); });
            const auto deadline = juce::Time::getMillisecondCounter() + 30000;
            while (!session.waitForEnd (50) && juce::Time::getMillisecondCounter() < deadline)
            {
            }
            ASSERT_TRUE (session.hasFinished()) << "the session ends";
            EXPECT_EQ (session.getResult(), c.expected);
            EXPECT_EQ (ends.count, 1);
            EXPECT_EQ (portsWereOpen, c.inputPort == nullptr) << "the ports are open before the process starts";
            EXPECT_EQ (process.getProgress() == 1.0f, c.expected == MidiCommunicationNoError);
            EXPECT_FALSE (manager.isConnected());
            EXPECT_TRUE (lineIsFree());
            // What the thread posted for the message loop is not delivered as a second end; this
            // wait shows that nothing more comes.
            runMessageLoopFor (200);
            EXPECT_EQ (ends.count, 1);
            session.removeListener (&ends);
        }
    }
    manager.setManualMidiInputPort (input);
}

// Clicking through programs: the first selection opens the line and asks who answers; the next
// ones are a dump each on the open line. A modal transfer opens the ports afresh (and asks again),
// and an audition that gets no answer closes the line, so that the next one starts over.
TEST_F (Session, AuditionsKeepTheLineOpenUntilATransferOrSilenceClosesIt)
{
    const auto library = makeDistinctLibrary (0);
    auto& manager = midi::MidiDeviceManager::instance();
    AsyncCurrentProgramTransmitter transmitter;
    auto auditionAndWait = [&] (int number)
    {
        transmitter.requestToTransmitCurrentProgram (library.getProgramData (number));
        return runMessageLoopUntil ([&] { return !transmitter.isProcessing(); }, 20000);
    };

    for (int number = 0; number < 5; ++number)
        ASSERT_TRUE (auditionAndWait (number));
    rig.drain();
    EXPECT_EQ (countSent (rig.getSent(), identityRequest), 1) << "only the first selection asks who answers";
    EXPECT_EQ (countType (rig.getSent(), CurrentProgramDataDump), 5);
    EXPECT_TRUE (manager.isConnected()) << "the line stays open for the next selection";
    EXPECT_EQ (0,
               std::memcmp (rig.instrument().getCurrentProgram().bytes, library.getProgramData (4).rawData.bytes, 320));

    // A modal transfer takes the line: it asks again on fresh ports and closes them after.
    x38200_data::ProgramData received;
    ReceiveCurrentProgramProcess receive (received);
    EXPECT_EQ (runSession (receive), MidiCommunicationNoError);
    EXPECT_EQ (countSent (rig.getSent(), identityRequest), 2);
    EXPECT_FALSE (manager.isConnected());
    EXPECT_TRUE (received == library.getProgramData (4));

    // The next audition opens the line again; one that gets no answer closes it.
    ASSERT_TRUE (auditionAndWait (6));
    EXPECT_TRUE (manager.isConnected());
    InstrumentEmulator::Options silent;
    silent.silent = true;
    rig.reset (silent);
    ASSERT_TRUE (auditionAndWait (7));
    EXPECT_FALSE (manager.isConnected()) << "an instrument that does not answer may be gone";
    rig.reset();
    ASSERT_TRUE (auditionAndWait (8));
    rig.drain();
    EXPECT_EQ (countSent (rig.getSent(), identityRequest), 1) << "after the silence the channel is asked again";
    EXPECT_EQ (0,
               std::memcmp (rig.instrument().getCurrentProgram().bytes, library.getProgramData (8).rawData.bytes, 320));
}
