#include "twitter/SharingAccount.h"

#include "common/CPXRResource.h"
#include "twitter/MastodonClient.h"
#include "twitter/TwitterClient.h"

namespace twitter
{
namespace
{
// The texts that name tweets, retweets or Twitter, and have a Mastodon wording under
// "Mastodon" followed by their key.
const char* const wordedKeys[] = {
    "MenuTwitterPostMovieTweet",
    "TooltipTwitterRefreshTweets",
    "TooltipTwitterRetweet",
    "TooltipTwitterDeleteTweet",
    "MovieTweetDialogTitle",
    "MovieTweetDialogDescription",
    "RetweetDialogTitle",
    "DeleteTweetDialogTitle",
    "TwitterFailedToUpdateTweetList",
    "TwitterErrorTweetLength",
    "TwitterErrorPresetPrefix",
    "TwitterResultErrorFailedToPostTweet",
    "TwitterResultErrorFailedToSearch",
    "TwitterResultErrorFailedToRetweet",
    "TwitterResultErrorFailedToDeleteTweet",
    "TwitterResultErrorFailedToVerifyAccount",
    "TwitterResultErrorTweetIsEmpty",
};
} // namespace

bool isMastodonConnected()
{
    return MastodonClient::exists() && MastodonClient::instance().hasAccount();
}

bool hasSharingAccount()
{
    return isMastodonConnected() || (TwitterClient::exists() && TwitterClient::instance().hasAccessToken());
}

juce::String getMastodonWordingKey (const juce::String& key)
{
    for (const auto* worded : wordedKeys)
        if (key == worded)
            return "Mastodon" + key;
    return key;
}

juce::String getSharingString (const juce::String& key)
{
    return getLocalizedString (isMastodonConnected() ? getMastodonWordingKey (key) : key);
}

int countMastodonCharacters (const juce::String& text, int charactersPerUrl)
{
    int count = 0;
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("http://"), 7) == 0 ||
            p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("https://"), 8) == 0)
        {
            while (!p.isEmpty() && !p.isWhitespace())
                ++p;
            count += charactersPerUrl;
            continue;
        }
        ++p;
        ++count;
    }
    return count;
}
} // namespace twitter
