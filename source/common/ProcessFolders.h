#pragma once

#include <juce_core/juce_core.h>

namespace tarnombi
{
// A private folder of this process, "PREFIX<pid>-XXXXXX" in the base folder (mode 0700), or an
// invalid file when it cannot be made. The process id in the name lets a later start tell a
// folder whose process was killed from one still in use.
juce::File makeProcessFolder (const juce::File& base, const juce::String& prefix);

// Removes the folders "PREFIX<pid>-..." in the base folder that belong to this user and whose
// process has ended; a folder of a running process, or of another user, is left alone.
void removeFoldersOfEndedProcesses (const juce::File& base, const juce::String& prefix);

// Removes a folder and everything in it, sockets and links included (links are not followed).
void removeFolderTree (const juce::File& folder);
} // namespace tarnombi
