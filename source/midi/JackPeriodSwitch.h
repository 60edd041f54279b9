#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

    // The switch for that active client, or null when no periods are asked for.
    static std::unique_ptr<JackPeriodSwitch> create (jack_client_t* client);

    JackPeriodSwitch (jack_client_t* client, Periods periods, std::chrono::milliseconds holdTime);
    // Leaves the server with the long period. Call before the client closes.
    ~JackPeriodSwitch();

    // MIDI is about to flow: the short period from now until holdTime after the last call.
    // Never waits: a thread of the switch asks the server for the change.
    void noteTraffic();

    bool isBusy() const;

private:
    void run();

    jack_client_t* const client;
    const Periods periods;
    const std::chrono::milliseconds holdTime;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool busy = false;
    bool stopping = false;
    std::chrono::steady_clock::time_point lastTraffic;

    unsigned applied = 0; // the switch's thread only (and the constructor before it)

    std::thread thread;
};
} // namespace midi
