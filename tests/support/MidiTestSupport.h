/*
 * Declares byte and hex conversions for MIDI tests, and a listener that turns CPXRMidi callbacks
 * into text lines and kept long messages.
 */
#pragma once

#include "midi/CPXRMidi.h"
#include "midi/LoopbackBackend.h"

#include <juce_core/juce_core.h>

#include <mutex>
#include <string>
#include <vector>

namespace tarnombi::test
{
using Bytes = std::vector<std::uint8_t>;

// Two uppercase hex digits per byte, separated by single spaces; no bytes give an empty string.
std::string toHex (const std::uint8_t* bytes, size_t count);
inline std::string toHex (const Bytes& bytes)
{
    return toHex (bytes.data(), bytes.size());
}
std::string toHex (const juce::MemoryBlock& block);
Bytes toBytes (const juce::MemoryBlock& block);
// "F0 42 30" -> bytes.
Bytes fromHex (const std::string& text);

// Records what a CPXRMidi reports, one readable line per callback.
class RecordingListener : public CPXRMidiListener
{
public:
    void OnPXRMidiInShortMessage (CPXRMidi*, CPXRMidiMessage& message) override;
    void OnPXRMidiInLongMessageReceived (CPXRMidi*, CPXRMidiMessage& message) override;
    void OnPXRMidiInLongMessageBroken (CPXRMidi*, CPXRMidiMessage& collected) override;
    void OnPXRMidiInLongMessageReceiving (CPXRMidi*, int byteCount, unsigned char*) override;
    void OnPXRMidiOutSysExSendComplete (CPXRMidi*, int byteCount) override;
    void OnPXRMidiNotification (CPXRMidi*, int, int) override;

    // Copies taken under the lock. Each line starts with the callback's kind, such as "long" or
    // "sent".
    std::vector<std::string> getEvents() const;
    std::vector<Bytes> getLongMessages() const;
    // Drops both the event lines and the kept long messages.
    void clear();

private:
    mutable std::mutex mutex;
    std::vector<std::string> events;
    std::vector<Bytes> longMessages;
};
} // namespace tarnombi::test
