/*
 * CPXRMidiMessage holds its own heap copy of one MIDI message (short, System Exclusive or meta
 * event) with a time stamp, and answers questions about its status, channel, parameters and meta
 * payload. midi::analyzeMidiPacket splits incoming packets into short messages and System
 * Exclusive frames. Its state between packets lives in a CSysExBuffer, and it reports through a
 * MidiPacketSink. CPXRMidi wraps a midi::MidiBackend: input flows from the backend's source
 * callback through AnalyzeBuffer and the packet analyser back into CPXRMidi's sink overrides,
 * which pass messages to listeners under listenerLock. Ports open only once a backend exists,
 * either given to the constructor or fetched by Create. Failures record their text in lastError
 * for GetLastError.
 */
#include "midi/CPXRMidi.h"

#include "midi/SysExMessages.h"

#include <cstring>

//==============================================================================
CPXRMidiMessage::CPXRMidiMessage (unsigned char s, unsigned char data1, unsigned char data2, juce::int64 time)
    : timeStamp (time)
{
    const unsigned char bytes[3] = { s, data1, data2 };
    assignBytes (bytes, 3);
}

CPXRMidiMessage::CPXRMidiMessage (unsigned char s, unsigned char data1, juce::int64 time) : timeStamp (time)
{
    const unsigned char bytes[2] = { s, data1 };
    assignBytes (bytes, 2);
}

CPXRMidiMessage::CPXRMidiMessage (unsigned char s, juce::int64 time) : timeStamp (time)
{
    assignBytes (&s, 1);
}

// A null pointer or a zero count leaves the message empty: assignBytes then stores no buffer and
// length 0.
CPXRMidiMessage::CPXRMidiMessage (const unsigned char* bytes, juce::uint32 count, juce::int64 time) : timeStamp (time)
{
    assignBytes (bytes, count);
}

// Builds 0xFF, the type masked to seven bits, the length byte, then the data; for example type
// 0x51 with three bytes gives FF 51 03 b0 b1 b2, six bytes in all.
CPXRMidiMessage::CPXRMidiMessage (int metaType, const unsigned char* bytes, juce::uint32 count, juce::int64 time)
    : timeStamp (time)
{
    // The length travels in one byte, so a meta event carries at most 255 data bytes.
    count = std::min<juce::uint32> (count, 255);
    std::vector<unsigned char> all;
    all.reserve (count + 3);
    all.push_back (0xFF);
    all.push_back ((unsigned char) (metaType & 0x7F));
    all.push_back ((unsigned char) count);
    if (bytes != nullptr)
        all.insert (all.end(), bytes, bytes + count);
    else
        all.resize (count + 3, 0);
    assignBytes (all.data(), (juce::uint32) all.size());
}

// A deep copy: each message owns its buffer and frees it in the destructor.
CPXRMidiMessage::CPXRMidiMessage (const CPXRMidiMessage& other) : timeStamp (other.timeStamp)
{
    assignBytes (other.data, other.length);
}

CPXRMidiMessage& CPXRMidiMessage::operator= (const CPXRMidiMessage& other)
{
    if (this != &other)
    {
        assignBytes (other.data, other.length);
        timeStamp = other.timeStamp;
    }
    return *this;
}

CPXRMidiMessage::~CPXRMidiMessage()
{
    delete[] data;
}

// The new buffer is filled before the old one is released, so the bytes being copied stay valid
// throughout. An empty or null input gives data == nullptr and length 0.
void CPXRMidiMessage::assignBytes (const unsigned char* bytes, juce::uint32 count)
{
    unsigned char* copy = nullptr;
    if (count > 0 && bytes != nullptr)
    {
        copy = new unsigned char[count];
        std::memcpy (copy, bytes, count);
    }
    else
    {
        count = 0;
    }
    delete[] data;
    data = copy;
    length = count;
}

bool CPXRMidiMessage::isMetaEvent() const
{
    // A meta event needs the 0xFF, type and length bytes; a lone 0xFF (one byte) is not meta, and
    // status() reports it as 0xFF.
    return length >= 3 && data[0] == 0xFF;
}

unsigned char CPXRMidiMessage::status() const
{
    // Empty and meta messages report status 0, so every is...() test is false for them and both
    // parameters read as 0.
    if (length == 0 || isMetaEvent())
        return 0;
    return data[0];
}

