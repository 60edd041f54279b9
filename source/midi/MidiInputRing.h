#pragma once

#include "midi/MidiBackend.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace midi
{
// Hands received MIDI events from a real-time thread (JACK's process callback) to the packet
// callback on a reader thread of ours. The real-time side neither allocates nor locks: it
// copies each event into a lock-free ring. When the ring is full the event is dropped and
// counted, and the reader tells the callback of the gap before the next event (a packet of
// no bytes), so a System Exclusive message being collected is dropped rather than joined
// across the gap.
class MidiInputRing
{
public:
    static constexpr size_t DefaultCapacity = 256 * 1024;

    explicit MidiInputRing (MidiPacketCallback callback, size_t capacity = DefaultCapacity);
    // Stops the reader; no callback runs after it (unless it is destroyed from inside one).
    ~MidiInputRing();

    // Real-time side, one producer: false when the event did not fit and was dropped.
    bool push (const std::uint8_t* bytes, size_t count) noexcept;
    // Real-time side: wakes the reader after one or more pushes.
    void wake() noexcept;

    // Events dropped because the ring was full.
    std::uint64_t getLostEvents() const noexcept;

    // Delivers what the ring holds, then ends the reader thread. Later pushes are still safe.
    void stop();

private:
    struct State;
    std::shared_ptr<State> state;
    bool lossPending = false; // real-time side only
};
} // namespace midi
