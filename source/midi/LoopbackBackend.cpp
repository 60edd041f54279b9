/*
 * Implements the in-process test back end. Sources and destinations are indexed vectors of
 * endpoints; opening one records an id (plus a callback for inputs) in a multimap keyed by that
 * index, and the returned connection erases its own entry when destroyed. Bytes sent on an output
 * go through sent(), which logs them per destination and then passes them to any
 * virtual-destination callback and to the test's handler. deliver() hands a source's packet to
 * every input open on it. One recursive mutex guards all state, and connections hold a reference
 * to the backend, so it must outlive them.
 */
#include "midi/LoopbackBackend.h"

namespace midi
{
// Handle for an input opened on a source or made as a virtual destination; its destructor
// unregisters it.
class LoopbackBackend::Input : public MidiInputConnection
{
public:
    Input (LoopbackBackend& b, int s, int i) : backend (b), source (s), id (i) {}
    ~Input() override
    {
        std::lock_guard<std::recursive_mutex> guard (backend.mutex);
        for (auto it = backend.openInputs.begin(); it != backend.openInputs.end(); ++it)
        {
            // Matches by id, not by source, because several inputs can be open on one source: with
            // ids 3 and 5 on source 0, destroying id 5 leaves id 3's callback in place.
            if (it->second.first == id)
            {
                backend.openInputs.erase (it);
                break;
            }
        }
        // For an ordinary input virtualDestination is -1, a key that is never stored, so this
        // erase does nothing; for a virtual destination it drops the callback but leaves the
        // endpoint in the destination list.
        backend.virtualDestinations.erase (virtualDestination);
    }

    LoopbackBackend& backend;
    int source;
    int id;
    int virtualDestination = -1;
};

class LoopbackBackend::Output : public MidiOutputConnection
{
public:
    Output (LoopbackBackend& b, int d, int i) : backend (b), destination (d), id (i) {}
    ~Output() override
    {
        std::lock_guard<std::recursive_mutex> guard (backend.mutex);
        for (auto it = backend.openOutputs.begin(); it != backend.openOutputs.end(); ++it)
        {
            if (it->second == id)
            {
                backend.openOutputs.erase (it);
                break;
            }
        }
    }

    // Logs the block and calls onComplete on the caller's thread before returning, so completion
    // is always synchronous here.
    bool sendSysEx (std::vector<std::uint8_t> bytes, std::function<void()> onComplete) override
    {
        backend.sent (destination, bytes);
        if (onComplete)
            onComplete();
        return true;
    }

    bool sendShort (const std::uint8_t* bytes, int count) override
    {
        // A zero or negative count is refused without logging anything.
        if (count <= 0)
            return false;
        backend.sent (destination, std::vector<std::uint8_t> (bytes, bytes + count));
        return true;
    }

    LoopbackBackend& backend;
    int destination;
    int id;
};

// The index is the endpoint's position in the vector, so after removeAllPorts the next added
// source gets index 0 again.
int LoopbackBackend::addSource (const juce::String& device, const juce::String& port)
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    sources.push_back ({ { device, port }, false });
    return (int) sources.size() - 1;
}

int LoopbackBackend::addDestination (const juce::String& device, const juce::String& port)
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    destinations.push_back ({ { device, port }, false });
    return (int) destinations.size() - 1;
}

// Clears only the endpoint lists; open connections, logged blocks, virtual callbacks and the
// handler stay as they are.
void LoopbackBackend::removeAllPorts()
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    sources.clear();
    destinations.clear();
}

void LoopbackBackend::setDestinationHandler (DestinationHandler newHandler)
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    handler = std::move (newHandler);
}

// An out-of-range index is ignored. The flag is checked only when a port opens, so connections
// already open keep working.
void LoopbackBackend::setDestinationFails (int index, bool fails)
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    if (index >= 0 && index < (int) destinations.size())
        destinations[(size_t) index].fails = fails;
}

void LoopbackBackend::setSourceFails (int index, bool fails)
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    if (index >= 0 && index < (int) sources.size())
        sources[(size_t) index].fails = fails;
}

// Callbacks are copied under the lock and called after it is released. This lets a callback open
// or close connections without disturbing this loop.
bool LoopbackBackend::deliver (int sourceIndex, const std::vector<std::uint8_t>& packet)
{
    std::vector<MidiPacketCallback> callbacks;
    {
        std::lock_guard<std::recursive_mutex> guard (mutex);
        const auto range = openInputs.equal_range (sourceIndex);
        for (auto it = range.first; it != range.second; ++it)
            callbacks.push_back (it->second.second);
    }
    for (auto& callback : callbacks)
        callback (packet.data(), (int) packet.size());
    // True when at least one input was open on the source, whatever its callbacks did.
    return !callbacks.empty();
}

bool LoopbackBackend::isSourceOpen (int index) const
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    return openInputs.count (index) > 0;
}

