/*
 * Finds the instrument's ports by asking on all of them at once. execute, on the message thread,
 * opens every source and destination through MidiPortManager and starts the scanner thread, whose
 * run sends search requests and waits on replyArrived. handleIncomingMidiMessage, called from the
 * input callbacks through InputState, records the first matching reply and wakes that wait. When
 * run ends it posts handleAsyncUpdate, which stops the thread, keeps the found ports' names and
 * closes the ports before the listeners hear of it. resultLock guards the found indices together
 * with listening, so a reply outside a scan changes nothing.
 */
#include "midi/MidiDeviceScanner.h"

#include "midi/SysExMessages.h"

namespace midi
{
// Collects complete messages from the packets of one opened input and hands them to the scanner.
struct MidiDeviceScanner::MidiPortManager::InputState : public MidiPacketSink
{
    InputState (MidiDeviceScanner* s, int index) : scanner (s), deviceIndex (index) {}

    // Only complete long messages matter to the scan; everything else is dropped.
    void shortMessageReceived (const unsigned char*, int) override {}
    void longMessageReceived (const std::vector<unsigned char>& message, int, const unsigned char*) override
    {
        // deviceIndex is the source's place in the back end's list, not in inputs, so the found
        // index matches the listed names.
        scanner->handleIncomingMidiMessage (deviceIndex, message.data(), (int) message.size());
    }
    void longMessageReceiving (int, const unsigned char*) override {}
    void setReceiving (bool) override {}

