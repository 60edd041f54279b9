#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace x38200_display
{
// Hands an address to the user's web browser. Addresses come from program files and from
// strangers' tweets, so only http and https addresses go out, and never through a shell:
// anything else (a local file, another scheme, a launcher) is refused.
using WebLinkLauncher = std::function<bool (const juce::String& address)>;

// An http:// or https:// address with a host and no white space or control characters.
bool isWebAddress (const juce::String& text);

// The address that openWebLink hands over, or an empty text when it refuses: the text is
// trimmed; without a scheme it gets "https://" (so that it is never taken for a local file);
// a scheme other than http or https (in any case) is refused; the scheme is written in lower
// case; space, quotes, backquote, < > \ ^ { | }, control characters and everything beyond
// ASCII (as UTF-8 bytes) are percent-encoded.
juce::String makeWebAddress (const juce::String& text);

// Opens makeWebAddress (text) when it is not refused; returns whether an opener was started.
bool openWebLink (const juce::String& text);

// Replaces the launcher (tests put theirs in); an empty function restores the desktop's.
void setWebLinkLauncher (WebLinkLauncher launcher);

// The desktop's launcher: starts xdg-open (found on PATH) with the address as its only
// argument, without a shell, and reaps it in the background when it ends. False when no
// opener could be started.
bool launchInDesktopBrowser (const juce::String& address);

// How many started openers have not ended (and been reaped) yet.
int getNumRunningOpeners();
} // namespace x38200_display
