#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnombi::test
{
// Whether window tests can run: an X display is set. On a bare X server (Xvfb without a window
// manager) the window protocols the framework asks for are announced first, before any window
// opens, as a window manager would.
bool hasDisplay();

// Starts the interface as the launch does, with only LANG set: the language, the string
// tables, the fonts and the framework's own texts.
void startInterface (const char* lang);

// Makes the librarian's shared objects once per test program, as the launch does (preferences,
// string tables, fonts, undo limits, presets, the MIDI manager), on the in-process loopback MIDI
// back end.
void startLibrarianObjects();

// Puts the component on the desktop as a window of its own, named so that the X server's tools
// can find it, and shows it.
void showAsWindow (juce::Component& component, const juce::String& name, juce::Rectangle<int> bounds);

// Saves a picture of the component (or of an area of it) to the test output folder as
// NAME.png; the file, or none when it could not be written.
juce::File saveScreenshot (juce::Component& component, const juce::String& name, float scale = 1.0f,
                           juce::Rectangle<int> area = {});

// Whether xdotool is installed, and runs it with the arguments while the message loop keeps
// running (the windows handle the input it makes); false when it failed.
bool hasXdotool();
bool xdotool (const juce::StringArray& arguments);
} // namespace tarnombi::test
