/*
 * Prepares the tweet singletons and the data centre for tests against a local tweet service.
 * resetTweetState stops background work, empties the in-memory holders and deletes their files;
 * startTweetService calls it, starts the service process and points the shared client at that
 * process over plain HTTP with its own folder. makeTweet and the preset helpers build tweets and
 * installed presets for the tests to match.
 */
#include "support/TweetsTestSupport.h"

#include "data/DataCenter.h"
#include "support/TestSupport.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterFileWriter.h"
#include "twitter/TwitterTaskProcessor.h"

#include <gtest/gtest.h>

namespace tarnombi::test
{
twitter::Tweet makeTweet (const juce::String& id, const juce::String& text, const juce::StringArray& hashtags)
{
    twitter::Tweet tweet (id);
    tweet.text = text;
    tweet.hashtags = hashtags;
    return tweet;
}

void resetTweetState()
{
    using namespace x38200_twitter;
    // Searches and configuration requests are cancelled before the holders are emptied, so no late
    // result refills them.
    TweetSearcher::instance().cancel();
    TwitterGetConfigurationProcessor::instance().cancel();
    TweetStocker::instance().clear();
    PresetTweetRelationHolder::instance().clearAll();
    NewPresetTweetHolder::instance().clear();
    // Pending writes finish before the files are deleted, so none is written back afterwards.
    TwitterFileWriter::instance().waitUntilWritten();
    TweetStocker::getTwitterFolder().getChildFile (TweetStocker::TweetFileName).deleteFile();
    TweetStocker::getTwitterFolder().getChildFile (NewPresetTweetHolder::FileName).deleteFile();
}

std::unique_ptr<TwitterServiceProcess> startTweetService (const juce::StringArray& switches, bool authorize)
{
    // Gives each started client its own folder, "tweets-client-1", "tweets-client-2" and so on.
    static int counter = 0;
    resetTweetState();
    auto service = std::make_unique<TwitterServiceProcess> (switches);
    // A service that did not start is returned with the client left untouched; the caller checks
    // isRunning.
    if (!service->isRunning())
        return service;

    auto& client = twitter::TwitterClient::instance();
    auto& request = client.getTwitCurl();
    request.setTwitterApiHost (service->getHost().toStdString());
    request.setTwitterProcotolType (twitCurlTypes::eTwitCurlProtocolHttp);
    client.initialize (makeTemporaryFolder ("tweets-client-" + juce::String (++counter)),
                       TwitterServiceProcess::ConsumerKey, TwitterServiceProcess::ConsumerSecret);
    // The client starts unverified; with authorize set it gets the service's token, whose saving
    // the test expects to succeed.
    twitter::TwitterAuthorizer::instance().setVerified (false);
    if (authorize)
    {
        EXPECT_TRUE (client.setAndSaveAccessToken (TwitterServiceProcess::AccessTokenKey,
                                                   TwitterServiceProcess::AccessTokenSecret));
    }
    return service;
}

void installPreset (const juce::String& prefix, const juce::StringArray& programNames)
{
    x38200_data::PresetData preset;
    preset.information.prefix = prefix;
    preset.information.name = "Preset " + prefix;
    for (int i = 0; i < programNames.size(); ++i)
    {
        auto& program = preset.getProgramData (i);
        // Names are padded with spaces to NameLength; only the first NameLength characters are
        // copied, and programs past the given names keep their defaults.
        const auto name = programNames[i].paddedRight (' ', x38200_data::ProgramData::NameLength);
        for (int c = 0; c < x38200_data::ProgramData::NameLength; ++c)
            program.rawData.bytes[c] = (unsigned char) name[c];
    }
    x38200_data::DataCenter::instance().presetLibrary.add (preset);
}

void removeInstalledPresets()
{
    x38200_data::DataCenter::instance().presetLibrary.clear();
}
} // namespace tarnombi::test
