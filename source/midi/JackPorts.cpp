#include "midi/JackPorts.h"

#include "midi/JackCallThread.h"
#include "midi/JackLibrary.h"
#include "midi/JackPeriodSwitch.h"
#include "midi/MidiInputRing.h"
#include "midi/SysExSendQueue.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <semaphore.h>
#include <time.h>

namespace midi
{
namespace
{
// Set while the JACK thread runs our process callback, so that a port closed from inside a
// packet callback does not wait for the cycle it is part of.
thread_local bool insideProcessCallback = false;

// A message in an output ring: this header, then the bytes.
struct MessageHeader
{
    std::uint32_t size;
    std::uint32_t notify; // the sender waits for this message to be out
};

// Room for the largest System Exclusive block the instrument uses, many times over.
constexpr size_t outputRingSize = 256 * 1024;

// Copies count bytes that start at offset from the readable part of a ring, without taking them.
void peekAt (jack_ringbuffer_t* ring, size_t offset, std::uint8_t* target, size_t count)
{
    jack_ringbuffer_data_t parts[2];
    jack_ringbuffer_get_read_vector (ring, parts);
    for (auto& part : parts)
    {
        if (count == 0)
            return;
        if (offset >= part.len)
        {
            offset -= part.len;
            continue;
        }
        const size_t n = std::min (count, part.len - offset);
        std::memcpy (target, part.buf + offset, n);
        target += n;
        count -= n;
        offset = 0;
    }
}
} // namespace

//==============================================================================
// The client and its ports. Everything that calls the JACK library runs on the client's call
// thread, in order; other threads only queue calls (opening waits for its result, at most the
// bound; closing does not wait). The JACK thread's process callback reads the published port
// list, and the shutdown callback only sets flags.
struct JackPorts::Client : std::enable_shared_from_this<Client>
{
    struct Port
    {
        jack_port_t* port = nullptr;
        bool isInput = false;
        std::unique_ptr<MidiInputRing> input; // inputs: events on their way to the packet callback
        jack_ringbuffer_t* ring = nullptr;    // outputs: messages waiting for the JACK thread
        size_t sentOfCurrent = 0;             // outputs, JACK thread only: bytes of the first message already out
        sem_t messageOut {};                  // outputs: posted when a message marked notify is out

        ~Port()
        {
            if (ring != nullptr)
            {
                jack_ringbuffer_free (ring);
                sem_destroy (&messageOut);
            }
        }
    };

    using PortList = std::vector<Port*>;

    Client (const juce::String& clientName, const JackPorts::Options& options)
        : name (clientName), bound (options.bound), onLost (options.onLost),
          calls (
              "JACK calls", options.bound, [this] { lose ("A call to the JACK server did not return."); }, options.gate)
    {
    }

    ~Client()
    {
        // Nothing holds the client any more, so no call of its is queued: a client still open
        // here lost its last port without closing (never the case) and closes now.
        if (handle != nullptr && calls.call ("close", [this] { closeClient(); }))
            delete published.exchange (nullptr);
    }

    // The call thread. Opens and activates the client if it is not (or no longer) running.
    bool ensureOpen()
    {
        if (handle != nullptr && !dead.load())
            return true;
        if (handle != nullptr)
            closeClient(); // its server went away; its ports went with it
        jack_status_t status {};
        // The library would hand a new client the leftovers of a server that went away while
        // a client of this process still has them.
        if (JackLibrary::openClients() > 0 && JackLibrary::isLinkLost())
            return false;
        handle = jack_client_open (name.toRawUTF8(), JackNoStartServer, &status);
        if (handle == nullptr)
            return false;
        JackLibrary::clientOpened();
        dead = false;
        jack_set_process_callback (handle, &Client::process, this);
        jack_on_info_shutdown (handle, &Client::shutdown, this);
        if (jack_activate (handle) != 0)
        {
            closeClient();
            return false;
        }
        JackLibrary::linkGood();
        std::lock_guard<std::mutex> guard (switchMutex);
        periodSwitch = JackPeriodSwitch::create (calls.handle(), handle);
        return true;
    }

