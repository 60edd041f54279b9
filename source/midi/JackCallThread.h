#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace midi
{
// The one thread that makes every call on one JACK client, in the order they were asked for.
// The JACK library's calls on a client are not safe against each other from several threads (two
// requests at once reach the server interleaved, and it reads one's port name as the next
// request), and a server that stops answering keeps a call waiting for ever. So nobody calls
// the library directly: a caller hands the call to this thread and waits for it at most the
// bound. A call that has not returned by then marks the link lost: every later call fails at
// once, the callback passed at construction hears of it once, and the thread, stuck inside the
// library, is left to it (with everything its calls hold) instead of being waited for.
class JackCalls
{
public:
    // Lets a test stand in for a server that never answers: called on the thread before each call
    // with the call's name ("open", "activate", "register", "connect", "disconnect", "period",
    // "close", ...); it may block.
    using Gate = std::function<void (const char* call)>;

    // Runs the call on the thread and waits for it, at most the bound. False when the link is
    // lost (before or by this call) or the thread has stopped; the call may then still run later,
    // so it must own what it uses.
    bool call (const char* what, std::function<void()> fn) const;
    // Queues the call and returns at once. On a lost link it runs only if the call that overran
    // the bound returns one day (closing a client is queued so).
    void post (const char* what, std::function<void()> fn) const;
    // Queues the call to run once the delay has passed; dropped once the thread is stopping or
    // the link is lost.
    void postAfter (const char* what, std::chrono::milliseconds delay, std::function<void()> fn) const;

    // Whether a call overran the bound.
    bool isLost() const;
    // Whether a call that overran the bound is still inside the library.
    bool isStuck() const;
    // Whether the caller is this thread.
    bool isCallingThread() const;

    struct State;

protected:
    std::shared_ptr<State> state;
};

// Starts the thread; its end stops it. A call keeps the thread's state by a copy of the JackCalls
// it was given, never by the owner.
class JackCallThread : public JackCalls
{
public:
    static constexpr std::chrono::milliseconds DefaultBound { 4000 };

    JackCallThread (std::string name, std::chrono::milliseconds bound, std::function<void()> onLost, Gate gate = {});
    // Runs what is queued (a client closes), but never waits longer than the bound for a call.
    ~JackCallThread();

    JackCallThread (const JackCallThread&) = delete;
    JackCallThread& operator= (const JackCallThread&) = delete;

    JackCalls handle() const { return *this; }

    // The owner is to go without waiting: what is queued still runs, in its own time, and the
    // thread ends after it. Only for calls that own everything they use.
    void abandon();
};
} // namespace midi
