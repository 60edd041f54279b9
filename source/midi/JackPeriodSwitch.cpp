#include "midi/JackPeriodSwitch.h"

#include <jack/jack.h>

#include <cstdlib>
#include <cstring>

namespace midi
{
namespace
{
bool isPeriod (unsigned long frames)
{
    return frames >= 16 && frames <= 8192 && (frames & (frames - 1)) == 0;
}

// How long the short period stays after the last message: longer than the gaps of a paced
// transfer, short enough that an idle librarian soon costs nothing.
constexpr std::chrono::milliseconds defaultHoldTime { 2000 };

// Asks for a period. On PipeWire the quantum is forced on the client's own node, so it lasts no
// longer than the client; 0 lets go of it (1 would force a quantum of one frame).
void requestPeriod (jack_client_t* client, unsigned frames)
{
    jack_set_buffer_size (client, frames);
}
} // namespace

JackPeriodSwitch::Periods JackPeriodSwitch::parse (const std::string& text)
{
    const auto colon = text.find (':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return {};
    for (size_t i = 0; i < text.size(); ++i)
        if (i != colon && (text[i] < '0' || text[i] > '9'))
            return {};
    if (colon > 5 || text.size() - colon - 1 > 5)
        return {};
    const auto busy = std::strtoul (text.substr (0, colon).c_str(), nullptr, 10);
    const auto idle = std::strtoul (text.substr (colon + 1).c_str(), nullptr, 10);
    if (!isPeriod (busy) || !isPeriod (idle) || busy >= idle)
        return {};
    return { (unsigned) busy, (unsigned) idle };
}

JackPeriodSwitch::Periods JackPeriodSwitch::fromEnvironment()
{
    if (const char* text = std::getenv ("TARNOMBI_JACK_PERIODS"))
        return parse (text);
    if (isPipeWire())
        return { PipeWireBusy, 0 };
    return {};
}

bool JackPeriodSwitch::isPipeWire()
{
    const char* version = jack_get_version_string();
    return version != nullptr && std::strstr (version, "PipeWire") != nullptr;
}

std::unique_ptr<JackPeriodSwitch> JackPeriodSwitch::create (jack_client_t* client)
{
    const auto periods = fromEnvironment();
    if (client == nullptr || periods.busy == 0)
        return {};
    return std::make_unique<JackPeriodSwitch> (client, periods, defaultHoldTime);
}

JackPeriodSwitch::JackPeriodSwitch (jack_client_t* c, Periods p, std::chrono::milliseconds hold)
    : client (c), periods (p), holdTime (hold)
{
    // Nothing is forced yet when the idle state is to force nothing.
    applied = periods.idle == 0 ? 0 : jack_get_buffer_size (client);
    thread = std::thread ([this] { run(); });
}

JackPeriodSwitch::~JackPeriodSwitch()
{
    {
        std::lock_guard<std::mutex> guard (mutex);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
    // The server goes back to idling with the client that asked for short periods.
    if (applied != periods.idle)
        requestPeriod (client, periods.idle);
}

void JackPeriodSwitch::noteTraffic()
{
    std::lock_guard<std::mutex> guard (mutex);
    lastTraffic = std::chrono::steady_clock::now();
    if (!busy)
    {
        busy = true;
        changed.notify_all();
    }
}

bool JackPeriodSwitch::isBusy() const
{
    std::lock_guard<std::mutex> guard (mutex);
    return busy;
}

void JackPeriodSwitch::run()
{
    std::unique_lock<std::mutex> lock (mutex);
    while (!stopping)
    {
        const auto now = std::chrono::steady_clock::now();
        if (busy && now >= lastTraffic + holdTime)
            busy = false;

        const auto wanted = busy ? periods.busy : periods.idle;
        if (wanted != applied)
        {
            lock.unlock();
            // A server that refuses is not asked again until the state changes.
            requestPeriod (client, wanted);
            applied = wanted;
            lock.lock();
            continue;
        }
        if (busy)
            changed.wait_until (lock, lastTraffic + holdTime);
        else
            changed.wait (lock);
    }
}
} // namespace midi
