/*
 * Gives each process a private scratch folder whose name carries its process id, and lets a later
 * start remove folders left by processes that no longer exist. makeProcessFolder and
 * removeFoldersOfEndedProcesses must be given the same base and prefix for the sweep to find the
 * folders. removeFolderTree deletes one folder tree.
 */
#include "common/ProcessFolders.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnombi
{
namespace
{
bool processHasEnded (pid_t pid)
{
    // Signal 0 sends nothing and only checks the id. ESRCH means no such process, while EPERM,
    // from another user's live process, counts as still running.
    return ::kill (pid, 0) != 0 && errno == ESRCH;
}
} // namespace

juce::File makeProcessFolder (const juce::File& base, const juce::String& prefix)
{
    // mkdtemp rewrites the trailing XXXXXX in place and creates the folder, so the buffer must be
    // a writable string. For pid 4321 and prefix "tmp-", the name becomes something like
    // tmp-4321-a1B2c3.
    auto pattern =
        base.getChildFile (prefix + juce::String ((int) ::getpid()) + "-XXXXXX").getFullPathName().toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (juce::String (pattern));
}

void removeFoldersOfEndedProcesses (const juce::File& base, const juce::String& prefix)
{
    std::error_code error;
    const auto prefixText = prefix.toStdString();
    std::filesystem::directory_iterator entries (base.getFullPathName().toStdString(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment (error))
    {
        const auto& entry = *entries;
        const auto name = entry.path().filename().string();
        if (name.compare (0, prefixText.size(), prefixText) != 0)
            continue;

        // The process id, then a dash: other names with the same start are not ours to judge.
        const auto rest = name.substr (prefixText.size());
        const auto dash = rest.find ('-');
        // For prefix "tmp-", "tmp-4321-abc" passes, while "tmp--x", "tmp-12x-a" and "tmp-4321" are
        // skipped.
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of ("0123456789") != dash)
            continue;
        const auto pid = (pid_t) std::strtol (rest.substr (0, dash).c_str(), nullptr, 10);
        // A pid of 0 would make kill check the whole process group, so it is skipped along with
        // this process's own id.
        if (pid <= 0 || pid == ::getpid())
            continue;

        struct stat info
        {
        };
        // lstat does not follow links, so a link named like one of these folders is never removed
        // through.
        if (::lstat (entry.path().c_str(), &info) != 0 || !S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
            continue;
        if (processHasEnded (pid))
        {
            std::error_code ignored;
            // Errors are ignored; a folder that is only partly removed still matches and is tried
            // again on a later start.
            std::filesystem::remove_all (entry.path(), ignored);
        }
    }
}

void removeFolderTree (const juce::File& folder)
{
    // An invalid File, as makeProcessFolder returns on failure, has an empty path and is skipped.
    if (folder.getFullPathName().isEmpty())
        return;
    std::error_code error;
    std::filesystem::remove_all (folder.getFullPathName().toStdString(), error);
}
} // namespace tarnombi
