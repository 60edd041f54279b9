#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// What the main window computes, apart from any display: its title, where it opens, the
// header's layout and display lines. Tests check these without an X server.
namespace x38200_ui
{
struct WindowRules
{
    static constexpr int ContentWidth = 1110;
    static constexpr int ContentHeight = 640;
    static constexpr int MenuBarHeight = 20;
    static constexpr int MinimumWidth = 798, MinimumHeight = 350;
    static constexpr int MaximumWidth = 4000, MaximumHeight = 2000;
    static constexpr int SmallestStoredSize = 100;
};

// Where the window opens for the stored position and size (-1 when absent).
struct WindowPlacement
{
    bool centred = true;         // centred on the main screen with the size below
    juce::Rectangle<int> bounds; // the size, and the position when not centred
};

// A negative coordinate means no stored position; a position whose window would lie off every
// screen (a monitor since removed) is treated the same. Sizes are raised to 100.
WindowPlacement placeWindow (int storedX, int storedY, int storedWidth, int storedHeight,
                             const juce::Array<juce::Rectangle<int>>& screenAreas);

// "TarnOMBI Sound Librarian - Live Set.tolib*": the application's name, the file's name (or
// the untitled text) and the modified mark when edited.
juce::String makeWindowTitle (const juce::String& applicationName, const juce::File& currentFile, bool edited,
                              const juce::String& untitledText, const juce::String& modifiedMark);

// The two lines of the header's display: "Prog 001" (or "Preset 013") and the program's name;
// "Prog ---" and twelve hyphens when there is no current program.
std::array<juce::String, 2> makeHeaderDisplayLines (bool valid, bool fromPreset, int programNumber,
                                                    const juce::String& programName);

// The header's parts for a header of the given width (c is half of it, rounded).
struct HeaderLayout
{
    juce::Rectangle<int> blackRectangle, logo, displayFrame, display, writeButton;
    // The connection lamp, left of the display's frame.
    juce::Rectangle<int> connectionLamp;
    std::array<juce::Rectangle<int>, 3> pageButtons; // Favorites, Web, Info
};
HeaderLayout layOutHeader (int width);
constexpr int HeaderHeight = 60;
} // namespace x38200_ui