bool LoopbackBackend::isDestinationOpen (int index) const
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    return openOutputs.count (index) > 0;
}

int LoopbackBackend::getNumOpenSources() const
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    return (int) openInputs.size();
}

int LoopbackBackend::getNumOpenDestinations() const
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    return (int) openOutputs.size();
}

std::vector<std::vector<std::uint8_t>> LoopbackBackend::getSent (int destinationIndex) const
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    const auto it = sentBlocks.find (destinationIndex);
    return it != sentBlocks.end() ? it->second : std::vector<std::vector<std::uint8_t>> {};
}

void LoopbackBackend::clearSent()
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    sentBlocks.clear();
}

// The block is logged before anyone is called. Then the virtual-destination callback runs,
// followed by the handler, both outside the lock on copies. This lets a handler replace itself or
// read getSent.
void LoopbackBackend::sent (int destinationIndex, const std::vector<std::uint8_t>& bytes)
{
    DestinationHandler handlerCopy;
    MidiPacketCallback virtualCallback;
    {
        std::lock_guard<std::recursive_mutex> guard (mutex);
        // Blocks accumulate until clearSent; operator[] creates the entry on the first send.
        sentBlocks[destinationIndex].push_back (bytes);
        handlerCopy = handler;
        const auto it = virtualDestinations.find (destinationIndex);
        if (it != virtualDestinations.end())
            virtualCallback = it->second;
    }
    if (virtualCallback)
        virtualCallback (bytes.data(), (int) bytes.size());
    if (handlerCopy)
        handlerCopy (destinationIndex, bytes);
}

std::vector<MidiEndpointName> LoopbackBackend::getSources()
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    std::vector<MidiEndpointName> names;
    for (auto& source : sources)
        names.push_back (source.name);
    return names;
}

std::vector<MidiEndpointName> LoopbackBackend::getDestinations()
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    std::vector<MidiEndpointName> names;
    for (auto& destination : destinations)
        names.push_back (destination.name);
    return names;
}

// The port name is ignored. Null is returned for an index out of range or one marked failing, and
// nothing is registered.
std::unique_ptr<MidiInputConnection> LoopbackBackend::openSource (int index, const juce::String&,
                                                                  MidiPacketCallback callback)
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    if (index < 0 || index >= (int) sources.size() || sources[(size_t) index].fails)
        return {};
    // One counter serves inputs and outputs and starts at 1, so ids never repeat across both
    // kinds.
    const int id = nextId++;
    openInputs.emplace (index, std::make_pair (id, std::move (callback)));
    return std::make_unique<Input> (*this, index, id);
}

std::unique_ptr<MidiOutputConnection> LoopbackBackend::openDestination (int index, const juce::String&)
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    if (index < 0 || index >= (int) destinations.size() || destinations[(size_t) index].fails)
        return {};
    const int id = nextId++;
    openOutputs.emplace (index, id);
    return std::make_unique<Output> (*this, index, id);
}

// Adds an ordinary destination so the program finds it in getDestinations and can open it. Its
// index keys the callback that sent() calls. The returned input has source -1 and never appears in
// openInputs.
std::unique_ptr<MidiInputConnection> LoopbackBackend::createVirtualDestination (const juce::String& clientName,
                                                                                const juce::String& portName,
                                                                                MidiPacketCallback callback)
{
    std::lock_guard<std::recursive_mutex> guard (mutex);
    // addDestination locks the same mutex again on this thread, which is why the mutex is
    // recursive.
    const int index = addDestination (clientName, portName);
    virtualDestinations[index] = std::move (callback);
    auto input = std::make_unique<Input> (*this, -1, nextId++);
    input->virtualDestination = index;
    return input;
}

std::unique_ptr<MidiOutputConnection> LoopbackBackend::createVirtualSource (const juce::String& clientName,
                                                                            const juce::String& portName)
{
    // What the emulator sends on its own source arrives at whoever opened that source.
    class VirtualSource : public MidiOutputConnection
    {
    public:
        VirtualSource (LoopbackBackend& b, int s) : backend (b), source (s) {}
        bool sendSysEx (std::vector<std::uint8_t> bytes, std::function<void()> onComplete) override
        {
            // The result of deliver is ignored here: a sysex send reports success even when no
            // input has the source open.
            backend.deliver (source, bytes);
            if (onComplete)
                onComplete();
            return true;
        }
        bool sendShort (const std::uint8_t* bytes, int count) override
        {
            // Unlike sendSysEx, a short send reports false when the count is not positive or
            // nobody has the source open.
            return count > 0 && backend.deliver (source, std::vector<std::uint8_t> (bytes, bytes + count));
        }
        LoopbackBackend& backend;
        int source;
    };
    // The source is added as an ordinary endpoint, so the program can open it and receive what
    // this connection sends.
    const int index = addSource (clientName, portName);
    return std::make_unique<VirtualSource> (*this, index);
}
} // namespace midi
