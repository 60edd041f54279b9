#include "twitter/TwitterTaskProcessor.h"

#include "twitter/TwitterTask.h"

#include <cstdio>

namespace twitter
{
TwitterTaskProcessor::TwitterTaskProcessor() = default;

TwitterTaskProcessor::~TwitterTaskProcessor()
{
    pool.removeAllJobs (true, 5000);
    // A handed-over task that still runs after that is waited for, as removeTask does.
    for (auto* task : abandoned)
    {
        while (!pool.removeJob (task, true, 1000))
            ;
        task->removeChangeListener (this);
        delete task;
    }
    abandoned.clear();
}

void TwitterTaskProcessor::executeTask (TwitterTaskBase* task)
{
    if (task == nullptr)
        return;

    // A listener may hand a task in again from the message of its last run. That message is
    // sent just before the worker lets go of the job, and the pool ignores a job it still
    // holds, so wait for that moment (it is a matter of microseconds). A task that is still
    // running is already on its way and stays as it is.
    if (pool.contains (task))
    {
        if (!task->hasRunEnded())
            return;
        pool.waitForJobToFinish (task, -1);
    }
    task->markHandedIn();

    {
        const juce::ScopedLock sl (tasksLock);
        unfinished.insert (task);
        busy = true;
    }
    task->addChangeListener (this);
    pool.addJob (task, false);
}

void TwitterTaskProcessor::removeTask (TwitterTaskBase* task)
{
    if (task == nullptr)
        return;

    // A running task abandons its transfer when asked, so the wait is short; should it
    // still run after five seconds, keep waiting rather than leave it to a deleted owner.
    if (!pool.removeJob (task, true, 5000))
        while (!pool.removeJob (task, true, 1000))
            ;

    task->removeChangeListener (this);
    forget (task);
}

void TwitterTaskProcessor::abandonTask (std::unique_ptr<TwitterTaskBase> task)
{
    if (task == nullptr)
        return;

    auto* job = task.release();
    // A queued (or never handed in) task leaves at once; a running one is asked to stop.
    if (pool.removeJob (job, true, 0))
    {
        job->removeChangeListener (this);
        forget (job);
        delete job;
        return;
    }
    // Its change message reaches changeListenerCallback when it ends; the listener may already
    // be gone if the message was on its way, so make sure it is there.
    job->addChangeListener (this);
    abandoned.insert (job);
    if (!pool.contains (job))
        job->sendChangeMessage();
}

int TwitterTaskProcessor::getNumAbandonedTasks() const
{
    return (int) abandoned.size();
}

void TwitterTaskProcessor::forget (TwitterTaskBase* task)
{
    const juce::ScopedLock sl (tasksLock);
    unfinished.erase (task);
    busy = !unfinished.empty();
}

void TwitterTaskProcessor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* task = dynamic_cast<TwitterTaskBase*> (source);
    if (task == nullptr)
        return;

    if (abandoned.count (task) > 0)
    {
        // The worker may still be leaving the job; it is done with it in a moment.
        if (pool.contains (task) && !pool.removeJob (task, false, 100))
        {
            task->sendChangeMessage();
            return;
        }
        abandoned.erase (task);
        task->removeChangeListener (this);
        forget (task);
        delete task;
        return;
    }

    // Handed in again by a listener that heard before this one: that run is now the task's own.
    if (pool.contains (task) && !task->hasRunEnded())
        return;

    if (task->getResultCode() != 0)
    {
        std::printf ("Error: (%d) %s\n", task->getErrorCode(), task->getResultText().toRawUTF8());
        std::fflush (stdout);
    }

    task->removeChangeListener (this);
    forget (task);
}

//==============================================================================
bool TwitterProfileImageCache::hasImage (const juce::String& userId) const
{
    const juce::ScopedLock sl (lock);
    return images.find (userId) != images.end();
}

juce::Image TwitterProfileImageCache::getImage (const juce::String& userId) const
{
    const juce::ScopedLock sl (lock);
    const auto found = images.find (userId);
    if (found == images.end())
        return {};
    uses.splice (uses.begin(), uses, found->second.use);
    return found->second.image;
}

void TwitterProfileImageCache::addImage (const juce::String& userId, const juce::Image& image)
{
    const juce::ScopedLock sl (lock);
    if (images.find (userId) != images.end())
        return;
    uses.push_front (userId);
    images.emplace (userId, Entry { image, uses.begin() });
    dropped.erase (userId);
    dropOverCapacity();
}

bool TwitterProfileImageCache::wasDropped (const juce::String& userId) const
{
    const juce::ScopedLock sl (lock);
    return dropped.count (userId) > 0;
}

void TwitterProfileImageCache::forgetDropped (const juce::String& userId)
{
    const juce::ScopedLock sl (lock);
    dropped.erase (userId);
}

int TwitterProfileImageCache::getNumImages() const
{
    const juce::ScopedLock sl (lock);
    return (int) images.size();
}

int TwitterProfileImageCache::getCapacity() const
{
    const juce::ScopedLock sl (lock);
    return capacity;
}

void TwitterProfileImageCache::setCapacity (int maximumImages)
{
    const juce::ScopedLock sl (lock);
    capacity = juce::jmax (1, maximumImages);
    dropOverCapacity();
}

void TwitterProfileImageCache::clear()
{
    const juce::ScopedLock sl (lock);
    images.clear();
    uses.clear();
    dropped.clear();
}

void TwitterProfileImageCache::dropOverCapacity()
{
    while ((int) images.size() > capacity && !uses.empty())
    {
        const auto oldest = uses.back();
        uses.pop_back();
        images.erase (oldest);
        dropped.insert (oldest);
    }
}
} // namespace twitter
