/*
 * Runs a private JACK server as a child process, plus a helper thread that keeps changing its
 * period. JackServerProcess picks a free name and launches jackd with the dummy driver. It counts
 * the server as up only once a probe client can connect; withServer() then prefixes any command
 * with that name, so the child program finds the server rather than this process. PeriodChanger
 * runs on its own thread from construction to destruction, launching jack_bufsize through that
 * prefix about once a second and counting successes and failures. Its stopping flag, guarded by
 * the mutex, ends both the wait for a run and the pause between runs.
 */
#include "support/JackServerProcess.h"

#include "support/TestSupport.h"

#include <jack/jack.h>

#include <csignal>
#include <unistd.h>

namespace tarnombi::test
{
namespace
{
// Both programs are looked for only at these fixed paths, not on PATH.
bool isJackInstalled()
{
    return juce::File ("/usr/bin/jackd").existsAsFile() && juce::File ("/usr/bin/jack_bufsize").existsAsFile();
}
} // namespace

JackServerProcess::JackServerProcess (const juce::String& stem, int periodFrames) : period (periodFrames)
{
    // Without them no name is chosen and the constructor returns, so getProblem() holds the
    // reason.
    if (!isJackInstalled())
    {
        problem = "jackd and jack_bufsize are not installed (Debian package jackd2)";
        return;
    }
    // A server that dies without cleaning up keeps its slot in JACK's registry (a few for the
    // whole computer) until a server of the same name starts again: a small set of names, tried
    // in turn, keeps such slots from piling up.
    for (int slot = 0; slot < 4; ++slot)
    {
        const auto candidate = stem + "-" + juce::String (slot);
        if (takesClients (candidate))
            continue; // another test run's server
        name = candidate;
        // Only a failure whose text contains "already" (the name is in use after all) moves on to
        // the next name. Success or any other failure ends the search, and the problem is kept for
        // getProblem().
        if (start() || !problem.contains ("already"))
            return;
    }
}

JackServerProcess::~JackServerProcess()
{
    stop();
}

bool JackServerProcess::start()
{
    // A problem left from an earlier attempt must not survive a successful restart.
    problem.clear();
    // Realtime first; without it a client thread that runs late loses MIDI events.
    for (auto mode : { "-R", "-r" })
    {
        // Each launch writes to its own log, numbered by launches, so a retry in the other mode or
        // a later restart keeps the earlier output.
        const auto log = getTestRootFolder().getChildFile ("jackd-" + name + "-" + juce::String (++launches) + ".log");
        // Options before -d go to jackd itself (name, realtime mode, sync); those after it go to
        // the dummy driver, where -r is the sample rate and -p the period.
        if (!server.start (
                { "/usr/bin/jackd", "-n", name, mode, "-S", "-d", "dummy", "-r", "48000", "-p", juce::String (period) },
                log))
        {
            problem = "jackd could not be started";
            return false;
        }
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // The wait ends early when jackd exits, and only a probe client that connects counts as
        // started, not the process merely running.
        while (juce::Time::getMillisecondCounter() < deadline && server.isRunning())
        {
            if (takesClients (name))
                return true;
            juce::Thread::sleep (20);
        }
        // The server's output goes into the problem so the constructor can look for "already" in
        // it.
        problem = "the JACK server " + name + " did not start: " + server.readOutput();
        stop();
    }
    return false;
}

int JackServerProcess::stop()
{
    // Already ended: this gives the status reaped earlier, or -1 when none was reaped.
    if (!server.isRunning())
        return server.waitForExit (0);
    server.signal (SIGTERM);
    // A server killed before it has cleaned up keeps its registry slot: give it time.
    const int status = server.waitForExit (15000);
    // After fifteen seconds the process is killed, and -1 is returned even though it then ends.
    if (status < 0)
        server.stop (0);
    return status;
}

juce::StringArray JackServerProcess::withServer (const juce::StringArray& command,
                                                 const juce::StringArray& variables) const
{
    // With name "t-0", withServer ({"/usr/bin/jack_bufsize", "256"}) gives /usr/bin/env
    // JACK_DEFAULT_SERVER=t-0 JACK_NO_START_SERVER=1 /usr/bin/jack_bufsize 256. The extra
    // variables sit before the command so env sets them as well.
    juce::StringArray result { "/usr/bin/env", "JACK_DEFAULT_SERVER=" + name, "JACK_NO_START_SERVER=1" };
    result.addArray (variables);
    result.addArray (command);
    return result;
}

bool JackServerProcess::takesClients (const juce::String& serverName)
{
    // No socket, no server: this spares the JACK library's complaints about a server that is not there.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("JACK_TMPDIR", "/dev/shm");
    // The socket looked for is jack_NAME_UID_0 in JACK_TMPDIR, or in /dev/shm when that variable
    // is unset.
    if (!juce::File (folder)
             .getChildFile ("jack_" + serverName + "_" + juce::String ((int) ::getuid()) + "_0")
             .exists())
        return false;
    jack_status_t status {};
    // JackNoStartServer keeps the probe from launching a server itself. The client is closed at
    // once, since it only has to prove that one can connect.
    auto* client = jack_client_open ("tarnombi-test-probe", (jack_options_t) (JackNoStartServer | JackServerName),
                                     &status, serverName.toRawUTF8());
    if (client == nullptr)
        return false;
    jack_client_close (client);
    return true;
}

//==============================================================================
PeriodChanger::PeriodChanger (const JackServerProcess& server, std::vector<int> frames)
{
    // The thread starts here and takes the command prefix and the sizes by value, so it needs
    // nothing from the server object afterwards.
    thread =
        std::thread (&PeriodChanger::run, this, server.withServer ({ "/usr/bin/jack_bufsize" }), std::move (frames));
}

PeriodChanger::~PeriodChanger()
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        // Setting the flag under the mutex before notifying means the pause in run() either sees
        // the flag before it waits or is woken by the notification.
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

juce::String PeriodChanger::getLastFailure() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return lastFailure;
}