unsigned char CPXRMidiMessage::getChannel() const
{
    const auto s = status();
    // Only channel voice statuses 0x80–0xEF carry a channel: 0x93 gives 3. System messages give 0,
    // the same as channel 0.
    return (s >= 0x80 && s <= 0xEF) ? (unsigned char) (s & 0x0F) : 0;
}

void CPXRMidiMessage::setChannel (unsigned char channel)
{
    const auto s = status();
    // Keeps the high nibble: 0x93 with channel 5 becomes 0x95. System and meta messages are left
    // unchanged.
    if (s >= 0x80 && s <= 0xEF)
        data[0] = (unsigned char) ((s & 0xF0) | (channel & 0x0F));
}

bool CPXRMidiMessage::isNote() const
{
    // Covers both note off and note on, on any channel.
    return status() >= 0x80 && status() <= 0x9F;
}
bool CPXRMidiMessage::isNoteOn() const
{
    // Only the status is tested, so a note on with velocity 0 still counts as a note on here.
    return (status() & 0xF0) == 0x90;
}
bool CPXRMidiMessage::isNoteOff() const
{
    return (status() & 0xF0) == 0x80;
}
bool CPXRMidiMessage::isControlChange() const
{
    return (status() & 0xF0) == 0xB0;
}
bool CPXRMidiMessage::isPitchBend() const
{
    return (status() & 0xF0) == 0xE0;
}
bool CPXRMidiMessage::isProgramChange() const
{
    return (status() & 0xF0) == 0xC0;
}
bool CPXRMidiMessage::isSysEx() const
{
    // Only the first byte is tested; a missing 0xF7 does not matter.
    return status() == 0xF0;
}
bool CPXRMidiMessage::isClock() const
{
    return status() == 0xF8;
}
unsigned char CPXRMidiMessage::getStatusByte() const
{
    return status();
}

unsigned char CPXRMidiMessage::getParam1() const
{
    return (status() != 0 && length >= 2) ? data[1] : 0;
}

unsigned char CPXRMidiMessage::getParam2() const
{
    return (status() != 0 && length >= 3) ? data[2] : 0;
}

unsigned char* CPXRMidiMessage::operator[] (unsigned int i)
{
    // Gives a writable pointer into the stored bytes, status byte at index 0, or nullptr past the
    // end.
    return i < length ? data + i : nullptr;
}

int CPXRMidiMessage::getMetaEventType() const
{
    // -1 marks a message that is not a meta event.
    return isMetaEvent() ? data[1] : -1;
}

int CPXRMidiMessage::getMetaEventSize() const
{
    // The stated size never reaches past the bytes held.
    return isMetaEvent() ? (int) std::min<juce::uint32> (data[2], length - 3) : 0;
}

const unsigned char* CPXRMidiMessage::getMetaEventData() const
{
    return isMetaEvent() ? data + 3 : nullptr;
}

void CPXRMidiMessage::getMetaEventString (char* dst, int size) const
{
    if (dst == nullptr || size <= 0)
        return;
    // At most size - 1 bytes are copied and the text is always terminated: size 4 with a 10-byte
    // event gives three characters and a zero. A message that is not meta gives an empty string.
    const int count = std::min (getMetaEventSize(), size - 1);
    if (count > 0)
        std::memcpy (dst, data + 3, (size_t) count);
    dst[std::max (count, 0)] = 0;
}

