#pragma once

#include "common/Singleton.h"
#include "twitter/Tweet.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <deque>
#include <memory>
#include <set>

namespace twitter
{
class TwitterGetProfileImageTask;

class TwitterProfileImageCacheManagerListener
{
public:
    virtual ~TwitterProfileImageCacheManagerListener() = default;
    // A picture request for this author has ended, with or without a picture.
    virtual void profileImageLoaded (const juce::String& userId) = 0;
};

// Loads the authors' pictures into the picture cache, one at a time. Each author is asked
// for once per run (again only when the cache dropped the picture to make room); a picture
// that could not be loaded stays missing.
class TwitterProfileImageCacheManager : public Singleton<TwitterProfileImageCacheManager>,
                                        public ListenerHolder<TwitterProfileImageCacheManagerListener>,
                                        public juce::ChangeListener,
                                        public juce::MessageListener,
                                        public juce::DeletedAtShutdown
{
public:
    TwitterProfileImageCacheManager();
    ~TwitterProfileImageCacheManager() override;

    bool hasImage (const juce::String& userId) const;
    // The author's picture, or a null image while it is pending or missing. The first
    // sight of an author asks for the picture.
    juce::Image getImage (const Tweet& tweet);
    void requestImage (const Tweet& tweet);

    bool wasRequested (const juce::String& userId) const;
    int getNumWaiting() const;
    bool isLoading() const { return task != nullptr; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void handleMessage (const juce::Message& message) override;

private:
    void startTask (const Tweet& tweet);

    std::set<juce::String> requested;
    std::deque<Tweet> waiting;
    juce::CriticalSection lock;
    std::unique_ptr<TwitterGetProfileImageTask> task;

    JUCE_DECLARE_NON_COPYABLE (TwitterProfileImageCacheManager)
};
} // namespace twitter