void PeriodChanger::run (juce::StringArray command, std::vector<int> frames)
{
    const auto output = getTestRootFolder().getChildFile ("jack_bufsize.out");
    const auto isStopping = [this]
    {
        std::lock_guard<std::mutex> lock (mutex);
        return stopping;
    };
    for (size_t turn = 0;; ++turn)
    {
        auto change = command;
        // frames must not be empty. With {256, 1024} the turns ask for 256, 1024, 256, ... frames.
        change.add (juce::String (frames[turn % frames.size()]));
        Process process;
        if (process.start (change, output))
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;
            int status = -1;
            // Polls every 20 ms for up to ten seconds, and gives up at once when the destructor
            // asks to stop.
            while ((status = process.waitForExit (20)) < 0 && juce::Time::getMillisecondCounter() < deadline &&
                   !isStopping())
            {
            }
            if (status == 0)
            {
                ++changes;
            }
            else if (!isStopping())
            {
                // A run cut short by stopping counts as neither a change nor a failure.
                ++failures;
                std::lock_guard<std::mutex> lock (mutex);
                lastFailure = change.joinIntoString (" ") + ": " +
                              (status < 0 ? juce::String ("did not end") : "exit " + juce::String (status)) + ": " +
                              process.readOutput().trim();
            }
            // Kills a run that is still going after the wait; a run that has already ended is left
            // alone.
            process.stop (1000);
        }
        else
        {
            // A jack_bufsize that could not be launched counts as a failure but leaves lastFailure
            // as it was.
            ++failures;
        }
        // The pace of the changes, not a wait for anything.
        std::unique_lock<std::mutex> lock (mutex);
        // The predicate makes a stop requested before this wait end it at once, instead of after
        // the full second.
        if (wake.wait_for (lock, std::chrono::seconds (1), [this] { return stopping; }))
            return;
    }
}
int countFromEnvironment (const char* variable, int fallback)
{
    // An unset, non-numeric, zero or negative value gives the fallback. For example, "5" gives 5,
    // while "abc" and "-2" give the fallback.
    const auto configured = juce::SystemStats::getEnvironmentVariable (variable, {}).getIntValue();
    return configured > 0 ? configured : fallback;
}
} // namespace tarnombi::test