//==============================================================================
namespace midi
{
// Program change and channel pressure (0xC0–0xDF), 0xF1 and 0xF3 take two bytes; 0xF6 and
// 0xF8–0xFF take one; everything else counts as three, for example 0xB0 or 0xF2.
int getShortMessageLength (unsigned char status)
{
    if (status >= 0xC0 && status <= 0xDF)
        return 2;
    if (status == 0xF1 || status == 0xF3)
        return 2;
    if (status == 0xF6 || status >= 0xF8)
        return 1;
    return 3;
}

namespace
{
// Collects System Exclusive bytes from the start of a packet. Returns how many bytes of
// the packet it used; the caller analyses the rest as a new packet.
int collectSysEx (CSysExBuffer& buffer, const unsigned char* bytes, int count, MidiPacketSink& sink)
{
    // buffer.inSysEx stays set across packets, so the next packet continues the same frame.
    for (int i = 0; i < count; ++i)
    {
        const unsigned char b = bytes[i];
        // 0xF0 starts a message only on an empty buffer: a new 0xF0 in the middle of a
        // message abandons it like any other status byte, so that two messages never merge.
        if (b < 0x80 || (b == 0xF0 && buffer.bytes.empty() && !buffer.overflowed))
        {
            sink.setReceiving (true);
            buffer.inSysEx = true;
            if (buffer.overflowed)
                continue;
            // The limit leaves room for the closing 0xF7. Once it is reached, the partial message
            // is dropped and its memory freed. Later data bytes are swallowed until an 0xF7 or a
            // status byte ends the frame.
            if (buffer.bytes.size() + 1 >= CSysExBuffer::MaximumMessageSize)
            {
                buffer.bytes.clear();
                buffer.bytes.shrink_to_fit();
                buffer.overflowed = true;
                continue;
            }
            buffer.bytes.push_back (b);
        }
        else if (b == 0xF8)
        {
            // Only 0xF8 passes through without ending the frame; other real-time bytes such as
            // 0xFE fall to the last branch and break it.
            sink.shortMessageReceived (&b, 1);
        }
        else if (b == 0xF7)
        {
            buffer.inSysEx = false;
            if (buffer.overflowed)
            {
                // An overflowed frame ends silently: no message is reported. The terminator is
                // still consumed.
                buffer.overflowed = false;
                sink.setReceiving (false);
                return i + 1;
            }
            buffer.bytes.push_back (b);
            // The count i + 1 and the packet pointer tell listeners how much of this packet
            // belonged to the finished message.
            sink.longMessageReceived (buffer.bytes, i + 1, bytes);
            sink.setReceiving (false);
            return i + 1;
        }
        else
        {
            sink.setReceiving (false);
            // A new 0xF0 starts the next frame and says nothing of this one's damage; any other
            // status byte breaks the frame that was arriving.
            if (b != 0xF0 && !buffer.bytes.empty() && !buffer.overflowed)
                sink.longMessageBroken (buffer.bytes);
            buffer.bytes.clear();
            buffer.inSysEx = false;
            buffer.overflowed = false;
            // The breaking byte is not consumed, so the caller analyses it again as the start of a
            // new message; inSysEx is already cleared by then.
            return i;
        }
    }
    // The packet ended mid-frame: progress is reported and the collected bytes wait for the next
    // packet.
    if (buffer.inSysEx)
        sink.longMessageReceiving (count, bytes);
    return count;
}
} // namespace

void analyzeMidiPacket (CSysExBuffer& buffer, const unsigned char* bytes, int count, MidiPacketSink& sink)
{
    // A null, zero-length packet signals a gap in the stream rather than data.
    if (bytes == nullptr && count == 0)
    {
        // Bytes were lost before the next packet: the message being collected is incomplete.
        if (buffer.inSysEx)
        {
            sink.setReceiving (false);
            if (!buffer.bytes.empty() && !buffer.overflowed)
                sink.longMessageBroken (buffer.bytes);
        }
        buffer.bytes.clear();
        buffer.inSysEx = false;
        buffer.overflowed = false;
        return;
    }
    while (count > 0 && bytes != nullptr)
    {
        // Clears any leftover state, including an 0xF0 handed back by collectSysEx after it broke
        // a frame.
        if (!buffer.inSysEx && bytes[0] == 0xF0)
        {
            sink.setReceiving (false);
            buffer.bytes.clear();
            buffer.overflowed = false;
        }
        if (buffer.inSysEx || bytes[0] == 0xF0)
        {
            // Trace: for F0 43 10 F7 90 3C 40, collectSysEx uses four bytes, then the loop reports
            // 90 3C 40 as one three-byte short message.
            const int used = collectSysEx (buffer, bytes, count, sink);
            bytes += used;
            count -= used;
            continue;
        }
        // The end of a message that was abandoned, or an undefined status: not a message, and
        // it must not take the next frame's 0xF0 with it.
        if (bytes[0] == 0xF7 || bytes[0] == 0xF4 || bytes[0] == 0xF5)
        {
            ++bytes;
            --count;
            continue;
        }
        if (bytes[0] >= 0x80)
        {
            const int n = getShortMessageLength (bytes[0]);
            // A short message cut off at the packet's end is dropped; nothing of it is kept for
            // the next packet.
            if (count < n)
                return;
            sink.shortMessageReceived (bytes, n);
            bytes += n;
            count -= n;
            continue;
        }
        // A data byte outside a System Exclusive message: no running status, skip it.
        ++bytes;
        --count;
    }
}
} // namespace midi

