#pragma once

#include "common/Singleton.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <set>

namespace twitter
{
class TwitterTaskBase;

// Runs the Twitter tasks one at a time, in the order they were handed in, on one worker
// thread. The caller keeps each task; its change message tells the caller (and this
// processor) on the message thread that it has finished.
class TwitterTaskProcessor : public Singleton<TwitterTaskProcessor>,
                             public juce::ChangeListener,
                             public juce::DeletedAtShutdown
{
public:
    TwitterTaskProcessor();
    ~TwitterTaskProcessor() override;

    void executeTask (TwitterTaskBase* task);
    // Takes a task out of the queue, or stops it when it is running, and returns once it no
    // longer runs. Every owner calls this before destroying a task it handed in.
    void removeTask (TwitterTaskBase* task);
    // Takes over a task its owner no longer wants, without waiting: a queued task is deleted
    // at once; a running one is told to stop, its result is ignored, and it is deleted on
    // the message thread when it has ended (or at shut-down, which waits for it). The owner
    // stops listening to the task before handing it over.
    void abandonTask (std::unique_ptr<TwitterTaskBase> task);
    // The number of handed-over tasks that still run.
    int getNumAbandonedTasks() const;

    // True while a task handed in has neither finished nor been removed.
    bool isBusy() const { return busy; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void forget (TwitterTaskBase* task);

    juce::ThreadPool pool { 1 };
    juce::CriticalSection tasksLock;
    std::set<TwitterTaskBase*> unfinished;
    std::set<TwitterTaskBase*> abandoned;
    std::atomic<bool> busy { false };

    JUCE_DECLARE_NON_COPYABLE (TwitterTaskProcessor)
};

// An owner's hand-over of a task it no longer wants (see abandonTask); the owner's pointer
// is empty afterwards.
template <class Task> void handOverTask (std::unique_ptr<Task>& task, juce::ChangeListener* owner)
{
    if (task == nullptr)
        return;
    task->removeChangeListener (owner);
    if (TwitterTaskProcessor::exists())
        TwitterTaskProcessor::instance().abandonTask (std::move (task));
    else
        task.reset();
}

// Downloaded profile pictures by user id. Written by the worker thread, read by the
// message thread. It holds a limited number of pictures: when it is full, the picture shown
// least recently is dropped (and remembered as dropped, so that it can be asked for again).
class TwitterProfileImageCache : public Singleton<TwitterProfileImageCache>, public juce::DeletedAtShutdown
{
public:
    static constexpr int DefaultCapacity = 1000;

    TwitterProfileImageCache() = default;

    bool hasImage (const juce::String& userId) const;
    // The picture, or a null image; a picture found counts as shown just now.
    juce::Image getImage (const juce::String& userId) const;
    // Keeps the first picture stored for a user.
    void addImage (const juce::String& userId, const juce::Image& image);
    // Whether the user's picture was stored once and dropped since to make room.
    bool wasDropped (const juce::String& userId) const;
    // Forgets that the picture was dropped (it is being asked for again).
    void forgetDropped (const juce::String& userId);

    int getNumImages() const;
    int getCapacity() const;
    // At least 1; a smaller capacity drops the least recently shown pictures at once.
    void setCapacity (int maximumImages);
    void clear();

private:
    void dropOverCapacity();

    struct Entry
    {
        juce::Image image;
        std::list<juce::String>::iterator use;
    };

    juce::CriticalSection lock;
    int capacity = DefaultCapacity;
    // Most recently shown first.
    mutable std::list<juce::String> uses;
    mutable std::map<juce::String, Entry> images;
    std::set<juce::String> dropped;
};
} // namespace twitter
