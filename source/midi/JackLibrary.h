#pragma once

namespace midi
{
// What this process shares with the JACK library as a whole. Its messages are process-wide, and
// a server that goes away makes every client of the process complain on every later call; the
// user needs one line saying what happened, not a hundred. And the library keeps what it learnt
// of a server (its shared memory, its semaphores) for as long as any client of the process is
// open: a client opened to a new server before every client of the old one has closed is given
// the old server's leftovers and hangs.
namespace JackLibrary
{
// Routes the library's errors through the filter below and drops its informational chatter.
// Called before the first client opens; calling it again does nothing.
void installMessageFilter();
// Which of the library's own messages reach standard error: its errors (the window), none (the
// command-line tool, which says in a line of its own what went wrong and what to do), or all of
// them, its informational messages too (the tool's --verbose). Process-wide.
enum class LibraryMessages
{
    errors,
    none,
    all
};
void setLibraryMessages (LibraryMessages shown);
// A client of this process lost its server (its shutdown callback, any thread) or a call to it
// did not return: the first report since the link was last good writes one line on standard
// error, and the library's complaints are dropped until a client opens again.
void linkLost (const char* what);
// A client opened: the link is good again.
void linkGood();
// Whether the link was lost and no client has opened since.
bool isLinkLost();

// Every jack_client_open that succeeded is counted, every jack_client_close too.
void clientOpened();
void clientClosed();
// How many clients of this process are open.
int openClients();

// A call that overran its bound is still inside the library, or has returned since.
void callStuck();
void callReturned();
// How many calls of this process are stuck inside the library: while one is, the server is not
// tried again unless the user asks (each try could leave one more thread behind).
int stuckCalls();
} // namespace JackLibrary
} // namespace midi
