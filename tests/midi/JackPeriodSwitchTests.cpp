// The private server's period: long while idle, short while MIDI flows.

#include "midi/JackPeriodSwitch.h"
#include "midi/RtMidiBackend.h"
#include "support/JackTestServer.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
using midi::JackPeriodSwitch;
using namespace tarnombi::test;

// The accepted texts are two decimal numbers joined by one colon, busy before idle, and a leading
// zero is allowed ("0128" reads as 128). Each rejected text gives busy 0 and idle 0: no colon, a
// missing side, a sign, a space or a trailing character, busy not below idle, 8 or 63 as busy,
// 16384 as idle, or a number too large for its type. 63 is refused even though it lies between the
// accepted 16 and 64.
TEST (JackPeriodSwitch, TheEnvironmentAsksForTwoPeriods)
{
    struct Case
    {
        const char* text;
        unsigned busy, idle;
    };
    for (const auto& c : { Case { "64:1024", 64, 1024 }, Case { "16:8192", 16, 8192 }, Case { "0128:256", 128, 256 },
                           Case { "", 0, 0 }, Case { "64", 0, 0 }, Case { "1024:64", 0, 0 }, Case { "64:64", 0, 0 },
                           Case { "63:1024", 0, 0 }, Case { "64:16384", 0, 0 }, Case { "8:1024", 0, 0 },
                           Case { "-64:1024", 0, 0 }, Case { "64:1024x", 0, 0 }, Case { " 64:1024", 0, 0 },
                           Case { "64:", 0, 0 }, Case { ":1024", 0, 0 }, Case { "99999999999999999999:1024", 0, 0 } })
    {
        // Both fields are checked for every case, so a text half read (busy set, idle zero) would
        // fail here as well.
        const auto periods = JackPeriodSwitch::parse (c.text);
        EXPECT_EQ (periods.busy, c.busy) << c.text;
        EXPECT_EQ (periods.idle, c.idle) << c.text;
    }
}

// A server of this test's own, since the switch changes the period of every client's server.
class PrivateJackServer
{
public:
    // Passed to jackd as "-n" and to jack_client_open with JackServerName, so this test's client
    // reaches only this server and never the one other programs use.
    static constexpr const char* Name = "tarnombi-period-switch";

    // Tries "-R" (realtime) first and "-r" (no realtime) second, and stops at the first mode whose
    // server accepts a client. The dummy driver runs at 48000 Hz with a period of 1024 frames,
    // which is the idle period the test below expects at the start.
    PrivateJackServer()
    {
        // Without jackd at this path, client stays null and the test skips, or fails where JACK is
        // required.
        if (!juce::File ("/usr/bin/jackd").existsAsFile())
            return;
        for (auto mode : { "-R", "-r" })
        {
            startProcess (server,
                          { "/usr/bin/jackd", "-n", Name, mode, "-S", "-d", "dummy", "-r", "48000", "-p", "1024" });
            // Polls every 20 ms for up to 10 s, giving up early if the server process has already
            // ended.
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;
            while (juce::Time::getMillisecondCounter() < deadline && server.isRunning() && client == nullptr)
            {
                jack_status_t status {};
                // JackNoStartServer keeps the JACK library from launching a server of its own when
                // this one is not up yet.
                client = jack_client_open ("period-switch-test", (jack_options_t) (JackNoStartServer | JackServerName),
                                           &status, Name);
                if (client == nullptr)
                    juce::Thread::sleep (20);
            }
            if (client != nullptr)
                return;
            // The server is stopped before the next mode is tried, so two servers with this name
            // never run at once.
            stopProcess (server);
        }
    }

    // The client is closed before its server is stopped, and the server is given up to 15 s to
    // end.
    ~PrivateJackServer()
    {
        if (client != nullptr)
            jack_client_close (client);
        stopProcess (server, 15000);
    }

    // Null when no server could be started; the test checks it before using it.
    jack_client_t* client = nullptr;

private:
    Process server;
};

// The switch changes the period asynchronously, so the test polls the buffer size every 5 ms for
// up to 10 s instead of reading it once. It returns false on timeout, and the caller must check
// this.
[[nodiscard]] bool waitForPeriod (jack_client_t* client, jack_nframes_t frames)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (jack_get_buffer_size (client) != frames)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}