//==============================================================================
CPXRMidi::CPXRMidi() : CPXRMidi (nullptr) {}

// With no backend given, Create fetches the default one.
CPXRMidi::CPXRMidi (std::shared_ptr<midi::MidiBackend> backendToUse) : backend (std::move (backendToUse)) {}

CPXRMidi::~CPXRMidi()
{
    // The ports are closed here as well, because Destroy returns at once when Create never ran.
    MidiInClose();
    MidiOutClose();
    Destroy();
}

bool CPXRMidi::fail (const char* description)
{
    // Returning false lets callers write return fail (...).
    const juce::ScopedLock sl (errorLock);
    lastError = description;
    return false;
}

juce::String CPXRMidi::GetLastError() const
{
    const juce::ScopedLock sl (errorLock);
    return lastError;
}

bool CPXRMidi::Create (const char* name)
{
    // A second Create fails until Destroy runs. The setup callback captures this and is removed
    // again in Destroy.
    if (clientCreated)
        return fail ("Client is already created.");
    if (backend == nullptr)
        backend = midi::getMidiBackend();
    if (backend == nullptr)
        return fail ("Failed to call MIDIClientCreate().");
    clientName = juce::String::fromUTF8 (name != nullptr ? name : "");
    setupCallbackId = backend->addSetupChangeCallback ([this] { setupChanged(); });
    clientCreated = true;
    return true;
}

bool CPXRMidi::Destroy()
{
    // Without a prior Create there is nothing to undo, and the call still succeeds.
    if (!clientCreated)
        return true;
    MidiInClose();
    MidiOutClose();
    backend->removeSetupChangeCallback (setupCallbackId);
    setupCallbackId = 0;
    clientCreated = false;
    return true;
}

void CPXRMidi::setupChanged()
{
    const juce::ScopedLock sl (listenerLock);
    for (auto* listener : listeners)
        listener->OnPXRMidiNotification (this, 0, 0);
}

void CPXRMidi::SignalConnectionLost()
{
    // The flag is set before listeners hear of the loss, and is cleared only by the next
    // MidiInOpen.
    connectionLost = true;
    const juce::ScopedLock sl (listenerLock);
    for (auto* listener : listeners)
        listener->OnPXRMidiConnectionLost (this);
}

void CPXRMidi::AddListener (CPXRMidiListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    // Duplicates are kept: a listener added twice is called twice, and RemoveListener takes away
    // one entry.
    listeners.push_back (listener);
}

