#include "common/CrashReport.h"

#include <csignal>
#include <cstring>
#include <initializer_list>

#include <execinfo.h>
#include <unistd.h>

namespace tarnombi
{
namespace
{
const char* reportedName = "program";

void writeText (const char* text)
{
    [[maybe_unused]] const auto written = ::write (STDERR_FILENO, text, std::strlen (text));
}

// Only async-signal-safe calls, apart from backtrace(), whose library is loaded before any
// crash by the call in installCrashReport.
void report (int signalNumber)
{
    writeText ("\n");
    writeText (reportedName);
    writeText (": crashed on signal ");
    writeText (sigabbrev_np (signalNumber) != nullptr ? sigabbrev_np (signalNumber) : "?");
    writeText ("; the stack of the thread that crashed:\n");
    void* frames[64];
    const int count = ::backtrace (frames, 64);
    ::backtrace_symbols_fd (frames, count, STDERR_FILENO);
    // The signal again, with its default action: the program ends as the crash would have ended it.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}
} // namespace

void installCrashReport (const char* programName)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own report says more.
    static_cast<void> (programName);
    return;
#endif
    reportedName = programName;
    void* warmUp[1];
    ::backtrace (warmUp, 1);
    for (const int signalNumber : { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT })
    {
        struct sigaction action
        {
        };
        action.sa_handler = report;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction (signalNumber, &action, nullptr);
    }
}
} // namespace tarnombi
