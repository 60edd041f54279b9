#pragma once

#include "common/Notifier.h"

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
class TweetListRefresher
    : public Notifier<TweetListRefresher, &TweetListRefresherObserver::handleRequestRefreshTweetList>
{
public:
    void refresh() { triggerAsyncUpdate(); }
};
} // namespace x38200_ui