    // The call thread: a registered port for that direction, one kept from an earlier
    // connection where there is one. Ports are never unregistered while the client runs: an
    // unregister takes the port out of the client's list without a lock while JACK's
    // notification thread may be walking that list (each graph change makes the server send
    // the client a latency notification), which crashed the tool. They go with the client.
    jack_port_t* takePort (const juce::String& portName, bool isInput)
    {
        auto& kept = isInput ? spareInputs : spareOutputs;
        if (!kept.empty())
        {
            auto* port = kept.back();
            kept.pop_back();
            if (portName != jack_port_short_name (port))
                jack_port_rename (handle, port, portName.toRawUTF8());
            return port;
        }
        const auto flags = isInput ? JackPortIsInput : JackPortIsOutput;
        // Port names are unique per client; a second port of the same name gets a number.
        for (int attempt = 1; attempt <= 100; ++attempt)
        {
            const auto unique = attempt == 1 ? portName : portName + "-" + juce::String (attempt);
            if (auto* port =
                    jack_port_register (handle, unique.toRawUTF8(), JACK_DEFAULT_MIDI_TYPE, (unsigned long) flags, 0))
                return port;
        }
        return nullptr;
    }

    // The call thread: the port in use and connected to the other program's port.
    bool open (const std::shared_ptr<Port>& port, const std::string& otherPort, const juce::String& portName)
    {
        if (!ensureOpen())
            return false;
        port->port = takePort (portName, port->isInput);
        if (port->port == nullptr)
        {
            closeIfUnused();
            return false;
        }
        inUse.push_back (port);
        publish();
        noteTraffic();
        // Connected only once the JACK thread reads the port, so that nothing sent is lost.
        const auto* ownName = jack_port_name (port->port);
        const int connected = port->isInput ? jack_connect (handle, otherPort.c_str(), ownName)
                                            : jack_connect (handle, ownName, otherPort.c_str());
        if (connected != 0 && connected != EEXIST)
        {
            close (port);
            return false;
        }
        return true;
    }

    // The call thread: the port is no longer used; the client closes with the last one.
    void close (const std::shared_ptr<Port>& port)
    {
        const auto found = std::find (inUse.begin(), inUse.end(), port);
        if (found == inUse.end())
            return; // its client went away with its server
        inUse.erase (found);
        if (!publish())
            retired.push_back (port); // the JACK thread may still hold it
        if (handle == nullptr)
            return;
        if (inUse.empty())
        {
            closeClient();
            return;
        }
        if (dead.load())
            return;
        jack_port_disconnect (handle, port->port);
        (port->isInput ? spareInputs : spareOutputs).push_back (port->port);
    }

    void closeIfUnused()
    {
        if (inUse.empty())
            closeClient();
    }

    // The call thread. A client whose server went away is closed too: that frees what the
    // library holds for it, and its calls then fail without asking the server.
    void closeClient()
    {
        {
            std::lock_guard<std::mutex> guard (switchMutex);
            if (periodSwitch != nullptr)
                periodSwitch->release (!dead.load());
            periodSwitch.reset();
        }
        spareInputs.clear();
        spareOutputs.clear();
        inUse.clear();
        if (handle == nullptr)
            return;
        if (!dead.load())
            jack_deactivate (handle);
        jack_client_close (handle);
        JackLibrary::clientClosed();
        handle = nullptr;
        dead = false;
        delete published.exchange (nullptr);
        cycles = 0;
    }

    // Messages are about to go out. Any thread.
    void noteTraffic()
    {
        std::lock_guard<std::mutex> guard (switchMutex);
        if (periodSwitch != nullptr)
            periodSwitch->noteTraffic();
    }

    // The call thread. Makes the JACK thread see the current port list. Once this returns true,
    // no cycle uses the previous list any more; false when a cycle did not end in time (the JACK
    // thread hangs), and the previous list is leaked.
    bool publish()
    {
        auto* list = new PortList();
        for (auto& port : inUse)
            list->push_back (port.get());
        auto* previous = published.exchange (list);
        const bool passed = waitForCycleToPass();
        if (passed)
            delete previous;
        return passed;
    }

