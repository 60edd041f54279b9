#include "midi/RtMidiBackend.h"

#include "midi/SysExSendQueue.h"

#include "midi/JackCallThread.h"
#include "midi/JackLibrary.h"
#include "midi/JackPeriodSwitch.h"
#include "midi/JackPorts.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <atomic>
#include <cerrno>

#include <condition_variable>
#include <deque>
#include <map>
#include <thread>
#include <type_traits>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace midi
{
namespace
{
RtMidi::Api toRtMidiApi (RtMidiBackend::Api api)
{
    return api == RtMidiBackend::Api::alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

// RtMidi reports failures through this callback instead of throwing or printing; the
// callers look at the port state instead.
void ignoreRtMidiError (RtMidiError::Type, const std::string&, void*) {}

void recordRtMidiError (RtMidiError::Type type, const std::string&, void* userData)
{
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        *static_cast<bool*> (userData) = true;
}

// Runs one opening step of a port and tells whether RtMidi reported an error.
template <class Port, class Step> bool runOpeningStep (Port& port, Step&& step)
{
    bool failed = false;
    port.setErrorCallback (&recordRtMidiError, &failed);
    try
    {
        step();
    }
    catch (const std::exception&)
    {
        failed = true;
    }
    port.setErrorCallback (&ignoreRtMidiError, nullptr);
    return !failed;
}

template <class Port> std::unique_ptr<Port> makePort (RtMidiBackend::Api api, const juce::String& clientName)
{
    if (api == RtMidiBackend::Api::none)
        return {};
    try
    {
        auto port = std::make_unique<Port> (toRtMidiApi (api), clientName.toStdString());
        port->setErrorCallback (&ignoreRtMidiError, nullptr);
        return port;
    }
    catch (const std::exception&)
    {
        return {};
    }
}

template <class Port> std::vector<std::string> listRawNames (Port& port)
{
    std::vector<std::string> names;
    try
    {
        const auto count = port.getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            names.push_back (port.getPortName (i));
    }
    catch (const std::exception&)
    {
    }
    return names;
}

template <class Port> int findRawIndex (Port& port, const std::string& rawName)
{
    const auto names = listRawNames (port);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == rawName)
            return (int) i;
    return -1;
}

//==========================================================================
// RtMidi's JACK ports cannot be destroyed safely once opened: the output frees its ring
// buffer before it closes its client, while the client's process thread may still read
// it, and the input's callback can race with its removal. Closed JACK ports are therefore
// kept (per client name) and reused, never destroyed; their callbacks go through a slot
// that outlives them.
struct InputSlot
{
    std::mutex mutex;
    MidiPacketCallback callback;
    std::unique_ptr<RtMidiIn> port;

    static void receive (double, std::vector<unsigned char>* message, void* userData)
    {
        auto* slot = static_cast<InputSlot*> (userData);
        std::lock_guard<std::mutex> guard (slot->mutex);
        if (slot->callback && message != nullptr && !message->empty())
            slot->callback (message->data(), (int) message->size());
    }
};

struct PortPool
{
    std::mutex mutex;
    std::map<std::string, std::vector<InputSlot*>> inputs;
    std::map<std::string, std::vector<RtMidiOut*>> outputs;

    static PortPool& get()
    {
        static auto* pool = new PortPool(); // never destroyed, see above
        return *pool;
    }
};

// A slot with an RtMidiIn of that client name: a kept one on JACK, else a new one.
InputSlot* takeInputSlot (RtMidiBackend::Api api, const juce::String& clientName, bool reuse)
{
    if (api == RtMidiBackend::Api::jack && reuse)
    {
        auto& pool = PortPool::get();
        std::lock_guard<std::mutex> guard (pool.mutex);
        auto& kept = pool.inputs[clientName.toStdString()];
        if (!kept.empty())
        {
            auto* slot = kept.back();
            kept.pop_back();
            return slot;
        }
    }
    auto port = makePort<RtMidiIn> (api, clientName);
    if (port == nullptr)
        return nullptr;
    auto* slot = new InputSlot();
    slot->port = std::move (port);
    slot->port->ignoreTypes (false, false, false);
    slot->port->setCallback (&InputSlot::receive, slot);
    return slot;
}

void releaseInputSlot (RtMidiBackend::Api api, const juce::String& clientName, InputSlot* slot, bool reuse)
{
    {
        std::lock_guard<std::mutex> guard (slot->mutex);
        slot->callback = nullptr;
    }
    try
    {
        slot->port->closePort();
    }
    catch (const std::exception&)
    {
    }
    if (api == RtMidiBackend::Api::jack)
    {
        // A virtual port's client keeps its own name; it is kept but not handed out again.
        auto& pool = PortPool::get();
        std::lock_guard<std::mutex> guard (pool.mutex);
        pool.inputs[reuse ? clientName.toStdString() : std::string()].push_back (slot);
        return;
    }
    delete slot;
}

RtMidiOut* takeOutput (RtMidiBackend::Api api, const juce::String& clientName, bool reuse)
{
    if (api == RtMidiBackend::Api::jack && reuse)
    {
        auto& pool = PortPool::get();
        std::lock_guard<std::mutex> guard (pool.mutex);
        auto& kept = pool.outputs[clientName.toStdString()];
        if (!kept.empty())
        {
            auto* output = kept.back();
            kept.pop_back();
            return output;
        }
    }
    return makePort<RtMidiOut> (api, clientName).release();
}

void releaseOutput (RtMidiBackend::Api api, const juce::String& clientName, RtMidiOut* output, bool reuse)
{
    try
    {
        output->closePort();
    }
    catch (const std::exception&)
    {
    }
    if (api == RtMidiBackend::Api::jack)
    {
        auto& pool = PortPool::get();
        std::lock_guard<std::mutex> guard (pool.mutex);
        pool.outputs[reuse ? clientName.toStdString() : std::string()].push_back (output);
        return;
    }
    delete output;
}

class RtMidiInputConnection : public MidiInputConnection
{
public:
    RtMidiInputConnection (RtMidiBackend::Api a, const juce::String& name, InputSlot* s, bool r)
        : api (a), clientName (name), slot (s), reuse (r)
    {
    }

    ~RtMidiInputConnection() override { releaseInputSlot (api, clientName, slot, reuse); }

    void setCallback (MidiPacketCallback callback)
    {
        std::lock_guard<std::mutex> guard (slot->mutex);
        slot->callback = std::move (callback);
    }

    RtMidiIn& getInput() { return *slot->port; }

private:
    RtMidiBackend::Api api;
    juce::String clientName;
    InputSlot* slot;
    bool reuse;
};

// Sends System Exclusive blocks on a thread of its own, so that a sender never waits for
// the system and learns of the end through its completion callback.
class RtMidiOutputConnection : public MidiOutputConnection
{
public:
    RtMidiOutputConnection (RtMidiBackend::Api a, const juce::String& name, RtMidiOut* out, bool r)
        : api (a), clientName (name), output (out), reuse (r),
          sysExQueue ([this] (const std::vector<std::uint8_t>& bytes) { write (bytes.data(), (int) bytes.size()); })
    {
    }

    ~RtMidiOutputConnection() override
    {
        sysExQueue.stop();
        std::lock_guard<std::mutex> guard (outputMutex);
        releaseOutput (api, clientName, output, reuse);
    }

    bool sendSysEx (std::vector<std::uint8_t> bytes, std::function<void()> onComplete) override
    {
        return sysExQueue.push (std::move (bytes), std::move (onComplete));
    }

    bool sendShort (const std::uint8_t* bytes, int count) override { return write (bytes, count); }

    RtMidiOut& getOutput() { return *output; }

private:
    bool write (const std::uint8_t* bytes, int count)
    {
        if (count <= 0)
            return false;
        std::lock_guard<std::mutex> guard (outputMutex);
        try
        {
            output->sendMessage (bytes, (size_t) count);
            return true;
        }
        catch (const std::exception&)
        {
            return false;
        }
    }

    RtMidiBackend::Api api;
    juce::String clientName;
    RtMidiOut* output;
    bool reuse;
    std::mutex outputMutex;
    SysExSendQueue sysExQueue; // last: its thread uses the members above
};
} // namespace

//==============================================================================
struct RtMidiBackend::Impl : private juce::Thread
{
    Impl (RtMidiBackend& ownerToUse, Api apiToUse, const juce::String& clientName, JackLinkOptions link)
        : juce::Thread ("MidiSetupWatcher"), owner (ownerToUse), api (apiToUse), ownClientName (clientName),
          jackLink (std::move (link))
    {
        if (api == Api::jack)
            JackLibrary::installMessageFilter();
    }

    ~Impl() override
    {
        if (wakeFd >= 0)
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
        }
        stopThread ((int) jackLink.bound.count() + 2000);
        std::lock_guard<std::mutex> guard (enumerationMutex);
        closeJackLister (true);
        if (wakeFd >= 0)
            ::close (wakeFd);
    }

    void startWatching()
    {
        std::lock_guard<std::mutex> guard (watchingMutex);
        if (api == Api::none || watchStarted)
            return;
        watchStarted = true;
        if (api == Api::alsa && wakeFd < 0)
            wakeFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
        // Active before the caller goes on to open ports of its own (a scan), so that the
        // server's graph does not change under them. Without a server yet, the watcher waits
        // for one.
        if (api == Api::jack)
        {
            std::lock_guard<std::mutex> listing (enumerationMutex);
            watching = true;
            // A lister opened for listing only hears of no new ports: it is opened again, active.
            if (jackLister != nullptr && !jackListerActive)
                jackLinkDown = true;
            if (!connectJack (false))
                jackLinkDown = true;
        }
        if (!isThreadRunning())
            startThread();
    }

    bool isOwnDevice (const juce::String& device) const
    {
        if (device == ownClientName)
            return true;
        // JACK renames a second client of the same name "name-01", "name-02", ...
        if (api == Api::jack && device.startsWith (ownClientName + "-"))
            return device.substring (ownClientName.length() + 1).containsOnly ("0123456789");
        return false;
    }

    struct Listing
    {
        std::vector<std::string> raw;
        std::vector<MidiEndpointName> names;
    };

    // The names RtMidi would list for its inputs (JACK output ports) or outputs (JACK input
    // ports). Every RtMidi object on JACK is an active client that the server wakes in every
    // period, which during a transfer costs more processor time than the transfer itself;
    // the listing therefore uses one client of its own that is never given a process callback.
    // Call with enumerationMutex held.
    std::vector<std::string> listJackPorts (unsigned long flags)
    {
        auto names = std::make_shared<std::vector<std::string>>();
        if (!connectJack (false))
            return {};
        jackListerCalls->call ("list",
                               [names, lister = jackLister, flags]
                               {
                                   if (const char** ports =
                                           jack_get_ports (lister, nullptr, JACK_DEFAULT_MIDI_TYPE, flags))
                                   {
                                       for (auto** port = ports; *port != nullptr; ++port)
                                           names->emplace_back (*port);
                                       jack_free (ports);
                                   }
                               });
        // A call that did not return has made the link lost; what it found is not used.
        return jackLinkDown.load() ? std::vector<std::string>() : *names;
    }

    template <class Port> Listing list (std::unique_ptr<Port>& enumerator)
    {
        Listing listing;
        std::lock_guard<std::mutex> guard (enumerationMutex);
        std::vector<std::string> rawNames;
        if (api == Api::jack)
        {
            rawNames = listJackPorts (std::is_same_v<Port, RtMidiIn> ? JackPortIsOutput : JackPortIsInput);
        }
        else
        {
            if (enumerator == nullptr)
                enumerator = makePort<Port> (api, ownClientName);
            if (enumerator == nullptr)
                return listing;
            rawNames = listRawNames (*enumerator);
        }
        for (auto& raw : rawNames)
        {
            auto name = splitPortName (api, juce::String::fromUTF8 (raw.c_str()));
            if (isOwnDevice (name.device))
                continue;
            listing.raw.push_back (raw);
            listing.names.push_back (name);
        }
        return listing;
    }

    // The ports opened to reach other programs on JACK share one client of their own.
    JackPorts& getJackPorts()
    {
        std::lock_guard<std::mutex> guard (jackPortsMutex);
        if (jackPorts == nullptr)
        {
            JackPorts::Options options;
            options.bound = jackLink.bound;
            options.gate = jackLink.gate;
            options.onLost = [this] { jackLinkLost(); };
            jackPorts = std::make_unique<JackPorts> (ownClientName, std::move (options));
        }
        return *jackPorts;
    }

    Listing listSources() { return list (inputEnumerator); }
    Listing listDestinations() { return list (outputEnumerator); }

    // Opens the client that lists the ports and hears of ports coming and going, on a call thread
    // of its own, unless it is open. A lister that lost its server (or whose call did not return)
    // is replaced: a server that went away and came back is found so. Without force, nothing is
    // tried while a call of this process is still stuck in the library. Call with
    // enumerationMutex held.
    bool connectJack (bool force)
    {
        if (jackLister != nullptr && !jackLinkDown.load())
            return true;
        if (!force && JackLibrary::stuckCalls() > 0)
            return false;
        // Asking the library with no server there would print its complaints; the socket answers
        // quietly.
        if (!RtMidiBackend::isJackServerRunning())
            return false;
        closeJackLister (false);
        // Every client of the old server must have closed first (a port client whose server
        // went away closes at once, on its own call thread).
        if (JackLibrary::openClients() > 0 && JackLibrary::isLinkLost())
            return false;
        jackListerCalls = std::make_unique<JackCallThread> (
            "JACK ports", jackLink.bound, [this] { jackLinkLost(); }, jackLink.gate);
        auto opened = std::make_shared<jack_client_t*> (nullptr);
        const bool activate = watching;
        const auto name = ownClientName;
        const bool answered =
            jackListerCalls->call ("open",
                                   [opened, activate, name, this]
                                   {
                                       jack_status_t status {};
                                       auto* client = jack_client_open (name.toRawUTF8(), JackNoStartServer, &status);
                                       if (client == nullptr)
                                           return;
                                       JackLibrary::clientOpened();
                                       jack_on_shutdown (client, &Impl::jackServerGone, this);
                                       jack_set_port_registration_callback (client, &Impl::jackPortRegistered, this);
                                       // JACK tells only active clients of new ports. Without a process callback the
                                       // server never wakes this client for audio: active, it costs nothing while
                                       // nothing changes.
                                       if (activate && jack_activate (client) != 0)
                                       {
                                           jack_client_close (client);
                                           JackLibrary::clientClosed();
                                           return;
                                       }
                                       *opened = client;
                                   });
        if (!answered || *opened == nullptr)
        {
            closeJackLister (false);
            return false;
        }
        jackLister = *opened;
        jackListerActive = activate;
        jackLinkDown = false;
        JackLibrary::linkGood();
        return true;
    }

    // Call with enumerationMutex held. A lister whose call did not return is closed by its thread
    // if that call ever returns.
    void closeJackLister (bool wait)
    {
        if (jackListerCalls == nullptr)
            return;
        if (jackLister != nullptr)
            jackListerCalls->post ("close",
                                   [lister = jackLister]
                                   {
                                       jack_client_close (lister);
                                       JackLibrary::clientClosed();
                                   });
        // Not waited for but at the end: a server that stopped answering would keep the caller
        // for the bound.
        if (!wait)
            jackListerCalls->abandon();
        jackLister = nullptr;
        jackListerCalls.reset();
    }

    // The server went away, or a call to it did not return (any thread): nothing is listed until
    // a server answers again, whoever waits for the instrument hears at once, and the watcher
    // looks for the server again.
    void jackLinkLost()
    {
        JackLibrary::linkLost ("The JACK server stopped answering.");
        jackLinkDown = true;
        ++linkLosses;
        // Told from the watcher's thread, not from the library's: whoever hears it looks at the
        // lists, which may try the server again. The watcher runs for this even where nobody
        // follows the ports (the command line).
        linkLostPending = true;
        notify();
        std::lock_guard<std::mutex> guard (watchingMutex);
        if (!isThreadRunning())
            startThread();
    }

    // The user asks for the instrument again: a server is tried at once, even while a call of an
    // earlier client is still stuck.
    void retryJack()
    {
        if (api != Api::jack)
            return;
        std::lock_guard<std::mutex> guard (enumerationMutex);
        connectJack (true);
    }

    // On JACK's notification thread: only a wake-up for the watcher, which looks at the lists.
    static void jackPortRegistered (jack_port_id_t, int, void* userData) { static_cast<Impl*> (userData)->notify(); }

    static void jackServerGone (void* userData)
    {
        JackLibrary::linkLost ("The JACK server stopped.");
        static_cast<Impl*> (userData)->jackLinkLost();
    }

    // The ALSA sequencer's announcements (clients and ports starting and ending) reach a port of
    // a client of our own, which the watcher reads.
    struct AlsaAnnouncements
    {
        snd_seq_t* seq = nullptr;

        ~AlsaAnnouncements()
        {
            if (seq != nullptr)
                snd_seq_close (seq);
        }

        bool open (const juce::String& clientName)
        {
            if (snd_seq_open (&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0)
            {
                seq = nullptr;
                return false;
            }
            snd_seq_set_client_name (seq, clientName.toRawUTF8());
            const int port = snd_seq_create_simple_port (
                seq, "Announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                SND_SEQ_PORT_TYPE_APPLICATION);
            return port >= 0 &&
                   snd_seq_connect_from (seq, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) >= 0;
        }

        // Reads what has arrived; true when a client or port started, ended or changed.
        bool readChanges()
        {
            bool changed = false;
            snd_seq_event_t* event = nullptr;
            for (;;)
            {
                const int result = snd_seq_event_input (seq, &event);
                if (result == -ENOSPC)
                {
                    changed = true; // announcements were lost: look anyway
                    continue;
                }
                if (result < 0 || event == nullptr)
                    break;
                switch (event->type)
                {
                    case SND_SEQ_EVENT_CLIENT_START:
                    case SND_SEQ_EVENT_CLIENT_EXIT:
                    case SND_SEQ_EVENT_CLIENT_CHANGE:
                    case SND_SEQ_EVENT_PORT_START:
                    case SND_SEQ_EVENT_PORT_EXIT:
                    case SND_SEQ_EVENT_PORT_CHANGE:
                        changed = true;
                        break;
                    default:
                        break;
                }
            }
            return changed;
        }
    };

    // Sleeps until the system announces a change (or the watcher is stopped); false to stop.
    bool waitForAlsaAnnouncement (AlsaAnnouncements& announcements)
    {
        const int count = snd_seq_poll_descriptors_count (announcements.seq, POLLIN);
        std::vector<pollfd> fds ((size_t) count + 1);
        snd_seq_poll_descriptors (announcements.seq, fds.data(), (unsigned int) count, POLLIN);
        fds[(size_t) count] = { wakeFd, POLLIN, 0 };
        for (;;)
        {
            if (threadShouldExit())
                return false;
            if (announcements.readChanges())
                return true;
            if (::poll (fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                return false;
            if ((fds[(size_t) count].revents & POLLIN) != 0)
                return false;
        }
    }

    // Tells the owner when the lists of other programs' ports have changed. It sleeps until the
    // back end announces a change, so that an idle program costs nothing; a burst of
    // announcements (an instrument brings its ports one by one) is looked at once it has
    // settled.
    void run() override
    {
        AlsaAnnouncements announcements;
        if (api == Api::alsa && (wakeFd < 0 || !announcements.open (ownClientName)))
            return;

        auto last = listAll();
        while (!threadShouldExit())
        {
            if (api == Api::alsa)
            {
                if (!waitForAlsaAnnouncement (announcements))
                    return;
            }
            else
            {
                if (!linkLostPending.load() && !wait (jackLinkDown.load() ? jackRetryMs : -1) && !jackLinkDown.load())
                    continue;
                if (linkLostPending.exchange (false))
                {
                    owner.notifySetupChanged();
                    last = listAll();
                    continue;
                }
            }
            // Settles: the lists are read once no announcement has come for a moment.
            while (!threadShouldExit() && (api == Api::jack ? wait (settleMs) : settleAlsa (announcements)))
            {
            }
            if (threadShouldExit())
                return;
            auto now = listAll();
            if (now != last)
            {
                last = std::move (now);
                owner.notifySetupChanged();
            }
        }
    }

    // True when another announcement came within the settling time.
    bool settleAlsa (AlsaAnnouncements& announcements)
    {
        const int count = snd_seq_poll_descriptors_count (announcements.seq, POLLIN);
        std::vector<pollfd> fds ((size_t) count + 1);
        snd_seq_poll_descriptors (announcements.seq, fds.data(), (unsigned int) count, POLLIN);
        fds[(size_t) count] = { wakeFd, POLLIN, 0 };
        if (::poll (fds.data(), fds.size(), settleMs) <= 0)
            return announcements.readChanges();
        if ((fds[(size_t) count].revents & POLLIN) != 0)
        {
            signalThreadShouldExit();
            return false;
        }
        announcements.readChanges();
        return true;
    }

    std::vector<juce::String> listAll()
    {
        std::vector<juce::String> all;
        for (auto& n : listSources().names)
            all.push_back ("in:" + n.getDisplayName());
        for (auto& n : listDestinations().names)
            all.push_back ("out:" + n.getDisplayName());
        return all;
    }

    // How long the announcements of one change may take to arrive.
    static constexpr int settleMs = 100;

    RtMidiBackend& owner;
    const Api api;
    const juce::String ownClientName;
    // How often a server is looked for while there is none.
    static constexpr int jackRetryMs = 1000;

    std::mutex enumerationMutex; // the enumerators and the lister below
    std::unique_ptr<RtMidiIn> inputEnumerator;
    std::unique_ptr<RtMidiOut> outputEnumerator;
    const JackLinkOptions jackLink;
    std::unique_ptr<JackCallThread> jackListerCalls;
    jack_client_t* jackLister = nullptr; // used on jackListerCalls' thread
    bool watching = false;
    bool jackListerActive = false;
    std::atomic<bool> jackLinkDown { false };
    std::atomic<bool> linkLostPending { false };
    std::atomic<std::uint64_t> linkLosses { 0 };
    int wakeFd = -1;          // ALSA: wakes the watcher's poll when it must stop
    std::mutex watchingMutex; // starting the watcher
    bool watchStarted = false;
    std::mutex jackPortsMutex;
    std::unique_ptr<JackPorts> jackPorts;
};

RtMidiBackend::RtMidiBackend (Api api, const juce::String& ownClientName)
    : RtMidiBackend (api, ownClientName, JackLinkOptions {})
{
}

RtMidiBackend::RtMidiBackend (Api api, const juce::String& ownClientName, JackLinkOptions jackLink)
    : impl (std::make_unique<Impl> (*this, api, ownClientName, std::move (jackLink)))
{
}

void RtMidiBackend::retryLink()
{
    impl->retryJack();
}

std::uint64_t RtMidiBackend::getLinkLosses() const
{
    return impl->linkLosses.load();
}

RtMidiBackend::~RtMidiBackend() = default;

void RtMidiBackend::startWatchingSetup()
{
    impl->startWatching();
}

bool RtMidiBackend::isAlsaSequencerAvailable()
{
    return ::access ("/dev/snd/seq", R_OK | W_OK) == 0;
}

namespace
{
// Whether a server listens on that socket.
bool acceptsConnections (const juce::String& socketPath)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = socketPath.toStdString();
    if (path.size() >= sizeof (address.sun_path))
    {
        ::close (fd);
        return false;
    }
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    const bool running = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::close (fd);
    return running;
}
} // namespace

bool RtMidiBackend::isJackServerRunning()
{
    // Asking the library to connect would print complaints when there is no server; a look at
    // its socket answers the question quietly. Started with PipeWire's JACK library (pw-jack),
    // the server is PipeWire.
    if (JackPeriodSwitch::isPipeWire())
    {
        auto folder = juce::SystemStats::getEnvironmentVariable ("PIPEWIRE_RUNTIME_DIR", {});
        if (folder.isEmpty())
            folder = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        const auto remote = juce::SystemStats::getEnvironmentVariable ("PIPEWIRE_REMOTE", "pipewire-0");
        return remote.startsWithChar ('/') ? acceptsConnections (remote)
                                           : folder.isNotEmpty() && acceptsConnections (folder + "/" + remote);
    }
    auto serverName = juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", {});
    if (serverName.isEmpty())
        serverName = "default";
    auto tmpDir = juce::SystemStats::getEnvironmentVariable ("JACK_TMPDIR", "/dev/shm");
    return acceptsConnections (tmpDir + "/jack_" + serverName + "_" + juce::String ((int) ::getuid()) + "_0");
}

juce::String RtMidiBackend::getApiName() const
{
    switch (impl->api)
    {
        case Api::alsa:
            return "alsa";
        case Api::jack:
            return "jack";
        case Api::none:
            break;
    }
    return "none";
}

MidiEndpointName RtMidiBackend::splitPortName (Api api, const juce::String& rtMidiName)
{
    auto name = rtMidiName;
    if (api == Api::alsa)
    {
        // "client:port 20:0": the client and port numbers come last.
        const auto lastSpace = name.lastIndexOfChar (' ');
        if (lastSpace > 0 && name.substring (lastSpace + 1).containsOnly ("0123456789:"))
            name = name.substring (0, lastSpace);
    }
    const auto colon = name.indexOfChar (':');
    if (colon < 0)
        return { {}, name };
    return { name.substring (0, colon), name.substring (colon + 1) };
}

std::vector<MidiEndpointName> RtMidiBackend::getSources()
{
    return impl->listSources().names;
}

std::vector<MidiEndpointName> RtMidiBackend::getDestinations()
{
    return impl->listDestinations().names;
}

std::unique_ptr<MidiInputConnection> RtMidiBackend::openSource (int index, const juce::String& portName,
                                                                MidiPacketCallback callback)
{
    const auto listing = impl->listSources();
    if (index < 0 || index >= (int) listing.raw.size())
        return {};
    if (impl->api == Api::jack)
        return impl->getJackPorts().openInput (listing.raw[(size_t) index], portName, std::move (callback));
    auto* slot = takeInputSlot (impl->api, impl->ownClientName, true);
    if (slot == nullptr)
        return {};
    auto connection = std::make_unique<RtMidiInputConnection> (impl->api, impl->ownClientName, slot, true);
    auto& in = connection->getInput();
    const int rawIndex = findRawIndex (in, listing.raw[(size_t) index]);
    if (rawIndex < 0)
        return {};
    connection->setCallback (std::move (callback));
    if (!runOpeningStep (in, [&] { in.openPort ((unsigned int) rawIndex, portName.toStdString()); }))
        return {};
    return connection;
}

std::unique_ptr<MidiOutputConnection> RtMidiBackend::openDestination (int index, const juce::String& portName)
{
    const auto listing = impl->listDestinations();
    if (index < 0 || index >= (int) listing.raw.size())
        return {};
    if (impl->api == Api::jack)
        return impl->getJackPorts().openOutput (listing.raw[(size_t) index], portName);
    auto* output = takeOutput (impl->api, impl->ownClientName, true);
    if (output == nullptr)
        return {};
    const int rawIndex = findRawIndex (*output, listing.raw[(size_t) index]);
    if (rawIndex < 0 ||
        !runOpeningStep (*output, [&] { output->openPort ((unsigned int) rawIndex, portName.toStdString()); }))
    {
        releaseOutput (impl->api, impl->ownClientName, output, true);
        return {};
    }
    return std::make_unique<RtMidiOutputConnection> (impl->api, impl->ownClientName, output, true);
}

std::unique_ptr<MidiInputConnection> RtMidiBackend::createVirtualDestination (const juce::String& clientName,
                                                                              const juce::String& portName,
                                                                              MidiPacketCallback callback)
{
    auto* slot = takeInputSlot (impl->api, clientName, false);
    if (slot == nullptr)
        return {};
    auto connection = std::make_unique<RtMidiInputConnection> (impl->api, clientName, slot, false);
    connection->setCallback (std::move (callback));
    auto& in = connection->getInput();
    if (!runOpeningStep (in, [&] { in.openVirtualPort (portName.toStdString()); }))
        return {};
    return connection;
}

std::unique_ptr<MidiOutputConnection> RtMidiBackend::createVirtualSource (const juce::String& clientName,
                                                                          const juce::String& portName)
{
    auto* output = takeOutput (impl->api, clientName, false);
    if (output == nullptr)
        return {};
    if (!runOpeningStep (*output, [&] { output->openVirtualPort (portName.toStdString()); }))
    {
        releaseOutput (impl->api, clientName, output, false);
        return {};
    }
    return std::make_unique<RtMidiOutputConnection> (impl->api, clientName, output, false);
}

std::shared_ptr<MidiBackend> createSystemMidiBackend (const juce::String& api, const juce::String& ownClientName)
{
    auto requested = api.trim().toLowerCase();
    if (requested.isEmpty())
        requested = juce::SystemStats::getEnvironmentVariable ("TARNOMBI_MIDI_API", {}).trim().toLowerCase();

    RtMidiBackend::Api chosen = RtMidiBackend::Api::none;
    if (requested == "alsa")
        chosen = RtMidiBackend::Api::alsa;
    else if (requested == "jack")
        chosen = RtMidiBackend::Api::jack;
    else if (RtMidiBackend::isAlsaSequencerAvailable())
        chosen = RtMidiBackend::Api::alsa;
    else if (RtMidiBackend::isJackServerRunning())
        chosen = RtMidiBackend::Api::jack;

    return std::make_shared<RtMidiBackend> (chosen, ownClientName);
}
} // namespace midi
