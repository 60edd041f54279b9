#pragma once

#include <sys/types.h>

// How often threads of this process wake, counted by the kernel rather than timed: a thread that
// waits (for an event, a time-out, a lock) gives up the processor, and the kernel counts each time
// as a voluntary context switch of that thread.
namespace tarnombi::test
{
// The calling thread's id, as /proc/self/task names it.
pid_t getCurrentThreadId();

// The id of this process's thread with that name (the kernel keeps 15 characters), or -1.
pid_t findThread (const char* name);

// How many times the thread has gone to sleep so far; -1 when it is gone.
long countSleeps (pid_t thread);
} // namespace tarnombi::test
