#include "midi/JackCallThread.h"

#include "midi/JackLibrary.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace midi
{
struct JackCalls::State
{
    struct Job
    {
        const char* what;
        std::function<void()> fn;
        std::chrono::steady_clock::time_point due;
        std::uint64_t id;
    };

    State (std::chrono::milliseconds b, std::function<void()> whenLost, Gate g)
        : bound (b), onLost (std::move (whenLost)), gate (std::move (g))
    {
    }

    const std::chrono::milliseconds bound;
    const std::function<void()> onLost;
    const Gate gate;

    std::mutex mutex;
    std::condition_variable changed; // jobs queued, a job started or ended, stopping
    std::deque<Job> jobs;            // in the order they are due; equal times keep their order
    std::uint64_t nextId = 1;
    std::uint64_t finishedUpTo = 0; // ids run so far run in order, so one number says which
    std::uint64_t runningId = 0;
    std::chrono::steady_clock::time_point runningSince;
    bool stopping = false;
    bool abandoned = false;
    bool workerEnded = false;
    bool lost = false;
    bool lostReported = false;
    bool stuckCounted = false; // the running call overran the bound and is counted as stuck
    std::thread::id workerId;

    // Call with the mutex held; true when the callback is now to be called (once).
    bool setLost()
    {
        if (!lost && runningId != 0)
        {
            stuckCounted = true;
            JackLibrary::callStuck();
        }
        lost = true;
        if (lostReported)
            return false;
        lostReported = true;
        return true;
    }

    std::uint64_t enqueue (const char* what, std::function<void()> fn, std::chrono::steady_clock::time_point due)
    {
        const auto id = nextId++;
        auto position = jobs.end();
        while (position != jobs.begin() && std::prev (position)->due > due)
            --position;
        jobs.insert (position, Job { what, std::move (fn), due, id });
        changed.notify_all();
        return id;
    }

    void runWorker()
    {
        std::unique_lock<std::mutex> lock (mutex);
        for (;;)
        {
            // A link that is lost still runs what is queued, once the call it is stuck in returns:
            // a client closes so.
            if (jobs.empty())
            {
                if (stopping)
                    break;
                changed.wait (lock);
                continue;
            }
            // Once stopping, what is queued runs now: a close must not wait for a period check.
            const auto now = std::chrono::steady_clock::now();
            if (!stopping && jobs.front().due > now)
            {
                changed.wait_until (lock, jobs.front().due);
                continue;
            }
            auto job = std::move (jobs.front());
            jobs.pop_front();
            runningId = job.id;
            runningSince = now;
            changed.notify_all();
            lock.unlock();
            if (gate)
                gate (job.what);
            job.fn();
            job.fn = nullptr; // what it holds goes now, outside the lock
            lock.lock();
            runningId = 0;
            finishedUpTo = job.id;
            if (stuckCounted)
            {
                stuckCounted = false;
                JackLibrary::callReturned();
            }
            changed.notify_all();
        }
        // Calls that will never run now are released (they may own what a lost call left).
        auto dropped = std::move (jobs);
        jobs.clear();
        workerEnded = true;
        changed.notify_all();
        lock.unlock();
        dropped.clear();
    }

    void runWatchdog()
    {
        std::unique_lock<std::mutex> lock (mutex);
        while (!stopping && !lost)
        {
            if (runningId == 0)
            {
                changed.wait (lock);
                continue;
            }
            const auto id = runningId;
            const auto deadline = runningSince + bound;
            changed.wait_until (lock, deadline);
            if (runningId == id && !stopping && std::chrono::steady_clock::now() >= deadline)
            {
                const bool report = setLost();
                changed.notify_all();
                lock.unlock();
                if (report && onLost)
                    onLost();
                return;
            }
        }
    }
};

JackCallThread::JackCallThread (std::string name, std::chrono::milliseconds bound, std::function<void()> onLost,
                                Gate gate)
{
    state = std::make_shared<State> (bound, std::move (onLost), std::move (gate));
    // Both threads own the state: a worker left inside the library keeps what it uses.
    std::thread worker (
        [s = state, threadName = name.substr (0, 15)]
        {
            pthread_setname_np (pthread_self(), threadName.c_str());
            s->runWorker();
        });
    {
        std::lock_guard<std::mutex> guard (state->mutex);
        state->workerId = worker.get_id();
    }
    worker.detach();
    std::thread ([s = state] { s->runWatchdog(); }).detach();
}

void JackCallThread::abandon()
{
    std::lock_guard<std::mutex> guard (state->mutex);
    state->stopping = true;
    state->abandoned = true;
    state->changed.notify_all();
}

JackCallThread::~JackCallThread()
{
    std::unique_lock<std::mutex> lock (state->mutex);
    state->stopping = true;
    state->changed.notify_all();
    if (std::this_thread::get_id() == state->workerId || state->abandoned)
        return; // the last owner let go inside a call, or does not wait: the thread ends after it
    // What is queued runs first (a client closes), but never longer than the bound a call.
    while (!state->workerEnded && !state->lost)
    {
        const auto before = state->finishedUpTo;
        if (!state->changed.wait_for (lock, state->bound, [&] { return state->workerEnded || state->lost; }) &&
            state->finishedUpTo == before)
        {
            state->setLost(); // stuck: left to itself, without telling anybody now
            state->changed.notify_all();
            break;
        }
    }
}

bool JackCalls::call (const char* what, std::function<void()> fn) const
{
    if (isCallingThread())
    {
        if (isLost())
            return false;
        if (state->gate)
            state->gate (what);
        fn();
        return true;
    }
    std::unique_lock<std::mutex> lock (state->mutex);
    if (state->lost || state->workerEnded)
        return false;
    const auto id = state->enqueue (what, std::move (fn), std::chrono::steady_clock::now());
    // The bound counts from when the call starts: calls queued before it have their own.
    for (;;)
    {
        if (state->finishedUpTo >= id)
            return true;
        if (state->lost)
            return false;
        if (state->runningId == id)
        {
            const auto deadline = state->runningSince + state->bound;
            if (std::chrono::steady_clock::now() >= deadline)
            {
                const bool report = state->setLost();
                state->changed.notify_all();
                lock.unlock();
                if (report && state->onLost)
                    state->onLost();
                return false;
            }
            state->changed.wait_until (lock, deadline);
        }
        else
        {
            state->changed.wait (lock);
        }
    }
}

void JackCalls::post (const char* what, std::function<void()> fn) const
{
    postAfter (what, std::chrono::milliseconds (0), std::move (fn));
}

void JackCalls::postAfter (const char* what, std::chrono::milliseconds delay, std::function<void()> fn) const
{
    std::lock_guard<std::mutex> guard (state->mutex);
    // Once the link is lost only what closes is still queued.
    if (state->workerEnded || ((state->lost || state->stopping) && delay.count() > 0))
        return;
    state->enqueue (what, std::move (fn), std::chrono::steady_clock::now() + delay);
}

bool JackCalls::isLost() const
{
    std::lock_guard<std::mutex> guard (state->mutex);
    return state->lost;
}

bool JackCalls::isStuck() const
{
    std::lock_guard<std::mutex> guard (state->mutex);
    return state->lost && state->runningId != 0;
}

bool JackCalls::isCallingThread() const
{
    std::lock_guard<std::mutex> guard (state->mutex);
    return std::this_thread::get_id() == state->workerId;
}
} // namespace midi
