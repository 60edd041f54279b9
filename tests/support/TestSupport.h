#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tarnombi::test
{
// Points XDG_CONFIG_HOME, XDG_RUNTIME_DIR and HOME at a fresh temporary folder of this
// test process, so that no test reads or writes the user's own settings.
void redirectUserFolders();

// The temporary folder made by redirectUserFolders().
juce::File getTestRootFolder();

// Runs the message loop until condition() holds or the time-out passes; returns whether it held.
// A test asserts the result: a wait that ran out has shown nothing.
[[nodiscard]] bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

// For benchmarks: waits as runMessageLoopUntil does; a wait that runs out ends the program with
// a message naming what did not happen, since figures measured after it would mean nothing.
void runMessageLoopUntilOrExit (const std::function<bool()>& condition, const char* what, int timeoutMs = 5000);

// Runs the message loop until every message posted before the call has been delivered (the
// loop delivers in order); false when that did not happen within the time-out. What those
// messages post in turn may still wait.
[[nodiscard]] bool deliverQueuedMessages (int timeoutMs = 5000);

// Runs the message loop for a fixed time, for the rare test that shows that something does
// not happen and has no event to wait for. Never a wait for something expected.
void runMessageLoopFor (int milliseconds);

// A fresh empty folder inside the test root.
juce::File makeTemporaryFolder (const juce::String& name);
} // namespace tarnombi::test
