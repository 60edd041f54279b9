// The command-line receive, again and again, on a JACK server set up as the quick start sets it
// up (1024-frame periods while idle, the tool asking for 64 while MIDI flows), while another
// program changes the server's period every second. Every receive must end by itself with the
// instrument's whole library; the tally of what else happened is the failure message.

#include "support/TransferTestSupport.h"

#include "support/JackTestServer.h"

#include "file/LibraryFiles.h"
#include "midi/SysExFile.h"
#include "support/JackServerProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <map>

using namespace tarnombi::test;

namespace
{
const juce::String periods = "TARNOMBI_JACK_PERIODS=64:1024";

// A server of the test's own; without one, the test is skipped, or fails where JACK is required.
#define REQUIRE_SERVER(server)                                                                                         \
    if (!(server).isRunning())                                                                                         \
    {                                                                                                                  \
        if (JackTestServer::isRequired())                                                                              \
            FAIL() << "JACK is required here: " << (server).getProblem();                                              \
        GTEST_SKIP() << (server).getProblem();                                                                         \
    }

// What became of the runs.
struct Tally
{
    int succeeded = 0;
    int hung = 0;
    int wrongLibrary = 0;
    int notStarted = 0;
    std::map<int, int> crashedWithSignal;
    std::map<int, int> exitedWith;
    juce::StringArray details;

    juce::String describe (int runs) const
    {
        juce::String text;
        text << succeeded << " of " << runs << " receives succeeded, " << hung << " hung, ";
        for (const auto& [signal, count] : crashedWithSignal)
            text << count << " crashed with signal " << signal << " (" << ::strsignal (signal) << "), ";
        for (const auto& [status, count] : exitedWith)
            text << count << " exited with " << status << ", ";
        text << wrongLibrary << " wrote another library";
        if (notStarted > 0)
            text << ", " << notStarted << " not started (the test's time ran out)";
        return text + "\n" + details.joinIntoString ("\n");
    }
};

// The top of the crash report in a program's output, else its last lines.
juce::String excerpt (const juce::String& output)
{
    auto lines = juce::StringArray::fromLines (output.replace ("\r", "\n"));
    lines.removeEmptyStrings();
    int first = juce::jmax (0, lines.size() - 4);
    for (int i = 0; i < lines.size(); ++i)
    {
        if (lines[i].contains ("crashed on signal"))
        {
            first = i;
            break;
        }
    }
    lines.removeRange (first + 12, lines.size());
    lines.removeRange (0, first);
    return "    " + lines.joinIntoString ("\n    ");
}

bool holdsPrograms (const juce::File& file, const x38200_data::LibraryData& held, juce::String& difference)
{
    x38200_data::LibraryData library;
    if (const int code = x38200_file::LibraryFileReader (library).readFromFile (file); code != 0)
    {
        difference = "the file does not read (code " + juce::String (code) + ")";
        return false;
    }
    for (int n = 0; n < 300; ++n)
    {
        if (library.getProgramData (n).md5 != held.getProgramData (n).md5)
        {
            difference = "program " + juce::String (n + 1) + " differs";
            return false;
        }
    }
    return true;
}
} // namespace