void CPXRMidi::RemoveListener (CPXRMidiListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    const auto it = std::find (listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase (it);
}

void CPXRMidi::ClearListeners()
{
    const juce::ScopedLock sl (listenerLock);
    listeners.clear();
}

int CPXRMidi::GetNumMidiInDevices()
{
    // Counts come from the backend on each call, so indices can shift after a setup change.
    return backend != nullptr ? (int) backend->getSources().size() : 0;
}

int CPXRMidi::GetNumMidiOutDevices()
{
    return backend != nullptr ? (int) backend->getDestinations().size() : 0;
}

juce::String CPXRMidi::GetMidiInDeviceName (int index)
{
    if (backend == nullptr)
        return {};
    const auto sources = backend->getSources();
    if (index < 0 || index >= (int) sources.size())
        return {};
    return sources[(size_t) index].getDisplayName();
}

juce::String CPXRMidi::GetMidiOutDeviceName (int index)
{
    if (backend == nullptr)
        return {};
    const auto destinations = backend->getDestinations();
    if (index < 0 || index >= (int) destinations.size())
        return {};
    return destinations[(size_t) index].getDisplayName();
}

static bool copyDeviceName (const juce::String& name, char* dst)
{
    if (dst == nullptr)
        return false;
    dst[0] = 0;
    if (name.isEmpty())
        return false;
    // dst needs room for 256 bytes, terminator included; an unknown index gives an empty string
    // and false.
    name.copyToUTF8 (dst, 256);
    return true;
}

bool CPXRMidi::GetMidiInDeviceName (int index, char* dst)
{
    return copyDeviceName (GetMidiInDeviceName (index), dst);
}

bool CPXRMidi::GetMidiOutDeviceName (int index, char* dst)
{
    return copyDeviceName (GetMidiOutDeviceName (index), dst);
}

bool CPXRMidi::MidiInOpen (int index)
{
    // Only one input port at a time; the index is checked against the sources present now.
    if (inputPort != nullptr)
        return fail ("MIDI IN already opened.");
    if (index < 0 || index >= GetNumMidiInDevices())
        return fail ("Not found MIDI IN device.");

    // Ports opened afresh: a loss of the previous ones no longer counts.
    connectionLost = false;
    // Reset the receive state before the source can deliver anything.
    sysExBuffer.bytes.clear();
    sysExBuffer.inSysEx = false;
    sysExBuffer.overflowed = false;
    {
        const juce::ScopedLock sl (stateLock);
        receivingSysEx = false;
    }
    // The backend calls back with each packet, and the bytes go straight into AnalyzeBuffer.
    auto port = backend->openSource (index, "PXRMidiInPort",
                                     [this] (const std::uint8_t* bytes, int count) { AnalyzeBuffer (bytes, count); });
    if (port == nullptr)
        return fail ("Faild to MIDIPortConnectSource().");
    inputPort = std::move (port);
    openedInIndex = index;
    return true;
}

bool CPXRMidi::MidiInOpen (const juce::String& name)
{
    const int count = GetNumMidiInDevices();
    // Opens the first device whose display name matches exactly.
    for (int i = 0; i < count; ++i)
        if (GetMidiInDeviceName (i) == name)
            return MidiInOpen (i);
    return fail ("Not found MIDI IN device.");
}

bool CPXRMidi::MidiOutOpen (int index)
{
    if (outputPort != nullptr)
        return fail ("MIDI OUT already opened.");
    if (index < 0 || index >= GetNumMidiOutDevices())
        return fail ("Not found MIDI Out device.");
    auto port = backend->openDestination (index, "PXRMidiOutPort");
    if (port == nullptr)
        return fail ("Faild to MIDIOutputPortCreate().");
    outputPort = std::move (port);
    openedOutIndex = index;
    return true;
}

bool CPXRMidi::MidiOutOpen (const juce::String& name)
{
    const int count = GetNumMidiOutDevices();
    for (int i = 0; i < count; ++i)
        if (GetMidiOutDeviceName (i) == name)
            return MidiOutOpen (i);
    return fail ("Not found MIDI Out device.");
}

void CPXRMidi::MidiInClose()
{
    // Destroying the connection waits for a running packet callback to end.
    inputPort.reset();
    openedInIndex = -1;
    // Either close also forgets instrumentChannel.
    instrumentChannel = -1;
}

void CPXRMidi::MidiOutClose()
{
    // Sends still queued are finished (and their completions reported) first.
    outputPort.reset();
    openedOutIndex = -1;
    instrumentChannel = -1;
}

bool CPXRMidi::MidiInIsOpen() const
{
    return inputPort != nullptr;
}
bool CPXRMidi::MidiOutIsOpen() const
{
    return outputPort != nullptr;
}

bool CPXRMidi::IsSysExReceiving() const
{
    const juce::ScopedLock sl (stateLock);
    return receivingSysEx;
}

bool CPXRMidi::IsSysExTransmitting() const
{
    const juce::ScopedLock sl (stateLock);
    return transmittingSysEx;
}

bool CPXRMidi::Out (const CPXRMidiMessage& message)
{
    if (message.getLength() == 0)
        return false;
    // A System Exclusive message is sent whole through the long path; any other message goes out
    // as status plus two parameters.
    if (message.isSysEx())
        return Out ((int) message.getLength(), const_cast<unsigned char*> (message.getData()));
    return Out (message.getStatusByte(), message.getParam1(), message.getParam2());
}

bool CPXRMidi::Out (int length, unsigned char* bytes)
{
    if (outputPort == nullptr)
        return false;
    if (length <= 0 || bytes == nullptr)
        return false;
    {
        const juce::ScopedLock sl (stateLock);
        // Set before the send; the completion or a failed send clears it again.
        transmittingSysEx = true;
    }
    // The copy lets the caller reuse its buffer as soon as this returns.
    std::vector<std::uint8_t> copy (bytes, bytes + length);
    // Each send waits for its own completion: one that ends after an earlier wait timed out
    // must not release the next send early.
    auto done = std::make_shared<juce::WaitableEvent> (true);
    if (!outputPort->sendSysEx (std::move (copy),
                                [this, length, done]
                                {
                                    sysExSendComplete (length);
                                    done->signal();
                                }))
    {
        const juce::ScopedLock sl (stateLock);
        transmittingSysEx = false;
        return false;
    }
    // The wait is bounded by SysExSendWaitMs, and the result is true even when it times out.
    done->wait (SysExSendWaitMs);
    return true;
}

void CPXRMidi::sysExSendComplete (int length)
{
    {
        // Listeners hear of the completion while IsSysExTransmitting still reports true.
        const juce::ScopedLock sl (listenerLock);
        for (auto* listener : listeners)
            listener->OnPXRMidiOutSysExSendComplete (this, length);
    }
    {
        const juce::ScopedLock sl (stateLock);
        transmittingSysEx = false;
    }
}

bool CPXRMidi::Out (unsigned char status, unsigned char data1, unsigned char data2)
{
    if (outputPort == nullptr)
        return false;
    const unsigned char bytes[3] = { status, data1, data2 };
    return outputPort->sendShort (bytes, GetShortMessageLength (status));
}

bool CPXRMidi::Out (int channel, int status, int data1, int data2)
{
    // The status's high nibble and the channel's low nibble combine: channel 2 with 0x90 gives
    // 0x92.
    return Out ((unsigned char) ((status & 0xF0) + (channel & 0x0F)), (unsigned char) data1, (unsigned char) data2);
}

bool CPXRMidi::FindMidiInDeviceName (const juce::String& name)
{
    const int count = GetNumMidiInDevices();
    for (int i = 0; i < count; ++i)
        if (GetMidiInDeviceName (i) == name)
            return true;
    return false;
}

bool CPXRMidi::FindMidiOutDeviceName (const juce::String& name)
{
    const int count = GetNumMidiOutDevices();
    for (int i = 0; i < count; ++i)
        if (GetMidiOutDeviceName (i) == name)
            return true;
    return false;
}

void CPXRMidi::MemoryToMidi (unsigned char* dst, const unsigned char* src, int n)
{
    x38200_midi::packData (dst, src, n);
}

void CPXRMidi::MidiToMemory (unsigned char* dst, const unsigned char* src, int n)
{
    x38200_midi::unpackData (dst, src, n);
}

int CPXRMidi::CalcDumpMessageSize (int n)
{
    return x38200_midi::calculatePackedSize (n);
}

//==============================================================================
void CPXRMidi::AnalyzeBuffer (const unsigned char* bytes, int count)
{
    // Runs on the backend's thread. sysExBuffer is otherwise reset only in MidiInOpen, before the
    // source is opened.
    midi::analyzeMidiPacket (sysExBuffer, bytes, count, *this);
}

void CPXRMidi::shortMessageReceived (const unsigned char* bytes, int count)
{
    const juce::ScopedLock sl (listenerLock);
    CPXRMidiMessage message (bytes, (juce::uint32) count);
    for (auto* listener : listeners)
        listener->OnPXRMidiInShortMessage (this, message);
}

void CPXRMidi::longMessageReceived (const std::vector<unsigned char>& collected, int consumed,
                                    const unsigned char* packet)
{
    const juce::ScopedLock sl (listenerLock);
    CPXRMidiMessage message (collected.data(), (juce::uint32) collected.size());
    for (auto* listener : listeners)
    {
        // Each listener sees the final receiving progress for this packet before the complete
        // message.
        listener->OnPXRMidiInLongMessageReceiving (this, consumed, const_cast<unsigned char*> (packet));
        listener->OnPXRMidiInLongMessageReceived (this, message);
    }
}

void CPXRMidi::longMessageBroken (const std::vector<unsigned char>& collected)
{
    const juce::ScopedLock sl (listenerLock);
    CPXRMidiMessage message (collected.data(), (juce::uint32) collected.size());
    for (auto* listener : listeners)
        listener->OnPXRMidiInLongMessageBroken (this, message);
}

void CPXRMidi::longMessageReceiving (int count, const unsigned char* packet)
{
    const juce::ScopedLock sl (listenerLock);
    for (auto* listener : listeners)
        listener->OnPXRMidiInLongMessageReceiving (this, count, const_cast<unsigned char*> (packet));
}

void CPXRMidi::setReceiving (bool receiving)
{
    // Guarded because IsSysExReceiving may read the flag from another thread.
    const juce::ScopedLock sl (stateLock);
    receivingSysEx = receiving;
}
