#pragma once

#include "common/Singleton.h"

#include <juce_events/juce_events.h>

namespace x38200_ui
{
class TweetListRefresherObserver
{
public:
    virtual ~TweetListRefresherObserver() = default;
    virtual void handleRequestRefreshTweetList() = 0;
};

// Asks the tweet list to show the log again (after a post, for instance), on a later turn.
class TweetListRefresher : public Singleton<TweetListRefresher>,
                           public ListenerHolder<TweetListRefresherObserver>,
                           public juce::AsyncUpdater,
                           public juce::DeletedAtShutdown
{
public:
    TweetListRefresher() = default;
    ~TweetListRefresher() override { cancelPendingUpdate(); }

    void refresh() { triggerAsyncUpdate(); }

    void handleAsyncUpdate() override
    {
        callListeners ([] (TweetListRefresherObserver& observer) { observer.handleRequestRefreshTweetList(); });
    }
};
} // namespace x38200_ui
