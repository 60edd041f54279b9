// The librarian on a JACK server set up as the quick start sets it up: 1024-frame periods while
// idle, 64 asked for while MIDI flows. Ten starts with the start-up receive while another program
// changes the server's period every second; and a server that stops under a running librarian and
// comes back under the same name, which the librarian follows by itself.

#include "LibrarianProcess.h"

#include "support/JackTestServer.h"

#include "support/JackServerProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

using namespace tarnombi::test;

namespace
{
const juce::String receiveDialog = "^Receive Library Data$";

// Environment variables for the programs the test starts; the old values come back at the end.
class ScopedEnvironment
{
public:
    ~ScopedEnvironment()
    {
        for (auto entry = saved.rbegin(); entry != saved.rend(); ++entry)
        {
            if (entry->wasSet)
                ::setenv (entry->name.c_str(), entry->value.c_str(), 1);
            else
                ::unsetenv (entry->name.c_str());
        }
    }

    void set (const char* name, const juce::String& value)
    {
        const char* old = ::getenv (name);
        saved.push_back ({ name, old != nullptr, old != nullptr ? old : "" });
        ::setenv (name, value.toRawUTF8(), 1);
    }

private:
    struct Saved
    {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved;
};

void writePreferences (const Librarian& librarian, const juce::String& entries)
{
    preferencesFile (librarian.configFolder).getParentDirectory().createDirectory();
    preferencesFile (librarian.configFolder).replaceWithText ("<PreferencesData>" + entries + "</PreferencesData>");
}

// The lines a program has written since the given length of its output.
juce::StringArray linesSince (Process& process, int length)
{
    auto lines = juce::StringArray::fromLines (process.readOutput().substring (length));
    lines.removeEmptyStrings();
    return lines;
}

bool speaksOfJack (const juce::String& line)
{
    return line.containsIgnoreCase ("jack") || line.containsIgnoreCase ("server");
}

juce::String describeExit (int status)
{
    if (status < 0)
        return "did not end";
    if (status > 128)
        return "crashed with signal " + juce::String (status - 128);
    return "exited with " + juce::String (status);
}
} // namespace

class JackLinkWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
        jack = std::make_unique<JackServerProcess> ("tarnombi-link", 1024);
        if (!jack->isRunning())
        {
            if (JackTestServer::isRequired())
                FAIL() << "JACK is required here: " << jack->getProblem();
            GTEST_SKIP() << jack->getProblem();
        }
        // The librarian and the emulator started from here run on this server, as the quick start
        // runs them.
        environment.set ("JACK_DEFAULT_SERVER", jack->getName());
        environment.set ("JACK_NO_START_SERVER", "1");
        environment.set ("TARNOMBI_JACK_PERIODS", "64:1024");
        environment.set ("TARNOMBI_MIDI_API", "jack");
    }

    std::unique_ptr<JackServerProcess> jack;
    ScopedEnvironment environment;
};

