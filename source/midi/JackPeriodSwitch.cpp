#include "midi/JackPeriodSwitch.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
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

std::unique_ptr<JackPeriodSwitch> JackPeriodSwitch::create (const JackCalls& calls, jack_client_t* client)
{
    const auto periods = fromEnvironment();
    if (client == nullptr || periods.busy == 0)
        return {};
    return std::make_unique<JackPeriodSwitch> (calls, client, periods, defaultHoldTime);
}

// Shared with the calls queued on the client's thread, which may run after the switch is gone.
struct JackPeriodSwitch::State
{
    State (const JackCalls& c, jack_client_t* h, Periods p, std::chrono::milliseconds hold)
        : calls (c), client (h), periods (p), holdTime (hold)
    {
    }

    const JackCalls calls;
    jack_client_t* client; // the call thread only; null once released
    const Periods periods;
    const std::chrono::milliseconds holdTime;

    std::atomic<bool> busy { false };
    std::atomic<std::int64_t> lastTraffic { 0 }; // steady clock, in milliseconds
    unsigned applied = 0;                        // the call thread only

    static std::int64_t now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The call thread: asks for the period the state wants.
    void apply (unsigned wanted)
    {
        if (client == nullptr || wanted == applied)
            return;
        // A server that refuses is not asked again until the state changes.
        requestPeriod (client, wanted);
        applied = wanted;
    }

    // The call thread: back to the long period once no message has gone out for holdTime.
    static void checkQuiet (const std::shared_ptr<State>& self)
    {
        if (self->client == nullptr)
            return;
        auto since = now() - self->lastTraffic.load();
        if (since >= self->holdTime.count())
        {
            self->busy = false;
            since = now() - self->lastTraffic.load();
            if (since >= self->holdTime.count())
            {
                // A message noted from now on finds busy false and asks for the short period
                // again, after this.
                self->apply (self->periods.idle);
                return;
            }
            // A message was noted meanwhile. If it found busy false, the call it queued looks
            // again later; otherwise this one does.
            if (self->busy.exchange (true))
                return;
        }
        self->calls.postAfter ("period", std::chrono::milliseconds (self->holdTime.count() - since),
                               [self] { checkQuiet (self); });
    }
};

JackPeriodSwitch::JackPeriodSwitch (const JackCalls& calls, jack_client_t* client, Periods periods,
                                    std::chrono::milliseconds hold)
    : state (std::make_shared<State> (calls, client, periods, hold))
{
    // Nothing is forced yet when the idle state is to force nothing.
    calls.post ("period",
                [s = state]
                {
                    if (s->client != nullptr)
                        s->applied = s->periods.idle == 0 ? 0 : jack_get_buffer_size (s->client);
                });
}

JackPeriodSwitch::~JackPeriodSwitch() = default;

void JackPeriodSwitch::noteTraffic()
{
    state->lastTraffic = State::now();
    if (state->busy.exchange (true))
        return;
    state->calls.post ("period",
                       [s = state]
                       {
                           s->apply (s->periods.busy);
                           State::checkQuiet (s);
                       });
}

bool JackPeriodSwitch::isBusy() const
{
    return state->busy.load();
}

void JackPeriodSwitch::release (bool restore)
{
    // The server goes back to idling with the client that asked for short periods.
    if (restore)
        state->apply (state->periods.idle);
    state->client = nullptr;
    state->busy = false;
}
} // namespace midi