    bool waitForCycleToPass()
    {
        if (insideProcessCallback)
            return false;
        const auto cycle = cycles.load();
        if ((cycle & 1) == 0)
            return true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (cycles.load() == cycle)
        {
            if (std::chrono::steady_clock::now() > giveUp || dead.load())
                return false;
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
        return true;
    }

    // The server went away or stopped answering: whoever uses the ports hears of it once.
    void lose (const char* why)
    {
        JackLibrary::linkLost (why);
        if (lostReported.exchange (true))
            return;
        // Closed as soon as its thread is free, whatever still holds its ports: until every
        // client of the process has closed, none can reach a server started again.
        calls.post ("close", [self = shared_from_this()] { self->closeClient(); });
        if (onLost)
            onLost();
    }

    static int process (jack_nframes_t frames, void* userData)
    {
        auto& client = *static_cast<Client*> (userData);
        insideProcessCallback = true;
        client.cycles.fetch_add (1); // odd while a cycle runs
        if (const auto* list = client.published.load())
        {
            for (auto* port : *list)
            {
                if (port->isInput)
                    receive (*port, frames);
                else
                    transmit (*port, frames);
            }
        }
        client.cycles.fetch_add (1);
        insideProcessCallback = false;
        return 0;
    }

    // Real-time: the events are only copied into the port's ring; a reader thread of ours
    // hands them to the packet callback.
    static void receive (Port& port, jack_nframes_t frames)
    {
        void* buffer = jack_port_get_buffer (port.port, frames);
        if (buffer == nullptr)
            return;
        const auto count = jack_midi_get_event_count (buffer);
        bool pushed = false;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            jack_midi_event_t event {};
            if (jack_midi_event_get (&event, buffer, i) == 0 && event.size > 0)
                pushed = port.input->push (event.buffer, event.size) || pushed;
        }
        if (pushed)
            port.input->wake();
    }

    // One JACK event per message. A message that does not fit in what is left of this period's
    // buffer waits for the next period; one larger than an empty buffer goes out in parts.
    static void transmit (Port& port, jack_nframes_t frames)
    {
        void* buffer = jack_port_get_buffer (port.port, frames);
        if (buffer == nullptr)
            return;
        jack_midi_clear_buffer (buffer);
        bool wroteAny = false;
        for (;;)
        {
            const auto available = jack_ringbuffer_read_space (port.ring);
            if (available < sizeof (MessageHeader))
                return;
            MessageHeader header {};
            jack_ringbuffer_peek (port.ring, reinterpret_cast<char*> (&header), sizeof (header));
            if (available < sizeof (header) + header.size)
                return; // still being written
            const size_t left = header.size - port.sentOfCurrent;
            const size_t room = jack_midi_max_event_size (buffer);
            if (room >= left)
            {
                if (left > 0)
                {
                    auto* target = jack_midi_event_reserve (buffer, 0, left);
                    if (target == nullptr)
                        return;
                    peekAt (port.ring, sizeof (header) + port.sentOfCurrent, target, left);
                }
                jack_ringbuffer_read_advance (port.ring, sizeof (header) + header.size);
                port.sentOfCurrent = 0;
                wroteAny = true;
                if (header.notify != 0)
                    sem_post (&port.messageOut);
                continue;
            }
            if (!wroteAny && room > 0)
            {
                if (auto* target = jack_midi_event_reserve (buffer, 0, room))
                {
                    peekAt (port.ring, sizeof (header) + port.sentOfCurrent, target, room);
                    port.sentOfCurrent += room;
                }
            }
            return;
        }
    }

    // On a thread of the library: only flags, and the news passed on. The client is closed by
    // its call thread when next used, or when its ports close.
    static void shutdown (jack_status_t, const char* reason, void* userData)
    {
        auto& client = *static_cast<Client*> (userData);
        client.dead = true;
        juce::ignoreUnused (reason);
        client.lose ("The JACK server stopped.");
    }

    bool isUsable() const { return !calls.isLost() && !lostReported.load(); }

    const juce::String name;
    const std::chrono::milliseconds bound;
    const std::function<void()> onLost;

    // The call thread only.
    jack_client_t* handle = nullptr;
    std::vector<std::shared_ptr<Port>> inUse;
    std::vector<std::shared_ptr<Port>> retired; // closed while the JACK thread hung
    std::vector<jack_port_t*> spareInputs, spareOutputs;
    std::mutex switchMutex;                         // noteTraffic() comes from any thread
    std::unique_ptr<JackPeriodSwitch> periodSwitch; // set while the client is open, when asked for

