#pragma once

// The real librarian as a program of its own under Xvfb, the emulated instrument beside it, and
// what the window tests see of them through the X server (xdotool, screenshots) and the
// emulator's log.

#include "support/Process.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnombi::test
{
bool haveDisplay();

juce::String readXdotool (const juce::StringArray& arguments);

// The ids of the visible windows whose title matches the regular expression; with a process id,
// only that process's windows (a librarian of an earlier test may still be closing).
juce::StringArray findWindows (const juce::String& titlePattern, int pid = 0);
// The id of the first such window once one shows, or empty.
juce::String waitForWindow (const juce::String& titlePattern, int timeoutMs = 15000, int pid = 0);
[[nodiscard]] bool waitForNoWindow (const juce::String& titlePattern, int timeoutMs = 10000);

juce::Rectangle<int> geometryOf (const juce::String& id);
juce::String titleOf (const juce::String& id);
[[nodiscard]] bool waitForTitle (const juce::String& id, const juce::String& title, int timeoutMs = 10000);

void pressKeys (const juce::String& id, const juce::String& keys);
// Clicks a button of an alert box: its centre lies at x from the box's left edge, 28 pixels
// above its bottom edge.
void clickButton (const juce::String& box, int x);

// A picture of the whole screen in the test output folder, as NAME.png.
juce::File screenshot (const juce::String& name);

juce::File preferencesFile (const juce::File& configFolder);

// The librarian with a settings folder of its own, no instrument and no automatic receive.
class Librarian
{
public:
    explicit Librarian (const juce::String& name);
    ~Librarian();

    void storePreferences (const juce::String& entries);

    // Starts it and waits for its window; the window's id, or empty.
    juce::String start (const juce::String& lang = "en_US.UTF-8", const juce::StringArray& arguments = {});

    // Closes the window as the desktop's close button does; the exit status.
    int closeWindow (const juce::String& id);

    // Closes the window as the desktop's close button does and answers No when the librarian asks
    // to save the library; the exit status (-1 when it did not end).
    int closeWindowWithoutSaving (const juce::String& id);

    void stop();

    std::unique_ptr<juce::XmlElement> readPreferences() const;

    juce::File configFolder;
    Process process;
    int launches = 0;
};

// How many program requests reached the emulator. A request whose reply went astray is sent once
// more, right after: such a repeat of the same program is not counted again.
int countProgramRequests (const juce::File& log);

// tarnombi-emulator on JACK, with a log of every message.
class Emulator
{
public:
    // A name of its own unless one is given.
    explicit Emulator (const juce::StringArray& options = {}, const juce::String& nameToUse = {});
    ~Emulator();

    juce::String name;
    juce::File log;
    Process process;
    bool ready = false;
};

// The connection lamp, as a screenshot of the window shows it.
enum class Lamp
{
    lit,
    dark,
    unknown
};

Lamp lampOf (const juce::String& window);
[[nodiscard]] bool waitForLamp (const juce::String& window, Lamp state, int timeoutMs = 15000);
// Rests the pointer on the lamp until its tip shows, and takes a picture of the screen.
void screenshotWithLampTip (const juce::String& window, const juce::String& name);
} // namespace tarnombi::test
