/*
 * Holds process-wide atomics shared by every client: whether the server link is lost, the counts
 * of open clients and stuck calls, and which library messages reach standard error. The library's
 * error and info callbacks, installed once, consult these flags.
 */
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

std::atomic<LibraryMessages> shownMessages { LibraryMessages::errors };

void error (const char* message)
{
    const auto shown = shownMessages.load();
    // With errors chosen, a message prints only until the link is lost. With all, it always
    // prints. With none, it never prints.
    if (message != nullptr && shown != LibraryMessages::none && (shown == LibraryMessages::all || !lost.load()))
        std::fprintf (stderr, "JACK: %s\n", message);
}

void info (const char* message)
{
    if (message != nullptr && shownMessages.load() == LibraryMessages::all)
        std::fprintf (stderr, "JACK: %s\n", message);
}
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

void setLibraryMessages (LibraryMessages shown)
{
    shownMessages = shown;
}

void linkLost (const char* what)
{
    // The exchange lets only the first report since linkGood() print, even when several threads
    // report at once.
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