    std::atomic<PortList*> published { nullptr };
    std::atomic<std::uint64_t> cycles { 0 };
    std::atomic<bool> dead { false };
    std::atomic<bool> lostReported { false };

    JackCallThread calls; // last: ends first, running what is queued, while the members above exist
};

namespace
{
using Client = JackPorts::Client;
using Port = JackPorts::Client::Port;

// Closing never waits for the JACK library: the client's call thread takes the port out of use
// after the calls queued before.
void closePort (const std::shared_ptr<Client>& client, const std::shared_ptr<Port>& port)
{
    client->calls.post ("close port", [client, port] { client->close (port); });
}

class JackInputConnection : public MidiInputConnection
{
public:
    JackInputConnection (std::shared_ptr<Client> c, std::shared_ptr<Port> p)
        : client (std::move (c)), port (std::move (p))
    {
    }

    ~JackInputConnection() override
    {
        closePort (client, port);
        // The reader delivers what the ring holds and ends; the JACK thread may still push into the
        // ring until the port is out of use, which is safe, and no callback runs after this.
        port->input->stop();
    }

private:
    std::shared_ptr<Client> client;
    std::shared_ptr<Port> port;
};

// System Exclusive blocks go out from a thread of its own, which learns from the JACK
// thread when a block is out and then tells the sender.
class JackOutputConnection : public MidiOutputConnection
{
public:
    JackOutputConnection (std::shared_ptr<Client> c, std::shared_ptr<Port> p)
        : client (std::move (c)), port (std::move (p)),
          sysExQueue ([this] (const std::vector<std::uint8_t>& bytes) { send (bytes); })
    {
    }

    ~JackOutputConnection() override
    {
        sysExQueue.stop();
        // What was queued last still goes out before the port closes.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds (500);
        while (jack_ringbuffer_read_space (port->ring) > 0 && !clientGone() &&
               std::chrono::steady_clock::now() < giveUp && !insideProcessCallback)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        closePort (client, port);
    }

    bool sendSysEx (std::vector<std::uint8_t> bytes, std::function<void()> onComplete) override
    {
        if (bytes.empty() || bytes.size() + sizeof (MessageHeader) >= outputRingSize)
            return false;
        return sysExQueue.push (std::move (bytes), std::move (onComplete));
    }

    bool sendShort (const std::uint8_t* bytes, int count) override
    {
        if (count <= 0 || bytes == nullptr || clientGone())
            return false;
        client->noteTraffic();
        std::lock_guard<std::mutex> guard (writeMutex);
        return write (bytes, (size_t) count, false);
    }

private:
    // Call with writeMutex held.
    bool write (const std::uint8_t* bytes, size_t count, bool notify)
    {
        if (jack_ringbuffer_write_space (port->ring) < sizeof (MessageHeader) + count)
            return false;
        const MessageHeader header { (std::uint32_t) count, notify ? 1u : 0u };
        jack_ringbuffer_write (port->ring, reinterpret_cast<const char*> (&header), sizeof (header));
        jack_ringbuffer_write (port->ring, reinterpret_cast<const char*> (bytes), count);
        return true;
    }

    bool clientGone() const { return !client->isUsable(); }

