// The device scanner and the device manager on the loopback back end.

#include "support/MidiTestSupport.h"

#include "midi/InstrumentEmulator.h"
#include "midi/MidiDeviceManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
// shortTimeout keeps scans that get no answer down to 300 ms.
const int family = x38200_midi::TarnOMBIFamilyID;
const int shortTimeout = 300;

// Three inputs and three outputs; what is sent to an output may be answered on an input.
struct ScanFixture : public midi::MidiDeviceScannerListener
{
    // Each device has a source and a destination at the same index: Keyboard 0, Interface 1,
    // TarnOMBI 2.
    ScanFixture()
    {
        for (auto name : { "Keyboard", "Interface", "TarnOMBI" })
        {
            backend->addSource (name, "MIDI 1");
            backend->addDestination (name, "MIDI 1");
        }
        scanner.addListener (this);
    }

    // The listener is removed so that the scanner never calls into a fixture that has been
    // destroyed.
    ~ScanFixture() override { scanner.removeListener (this); }

    void midiDeviceScanFinished() override { ++finishedScans; }

    // Output `output` reaches the instrument, whose answers come back on input `input`.
    void connectInstrument (int output, int input)
    {
        // Each call replaces the handler, but the handler reads all of routes, so every instrument
        // connected so far still answers.
        routes.emplace_back (output, input);
        backend->setDestinationHandler (
            [this] (int destination, const Bytes& bytes)
            {
                // Each route leaving the destination gets the emulator's answers, delivered on
                // that route's input.
                for (auto [out, in] : routes)
                    if (out == destination)
                        for (auto& answer : instrument.handleMessage (bytes.data(), (int) bytes.size()))
                            backend->deliver (in, toBytes (answer));
            });
    }

    // Every search request gets this answer on input `input`.
    void answerWith (int input, const std::string& reply)
    {
        // Replaces any handler: a request to any output gets the same fixed reply on input.
        backend->setDestinationHandler ([this, input, reply] (int, const Bytes&)
                                        { backend->deliver (input, fromHex (reply)); });
    }

    // Returns false only if no finished scan is heard within 10 s. The scan's own timeout is
    // separate.
    [[nodiscard]] bool scan (int timeout = shortTimeout)
    {
        const int before = finishedScans;
        scanner.execute (family, -1, timeout);
        return runMessageLoopUntil ([&] { return finishedScans > before; }, 10000);
    }

    // Declared before scanner, which is constructed from it.
    std::shared_ptr<midi::LoopbackBackend> backend = std::make_shared<midi::LoopbackBackend>();
    midi::MidiDeviceScanner scanner { backend };
    x38200_midi::InstrumentEmulator instrument { {} };
    std::vector<std::pair<int, int>> routes;
    int finishedScans = 0;
};
} // namespace

// The input comes from the port the reply arrived on. The output comes from the echo id, the
// output index carried in each request as its fifth byte ("00 01" for output 1).
TEST (Scanner, FindsTheInputOfTheReplyAndTheOutputOfItsEchoId)
{
    ScanFixture f;
    f.connectInstrument (1, 2);
    ASSERT_TRUE (f.scan());
    EXPECT_TRUE (f.scanner.isFound());
    EXPECT_EQ (f.scanner.getFoundInIndex(), 2);
    EXPECT_EQ (f.scanner.getFoundOutIndex(), 1);
    // Each output got one search request carrying its own index.
    for (int output = 0; output < 3; ++output)
    {
        const auto sent = f.backend->getSent (output);
        ASSERT_EQ (sent.size(), 1u);
        // Output n's request is "F0 42 50 00 0n F7". Each output got exactly one, so no request
        // was repeated once the answer arrived.
        EXPECT_EQ (toHex (sent[0]), "F0 42 50 00 0" + std::to_string (output) + " F7");
    }
    EXPECT_EQ (f.backend->getNumOpenSources(), 0) << "the ports are closed after the scan";
    EXPECT_EQ (f.backend->getNumOpenDestinations(), 0);
}

// Both routes answer, but the reply from output 0 on input 1 comes first and the later one is
// ignored.
TEST (Scanner, OnlyTheFirstOfTwoRepliesCounts)
{
    ScanFixture f;
    f.connectInstrument (0, 1);
    f.connectInstrument (2, 2);
    ASSERT_TRUE (f.scan());
    EXPECT_EQ (f.scanner.getFoundInIndex(), 1);
    EXPECT_EQ (f.scanner.getFoundOutIndex(), 0);
}

