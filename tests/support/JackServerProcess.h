#pragma once

#include "support/Process.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tarnombi::test
{
// A JACK server of the test's own (dummy driver, realtime where allowed), with the period given,
// that the test can stop under its clients and start again under the same name. Unlike
// JackTestServer it never takes a server from the environment and leaves the environment of the
// test process alone: a program reaches it through withServer().
class JackServerProcess
{
public:
    // Starts a server named "STEM-0" or the next of a few such names that no server uses.
    JackServerProcess (const juce::String& stem, int periodFrames);
    // Stops it.
    ~JackServerProcess();

    const juce::String& getName() const noexcept { return name; }
    juce::String getProblem() const { return problem; }
    bool isRunning() { return server.isRunning(); }

    // Starts it again under the same name and waits until it takes clients; false when it did not.
    bool start();
    // SIGTERM, and waits until it has ended and cleaned up; its exit status (-1 when it had to be
    // killed).
    int stop();

    // Sends the server a signal (SIGSTOP makes it stop answering, SIGCONT lets it go on).
    void signal (int signalNumber) { server.signal (signalNumber); }

    // The command run with this server in its environment, and the variables given ("NAME=VALUE").
    juce::StringArray withServer (const juce::StringArray& command, const juce::StringArray& variables = {}) const;

    // Whether a server of that name takes clients.
    static bool takesClients (const juce::String& serverName);

private:
    juce::String name;
    int period;
    juce::String problem;
    Process server;
    int launches = 0;
};

// How many times a long test repeats: the default, or fewer while working on it, from that
// environment variable.
int countFromEnvironment (const char* variable, int fallback);

// Another program on the server that sets its period every second, alternating between the sizes
// given, with jack_bufsize (a client of its own each time) for as long as this object lives.
class PeriodChanger
{
public:
    PeriodChanger (const JackServerProcess& server, std::vector<int> frames = { 256, 1024 });
    // Stops it; a jack_bufsize under way is stopped by its process id.
    ~PeriodChanger();

    // How many changes the server took.
    int getChanges() const { return changes.load(); }
    // How many jack_bufsize runs failed or did not end within ten seconds, and what the last said.
    int getFailures() const { return failures.load(); }
    juce::String getLastFailure() const;

private:
    void run (juce::StringArray environmentCommand, std::vector<int> frames);

    std::atomic<int> changes { 0 }, failures { 0 };
    mutable std::mutex mutex;
    std::condition_variable wake;
    juce::String lastFailure;
    bool stopping = false;
    std::thread thread;
};
} // namespace tarnombi::test
