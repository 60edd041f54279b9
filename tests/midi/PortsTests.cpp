// Opening, closing and sending through CPXRMidi on the loopback back end.

#include "support/MidiTestSupport.h"

#include "midi/MidiDeviceManager.h"
#include "midi/MidiMessageQueue.h"
#include "midi/RtMidiBackend.h"
#include "midi/SysExMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

namespace
{
// The sources and destinations take indices 0 and 1 in the order they are added: TarnOMBI first,
// Other second.
struct PortsFixture
{
    PortsFixture()
    {
        backend->addSource ("TarnOMBI", "MIDI 1");
        backend->addSource ("Other", "Port A");
        backend->addDestination ("TarnOMBI", "MIDI 1");
        backend->addDestination ("Other", "Port A");
        midi.Create ("MidiDevice");
        midi.AddListener (&listener);
    }

    // Declared before midi, so the backend already exists when midi is constructed from it.
    std::shared_ptr<midi::LoopbackBackend> backend = std::make_shared<midi::LoopbackBackend>();
    CPXRMidi midi { backend };
    RecordingListener listener;
};
} // namespace

// Display names join the device and the port with " - ". An index past the end gives an empty
// name. Opening by name matches case exactly, and a failed open leaves no source open.
TEST (Ports, DisplayNamesAndOpeningByName)
{
    PortsFixture f;
    EXPECT_EQ (f.midi.GetNumMidiInDevices(), 2);
    EXPECT_EQ (f.midi.GetMidiInDeviceName (1), "Other - Port A");
    EXPECT_EQ (f.midi.GetMidiOutDeviceName (0), "TarnOMBI - MIDI 1");
    EXPECT_EQ (f.midi.GetMidiInDeviceName (2), "");
    // The char-buffer overload copies the name out and reports whether the index existed.
    char name[256];
    EXPECT_TRUE (f.midi.GetMidiOutDeviceName (1, name));
    EXPECT_STREQ (name, "Other - Port A");

    EXPECT_FALSE (f.midi.MidiInOpen (juce::String ("other - port a")));
    EXPECT_FALSE (f.midi.MidiInIsOpen());
    EXPECT_EQ (f.backend->getNumOpenSources(), 0);

    EXPECT_TRUE (f.midi.MidiInOpen (juce::String ("Other - Port A")));
    EXPECT_EQ (f.midi.GetOpenedInIndex(), 1);
    EXPECT_TRUE (f.backend->isSourceOpen (1));
    // While input 1 is open, a second open is refused, whatever the index.
    EXPECT_FALSE (f.midi.MidiInOpen (0)) << "one input at a time";
    f.midi.MidiInClose();
    EXPECT_EQ (f.midi.GetOpenedInIndex(), -1);
    EXPECT_EQ (f.backend->getNumOpenSources(), 0);
    // Only indices 0 and 1 exist, so output 2 cannot be opened. Create also succeeds only once per
    // object.
    EXPECT_FALSE (f.midi.MidiOutOpen (2));
    EXPECT_FALSE (f.midi.Create ("again"));
}

// Out fails while the output is closed. Once it is open, the three-byte form Out(0xC3, 5, 0) sends
// only the two bytes a program change needs. Out(2, 0x90, ...) puts channel 2 into the status
// byte, so 0x90 becomes 0x92. The listener hears "sent 8" for the SysEx alone, and the
// transmitting flag is already clear right after the send.
TEST (Ports, SysExSendReportsItsCompletion)
{
    PortsFixture f;
    const Bytes request = fromHex ("F0 42 30 00 01 18 10 F7");
    EXPECT_FALSE (f.midi.Out (CPXRMidiMessage (request.data(), (juce::uint32) request.size()))) << "output closed";

    ASSERT_TRUE (f.midi.MidiOutOpen (0));
    EXPECT_TRUE (f.midi.Out (CPXRMidiMessage (request.data(), (juce::uint32) request.size())));
    EXPECT_TRUE (f.midi.Out (0xC3, 5, 0));
    EXPECT_TRUE (f.midi.Out (2, 0x90, 0x40, 0x7F));
    EXPECT_FALSE (f.midi.IsSysExTransmitting());

    const auto sent = f.backend->getSent (0);
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (sent[0], request);
    EXPECT_EQ (toHex (sent[1]), "C3 05") << "a program change is two bytes";
    EXPECT_EQ (toHex (sent[2]), "92 40 7F");
    EXPECT_EQ (f.listener.getEvents(), std::vector<std::string> { "sent 8" });
}

// A setup change reaches each registered listener. A removed listener hears nothing more, and
// ClearListeners drops the rest.
TEST (Ports, ListenersAndSetupChanges)
{
    PortsFixture f;
    RecordingListener second;
    f.midi.AddListener (&second);
    f.backend->simulateSetupChange();
    EXPECT_EQ (f.listener.getEvents(), std::vector<std::string> { "setup changed" });
    f.midi.RemoveListener (&f.listener);
    f.backend->simulateSetupChange();
    EXPECT_EQ (f.listener.getEvents().size(), 1u);
    EXPECT_EQ (second.getEvents().size(), 2u);
    f.midi.ClearListeners();
    f.backend->simulateSetupChange();
    EXPECT_EQ (second.getEvents().size(), 2u);
}

