#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What the menu commands and the start-up continuation call for the preset window, the
// preferences, the write warning and Make Preset File. Everything runs on the message thread.
namespace x38200_application
{
// Before anything rewrites data on the instrument (Write Library, Write Program, the
// header's "Write" button). True when the write may go ahead: the user does not want to be
// asked, or pressed OK. False after Cancel, or when another modal dialog is showing (then
// nothing is shown). The warning says what the write overwrites, when given.
bool showWriteWarningDialog (const juce::String& overwritten = {});

// The Preferences command. After OK the preferences are saved and applied (MIDI ports, a
// rescan when scanning is automatic, the list font size). Returns whether the dialog was shown.
bool executePreferences();

// The Open Preset Window command: raises an open preset window, or opens it.
bool executeOpenPresetWindow();

// The start-up continuation's first step: when "ShowPresetWindow" is true the preset window
// opens and then bringMainWindowToFront is called, so the main window stays in front.
void openPresetWindowAtStartup (const std::function<void()>& bringMainWindowToFront);

// Make Preset File: asks for the file (".topreset" is forced; replacing an existing file
// that the dialog did not warn about is asked first), then for the preset information, then
// writes the library as a preset file. False when a modal dialog is showing or the write
// failed (after its error box); true otherwise, also when the user cancelled.
bool executeFileSaveLibraryAsPreset();
} // namespace x38200_application
