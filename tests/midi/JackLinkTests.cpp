// The link to a JACK server: every call on a client from one thread, in order, none waited for
// without a bound; a server that stops answering ends the transfer with the port failure.

#include "support/JackTestServer.h"

#include "midi/JackCallThread.h"
#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"
#include "midi/RtMidiBackend.h"
#include "midi/TransferSession.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace tarnombi::test;

namespace
{
// A stand-in for a server that stops answering: once armed, the named call blocks until the
// test releases it (so that the thread it leaves behind can end with the test). Its state is
// shared with the gate, which threads left behind by a test may still call after it.
struct HangingServer
{
    struct State
    {
        explicit State (const char* call) : hung (call) {}
        const char* hung;
        std::atomic<bool> armed { false };
        std::atomic<int> hangs { 0 };
        std::mutex mutex;
        std::condition_variable released;
    };

    explicit HangingServer (const char* callToHang) : state (std::make_shared<State> (callToHang)) {}

    ~HangingServer() { release(); }

    midi::JackCalls::Gate gate() const
    {
        return [s = state] (const char* call)
        {
            if (!s->armed.load() || std::strcmp (call, s->hung) != 0)
                return;
            ++s->hangs;
            std::unique_lock<std::mutex> lock (s->mutex);
            s->released.wait (lock, [&s] { return !s->armed.load(); });
        };
    }

    void arm() { state->armed = true; }

    void release()
    {
        {
            std::lock_guard<std::mutex> guard (state->mutex);
            state->armed = false;
        }
        state->released.notify_all();
    }

    int hangs() const { return state->hangs.load(); }

    std::shared_ptr<State> state;
};

std::uint32_t millisecondsSince (std::uint32_t start)
{
    return juce::Time::getMillisecondCounter() - start;
}
} // namespace

TEST (JackCallThread, CallsRunInOrderAndOneThatOverrunsTheBoundLosesTheLinkOnce)
{
    HangingServer server ("stuck");
    std::atomic<int> lostReports { 0 };
    std::vector<int> order;
    auto closed = std::make_shared<std::atomic<bool>> (false);
    {
        midi::JackCallThread calls (
            "test calls", std::chrono::milliseconds (300), [&] { ++lostReports; }, server.gate());
        calls.postAfter ("later", std::chrono::milliseconds (50), [&] { order.push_back (3); });
        calls.post ("first", [&] { order.push_back (1); });
        EXPECT_TRUE (calls.call ("second", [&] { order.push_back (2); }));
        EXPECT_TRUE (calls.call ("after the delay", [] {}));
        juce::Thread::sleep (80);
        EXPECT_TRUE (calls.call ("wait", [] {}));
        EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));
        EXPECT_FALSE (calls.isLost());

        server.arm();
        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_FALSE (calls.call ("stuck", [] {})) << "the bound passed";
        EXPECT_LT (millisecondsSince (start), 3000u) << "given up at its bound, not waited for";
        EXPECT_TRUE (calls.isLost());
        EXPECT_TRUE (calls.isStuck());
        EXPECT_TRUE (runMessageLoopUntil ([&] { return lostReports.load() == 1; }, 2000));

        // Later calls fail at once; what is queued without an answer waits for the stuck call.
        bool ran = false;
        EXPECT_FALSE (calls.call ("next", [&] { ran = true; }));
        EXPECT_FALSE (ran);
        calls.post ("close", [closed] { *closed = true; });
        calls.postAfter ("period", std::chrono::milliseconds (1), [closed] { *closed = false; });
        // The owner goes without waiting for the stuck thread.
    }
    EXPECT_FALSE (closed->load());
    EXPECT_EQ (lostReports.load(), 1) << "heard once";
    server.release();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return closed->load(); }, 5000))
        << "what closes runs once the stuck call returns";
}

// A transfer whose port cannot be opened because the server does not answer ends with the port
// failure once the bound has passed, and the message loop goes on; a later transfer fails at
// once instead of waiting again; the back end goes without waiting for the stuck call.
TEST (JackLink, ACallThatNeverReturnsEndsTheTransferWithThePortFailure)
{
    JackTestServer jack;
    if (!jack.isAvailable())
    {
        if (JackTestServer::isRequired())
            FAIL() << "JACK is required here: " << jack.getProblem().toStdString();
        GTEST_SKIP() << jack.getProblem().toStdString();
    }
    Process emulator;
    ASSERT_TRUE (startProcess (
        emulator, { getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack", "--name", "Link Hang" }));
    ASSERT_TRUE (waitForOutput (emulator, "ready")) << emulator.readOutput();

    HangingServer server ("open port");
    const auto bound = std::chrono::milliseconds (1000);
    {
        auto backend =
            std::make_shared<midi::RtMidiBackend> (midi::RtMidiBackend::Api::jack, "MidiDevice",
                                                   midi::RtMidiBackend::JackLinkOptions { bound, server.gate() });
        midi::MidiDeviceManager manager (backend);
        manager.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
        manager.setAutoDeviceScan (false);
        manager.setManualMidiInputPort ("Link Hang Out - MIDI");
        manager.setManualMidiOutputPort ("Link Hang In - MIDI");

        const auto run = [&manager] (midi::TransferSession& session)
        {
            session.start();
            return runMessageLoopUntil ([&] { return session.hasFinished(); }, 30000);
        };
        const x38200_data::ProgramData program;
        {
            x38200_midi::TransmitCurrentProgramProcess process (program);
            midi::TransferSession session (manager, process);
            ASSERT_TRUE (run (session));
            EXPECT_TRUE (session.isSucceeded()) << "the server answers";
        }

        server.arm();
        {
            x38200_midi::TransmitCurrentProgramProcess process (program);
            midi::TransferSession session (manager, process);
            const auto start = juce::Time::getMillisecondCounter();
            ASSERT_TRUE (run (session)) << "the transfer ends";
            EXPECT_LT (millisecondsSince (start), (std::uint32_t) bound.count() + 5000) << "at its bound";
            EXPECT_EQ (server.hangs(), 1);
            EXPECT_FALSE (session.portsOpened());
            EXPECT_EQ (session.getResult(), x38200_midi::MidiCommunicationErrorFailedToOpenDialog);
            EXPECT_EQ (session.getPortFailureKey(), "ConnectionErrorFailedToOpenPort");
        }
        // The message loop runs on.
        bool delivered = false;
        juce::MessageManager::callAsync ([&] { delivered = true; });
        EXPECT_TRUE (runMessageLoopUntil ([&] { return delivered; }, 2000));

        {
            x38200_midi::TransmitCurrentProgramProcess process (program);
            midi::TransferSession session (manager, process);
            const auto start = juce::Time::getMillisecondCounter();
            ASSERT_TRUE (run (session));
            EXPECT_LT (millisecondsSince (start), (std::uint32_t) bound.count()) << "not waited for again";
            EXPECT_FALSE (session.isSucceeded());
            EXPECT_EQ (server.hangs(), 1) << "nothing more asked of a server that does not answer";
        }
    }
    server.release();
    EXPECT_EQ (stopProcess (emulator), 0);
}
