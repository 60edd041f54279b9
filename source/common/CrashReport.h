#pragma once

namespace tarnombi
{
// On a fatal signal (a crash), writes the program's name, the signal and the stack of the thread
// that crashed to standard error, then lets the signal end the program as it would have (the
// same exit status, a core file where the system keeps them). A crash that happens only now and
// then, on a machine where nobody watches, leaves a trace to mend it by.
void installCrashReport (const char* programName);
} // namespace tarnombi
