#pragma once

#include "twitter/Tweet.h"

#include <juce_core/juce_core.h>

namespace x38200_twitter
{
// The hashtag that marks a librarian's tweet, without "#".
extern const juce::String TarnOmbiLibrarianHashTag;

// Numeric order of tweet ids: a shorter digit string is the smaller number; ids of equal
// length compare as text.
int compareTweetIds (const juce::String& a, const juce::String& b);

// Recognises a preset tweet: the librarian's hashtag (any letter case) and a bracketed tag
// "[PREFIX:NNN]". The last bracket of the text decides the prefix and the program index.
class TweetAnalyzer
{
public:
    explicit TweetAnalyzer (const twitter::Tweet& tweetToAnalyze);
    virtual ~TweetAnalyzer() = default;

    bool isLibrarianTweet() const { return !notPresetTweet; }
    bool hasLibrarianHashtag() const;

    const juce::String& getPresetPrefix() const { return presetPrefix; }
    // 0-based; -1 when the tag names no number, and outside 0 to 299 for a number that
    // names no program (too long numbers included, which never wrap into range).
    int getProgramIndex() const { return programIndex; }

private:
    void analyze();

    const twitter::Tweet& tweet;
    bool notPresetTweet = true;
    juce::String presetPrefix;
    int programIndex = -1;
};
} // namespace x38200_twitter
