#pragma once

#include "common/Notifier.h"
#include "data/DataCenter.h"

#include <juce_events/juce_events.h>

namespace x38200_twitter
{
class TwitterBrowserUrlModelListener
{
public:
    virtual ~TwitterBrowserUrlModelListener() = default;
    // The address the Twitter page's browser shows; empty when it shows none.
    virtual void twitterBrowserUrlChanged (const juce::String& url) = 0;
};

// The address shown in the Twitter page's browser. A link clicked in a tweet sets it; choosing
// another program empties it, since the tweets (and their links) belong to the program.
// Listeners hear of a change asynchronously, once per turn of the message loop, with the
// latest address.
class TwitterBrowserUrlModel
    : public Notifier<TwitterBrowserUrlModel, &TwitterBrowserUrlModelListener::twitterBrowserUrlChanged>,
      public x38200_data::CurrentProgramDataObserver
{
public:
    TwitterBrowserUrlModel();
    ~TwitterBrowserUrlModel() override;

    void setUrl (const juce::String& newUrl);
    const juce::String& getUrl() const noexcept { return url; }

    void currentProgramDataChanged() override;

private:
    juce::String getNotifiedValue() const override { return url; }

    juce::String url;
};
} // namespace x38200_twitter
