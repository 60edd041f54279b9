/*
 * Turns bytes into readable hex text and back, and records every MIDI callback as a line of text
 * for tests to compare. RecordingListener appends under one mutex in each callback, and its
 * getters return copies taken under the same lock, so a test can read while callbacks arrive.
 */
#include "support/MidiTestSupport.h"

#include <cstdio>
#include <sstream>

namespace tarnombi::test
{
std::string toHex (const std::uint8_t* bytes, size_t count)
{
    std::string text;
    // Room for a space, two hex digits and the terminating zero. The first byte has no leading
    // space, so {0xF0, 0x42} gives "F0 42".
    char buffer[4];
    for (size_t i = 0; i < count; ++i)
    {
        std::snprintf (buffer, sizeof (buffer), i == 0 ? "%02X" : " %02X", bytes[i]);
        text += buffer;
    }
    return text;
}

std::string toHex (const juce::MemoryBlock& block)
{
    return toHex (static_cast<const std::uint8_t*> (block.getData()), block.getSize());
}

Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

Bytes fromHex (const std::string& text)
{
    Bytes bytes;
    std::istringstream in (text);
    std::string token;
    // Tokens are split on whitespace and read as base 16. A token that is not hex makes std::stoul
    // throw, and a value above FF keeps only its low byte.
    while (in >> token)
        bytes.push_back ((std::uint8_t) std::stoul (token, nullptr, 16));
    return bytes;
}

void RecordingListener::OnPXRMidiInShortMessage (CPXRMidi*, CPXRMidiMessage& message)
{
    std::lock_guard<std::mutex> guard (mutex);
    events.push_back ("short " + toHex (message.getData(), message.getLength()));
}

void RecordingListener::OnPXRMidiInLongMessageReceived (CPXRMidi*, CPXRMidiMessage& message)
{
    std::lock_guard<std::mutex> guard (mutex);
    events.push_back ("long " + toHex (message.getData(), message.getLength()));
    // Only complete long messages keep their bytes for getLongMessages(); broken ones appear only
    // as an event line.
    longMessages.emplace_back (message.getData(), message.getData() + message.getLength());
}

void RecordingListener::OnPXRMidiInLongMessageBroken (CPXRMidi*, CPXRMidiMessage& collected)
{
    std::lock_guard<std::mutex> guard (mutex);
    events.push_back ("broken " + toHex (collected.getData(), collected.getLength()));
}

void RecordingListener::OnPXRMidiInLongMessageReceiving (CPXRMidi*, int byteCount, unsigned char*)
{
    std::lock_guard<std::mutex> guard (mutex);
    // Only the count is recorded, not the bytes received so far.
    events.push_back ("receiving " + std::to_string (byteCount));
}

void RecordingListener::OnPXRMidiOutSysExSendComplete (CPXRMidi*, int byteCount)
{
    std::lock_guard<std::mutex> guard (mutex);
    events.push_back ("sent " + std::to_string (byteCount));
}

void RecordingListener::OnPXRMidiNotification (CPXRMidi*, int, int)
{
    std::lock_guard<std::mutex> guard (mutex);
    events.push_back ("setup changed");
}

std::vector<std::string> RecordingListener::getEvents() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return events;
}

std::vector<Bytes> RecordingListener::getLongMessages() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return longMessages;
}

void RecordingListener::clear()
{
    std::lock_guard<std::mutex> guard (mutex);
    events.clear();
    longMessages.clear();
}
} // namespace tarnombi::test
