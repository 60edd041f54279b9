#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace x38200_display
{
// Hands an address to the user's web browser. The address comes from a program file, so only
// http and https addresses go out: anything else (a local file, another scheme, a launcher)
// is ignored.
using WebLinkLauncher = std::function<bool (const juce::String& address)>;

// An http:// or https:// address with a host and no white space or control characters.
bool isWebAddress (const juce::String& text);

// Opens text (trimmed) when it is a web address; returns whether it was handed to the launcher.
bool openWebLink (const juce::String& text);

// Replaces the launcher (tests put theirs in); an empty function restores the desktop's.
void setWebLinkLauncher (WebLinkLauncher launcher);

// The desktop's launcher: starts xdg-open with the address as its only argument, no shell.
bool launchInDesktopBrowser (const juce::String& address);
} // namespace x38200_display
