#include "twitter/TwitterProfileImageCacheManager.h"

#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"

namespace twitter
{
namespace
{
struct ImageLoadedMessage : public juce::Message
{
    explicit ImageLoadedMessage (const juce::String& id) : userId (id) {}
    juce::String userId;
};
} // namespace

TwitterProfileImageCacheManager::TwitterProfileImageCacheManager() = default;

TwitterProfileImageCacheManager::~TwitterProfileImageCacheManager()
{
    // A download under way is handed to the processor, which ends it without us.
    handOverTask (task, this);
}

bool TwitterProfileImageCacheManager::hasImage (const juce::String& userId) const
{
    return TwitterProfileImageCache::instance().hasImage (userId);
}

juce::Image TwitterProfileImageCacheManager::getImage (const Tweet& tweet)
{
    const juce::ScopedLock sl (lock);
    const auto& userId = tweet.fromUser.userId;
    if (userId.isEmpty())
        return {};

    auto& cache = TwitterProfileImageCache::instance();
    // A picture dropped to make room is asked for again when it is shown again.
    // Asked for once more, it counts as pending again until it arrives or fails.
    if (requested.count (userId) > 0 && cache.wasDropped (userId) && !cache.hasImage (userId))
    {
        cache.forgetDropped (userId);
        requested.erase (userId);
    }

    if (requested.count (userId) == 0)
    {
        requestImage (tweet);
        return {};
    }
    return cache.getImage (userId);
}

void TwitterProfileImageCacheManager::requestImage (const Tweet& tweet)
{
    const juce::ScopedLock sl (lock);
    requested.insert (tweet.fromUser.userId);
    if (task != nullptr)
        waiting.push_back (tweet);
    else
        startTask (tweet);
}

bool TwitterProfileImageCacheManager::wasRequested (const juce::String& userId) const
{
    const juce::ScopedLock sl (lock);
    return requested.count (userId) > 0;
}

int TwitterProfileImageCacheManager::getNumWaiting() const
{
    const juce::ScopedLock sl (lock);
    return (int) waiting.size();
}

void TwitterProfileImageCacheManager::startTask (const Tweet& tweet)
{
    task = std::make_unique<TwitterGetProfileImageTask> (tweet.fromUser.userId, tweet.fromUser.profileImageUrl);
    task->addChangeListener (this);
    TwitterTaskProcessor::instance().executeTask (task.get());
}

void TwitterProfileImageCacheManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const juce::ScopedLock sl (lock);
    if (task == nullptr || source != task.get())
        return;

    postMessage (new ImageLoadedMessage (task->getUserId()));
    // The task has reported; it may still be leaving the worker, so the processor deletes it.
    handOverTask (task, this);

    if (!waiting.empty())
    {
        const auto next = waiting.front();
        waiting.pop_front();
        startTask (next);
    }
}

void TwitterProfileImageCacheManager::handleMessage (const juce::Message& message)
{
    if (const auto* loaded = dynamic_cast<const ImageLoadedMessage*> (&message))
    {
        const auto userId = loaded->userId;
        callListeners ([&userId] (TwitterProfileImageCacheManagerListener& listener)
                       { listener.profileImageLoaded (userId); });
    }
}
} // namespace twitter