TEST (JackStress, EveryReceiveGetsTheLibraryWhileAnotherProgramChangesThePeriod)
{
    JackServerProcess jack ("tarnombi-stress", 1024);
    REQUIRE_SERVER (jack);
    const auto folder = makeTemporaryFolder ("jack-stress");
    const auto held = makeDistinctLibrary (11);
    const auto heldFile = folder.getChildFile ("held.syx");
    {
        juce::String error;
        ASSERT_TRUE (x38200_midi::SysExFile::writeLibraryFile (heldFile, held, error)) << error;
    }

    // The emulator as the quick start runs it, with the same periods asked for.
    Process emulator;
    ASSERT_TRUE (
        emulator.start (jack.withServer ({ getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack",
                                           "--name", "Stress Emulator", "--library", heldFile.getFullPathName() },
                                         { periods }),
                        folder.getChildFile ("emulator.out")));
    ASSERT_TRUE (waitForOutput (emulator, "ready", 15000)) << emulator.readOutput();
    PeriodChanger changer (jack);

    // A run that has not ended after a minute hangs: stopped, it is counted as such. The last run
    // starts early enough to end within the ten minutes CTest gives the test, so that a slow or
    // hanging tool fails with the tally instead of the test being killed without one.
    constexpr int hangMs = 60000;
    const auto lastStart = juce::Time::getMillisecondCounter() + 480000;
    const int runs = countFromEnvironment ("TARNOMBI_JACK_STRESS_RUNS", 30);
    Tally tally;
    for (int run = 1; run <= runs; ++run)
    {
        if (juce::Time::getMillisecondCounter() > lastStart)
        {
            tally.notStarted = runs - run + 1;
            break;
        }
        const auto out = folder.getChildFile ("received-" + juce::String (run) + ".tolib");
        const auto started = juce::Time::getMillisecondCounter();
        Process tool;
        ASSERT_TRUE (tool.start (jack.withServer ({ getBuiltProgram ("tarnombi").getFullPathName(), "receive-library",
                                                    out.getFullPathName(), "--api", "jack", "--lang", "en" },
                                                  { periods }),
                                 folder.getChildFile ("tool-" + juce::String (run) + ".out")));
        const int status = tool.waitForExit (hangMs);
        const auto seconds = (double) (juce::Time::getMillisecondCounter() - started) / 1000.0;
        juce::String outcome;
        if (status < 0)
        {
            // SIGABRT first: the tool's crash report shows the stack of the thread that takes it.
            ++tally.hung;
            tool.signal (SIGABRT);
            if (tool.waitForExit (5000) < 0)
                tool.stop (2000);
            outcome = "hung";
        }
        else if (status > 128)
        {
            ++tally.crashedWithSignal[status - 128];
            outcome = "crashed with signal " + juce::String (status - 128);
        }
        else if (status != 0)
        {
            ++tally.exitedWith[status];
            outcome = "exited with " + juce::String (status);
        }
        else if (juce::String difference; !holdsPrograms (out, held, difference))
        {
            ++tally.wrongLibrary;
            outcome = "wrote another library: " + difference;
        }
        else
        {
            ++tally.succeeded;
        }
        std::cout << "run " << run << ": " << (outcome.isEmpty() ? "succeeded" : outcome) << " after "
                  << juce::String (seconds, 1) << " s" << std::endl;
        if (outcome.isNotEmpty())
        {
            // What the tool said is kept beside the screenshots; the message shows its crash report
            // or its last lines.
            const auto kept = getTestOutputFolder().getChildFile ("jack-stress-run-" + juce::String (run) + ".out");
            kept.replaceWithText (tool.readOutput());
            tally.details.add ("run " + juce::String (run) + " " + outcome + " after " + juce::String (seconds, 1) +
                               " s (" + kept.getFullPathName() + "):\n" + excerpt (tool.readOutput()));
        }
    }

    EXPECT_EQ (tally.succeeded, runs) << tally.describe (runs);
    EXPECT_GT (changer.getChanges(), 0) << "the period was never changed under the receives";
    std::cout << "the period was changed " << changer.getChanges() << " times; " << changer.getFailures()
              << " changes failed " << changer.getLastFailure() << std::endl;
    EXPECT_EQ (stopProcess (emulator), 0) << emulator.readOutput();
}

// A server that stops answering in the middle of a receive (here: stopped by a signal) ends the
// receive with a failure and one line about the server, instead of leaving it waiting for ever.
TEST (JackStress, AServerThatStopsAnsweringEndsTheReceiveInsteadOfHangingIt)
{
    JackServerProcess jack ("tarnombi-stress", 1024);
    REQUIRE_SERVER (jack);
    const auto folder = makeTemporaryFolder ("jack-stopped");
    Process emulator;
    // Slow answers, so that the receive is still under way when the server stops.
    ASSERT_TRUE (emulator.start (jack.withServer ({ getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api",
                                                    "jack", "--name", "Stopped Emulator", "--delay-ms", "20" },
                                                  { periods }),
                                 folder.getChildFile ("emulator.out")));
    ASSERT_TRUE (waitForOutput (emulator, "ready", 15000)) << emulator.readOutput();

    const auto out = folder.getChildFile ("received.tolib");
    Process tool;
    ASSERT_TRUE (tool.start (jack.withServer ({ getBuiltProgram ("tarnombi").getFullPathName(), "receive-library",
                                                out.getFullPathName(), "--api", "jack", "--lang", "en" },
                                              { periods }),
                             folder.getChildFile ("tool.out")));
    ASSERT_TRUE (waitForOutput (tool, "%", 30000)) << tool.readOutput();
    jack.signal (SIGSTOP);
    const int status = tool.waitForExit (60000);
    jack.signal (SIGCONT);
    if (status < 0)
    {
        tool.signal (SIGABRT);
        if (tool.waitForExit (5000) < 0)
            tool.stop (2000);
    }
    EXPECT_GT (status, 0) << "ends, with a failure:\n" << tool.readOutput();
    EXPECT_LT (status, 128) << "not by a signal:\n" << tool.readOutput();
    EXPECT_TRUE (tool.readOutput().contains ("JACK: ")) << tool.readOutput();
    EXPECT_FALSE (out.exists()) << "a receive that fails writes nothing";
    stopProcess (emulator);
}
