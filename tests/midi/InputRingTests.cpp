// The hand-over from JACK's real-time thread to our reader thread: order, the reader thread,
// and what a full ring does to the message being collected.

#include "support/MidiTestSupport.h"

#include "midi/MidiInputRing.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tarnombi::test;

namespace
{
struct CollectingSink : public midi::MidiPacketSink
{
    void shortMessageReceived (const unsigned char*, int) override {}
    void longMessageReceived (const std::vector<unsigned char>& message, int, const unsigned char*) override
    {
        messages.push_back (toHex (Bytes (message.begin(), message.end())));
    }
    void longMessageReceiving (int, const unsigned char*) override {}
    void setReceiving (bool) override {}
    std::vector<std::string> messages;
};
} // namespace

TEST (InputRing, AFullRingDropsTheMessageBeingCollectedAndTheNextOneArrivesWhole)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool held = true;
    int packets = 0;
    std::thread::id readerThread;
    CSysExBuffer buffer;
    CollectingSink sink;

    // The reader stops inside the first packet until the test lets it go, so the ring fills.
    midi::MidiInputRing ring (
        [&] (const std::uint8_t* bytes, int count)
        {
            std::unique_lock<std::mutex> lock (mutex);
            readerThread = std::this_thread::get_id();
            changed.wait (lock, [&] { return !held || packets > 0; });
            midi::analyzeMidiPacket (buffer, bytes, count, sink);
            ++packets;
            changed.notify_all();
        },
        64);

    const auto push = [&] (const std::string& hex)
    {
        const auto bytes = fromHex (hex);
        const bool pushed = ring.push (bytes.data(), bytes.size());
        ring.wake();
        return pushed;
    };
    const auto waitForPackets = [&] (int count)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (20), [&] { return packets >= count; });
    };

    ASSERT_TRUE (push ("F0 42 30 00 01"));
    int pushed = 1;
    while (push ("11 22"))
        ++pushed;
    EXPECT_EQ (ring.getLostEvents(), 1u);
    {
        std::lock_guard<std::mutex> lock (mutex);
        held = false;
    }
    changed.notify_all();
    ASSERT_TRUE (waitForPackets (pushed));

    // The end of the message whose middle was lost, then a whole message.
    ASSERT_TRUE (push ("33 F7"));
    ASSERT_TRUE (push ("F0 42 30 00 01 18 23 F7"));
    ASSERT_TRUE (waitForPackets (pushed + 3)); // the gap counts as a packet of its own
    EXPECT_EQ (sink.messages, (std::vector<std::string> { "F0 42 30 00 01 18 23 F7" }));
    EXPECT_NE (readerThread, std::this_thread::get_id());
    ring.stop();
}
