#pragma once

#include "common/Singleton.h"
#include "twitter/Tweet.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <map>
#include <unordered_map>
#include <vector>

namespace x38200_twitter
{
// The tweet log: every tweet found or posted, ordered by id (as numbers), limited in number
// and kept in "TweetLogs.xml" in the Twitter folder of the preferences folder.
class TweetStocker : public Singleton<TweetStocker>, public juce::DeletedAtShutdown
{
public:
    static const juce::String TwitterFolderName, TweetFileName, XmlRootTagName;
    static constexpr int DefaultMaxLogSize = 1000;
    static constexpr int LargestMaxLogSize = 10000;

    TweetStocker();
    ~TweetStocker() override;

    bool load();
    void save();
    int getNumTweets() const { return (int) tweets.size(); }
    const twitter::Tweet& getTweet (int position) const;
    const twitter::Tweet& getTweet (const juce::String& tweetId) const;
    // Both refuse a tweet without an id.
    bool addWithIdCheck (const twitter::Tweet& tweet);
    void addWithoutIdCheck (const twitter::Tweet& tweet);
    void cleanup();
    void sortByTweetId();
    void remapTweetId();
    void clear();
    bool deleteTweet (const juce::String& tweetId);
    void updatePresetTweetRelations() const;
    juce::File getTargetFile() const;

    int getMaxLogSize() const { return maximum; }
    // The document that save() writes.
    juce::String createDocumentText() const;
    static juce::String createDocumentText (const std::vector<twitter::Tweet>& tweets);

    // The "Twitter" folder inside the preferences folder, created when missing.
    static juce::File getTwitterFolder();
    // The preference's value as the log uses it: below 1 the default, at most the largest.
    static int clampMaxLogSize (int value);

private:
    int maximum = DefaultMaxLogSize;
    std::vector<twitter::Tweet> tweets;
    struct IdHash
    {
        size_t operator() (const juce::String& id) const noexcept { return id.hash(); }
    };
    std::unordered_map<juce::String, int, IdHash> idIndex;
};
} // namespace x38200_twitter
