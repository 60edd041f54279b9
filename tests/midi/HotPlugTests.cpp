// The instrument plugged in and unplugged while the program runs, on the loopback back end: the
// device manager finds it by its answer, whatever its ports are called, loses it when its ports
// go, and a transfer that waits for it then ends at once.

#include "support/MidiTestSupport.h"

#include "midi/InstrumentEmulator.h"
#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"
#include "midi/TransferSession.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace tarnombi::test;

namespace
{
// Two devices that are not the instrument; the instrument's ports come and go by name. What is
// sent to the instrument's output is answered on its input, until it is told to fall silent.
struct HotPlug : public midi::MidiDeviceManagerListener
{
    HotPlug()
    {
        addOtherDevices();
        backend->setDestinationHandler (
            [this] (int destination, const Bytes& bytes)
            {
                const auto destinations = backend->getDestinations();
                if (destination >= (int) destinations.size() || destinations[(size_t) destination].device != device)
                    return;
                const auto info = x38200_midi::MidiMessageAnalyzer (x38200_midi::TarnOMBIFamilyID)
                                      .analyze (bytes.data(), (int) bytes.size());
                if (info.type == x38200_midi::ProgramDataDumpRequest && ++programRequests > answeredPrograms)
                {
                    fellSilent = true;
                    return;
                }
                const auto sources = backend->getSources();
                for (int in = 0; in < (int) sources.size(); ++in)
                    if (sources[(size_t) in].device == device)
                        for (auto& answer : instrument.handleMessage (bytes.data(), (int) bytes.size()))
                            backend->deliver (in, toBytes (answer));
            });
        manager.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
        manager.addListener (this);
    }

    ~HotPlug() override { manager.removeListener (this); }

    void midiDeviceChanged() override { ++changes; }

    void addOtherDevices()
    {
        for (auto name : { "Keyboard", "Interface" })
        {
            backend->addSource (name, "MIDI 1");
            backend->addDestination (name, "MIDI 1");
        }
    }

    // The instrument's ports come first or after the others.
    void plugIn (const juce::String& name, bool first = false)
    {
        device = name;
        backend->removeAllPorts();
        if (!first)
            addOtherDevices();
        backend->addSource (name, "MIDI 1");
        backend->addDestination (name, "MIDI 1");
        if (first)
            addOtherDevices();
        backend->simulateSetupChange();
    }

    void unplug()
    {
        backend->removeAllPorts();
        addOtherDevices();
        backend->simulateSetupChange();
    }

    [[nodiscard]] bool waitForConnected (bool connected)
    {
        return runMessageLoopUntil ([&] { return manager.isInstrumentConnected() == connected; }, 10000);
    }

    // Follows the ports after a start-up scan that found nothing.
    void startWithoutInstrument()
    {
        manager.setFollowsPortChanges (true);
        manager.scanDevices();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.isScanFinished(); }, 10000));
        ASSERT_FALSE (manager.isInstrumentConnected());
    }

    std::shared_ptr<midi::LoopbackBackend> backend = std::make_shared<midi::LoopbackBackend>();
    midi::MidiDeviceManager manager { backend };
    x38200_midi::InstrumentEmulator instrument { {} };
    juce::String device;
    std::atomic<int> programRequests { 0 };
    std::atomic<int> answeredPrograms { 1000 };
    std::atomic<bool> fellSilent { false };
    int changes = 0;
};
} // namespace

TEST (HotPlug, FoundByItsAnswerWhenPluggedInAndLostWhenUnplugged)
{
    for (auto name : { "TarnOMBI", "Studio Rack 7" })
    {
        HotPlug f;
        f.startWithoutInstrument();
        EXPECT_EQ (f.changes, 0) << name;

        f.plugIn (name);
        ASSERT_TRUE (f.waitForConnected (true)) << name;
        EXPECT_EQ (f.changes, 1) << name;
        EXPECT_EQ (f.manager.getInstrumentInputName(), juce::String (name) + " - MIDI 1");
        EXPECT_EQ (f.manager.getInstrumentOutputName(), juce::String (name) + " - MIDI 1");

        f.unplug();
        ASSERT_TRUE (f.waitForConnected (false)) << name;
        EXPECT_EQ (f.changes, 2) << name;
        EXPECT_TRUE (f.manager.getInstrumentInputName().isEmpty());
        EXPECT_FALSE (f.manager.isFoundMidiDevice()) << name << ": the old scan's ports are not used";
        EXPECT_FALSE (f.manager.connect()) << name;

        f.plugIn (name);
        EXPECT_TRUE (f.waitForConnected (true)) << name << ": found again";
    }
}