    void send (const std::vector<std::uint8_t>& bytes)
    {
        client->noteTraffic();
        // A block whose wait was given up earlier (the client went away) may have been
        // reported since: that report is not this block's.
        while (sem_trywait (&port->messageOut) == 0)
        {
        }
        // Waits for room in the ring, then for the JACK thread to report the block out; never
        // for a server that has stopped running cycles.
        ServerWatch watch (*client);
        for (;;)
        {
            {
                std::lock_guard<std::mutex> guard (writeMutex);
                if (write (bytes.data(), bytes.size(), true))
                    break;
            }
            if (clientGone() || watch.stalled())
                return;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        for (;;)
        {
            timespec deadline {};
            clock_gettime (CLOCK_REALTIME, &deadline);
            deadline.tv_nsec += 100 * 1000 * 1000;
            if (deadline.tv_nsec >= 1000 * 1000 * 1000)
            {
                deadline.tv_sec += 1;
                deadline.tv_nsec -= 1000 * 1000 * 1000;
            }
            if (sem_timedwait (&port->messageOut, &deadline) == 0)
                return;
            if (errno != ETIMEDOUT && errno != EINTR)
                return;
            if (clientGone() || watch.stalled())
                return;
        }
    }

    // Whether the server has run no cycle of the client for longer than the bound of a call: it
    // stopped answering as surely as a call that does not return, and the link is lost so.
    class ServerWatch
    {
    public:
        explicit ServerWatch (Client& c) : client (c), cycle (c.cycles.load()), since (std::chrono::steady_clock::now())
        {
        }

        bool stalled()
        {
            const auto now = std::chrono::steady_clock::now();
            if (const auto current = client.cycles.load(); current != cycle)
            {
                cycle = current;
                since = now;
                return false;
            }
            if (now - since < client.bound)
                return false;
            client.lose ("The JACK server stopped running its cycles.");
            return true;
        }

    private:
        Client& client;
        std::uint64_t cycle;
        std::chrono::steady_clock::time_point since;
    };

    std::shared_ptr<Client> client;
    std::shared_ptr<Port> port;
    std::mutex writeMutex;     // one writer at a time into the ring
    SysExSendQueue sysExQueue; // last: its thread uses the members above
};
} // namespace

//==============================================================================
JackPorts::JackPorts (const juce::String& name, Options optionsToUse)
    : clientName (name), options (std::move (optionsToUse))
{
    JackLibrary::installMessageFilter();
}

JackPorts::~JackPorts() = default;

std::shared_ptr<JackPorts::Client> JackPorts::getClient()
{
    std::lock_guard<std::mutex> guard (clientMutex);
    // A client that lost its server, or whose call did not return, stays with the connections
    // that still hold it; new ones get a new client with a call thread of its own.
    if (client == nullptr || !client->isUsable())
        client = std::make_shared<Client> (clientName, options);
    return client;
}

bool JackPorts::isLinkLost() const
{
    std::lock_guard<std::mutex> guard (clientMutex);
    return client != nullptr && !client->isUsable();
}

namespace
{
// A port of the client in use, connected to the other program's port; null when it did not open.
std::shared_ptr<Port> openPort (const std::shared_ptr<Client>& c, bool isInput, const std::string& otherPort,
                                const juce::String& portName, MidiPacketCallback callback)
{
    auto port = std::make_shared<Port>();
    port->isInput = isInput;
    if (isInput)
    {
        port->input = std::make_unique<MidiInputRing> (std::move (callback));
    }
    else
    {
        port->ring = jack_ringbuffer_create (outputRingSize);
        if (port->ring == nullptr)
            return {};
        sem_init (&port->messageOut, 0, 0);
        jack_ringbuffer_mlock (port->ring);
    }
    // The result is shared with the call, which may finish after this has given up on it.
    auto opened = std::make_shared<std::atomic<bool>> (false);
    const bool answered = c->calls.call ("open port", [c, port, otherPort, portName, opened]
                                         { *opened = c->open (port, otherPort, portName); });
    if (!answered || !opened->load())
    {
        if (isInput)
            port->input->stop();
        // A call still running when the bound passed may yet leave the port in use.
        if (!answered)
            closePort (c, port);
        return {};
    }
    return port;
}
} // namespace

std::unique_ptr<MidiInputConnection> JackPorts::openInput (const std::string& sourcePort, const juce::String& portName,
                                                           MidiPacketCallback callback)
{
    auto c = getClient();
    auto port = openPort (c, true, sourcePort, portName, std::move (callback));
    if (port == nullptr)
        return {};
    return std::make_unique<JackInputConnection> (std::move (c), std::move (port));
}

std::unique_ptr<MidiOutputConnection> JackPorts::openOutput (const std::string& destinationPort,
                                                             const juce::String& portName)
{
    auto c = getClient();
    auto port = openPort (c, false, destinationPort, portName, {});
    if (port == nullptr)
        return {};
    return std::make_unique<JackOutputConnection> (std::move (c), std::move (port));
}
} // namespace midi