TEST (JackPeriodSwitch, ShortWhileMessagesFlowAndLongOnceTheyStop)
{
    PrivateJackServer jack;
    if (jack.client == nullptr)
    {
        if (JackTestServer::isRequired())
            FAIL() << "no JACK server could be started";
        GTEST_SKIP() << "no JACK server";
    }
    // The client is activated before any period is read or changed.
    ASSERT_EQ (jack_activate (jack.client), 0);
    ASSERT_EQ (jack_get_buffer_size (jack.client), 1024u);

    // The switch makes its JACK calls through this thread. The empty gate means no call is held
    // back.
    midi::JackCallThread calls ("period test", midi::JackCallThread::DefaultBound, {});
    {
        // 64 frames while busy, 1024 while idle, and 300 ms of quiet before the period goes long
        // again. The loop below keeps its gaps at 100 ms, well inside that.
        JackPeriodSwitch periods (calls, jack.client, { 64, 1024 }, std::chrono::milliseconds (300));
        EXPECT_FALSE (periods.isBusy());

        // Two rounds show that the switch can go busy again after it has returned to idle.
        for (int round = 0; round < 2; ++round)
        {
            periods.noteTraffic();
            EXPECT_TRUE (periods.isBusy());
            ASSERT_TRUE (waitForPeriod (jack.client, 64)) << round;

            // Messages a little apart keep the short period.
            const auto until = juce::Time::getMillisecondCounter() + 700;
            // About 700 ms of traffic, one note every 100 ms. The period must stay at 64
            // throughout, because no gap reaches the 300 ms quiet time.
            while (juce::Time::getMillisecondCounter() < until)
            {
                periods.noteTraffic();
                EXPECT_EQ (jack_get_buffer_size (jack.client), 64u);
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
            }
            // Once the traffic stops, the 300 ms of quiet passes and the period must return to
            // 1024.
            ASSERT_TRUE (waitForPeriod (jack.client, 1024)) << round;
            EXPECT_FALSE (periods.isBusy());
        }
        periods.noteTraffic();
        ASSERT_TRUE (waitForPeriod (jack.client, 64));
        // Released while busy, as its client closes: the server idles again.
        ASSERT_TRUE (calls.call ("close", [&] { periods.release (true); }));
        EXPECT_EQ (jack_get_buffer_size (jack.client), 1024u);
        EXPECT_FALSE (periods.isBusy());
        // Released, it asks the client for nothing more.
        periods.noteTraffic();
        // Any work that noteTraffic had queued would run before this empty call returns. The
        // period then still being 1024 shows that nothing was asked of the client.
        ASSERT_TRUE (calls.call ("wait", [] {}));
        EXPECT_EQ (jack_get_buffer_size (jack.client), 1024u);
    }
}

// On PipeWire's JACK (scripts/test-pipewire) the switch forces the graph's quantum while
// messages flow, so that another program's client runs at the short one then; the forced
// quantum goes with the forcing client (PipeWire keeps a running graph's quantum until the
// graph next goes idle, then takes its own again).
TEST (JackPeriodSwitch, OnPipeWireTheGraphFollowsWhileMessagesFlowAndNotAfterwards)
{
    if (!JackPeriodSwitch::isPipeWire() || !midi::RtMidiBackend::isJackServerRunning())
        GTEST_SKIP() << "not on PipeWire's JACK";
    // Under PipeWire the environment is expected to give the fixed busy quantum and an idle period
    // of zero.
    ASSERT_EQ (JackPeriodSwitch::fromEnvironment().busy, JackPeriodSwitch::PipeWireBusy);
    ASSERT_EQ (JackPeriodSwitch::fromEnvironment().idle, 0u);

    // Another program's client; what its process callback is given is the graph's quantum.
    struct Observer
    {
        Observer()
        {
            jack_status_t status {};
            client = jack_client_open ("period-switch-observer", JackNoStartServer, &status);
            if (client != nullptr)
            {
                // The callback is given a pointer to the member seen, so an Observer must stay
                // where it was built, as the locals here do.
                jack_set_process_callback (client, &Observer::process, &seen);
                jack_activate (client);
            }
        }
        ~Observer()
        {
            if (client != nullptr)
                jack_client_close (client);
        }
        // Runs on JACK's process thread, so the frame count is stored in an atomic that the test
        // thread reads.
        static int process (jack_nframes_t frames, void* seen)
        {
            static_cast<std::atomic<unsigned>*> (seen)->store (frames);
            return 0;
        }
        [[nodiscard]] bool waitFor (std::function<bool (unsigned)> accept) const
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;
            while (!accept (seen.load()))
            {
                if (juce::Time::getMillisecondCounter() > deadline)
                    return false;
                juce::Thread::sleep (5);
            }
            return true;
        }
        std::atomic<unsigned> seen { 0 };
        jack_client_t* client = nullptr;
    };
    // Before any forcing, the graph's quantum must be longer than the busy one; otherwise the test
    // could not tell the two apart.
    const auto longer = [] (unsigned frames) { return frames > JackPeriodSwitch::PipeWireBusy; };
    const auto busy = [] (unsigned frames) { return frames == JackPeriodSwitch::PipeWireBusy; };
    unsigned own = 0;
    {
        Observer other;
        ASSERT_NE (other.client, nullptr);
        ASSERT_TRUE (other.waitFor (longer));
        // Kept as the graph's own quantum, which the last check expects to return.
        own = other.seen.load();

        jack_status_t status {};
        jack_client_t* forcing = jack_client_open ("period-switch-test", JackNoStartServer, &status);
        ASSERT_NE (forcing, nullptr);
        ASSERT_EQ (jack_activate (forcing), 0);
        {
            // The switch and its call thread are destroyed at the end of this scope, before the
            // forcing client closes.
            midi::JackCallThread calls ("period test", midi::JackCallThread::DefaultBound, {});
            JackPeriodSwitch periods (calls, forcing, JackPeriodSwitch::fromEnvironment(),
                                      std::chrono::milliseconds (300));
            periods.noteTraffic();
            EXPECT_TRUE (other.waitFor (busy));
        }
        // Once the forcing client closes, its forced quantum goes with it.
        jack_client_close (forcing);
    }
    // A fresh observer, opened after every other client here has closed, must see the original
    // quantum again.
    Observer later;
    ASSERT_NE (later.client, nullptr);
    EXPECT_TRUE (later.waitFor ([own] (unsigned frames) { return frames == own; })) << later.seen.load();
}
} // namespace
