/*
 * Reads the kernel's per-thread entries under /proc/self/task: findThread scans each thread's comm
 * name, and countSleeps takes the voluntary context switch count from a thread's status file.
 * getCurrentThreadId asks the kernel directly, so its id names the same entries.
 */
#include "ThreadActivity.h"

#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarnombi::test
{
namespace
{
// Files under /proc have no size, so they are read as streams.
std::ifstream openTaskFile (const std::string& thread, const char* file)
{
    return std::ifstream ("/proc/self/task/" + thread + "/" + file);
}
} // namespace

pid_t getCurrentThreadId()
{
    return (pid_t)::syscall (SYS_gettid);
}

pid_t findThread (const char* name)
{
    pid_t found = -1;
    if (auto* tasks = ::opendir ("/proc/self/task"))
    {
        while (auto* entry = ::readdir (tasks))
        {
            std::string comm;
            if (std::getline (openTaskFile (entry->d_name, "comm"), comm) && comm == name)
            {
                found = (pid_t) std::stol (entry->d_name);
                break;
            }
        }
        ::closedir (tasks);
    }
    return found;
}

long countSleeps (pid_t thread)
{
    auto status = openTaskFile (std::to_string (thread), "status");
    const std::string key = "voluntary_ctxt_switches:";
    // Only a line that begins with the key matches, so nonvoluntary_ctxt_switches is passed over.
    for (std::string line; std::getline (status, line);)
        if (line.rfind (key, 0) == 0)
            return std::stol (line.substr (key.size()));
    // The status file is gone or has no such line.
    return -1;
}
} // namespace tarnombi::test
