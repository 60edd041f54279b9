#include "twitter/TwitterStartup.h"

#include "common/PreferencesData.h"
#include "twitter/MastodonClient.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterConfiguration.h"

namespace x38200_application
{
void initializeTwitter()
{
    initializeTwitter (x38200_preferences::PreferencesData::instance().getPreferencesFolder());
}

void initializeTwitter (const juce::File& preferencesFolder)
{
    twitter::TwitterClient::instance().initialize (preferencesFolder,
                                                   twitter::TwitterServiceConfiguration::getConsumerKey(),
                                                   twitter::TwitterServiceConfiguration::getConsumerSecret());
    // A Mastodon account connected in an earlier run is connected again from its files.
    twitter::MastodonClient::instance().initialize (preferencesFolder);
}
} // namespace x38200_application
