#pragma once

#include "midi/JackCallThread.h"

#include <chrono>
#include <memory>
#include <string>

typedef struct _jack_client jack_client_t;

namespace midi
{
// Switches a JACK server between a short period while MIDI flows and a long one while it does
// not. The server wakes every client in every period, so a private server that keeps a short
// period costs processor time all the time; but a transfer of the instrument's library takes
// a request and an answer per program, each a period or two, so it needs the short one.
//
// On jackd only for a server that is ours to change: it is asked for by the environment variable
// TARNOMBI_JACK_PERIODS="BUSY:IDLE" (frames, powers of two from 16 to 8192, BUSY < IDLE), which
// the quick start sets for the private server it starts beside the emulated instrument. A
// user's own jackd is never touched.
//
// On PipeWire's JACK the graph runs at the quantum its nodes ask for, 1 024 frames by default,
// which makes a library receive take thirteen seconds. There the switch forces a quantum of
// PipeWireBusy frames on the client's own node while MIDI flows and lets go of it (PipeWire's
// own choice again) once the line is quiet, so that other programs see the graph as they set it
// whenever no MIDI flows; a forced quantum never outlives the client, even one that crashes.
// The environment variable still decides when it is set.
class JackPeriodSwitch
{
public:
    struct Periods
    {
        unsigned busy = 0;
        unsigned idle = 0; // on PipeWire: 0, the forced quantum let go of
    };
    // Short enough for a receive of the library in under two seconds, long enough that a
    // loaded computer rarely makes a client late (a late client's MIDI is lost for a repeat).
    static constexpr unsigned PipeWireBusy = 128;

    // The periods asked for by the environment's text, or none (both 0) when it is absent or
    // not of the form above.
    static Periods parse (const std::string& text);
    // The environment's periods; without them, PipeWire's (busy PipeWireBusy, idle 0) when the
    // JACK library is PipeWire's, else none.
    static Periods fromEnvironment();
    // Whether the JACK library in use is PipeWire's.
    static bool isPipeWire();

    // The switch for that active client, whose calls go through that thread, or null when no
    // periods are asked for.
    static std::unique_ptr<JackPeriodSwitch> create (const JackCalls& calls, jack_client_t* client);

    JackPeriodSwitch (const JackCalls& calls, jack_client_t* client, Periods periods,
                      std::chrono::milliseconds holdTime);
    // Never waits; the server is left as it is (see release()).
    ~JackPeriodSwitch();

    // MIDI is about to flow: the short period from now until holdTime after the last call.
    // Never waits: the client's call thread asks the server for the change.
    void noteTraffic();

    bool isBusy() const;

    // On the call thread, before the client closes: the server goes back to the long period (on
    // PipeWire, the forced quantum is let go of), and the switch asks nothing more of the client.
    // With restore false (a server that is gone), it only stops asking.
    void release (bool restore);

    struct State;

private:
    std::shared_ptr<State> state;
};
} // namespace midi
