#pragma once

#include <juce_core/juce_core.h>

namespace twitter
{
// Which account the librarian shares its programs with: a Twitter account, a Mastodon
// account, or none. One is connected at a time.
bool isMastodonConnected();
bool hasSharingAccount();

// The text of a key in the words of the connected service. With a Mastodon account, a text
// that speaks of tweets reads its Mastodon wording ("Post", "Boost"); otherwise, and for
// every other key, the text of the key itself.
juce::String getSharingString (const juce::String& key);
// The key read for a key while a Mastodon account is connected (the key itself when it has
// no Mastodon wording).
juce::String getMastodonWordingKey (const juce::String& key);

// The length of a post as a Mastodon server counts it: characters, with each web address
// (http:// or https:// up to the next white space) counted as charactersPerUrl.
int countMastodonCharacters (const juce::String& text, int charactersPerUrl);
} // namespace twitter