    MidiDeviceScanner* scanner;
    int deviceIndex;
    // Handed to analyzeMidiPacket with each packet of this input.
    CSysExBuffer buffer;
};

MidiDeviceScanner::MidiPortManager::MidiPortManager (std::shared_ptr<MidiBackend> backendToUse)
    : backend (std::move (backendToUse))
{
}

MidiDeviceScanner::MidiPortManager::~MidiPortManager()
{
    inputs.clear();
    outputs.clear();
}

bool MidiDeviceScanner::MidiPortManager::isOpened() const
{
    // A set with only one side open counts as closed, which is why openAllPorts clears leftovers.
    return !inputs.empty() && !outputs.empty();
}

bool MidiDeviceScanner::MidiPortManager::openAllPorts (MidiDeviceScanner* callback)
{
    if (isOpened())
        return true;
    juce::Thread::sleep (PortSettleMs);

    // Ports left over from an attempt that opened only one side.
    inputs.clear();
    inputIndices.clear();
    inputStates.clear();
    outputs.clear();
    outputIndices.clear();

    const auto sources = backend->getSources();
    const auto destinations = backend->getDestinations();
    // The names of every listed port are kept by list position, opened or not, so a found index
    // maps to its name.
    inputNames.clear();
    outputNames.clear();
    for (const auto& source : sources)
        inputNames.add (source.getDisplayName());
    for (const auto& destination : destinations)
        outputNames.add (destination.getDisplayName());

    // Nothing to scan on one side: execute then reports the end at once.
    if (sources.empty() || destinations.empty())
        return false;

    for (int i = 0; i < (int) sources.size(); ++i)
    {
        // The state lives in inputStates for as long as the input, since the input's callback
        // holds only a raw pointer to it.
        auto state = std::make_unique<InputState> (callback, i);
        auto* statePointer = state.get();
        auto input = backend->openSource (i, "MidiDeviceScannerIn",
                                          [statePointer] (const std::uint8_t* bytes, int count)
                                          { analyzeMidiPacket (statePointer->buffer, bytes, count, *statePointer); });
        // A port that fails to open is skipped; its index is then absent from inputIndices.
        if (input == nullptr)
            continue;
        inputs.push_back (std::move (input));
        inputIndices.push_back (i);
        inputStates.push_back (std::move (state));
    }
    for (int j = 0; j < (int) destinations.size(); ++j)
    {
        auto output = backend->openDestination (j, "MidiDeviceScannerOut");
        if (output == nullptr)
            continue;
        outputs.push_back (std::move (output));
        outputIndices.push_back (j);
    }
    return true;
}

void MidiDeviceScanner::MidiPortManager::closeAllPorts()
{
    if (!isOpened())
        return;
    juce::Thread::sleep (PortSettleMs);
    // The connections are closed from the last to the first.
    while (!inputs.empty())
        inputs.pop_back();
    while (!outputs.empty())
        outputs.pop_back();
    inputIndices.clear();
    outputIndices.clear();
    inputStates.clear();
    inputNames.clear();
    outputNames.clear();
}

MidiInputConnection* MidiDeviceScanner::MidiPortManager::getMidiIn (const int& position) const
{
    // A position out of range gives nullptr rather than reading past the vector.
    return position >= 0 && position < (int) inputs.size() ? inputs[(size_t) position].get() : nullptr;
}

MidiOutputConnection* MidiDeviceScanner::MidiPortManager::getMidiOut (const int& position) const
{
    return position >= 0 && position < (int) outputs.size() ? outputs[(size_t) position].get() : nullptr;
}

int MidiDeviceScanner::MidiPortManager::getMidiInIndex (const int& position) const
{
    return position >= 0 && position < (int) inputIndices.size() ? inputIndices[(size_t) position] : -1;
}

int MidiDeviceScanner::MidiPortManager::getMidiOutIndex (const int& position) const
{
    return position >= 0 && position < (int) outputIndices.size() ? outputIndices[(size_t) position] : -1;
}

juce::String MidiDeviceScanner::MidiPortManager::getMidiInDeviceName (const int& position) const
{
    // juce::StringArray gives an empty string for a position out of range.
    return inputNames[position];
}

juce::String MidiDeviceScanner::MidiPortManager::getMidiOutDeviceName (const int& position) const
{
    return outputNames[position];
}

//==============================================================================
MidiDeviceScanner::MidiDeviceScanner() : MidiDeviceScanner (getMidiBackend()) {}

MidiDeviceScanner::MidiDeviceScanner (std::shared_ptr<MidiBackend> backend)
    : juce::Thread ("MidiDeviceScannerThread"), portManager (std::move (backend))
{
}

MidiDeviceScanner::~MidiDeviceScanner()
{
    // Wakes a waiting scan thread, so stopping it does not wait out a whole slice. With the
    // default time-out, the limit is 2 × 1500 + 5000 = 8000 ms.
    replyArrived.signal();
    stopThread (2 * timeout + 5000);
    if (portManager.isOpened())
        portManager.closeAllPorts();
}

void MidiDeviceScanner::execute (const int& familyToFind, const int& memberToFind, const int& timeoutMs)
{
    // Stored before the thread starts, which reads them.
    timeout = timeoutMs;
    familyId = familyToFind;
    memberId = memberToFind;

    // No ports: no thread runs, yet the listeners still hear of the end through handleAsyncUpdate.
    if (!portManager.openAllPorts (this))
    {
        triggerAsyncUpdate();
        return;
    }
    juce::Thread::sleep (PortSettleMs);
    startThread();
}

void MidiDeviceScanner::run()
{
    {
        // Reset under resultLock, so a late reply cannot land between the reset and listening
        // being set.
        const juce::ScopedLock sl (resultLock);
        found = false;
        foundInIndex = -1;
        foundOutIndex = -1;
        // Clears a signal left over from an earlier scan.
        replyArrived.reset();
        listening = true;
    }

    // A request or a reply lost on the way (another program changing the JACK server's period
    // drops what is in flight) costs a repeat, not the scan: the requests go out again after a
    // third of the time-out without an answer. Without any, the whole round runs once more on
    // ports opened afresh: a client that the JACK server was slow to take may pass nothing on.
    for (int round = 0; round < SearchRounds && !found && !threadShouldExit(); ++round)
    {
        if (round > 0)
        {
            portManager.closeAllPorts();
            // Ports that cannot be opened again end the scan with nothing found this round.
            if (!portManager.openAllPorts (this))
                break;
            juce::Thread::sleep (PortSettleMs);
        }
        sendSearchRequests();
    }
    {
        const juce::ScopedLock sl (resultLock);
        // From here on, replies are ignored, before handleAsyncUpdate reads the result.
        listening = false;
    }
    triggerAsyncUpdate();
}

void MidiDeviceScanner::sendSearchRequests()
{
    // With the default 1500 ms, each of the three waits is 500 ms; with 1600 ms they are 533, 533
    // and 534, because the last one takes the remainder.
    const int slice = timeout / SearchSends;
    for (int send = 0; send < SearchSends && !found && !threadShouldExit(); ++send)
    {
        for (int k = 0; k < portManager.getNumOutputs(); ++k)
        {
            // The output's device index, kept to seven bits because SysEx data bytes have their
            // high bit clear; the reply carries it back as the output to use.
            const std::uint8_t echoId = (std::uint8_t) (portManager.getMidiOutIndex (k) & 0x7F);
            std::vector<std::uint8_t> request { 0xF0,   (std::uint8_t) x38200_midi::MidiDeviceVendorID,
                                                0x50,   0x00,
                                                echoId, 0xF7 };
            if (auto* output = portManager.getMidiOut (k))
                output->sendShort (request.data(), (int) request.size());
        }
        // The wait ends early when a reply sets found.
        replyArrived.wait (send + 1 < SearchSends ? slice : timeout - slice * (SearchSends - 1));
    }
}

void MidiDeviceScanner::handleIncomingMidiMessage (int inputIndex, const unsigned char* bytes, int length)
{
    // Only a 15-byte message starting with these bytes counts, and nothing after the first find.
    if (found || length != 15 || bytes[0] != 0xF0 || bytes[1] != x38200_midi::MidiDeviceVendorID || bytes[2] != 0x50 ||
        bytes[3] != 0x01)
        return;

    // Two 7-bit bytes, low one first: bytes 0x12 and 0x01 give 0x0112, which must equal familyId.
    if (((bytes[6] | bytes[7] << 8) & 0x7F7F) != familyId)
        return;
    // A memberId of -1 accepts any member.
    if (memberId != -1 && ((bytes[8] | bytes[9] << 8) & 0x7F7F) != memberId)
        return;

    const juce::ScopedLock sl (resultLock);
    // Checked again under the lock: when two inputs answer, only the first is kept, and a reply
    // after run has ended is ignored.
    if (found || !listening)
        return;
    foundInIndex = inputIndex;
    foundOutIndex = bytes[5] & 0x7F;
    found = true;
    replyArrived.signal();
}

void MidiDeviceScanner::handleAsyncUpdate()
{
    // The thread has ended its wait; make sure it is gone before the ports close.
    stopThread (1000);
    if (portManager.isOpened())
    {
        // Read before closeAllPorts clears the name lists.
        foundInName = found ? portManager.getMidiInDeviceName (foundInIndex) : juce::String();
        foundOutName = found ? portManager.getMidiOutDeviceName (foundOutIndex) : juce::String();
        portManager.closeAllPorts();
    }
    AsyncNotifier::handleAsyncUpdate();
}

void MidiDeviceScanner::forgetFoundDevice()
{
    const juce::ScopedLock sl (resultLock);
    // Under resultLock, like the writes of handleIncomingMidiMessage.
    found = false;
    foundInIndex = -1;
    foundOutIndex = -1;
    foundInName = {};
    foundOutName = {};
}
} // namespace midi