// Every start finds the instrument by its scan and receives its library at once, however the
// period changes meanwhile, and quits cleanly; the tally of what else happened is the failure
// message.
TEST_F (JackLinkWindow, EveryStartFindsTheInstrumentAndReceivesWhileAnotherProgramChangesThePeriod)
{
    Emulator emulator;
    ASSERT_TRUE (emulator.ready) << emulator.process.readOutput();
    PeriodChanger changer (*jack);

    // A start that has not received within a minute and a half is counted as such. The last start
    // begins early enough to end within the ten minutes CTest gives the test, so that a librarian
    // that hangs fails with the tally instead of the test being killed without one.
    const auto lastStart = juce::Time::getMillisecondCounter() + 420000;
    const int starts = countFromEnvironment ("TARNOMBI_JACK_STRESS_STARTS", 10);
    int succeeded = 0, notStarted = 0;
    juce::StringArray failures;
    for (int start = 1; start <= starts; ++start)
    {
        if (juce::Time::getMillisecondCounter() > lastStart)
        {
            notStarted = starts - start + 1;
            break;
        }
        const auto name = "jack-start-" + juce::String (start);
        Librarian librarian (name);
        writePreferences (librarian, "<AutoReceive Value=\"1\"/><MidiPortAutoScan Value=\"1\"/>");
        const int before = countProgramRequests (emulator.log);
        const auto id = librarian.start();
        juce::String failure;
        if (id.isEmpty())
        {
            failure = "no window, the librarian " + describeExit (librarian.process.waitForExit (0));
        }
        else
        {
            const auto received = runMessageLoopUntil (
                [&]
                {
                    return !librarian.process.isRunning() ||
                           (countProgramRequests (emulator.log) - before >= 300 && titleOf (id).endsWith ("*") &&
                            findWindows (receiveDialog).isEmpty());
                },
                90000);
            if (!librarian.process.isRunning())
            {
                failure = "the librarian " + describeExit (librarian.process.waitForExit (0)) + " during the receive";
            }
            else if (!received)
            {
                const auto lamp = lampOf (id);
                screenshot (name + "-not-received");
                failure =
                    juce::String (lamp == Lamp::lit ? "found the instrument but " : "did not find the instrument, ") +
                    juce::String (countProgramRequests (emulator.log) - before) + " of 300 programs asked for";
            }
            else if (lampOf (id) != Lamp::lit)
            {
                screenshot (name + "-lamp");
                failure = "received, but the lamp is not lit";
            }
            else if (const int status = librarian.closeWindowWithoutSaving (id); status != 0)
            {
                failure = "received, then quitting " + describeExit (status);
            }
        }
        std::cout << name << ": " << (failure.isEmpty() ? "found and received" : failure) << std::endl;
        if (failure.isEmpty())
            ++succeeded;
        else
            failures.add (name + ": " + failure + "\n    ..." +
                          librarian.process.readOutput().trimEnd().getLastCharacters (400));
        librarian.stop();
    }

    EXPECT_EQ (succeeded, starts) << succeeded << " of " << starts << " starts found the instrument, received and quit"
                                  << (notStarted > 0 ? ", " + juce::String (notStarted) + " not started (time ran out)"
                                                     : juce::String())
                                  << "\n"
                                  << failures.joinIntoString ("\n");
    EXPECT_GT (changer.getChanges(), 0) << "the period was never changed under the librarian";
    EXPECT_TRUE (emulator.process.isRunning()) << emulator.process.readOutput();
}

// The server stops under a librarian that had found the instrument: the lamp goes dark, one line
// on standard error says why, and nothing else is said while the server is away; the server and
// the instrument back, the lamp lights without a click, a receive works and the librarian quits
// cleanly.
TEST_F (JackLinkWindow, AServerThatStopsAndComesBackIsFoundAgain)
{
    auto emulator = std::make_unique<Emulator> (juce::StringArray {}, "Link Emulator");
    ASSERT_TRUE (emulator->ready) << emulator->process.readOutput();
    Librarian librarian ("jack-link");
    writePreferences (librarian, "<AutoReceive Value=\"0\"/><MidiPortAutoScan Value=\"1\"/>");
    const auto id = librarian.start();
    ASSERT_TRUE (id.isNotEmpty()) << librarian.process.readOutput();
    ASSERT_TRUE (waitForLamp (id, Lamp::lit, 30000)) << "the instrument is found at start";
    screenshotWithLampTip (id, "jack-link-1-connected");

    const int saidBefore = librarian.process.readOutput().length();
    EXPECT_GE (jack->stop(), 0) << "the server ends";
    emulator.reset();
    EXPECT_TRUE (waitForLamp (id, Lamp::dark)) << "the lamp goes dark with the server";
    screenshotWithLampTip (id, "jack-link-2-server-stopped");
    // Nothing to wait for but the absence of more messages while the librarian looks for the
    // server again: give it the time to look a few times.
    runMessageLoopFor (5000);
    ASSERT_TRUE (librarian.process.isRunning()) << describeExit (librarian.process.waitForExit (0)) << "\n"
                                                << librarian.process.readOutput().substring (saidBefore);
    // One line about it, and not the JACK library's own complaints as it loses its server.
    const auto saidWhileAway = linesSince (librarian.process, saidBefore);
    EXPECT_EQ (saidWhileAway.size(), 1) << "what the librarian said:\n" << saidWhileAway.joinIntoString ("\n");
    EXPECT_TRUE (speaksOfJack (saidWhileAway[0])) << saidWhileAway[0];
    std::cout << "while the server was away the librarian said: " << saidWhileAway.joinIntoString (" / ") << std::endl;

    ASSERT_TRUE (jack->start()) << jack->getProblem();
    const int saidBeforeReturn = librarian.process.readOutput().length();
    emulator = std::make_unique<Emulator> (juce::StringArray {}, "Link Emulator");
    ASSERT_TRUE (emulator->ready) << emulator->process.readOutput();
    const auto foundAgain = waitForLamp (id, Lamp::lit, 30000);
    screenshotWithLampTip (id, "jack-link-3-server-back");
    ASSERT_TRUE (foundAgain) << "the instrument is found again without a click";

    pressKeys (id, "ctrl+l"); // Receive Library Data
    EXPECT_TRUE (runMessageLoopUntil ([&] { return titleOf (id).endsWith ("*"); }, 90000)) << titleOf (id);
    EXPECT_TRUE (waitForNoWindow (receiveDialog, 30000));
    EXPECT_EQ (countProgramRequests (emulator->log), 300);
    screenshot ("jack-link-4-received-again");
    // At most a word that the server is back.
    const auto saidSinceReturn = linesSince (librarian.process, saidBeforeReturn);
    EXPECT_LE (saidSinceReturn.size(), 1) << "what the librarian said:\n" << saidSinceReturn.joinIntoString ("\n");

    EXPECT_EQ (librarian.closeWindowWithoutSaving (id), 0) << librarian.process.readOutput();
}

