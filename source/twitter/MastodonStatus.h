#pragma once

#include "twitter/Tweet.h"

#include <juce_core/juce_core.h>

namespace twitter
{
// The text of a Mastodon status from its HTML content, as the librarian shows and keeps it:
// tags removed, character references decoded, paragraphs and line breaks kept as line
// breaks, a link as its address (hashtag and mention links as their words). Nothing of the
// HTML is ever interpreted beyond that: script and style contents are dropped, pictures
// are dropped, and a "<" that starts no tag stays as it is. The addresses of the links
// shown as addresses are added to links, in order, when it is given.
juce::String convertStatusHtmlToText (const juce::String& html, juce::StringArray* links = nullptr);

// An ISO 8601 time ("2024-05-01T12:34:56.000Z", "2024-05-01T21:34:56+09:00") in the form the
// tweet model keeps dates ("Wed May 01 12:34:56 +0000 2024", in UTC); empty when the text
// is not such a time.
juce::String convertIsoTimeToServiceDate (const juce::String& isoTime);

// Reads one Mastodon status object into the tweet model: its id, time, author (display
// name, "acct", avatar), text and hashtags. A boost reads as the post it boosts. False for
// anything that is not a status with an id and an account.
bool readMastodonStatus (const juce::var& status, Tweet& tweet);

// Reads a timeline answer (a JSON array of statuses) in answer order; false when the
// answer is not an array of statuses.
bool readMastodonTimeline (const juce::var& answer, juce::Array<Tweet>& tweets);
} // namespace twitter
