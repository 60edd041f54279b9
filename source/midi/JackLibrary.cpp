#include "midi/JackLibrary.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace midi::JackLibrary
{
namespace
{
// Process-wide, as the library's own state is.
std::atomic<bool> lost { false };
std::atomic<int> clients { 0 };
std::atomic<int> stuck { 0 };

void error (const char* message)
{
    if (!lost.load() && message != nullptr)
        std::fprintf (stderr, "JACK: %s\n", message);
}

void info (const char*) {}
} // namespace

void installMessageFilter()
{
    static std::once_flag once;
    std::call_once (once,
                    []
                    {
                        jack_set_error_function (&error);
                        jack_set_info_function (&info);
                    });
}

void linkLost (const char* what)
{
    if (!lost.exchange (true))
        std::fprintf (stderr, "JACK: %s\n", what);
}

void linkGood()
{
    lost = false;
}

bool isLinkLost()
{
    return lost.load();
}

void clientOpened()
{
    ++clients;
}

void clientClosed()
{
    --clients;
}

int openClients()
{
    return clients.load();
}

void callStuck()
{
    ++stuck;
}

void callReturned()
{
    --stuck;
}

int stuckCalls()
{
    return stuck.load();
}
} // namespace midi::JackLibrary