// The server stops answering in the middle of a receive (stopped by a signal): the receive ends
// with the port failure instead of hanging, the lamp goes dark, the window goes on answering, one
// line says what happened; once the server goes on, the instrument is found again by itself, and
// the librarian quits cleanly.
TEST_F (JackLinkWindow, AServerThatStopsAnsweringEndsTheReceiveAndTheWindowGoesOn)
{
    // Slow answers, so that the receive is still under way when the server stops.
    Emulator emulator ({ "--delay-ms", "20" }, "Stalled Emulator");
    ASSERT_TRUE (emulator.ready) << emulator.process.readOutput();
    Librarian librarian ("jack-stalled");
    writePreferences (librarian, "<AutoReceive Value=\"0\"/><MidiPortAutoScan Value=\"1\"/>");
    const auto id = librarian.start();
    ASSERT_TRUE (id.isNotEmpty()) << librarian.process.readOutput();
    ASSERT_TRUE (waitForLamp (id, Lamp::lit, 30000)) << "the instrument is found at start";

    const int saidBefore = librarian.process.readOutput().length();
    pressKeys (id, "ctrl+l"); // Receive Library Data
    const auto dialog = waitForWindow (receiveDialog, 15000, librarian.process.getPid());
    ASSERT_TRUE (dialog.isNotEmpty()) << "the receive starts";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return countProgramRequests (emulator.log) >= 10; }, 30000));
    jack->signal (SIGSTOP);

    EXPECT_TRUE (waitForLamp (id, Lamp::dark, 30000)) << "the link is lost";
    // The dialog says so and waits for its OK; a click closes it.
    runMessageLoopFor (500);
    screenshot ("jack-stalled-1-receive-ended");
    clickButton (dialog, 352 + 44); // OK
    EXPECT_TRUE (waitForNoWindow (receiveDialog, 10000)) << "the dialog answers";
    EXPECT_LT (countProgramRequests (emulator.log), 300);
    const auto said = linesSince (librarian.process, saidBefore);
    EXPECT_EQ (said.size(), 1) << said.joinIntoString ("\n");
    if (!said.isEmpty())
    {
        EXPECT_TRUE (speaksOfJack (said[0])) << said[0];
    }

    jack->signal (SIGCONT);
    EXPECT_TRUE (waitForLamp (id, Lamp::lit, 30000)) << "found again once the server goes on";
    screenshot ("jack-stalled-2-server-goes-on");
    EXPECT_EQ (librarian.closeWindowWithoutSaving (id), 0) << librarian.process.readOutput();
}