TEST (Scanner, RepliesThatDoNotMatch)
{
    // A matching reply is exactly 15 bytes; its fourth byte is 01, and the family appears as "18
    // 01" in that order. Each line here breaks one of these conditions.
    const std::pair<const char*, const char*> replies[] = {
        { "14 bytes", "F0 42 50 01 00 01 18 01 00 00 00 00 00 F7" },
        { "16 bytes", "F0 42 50 01 00 01 18 01 00 00 00 00 00 00 00 F7" },
        { "family bytes in the wrong order", "F0 42 50 01 00 01 01 18 00 00 00 00 00 00 F7" },
        { "another family", "F0 42 50 01 00 01 19 01 00 00 00 00 00 00 F7" },
        { "not a search reply", "F0 42 50 02 00 01 18 01 00 00 00 00 00 00 F7" },
    };
    for (auto [name, reply] : replies)
    {
        ScanFixture f;
        f.answerWith (2, reply);
        ASSERT_TRUE (f.scan()) << name;
        EXPECT_FALSE (f.scanner.isFound()) << name;
        EXPECT_EQ (f.scanner.getFoundInIndex(), -1) << name;
        EXPECT_EQ (f.scanner.getFoundOutIndex(), -1) << name;
    }

    ScanFixture f;
    f.answerWith (2, "F0 42 50 01 00 01 18 01 00 00 00 00 00 00 F7");
    ASSERT_TRUE (f.scan());
    // Every output's request gets this same reply, yet the found output is 1, so the output index
    // is read from the reply's echo byte.
    EXPECT_TRUE (f.scanner.isFound()) << "family bytes 18 01 match 0x0118";
    EXPECT_EQ (f.scanner.getFoundOutIndex(), 1);
}

// With no reply at all, the scan still ends once its timeout has passed, and both indices are -1.
TEST (Scanner, NoAnswerEndsAfterTheTimeOut)
{
    ScanFixture f;
    ASSERT_TRUE (f.scan (shortTimeout));
    EXPECT_FALSE (f.scanner.isFound());
    EXPECT_EQ (f.scanner.getFoundInIndex(), -1);
    EXPECT_EQ (f.scanner.getFoundOutIndex(), -1);
}

TEST (Scanner, ALostRequestOrReplyCostsARepeatNotTheScan)
{
    // The instrument answers only the nth request it gets; without an answer the requests go
    // out three times, then three times more on ports opened afresh.
    constexpr int most = midi::MidiDeviceScanner::SearchSends * midi::MidiDeviceScanner::SearchRounds;
    // Requests 2, 3 and 4 are answered after one or more repeats. most + 1 is never reached, so
    // the scan ends with nothing found after sending exactly most requests to output 0.
    for (int answered : { 2, 3, 4, most + 1 })
    {
        ScanFixture f;
        int requests = 0;
        f.backend->setDestinationHandler (
            [&f, &requests, answered] (int destination, const Bytes&)
            {
                // Only requests to output 0 are counted. The reply's echo byte 00 names that
                // output.
                if (destination == 0 && ++requests == answered)
                    f.backend->deliver (0, fromHex ("F0 42 50 01 00 00 18 01 00 00 00 00 00 00 F7"));
            });
        ASSERT_TRUE (f.scan (600)) << answered;
        EXPECT_EQ (f.scanner.isFound(), answered <= most) << answered;
        EXPECT_EQ ((int) f.backend->getSent (0).size(), std::min (answered, most))
            << answered << ": no request after the answer";
        EXPECT_EQ (f.backend->getNumOpenSources(), 0) << "the ports are closed after the scan";
    }
}

// With no ports left, the next scan ends far sooner than its 60 s timeout and keeps the indices
// found by the previous scan, 2 and 1.
TEST (Scanner, NoPortsEndsAtOnceAndKeepsThePreviousResult)
{
    ScanFixture f;
    f.connectInstrument (1, 2);
    ASSERT_TRUE (f.scan());
    f.backend->removeAllPorts();
    // Ends without waiting for the time-out: a generous bound, well below it.
    const auto start = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (f.scan (60000));
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 30000u);
    EXPECT_EQ (f.scanner.getFoundInIndex(), 2);
    EXPECT_EQ (f.scanner.getFoundOutIndex(), 1);
}

// Clearing routes keeps the old route (output 2 to input 2) from answering. The re-added TarnOMBI
// ports take index 0, and the second scan must report those.
TEST (Scanner, ASecondScanUsesTheNewIndices)
{
    ScanFixture f;
    f.connectInstrument (2, 2);
    ASSERT_TRUE (f.scan());
    EXPECT_EQ (f.scanner.getFoundInIndex(), 2);
    f.backend->removeAllPorts();
    f.backend->addSource ("TarnOMBI", "MIDI 1");
    f.backend->addDestination ("TarnOMBI", "MIDI 1");
    f.routes.clear();
    f.connectInstrument (0, 0);
    ASSERT_TRUE (f.scan());
    EXPECT_EQ (f.scanner.getFoundInIndex(), 0);
    EXPECT_EQ (f.scanner.getFoundOutIndex(), 0);
}