// Channel messages take their length from the high nibble: 8, 9, A, B and E give 3 bytes; C and D
// give 2. Among system bytes F1 and F3 give 2, F2 gives 3, and F6 and F8 to FF give 1. F4, F5 and
// F7 give 3 as well.
TEST (Ports, ShortMessageLengths)
{
    const std::pair<int, int> lengths[] = { { 0x80, 3 }, { 0xBF, 3 }, { 0xC0, 2 }, { 0xDF, 2 }, { 0xE5, 3 },
                                            { 0xF1, 2 }, { 0xF2, 3 }, { 0xF3, 2 }, { 0xF4, 3 }, { 0xF5, 3 },
                                            { 0xF6, 1 }, { 0xF7, 3 }, { 0xF8, 1 }, { 0xFE, 1 }, { 0xFF, 1 } };
    for (auto [status, length] : lengths)
        EXPECT_EQ (CPXRMidi::GetShortMessageLength ((unsigned char) status), length) << std::hex << status;
}

TEST (Ports, MessageAccessorsAndMetaEvents)
{
    using u8 = unsigned char;
    CPXRMidiMessage note (u8 (0x93), u8 (0x40), u8 (0x7F));
    EXPECT_TRUE (note.isNoteOn());
    EXPECT_TRUE (note.isNote());
    EXPECT_EQ (note.getChannel(), 3);
    note.setChannel (9);
    EXPECT_EQ (note.getStatusByte(), 0x99);
    EXPECT_EQ (note.getParam2(), 0x7F);
    // Indexing past the three bytes of the note gives null rather than reading beyond them.
    EXPECT_EQ (note[3], nullptr);

    CPXRMidiMessage programChange (u8 (0xC0), u8 (0x05));
    EXPECT_TRUE (programChange.isProgramChange());
    // A two-byte message reports 0 as its second parameter.
    EXPECT_EQ (programChange.getParam2(), 0);

    const unsigned char text[] = { 'T', 'a', 'r', 'n' };
    // Built from 0x83 and four text bytes, it reports meta type 0x03 and size 4.
    CPXRMidiMessage meta (0x83, text, 4);
    EXPECT_TRUE (meta.isMetaEvent());
    EXPECT_EQ (meta.getMetaEventType(), 0x03);
    EXPECT_EQ (meta.getMetaEventSize(), 4);
    EXPECT_EQ (meta.getStatusByte(), 0) << "a meta event has no status";
    EXPECT_FALSE (meta.isSysEx());
    char buffer[3];
    // The buffer holds 3 chars, so the four-character text is cut to "Ta" plus the terminator.
    meta.getMetaEventString (buffer, sizeof (buffer));
    EXPECT_STREQ (buffer, "Ta");

    CPXRMidiMessage empty;
    EXPECT_EQ (empty.getStatusByte(), 0);
    EXPECT_EQ (empty.getMetaEventType(), -1);
    CPXRMidiMessage copy = meta;
    // The copy keeps the whole length, 7 bytes for 4 text bytes.
    EXPECT_EQ (copy.getLength(), 7u);
}

// The queue is first in, first out. A pop on an empty queue returns an empty message instead of
// failing.
TEST (Ports, MessageQueueKeepsOrder)
{
    midi::MidiMessageQueue queue;
    EXPECT_TRUE (queue.isEmpty());
    queue.push (CPXRMidiMessage ((unsigned char) 0xF8));
    queue.push (CPXRMidiMessage ((unsigned char) 0xC0, (unsigned char) 0x01));
    EXPECT_EQ (queue.pop().getStatusByte(), 0xF8);
    EXPECT_EQ (queue.pop().getParam1(), 0x01);
    EXPECT_TRUE (queue.isEmpty());
    EXPECT_EQ (queue.pop().getLength(), 0u) << "an empty queue gives an empty message";
    queue.push (CPXRMidiMessage ((unsigned char) 0xF8));
    queue.clear();
    EXPECT_TRUE (queue.isEmpty());
}

// ALSA names lose the trailing client and port numbers ("24:0"), and the first colon becomes " -
// ". JACK names split at the first colon only, so the port keeps any later colons.
TEST (Ports, SystemPortNamesSplitIntoDeviceAndPort)
{
    using midi::RtMidiBackend;
    const auto alsa = RtMidiBackend::splitPortName (RtMidiBackend::Api::alsa, "TarnOMBI:TarnOMBI MIDI 1 24:0");
    EXPECT_EQ (alsa.getDisplayName(), "TarnOMBI - TarnOMBI MIDI 1");
    const auto jack = RtMidiBackend::splitPortName (RtMidiBackend::Api::jack, "TarnOMBI Emulator Out:MIDI");
    EXPECT_EQ (jack.getDisplayName(), "TarnOMBI Emulator Out - MIDI");
    EXPECT_EQ (RtMidiBackend::splitPortName (RtMidiBackend::Api::jack, "a2j:Midi Through [14] (capture): Port-0").port,
               "Midi Through [14] (capture): Port-0");
}

// With Api::none the lists are empty, the scan still finishes through the message loop, and
// connect then fails.
TEST (Ports, WithoutAMidiServiceThereAreNoPortsAndTheScanEndsAtOnce)
{
    auto none = std::make_shared<midi::RtMidiBackend> (midi::RtMidiBackend::Api::none, "MidiDevice");
    EXPECT_EQ (none->getApiName(), "none");
    CPXRMidi midi (none);
    ASSERT_TRUE (midi.Create ("MidiDevice"));
    EXPECT_EQ (midi.GetNumMidiInDevices(), 0);
    EXPECT_EQ (midi.GetNumMidiOutDevices(), 0);
    EXPECT_FALSE (midi.MidiInOpen (0));

    midi::MidiDeviceManager manager (none);
    manager.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
    manager.scanDevices();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.isScanFinished(); }));
    EXPECT_FALSE (manager.isFoundMidiDevice());
    EXPECT_FALSE (manager.connect());
}
