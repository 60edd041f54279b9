/*
 * Sends byte messages one at a time, in push order, on a worker thread started at construction.
 * push appends under the mutex and wakes the worker. The worker sends each request outside the
 * lock and then runs its onComplete on the worker thread. stop refuses new pushes but lets the
 * worker drain the queue before joining it.
 */
#include "midi/SysExSendQueue.h"

namespace midi
{
SysExSendQueue::SysExSendQueue (SendFunction sendFunction) : send (std::move (sendFunction)), thread ([this] { run(); })
{
}

SysExSendQueue::~SysExSendQueue()
{
    stop();
}

bool SysExSendQueue::push (std::vector<std::uint8_t> bytes, std::function<void()> onComplete)
{
    {
        std::lock_guard<std::mutex> guard (mutex);
        if (stopping)
            return false;
        pending.push_back ({ std::move (bytes), std::move (onComplete) });
    }
    changed.notify_all();
    return true;
}

void SysExSendQueue::stop()
{
    {
        std::lock_guard<std::mutex> guard (mutex);
        stopping = true;
    }
    changed.notify_all();
    // A second stop, such as the destructor's call after an explicit one, finds the thread no
    // longer joinable.
    if (thread.joinable())
        thread.join();
}

void SysExSendQueue::run()
{
    for (;;)
    {
        Request request;
        {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [this] { return stopping || !pending.empty(); });
            // The worker returns only when stopping and the queue is empty, so requests pushed
            // before stop are still sent.
            if (pending.empty())
                return;
            request = std::move (pending.front());
            pending.pop_front();
        }
        send (request.bytes);
        if (request.onComplete)
            request.onComplete();
    }
}
} // namespace midi