//==============================================================================
namespace
{
// Both bases declare midiDeviceScanFinished, so this one override replaces ScanFixture's counting
// too. Any finished scan reported to it adds to managerScans.
struct ManagerFixture : public ScanFixture, public midi::MidiDeviceManagerListener
{
    ManagerFixture()
    {
        manager.setDeviceFamilyId (family);
        manager.addListener (this);
    }
    ~ManagerFixture() override { manager.removeListener (this); }

    void midiDeviceScanFinished() override { ++managerScans; }

    // Waits up to 10 s for the manager itself to report that its scan has finished.
    [[nodiscard]] bool waitForScan()
    {
        return runMessageLoopUntil ([&] { return manager.isScanFinished(); }, 10000);
    }

    // Built after the ScanFixture base and shares its backend, so the same ports and handlers
    // serve the manager.
    midi::MidiDeviceManager manager { backend };
    int managerScans = 0;
};
} // namespace

TEST (DeviceManager, ConnectStartsTheFirstScanAndUsesItsResult)
{
    ManagerFixture f;
    f.connectInstrument (1, 2);
    EXPECT_EQ (f.manager.getMidiInPortIndexToUse(), -1);
    // Before any scan has finished, connect starts the first scan and returns false. Once it
    // finishes, its result gives the ports to use.
    EXPECT_FALSE (f.manager.connect()) << "no scan has finished yet";
    ASSERT_TRUE (f.waitForScan());
    EXPECT_EQ (f.managerScans, 1);
    EXPECT_TRUE (f.manager.isFoundMidiDevice());
    EXPECT_EQ (f.manager.getMidiInPortIndexToUse(), 2);
    EXPECT_EQ (f.manager.getMidiOutPortIndexToUse(), 1);

    ASSERT_TRUE (f.manager.connect());
    EXPECT_TRUE (f.backend->isSourceOpen (2));
    EXPECT_TRUE (f.backend->isDestinationOpen (1));
    RecordingListener listener;
    f.manager.getMidi().AddListener (&listener);
    f.manager.disconnect();
    EXPECT_EQ (f.backend->getNumOpenSources(), 0);
    EXPECT_EQ (f.backend->getNumOpenDestinations(), 0);
    f.manager.getMidi().RemoveListener (&listener); // already gone: disconnect removed every listener
    EXPECT_FALSE (f.manager.isConnected());
}

// After a scan that found nothing, connect fails without scanning again. clearSent beforehand
// shows that no new request went out.
TEST (DeviceManager, AfterAScanThatFoundNothingConnectFailsWithoutScanning)
{
    ManagerFixture f;
    f.manager.scanDevices();
    ASSERT_TRUE (f.waitForScan());
    f.backend->clearSent();
    EXPECT_FALSE (f.manager.isFoundMidiDevice());
    EXPECT_FALSE (f.manager.connect());
    EXPECT_TRUE (f.manager.isScanFinished());
    EXPECT_TRUE (f.backend->getSent (0).empty()) << "no second scan";
    EXPECT_EQ (f.backend->getNumOpenSources(), 0);
}

TEST (DeviceManager, ManualPortsByExactName)
{
    ManagerFixture f;
    f.manager.setAutoDeviceScan (false);
    f.manager.setManualMidiInputPort ("TarnOMBI - MIDI 1");
    f.manager.setManualMidiOutputPort ("Interface - MIDI 1");
    EXPECT_TRUE (f.manager.isFoundMidiDevice());
    EXPECT_EQ (f.manager.getMidiInPortIndexToUse(), 2);
    EXPECT_EQ (f.manager.getMidiOutPortIndexToUse(), 1);
    ASSERT_TRUE (f.manager.connect());
    EXPECT_TRUE (f.backend->isSourceOpen (2));
    f.manager.disconnect();

    // Two spaces instead of one make the name unknown: matching is exact. Connect then fails
    // without opening an output.
    f.manager.setManualMidiInputPort ("TarnOMBI - MIDI  1");
    EXPECT_EQ (f.manager.getMidiInPortIndexToUse(), -1);
    EXPECT_FALSE (f.manager.connect());
    EXPECT_EQ (f.backend->getNumOpenDestinations(), 0);
}

TEST (DeviceManager, AFailingOutputLeavesTheInputClosed)
{
    ManagerFixture f;
    f.manager.setAutoDeviceScan (false);
    f.manager.setManualMidiInputPort ("TarnOMBI - MIDI 1");
    f.manager.setManualMidiOutputPort ("TarnOMBI - MIDI 1");
    // The output at index 2 is made to fail on opening. Connect then fails, and no source is left
    // open.
    f.backend->setDestinationFails (2, true);
    EXPECT_FALSE (f.manager.connect());
    EXPECT_FALSE (f.manager.isConnected());
    EXPECT_EQ (f.backend->getNumOpenSources(), 0);
}
