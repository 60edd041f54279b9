#pragma once

#include "support/TwitterServiceProcess.h"
#include "twitter/Tweet.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace tarnombi::test
{
// A tweet with an id, a text and hashtags.
twitter::Tweet makeTweet (const juce::String& id, const juce::String& text = {},
                          const juce::StringArray& hashtags = { "TarnOmbiLibrarian" });

// Starts the service with the given switches, points the client at it, and (when asked)
// gives the client the service's access token. Empties the log and the counts.
std::unique_ptr<TwitterServiceProcess> startTweetService (const juce::StringArray& switches, bool authorize = true);

// Empties the log, the relations and the counts, and removes their files.
void resetTweetState();

// Adds a loaded preset with this prefix to the data centre (an installed preset).
void installPreset (const juce::String& prefix, const juce::StringArray& programNames = {});
void removeInstalledPresets();
} // namespace tarnombi::test
