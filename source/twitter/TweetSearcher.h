#pragma once

#include "common/Notifier.h"
#include "twitter/Tweet.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace twitter
{
class TwitterSearchTask;
class TwitterGetConfigurationTask;
class MastodonSearchTask;
} // namespace twitter

namespace x38200_twitter
{
class TweetSearcherListener
{
public:
    virtual ~TweetSearcherListener() = default;
    virtual void handleSearchTweetFinished() = 0;
};

// Searches the service for the librarian's hashtag, page by page (at most seven pages of
// 100), takes the found tweets into the log and counts the new preset tweets. With a
// Mastodon account connected it reads the server's public tag timeline instead, in pages
// of 40, up to the same number of posts.
class TweetSearcher : public juce::ChangeListener,
                      public Notifier<TweetSearcher, &TweetSearcherListener::handleSearchTweetFinished>
{
public:
    enum State
    {
        Idle = 0,
        Searching = 1,
        FetchingFurtherPage = 2,
        Finished = 3
    };
    static constexpr int PageSize = 100;
    static constexpr int MaxFurtherPages = 6;
    static constexpr int MaxPosts = PageSize * (MaxFurtherPages + 1);

    TweetSearcher();
    ~TweetSearcher() override;

    void executeSearch();
    void searchAgain (const juce::String& maxId);
    // Drops a running search: its answer, when it comes, changes nothing. Used when the
    // account is disconnected.
    void cancel();

    bool hasLastSearchFailed() const { return failed; }
    int getLastErrorCode() const { return errorCode; }
    const juce::String& getLastErrorText() const { return errorText; }
    int getState() const { return state; }
    int getNumPagesFetched() const { return pagesFetched; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void startTask (const juce::String& maxId);
    void takeOverPage (const juce::Array<twitter::Tweet>& page);
    // Keeps the outcome of a page's request; false (the search ends, listeners told) on a failure.
    bool takeOutcome (int resultCode, int taskErrorCode, const juce::String& resultText);
    void startMastodonTask (const juce::String& maxId);
    void mastodonPageArrived();

    std::unique_ptr<twitter::TwitterSearchTask> task;
    std::unique_ptr<twitter::MastodonSearchTask> mastodonTask;
    bool searchingMastodon = false;
    int postsFetched = 0;
    bool failed = false;
    int errorCode = 0;
    juce::String errorText;
    int state = Idle;
    int pagesFetched = 0;

    JUCE_DECLARE_NON_COPYABLE (TweetSearcher)
};

// Fetches the service's short-address lengths once per start and keeps them in the
// preferences. Failures are ignored.
class TwitterGetConfigurationProcessor : public Singleton<TwitterGetConfigurationProcessor>,
                                         public juce::ChangeListener,
                                         public juce::DeletedAtShutdown
{
public:
    TwitterGetConfigurationProcessor();
    ~TwitterGetConfigurationProcessor() override;

    void execute();
    void cancel();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    std::unique_ptr<twitter::TwitterGetConfigurationTask> task;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (TwitterGetConfigurationProcessor)
};
} // namespace x38200_twitter
