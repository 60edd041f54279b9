#pragma once

#include "common/Singleton.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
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

    juce::ThreadPool pool{1};
    juce::CriticalSection tasksLock;
    std::set<TwitterTaskBase*> unfinished;
    std::set<TwitterTaskBase*> abandoned;
    std::atomic<bool> busy{false};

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
// message thread.
class TwitterProfileImageCache : public Singleton<TwitterProfileImageCache>, public juce::DeletedAtShutdown
{
public:
    TwitterProfileImageCache() = default;

    bool hasImage (const juce::String& userId) const;
    juce::Image getImage (const juce::String& userId) const;
    // Keeps the first picture stored for a user.
    void addImage (const juce::String& userId, const juce::Image& image);

private:
    juce::CriticalSection lock;
    std::map<juce::String, juce::Image> images;
};
} // namespace twitter
