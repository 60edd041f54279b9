/*
 * Moves MIDI input from the thread that receives it to a reader thread through a JACK ring buffer.
 * push writes a header and the bytes without locks, and wake posts a semaphore; the reader thread
 * then delivers every complete event to the callback. An event that does not fit is counted and
 * dropped, and the next event that fits carries a flag that makes the reader first call the
 * callback with null and zero. The state is shared by the ring object and its thread, so either
 * may end first.
 */
#include "midi/MidiInputRing.h"

#include <jack/ringbuffer.h>

#include <semaphore.h>

#include <thread>
#include <vector>

namespace midi
{
namespace
{
struct EventHeader
{
    std::uint32_t size;
    std::uint32_t lostBefore; // events were dropped between the previous one and this one
};
} // namespace

struct MidiInputRing::State
{
    State (MidiPacketCallback cb, size_t capacity) : callback (std::move (cb)), ring (jack_ringbuffer_create (capacity))
    {
        sem_init (&wakeUp, 0, 0);
        // Locks the ring's memory so its pages stay resident.
        if (ring != nullptr)
            jack_ringbuffer_mlock (ring);
    }

    ~State()
    {
        if (ring != nullptr)
            jack_ringbuffer_free (ring);
        sem_destroy (&wakeUp);
    }

    // Delivers every complete event in the ring.
    void drain()
    {
        for (;;)
        {
            EventHeader header {};
            if (jack_ringbuffer_read_space (ring) < sizeof (header))
                return;
            // The header is only peeked at, so an event whose bytes are not all written stays in
            // the ring for the next drain.
            jack_ringbuffer_peek (ring, reinterpret_cast<char*> (&header), sizeof (header));
            if (jack_ringbuffer_read_space (ring) < sizeof (header) + header.size)
                return; // still being written
            jack_ringbuffer_read_advance (ring, sizeof (header));
            bytes.resize (header.size);
            jack_ringbuffer_read (ring, reinterpret_cast<char*> (bytes.data()), header.size);
            if (header.lostBefore != 0)
                callback (nullptr, 0);
            callback (bytes.data(), (int) bytes.size());
        }
    }

    void run()
    {
        for (;;)
        {
            // sem_wait is retried when it returns early, for example when interrupted by a signal.
            while (sem_wait (&wakeUp) != 0)
            {
            }
            // Drained before stopping is checked, so events pushed before stop are still
            // delivered.
            drain();
            if (stopping.load())
                return;
        }
    }

    MidiPacketCallback callback;
    jack_ringbuffer_t* ring;
    sem_t wakeUp {};
    std::atomic<bool> stopping { false };
    std::atomic<std::uint64_t> lost { 0 };
    std::vector<std::uint8_t> bytes; // reader thread only
    std::thread reader;
};

MidiInputRing::MidiInputRing (MidiPacketCallback callback, size_t capacity)
    : state (std::make_shared<State> (std::move (callback), capacity))
{
    // The thread keeps the state alive, in case the ring is destroyed from inside a callback.
    state->reader = std::thread ([s = state] { s->run(); });
}

MidiInputRing::~MidiInputRing()
{
    stop();
}

bool MidiInputRing::push (const std::uint8_t* bytes, size_t count) noexcept
{
    auto* ring = state->ring;
    if (count == 0)
        return true;
    if (ring == nullptr || jack_ringbuffer_write_space (ring) < sizeof (EventHeader) + count)
    {
        state->lost.fetch_add (1);
        // Kept on the writing side, so the next event that fits carries the loss.
        lossPending = true;
        return false;
    }
    const EventHeader header { (std::uint32_t) count, lossPending ? 1u : 0u };
    lossPending = false;
    jack_ringbuffer_write (ring, reinterpret_cast<const char*> (&header), sizeof (header));
    jack_ringbuffer_write (ring, reinterpret_cast<const char*> (bytes), count);
    return true;
}

void MidiInputRing::wake() noexcept
{
    sem_post (&state->wakeUp);
}

std::uint64_t MidiInputRing::getLostEvents() const noexcept
{
    return state->lost.load();
}

void MidiInputRing::stop()
{
    // exchange lets only the first call stop the thread; the destructor's later call returns here.
    if (state->stopping.exchange (true))
        return;
    sem_post (&state->wakeUp);
    if (!state->reader.joinable())
        return;
    // A thread cannot join itself.
    if (state->reader.get_id() == std::this_thread::get_id())
        state->reader.detach(); // closed from inside a callback: the thread ends after it
    else
        state->reader.join();
}
} // namespace midi
