#pragma once

#include "support/TweetsTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnombi::test
{
// A status object as the service sends it. Empty fields are left out.
struct StatusFields
{
    juce::String id, text, userId, screenName, name, date = "Wed Mar 09 10:00:00 +0000 2011", imageUrl;
    juce::String shortUrl, expandedUrl;
    juce::StringArray hashtags { "TarnOmbiLibrarian" };
};
juce::var makeStatus (const StatusFields& fields);

// The librarian's own text about factory program number (from 1), with words of its own.
juce::String factoryTweetText (int number, const juce::String& words);

// Writes the statuses as a JSON array file for the service's --tweets.
juce::File writeStatuses (const juce::Array<juce::var>& statuses);

// Installs the factory preset as the only loaded preset (prefix TOFP).
void installFactoryPreset();

// Presses and releases the left mouse button on a component, in-process.
void pressAndRelease (juce::Component& component, juce::Point<int> down, juce::Point<int> up);
} // namespace tarnombi::test
