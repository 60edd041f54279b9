/*
 * Keeps a back end's setup-change callbacks under one mutex, each paired with an id from a
 * counter. It also holds the process-wide back end, which is made from the system on first use
 * unless setMidiBackend installed one before. Both getMidiBackend and setMidiBackend take a second
 * mutex, so concurrent first callers share one back end.
 */
#include "midi/MidiBackend.h"

namespace midi
{
int MidiBackend::addSetupChangeCallback (std::function<void()> callback)
{
    std::lock_guard<std::mutex> guard (callbackMutex);
    // Ids start at 1 and are never handed out twice, so removing one id cannot remove a callback
    // registered later.
    const int id = nextCallbackId++;
    setupChangeCallbacks.emplace_back (id, std::move (callback));
    return id;
}

void MidiBackend::removeSetupChangeCallback (int id)
{
    std::lock_guard<std::mutex> guard (callbackMutex);
    setupChangeCallbacks.erase (std::remove_if (setupChangeCallbacks.begin(), setupChangeCallbacks.end(),
                                                [id] (const auto& entry) { return entry.first == id; }),
                                setupChangeCallbacks.end());
}

bool MidiBackend::hasSetupChangeCallbacks() const
{
    std::lock_guard<std::mutex> guard (callbackMutex);
    return !setupChangeCallbacks.empty();
}

void MidiBackend::notifySetupChanged()
{
    // The mutex is held while the callbacks run, so a callback must not add or remove callbacks on
    // this back end from inside the call.
    std::lock_guard<std::mutex> guard (callbackMutex);
    for (auto& entry : setupChangeCallbacks)
        entry.second();
}

namespace
{
std::mutex& backendMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MidiBackend>& currentBackend()
{
    static std::shared_ptr<MidiBackend> backend;
    return backend;
}
} // namespace

std::shared_ptr<MidiBackend> getMidiBackend()
{
    std::lock_guard<std::mutex> guard (backendMutex());
    if (currentBackend() == nullptr)
        currentBackend() = createSystemMidiBackend();
    return currentBackend();
}

void setMidiBackend (std::shared_ptr<MidiBackend> backend)
{
    std::lock_guard<std::mutex> guard (backendMutex());
    currentBackend() = std::move (backend);
}
} // namespace midi