TEST (HotPlug, PortsAreFollowedOnlyWhenAsked)
{
    HotPlug f;
    f.manager.scanDevices();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.manager.isScanFinished(); }, 10000));
    f.backend->clearSent();
    f.plugIn ("TarnOMBI");
    runMessageLoopFor (300);
    EXPECT_TRUE (f.backend->getSent (0).empty()) << "no scan";
    EXPECT_FALSE (f.manager.isInstrumentConnected());
}

TEST (HotPlug, OtherDevicesComingAndGoingKeepTheInstrumentOnItsPorts)
{
    HotPlug f;
    f.startWithoutInstrument();
    f.plugIn ("TarnOMBI");
    ASSERT_TRUE (f.waitForConnected (true));
    ASSERT_EQ (f.manager.getScanner().getFoundInIndex(), 2);
    const int changes = f.changes;

    // The instrument's ports move to the front of the lists: they are still its ports, and the
    // next transfer opens them there, not what now sits at the scan's indices.
    f.plugIn ("TarnOMBI", true);
    runMessageLoopFor (300);
    EXPECT_TRUE (f.manager.isInstrumentConnected());
    EXPECT_EQ (f.changes, changes);
    ASSERT_TRUE (f.manager.connect());
    EXPECT_TRUE (f.backend->isSourceOpen (0));
    EXPECT_TRUE (f.backend->isDestinationOpen (0));
    EXPECT_FALSE (f.backend->isSourceOpen (2));
    f.manager.disconnect();
}

TEST (HotPlug, AReceiveEndsAtOnceWithTheTimeOutWhenTheInstrumentGoes)
{
    HotPlug f;
    f.startWithoutInstrument();
    f.plugIn ("TarnOMBI");
    ASSERT_TRUE (f.waitForConnected (true));

    f.answeredPrograms = 10;
    x38200_data::LibraryData received;
    x38200_midi::ReceiveLibraryProcess process (received);
    midi::TransferSession session (f.manager, process);
    session.start();
    ASSERT_TRUE (session.portsOpened());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return f.fellSilent.load(); }, 20000));

    // Unplugged while the receive waits for program 11: it ends well before its reply wait (two
    // waits of five seconds) would have.
    const auto unplugged = juce::Time::getMillisecondCounter();
    f.unplug();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return session.hasFinished(); }, 30000));
    EXPECT_LT (juce::Time::getMillisecondCounter() - unplugged, 4000u);
    EXPECT_EQ (session.getResult(), x38200_midi::MidiCommunicationErrorTimeout);
    EXPECT_FALSE (session.isSucceeded());
    EXPECT_TRUE (f.waitForConnected (false));
    EXPECT_FALSE (f.manager.isConnected());

    // Plugged in again, the next receive succeeds.
    f.answeredPrograms = 100000;
    f.plugIn ("TarnOMBI");
    ASSERT_TRUE (f.waitForConnected (true));
    x38200_data::LibraryData again;
    x38200_midi::ReceiveLibraryProcess second (again);
    midi::TransferSession next (f.manager, second);
    next.start();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return next.hasFinished(); }, 30000));
    EXPECT_TRUE (next.isSucceeded()) << next.getResult();
}

TEST (HotPlug, WithoutScanningTheChosenPortsAreFollowed)
{
    HotPlug f;
    f.manager.setAutoDeviceScan (false);
    f.manager.setManualMidiInputPort ("TarnOMBI - MIDI 1");
    f.manager.setManualMidiOutputPort ("TarnOMBI - MIDI 1");
    f.manager.setFollowsPortChanges (true);
    EXPECT_FALSE (f.manager.isInstrumentConnected());
    f.plugIn ("TarnOMBI");
    ASSERT_TRUE (f.waitForConnected (true));
    EXPECT_EQ (f.manager.getInstrumentInputName(), "TarnOMBI - MIDI 1");
    EXPECT_TRUE (f.backend->getSent (0).empty()) << "no scan";
    f.unplug();
    EXPECT_TRUE (f.waitForConnected (false));
}
