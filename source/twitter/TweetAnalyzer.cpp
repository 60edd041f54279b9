#include "twitter/TweetAnalyzer.h"

namespace x38200_twitter
{
const juce::String TarnOmbiLibrarianHashTag ("TarnOmbiLibrarian");

int compareTweetIds (const juce::String& a, const juce::String& b)
{
    const auto lengthA = a.length();
    const auto lengthB = b.length();
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    return a.compare (b);
}

namespace
{
// The number of a tag: its leading decimal digits after optional white space and sign, as
// the integer reading does, but a number of more than nine digits names no program.
int readProgramNumber (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    auto digits = trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+') ? trimmed.substring (1) : trimmed;
    digits = digits.initialSectionContainingOnly ("0123456789");
    if (digits.length() > 9)
        return -1000000000;
    return trimmed.getIntValue();
}
} // namespace

TweetAnalyzer::TweetAnalyzer (const twitter::Tweet& tweetToAnalyze) : tweet (tweetToAnalyze)
{
    analyze();
}

bool TweetAnalyzer::hasLibrarianHashtag() const
{
    for (const auto& hashtag : tweet.hashtags)
        if (hashtag.equalsIgnoreCase (TarnOmbiLibrarianHashTag))
            return true;
    return false;
}

void TweetAnalyzer::analyze()
{
    if (!hasLibrarianHashtag())
        return;

    auto rest = tweet.text;
    while (rest.isNotEmpty())
    {
        rest = rest.fromFirstOccurrenceOf ("[", false, false);
        if (rest.isEmpty())
            break;

        const auto content = rest.upToFirstOccurrenceOf ("]", false, false);
        presetPrefix = content.upToFirstOccurrenceOf (":", false, false);
        const auto number = content.fromFirstOccurrenceOf (":", false, false);
        programIndex = (number.isEmpty() ? 0 : readProgramNumber (number)) - 1;
        notPresetTweet = false;
    }
}
} // namespace x38200_twitter
