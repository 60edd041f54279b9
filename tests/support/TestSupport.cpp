/*
 * Gives each test process private user folders and helpers that drive the JUCE message loop until
 * a condition holds, a time-out passes or a fixed time ends. redirectUserFolders must run first,
 * before anything reads the environment, because it fills the folder that root() holds and that
 * getTestRootFolder and makeTemporaryFolder build on. The waiting helpers dispatch messages in
 * slices of about 5 ms and check their condition between slices.
 */
#include "support/TestSupport.h"

#include "common/ProcessFolders.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnombi::test
{
namespace
{
const char* const testFolderPrefix = "tarnombi-test-";

// A function-local static, so the folder chosen at start-up is shared by every helper and stays
// reachable from the exit handler.
juce::File& root()
{
    static juce::File folder;
    return folder;
}
} // namespace

void redirectUserFolders()
{
    // A test program killed by a time-out leaves its folder; the next one removes it.
    const juce::File temporary ("/tmp");
    tarnombi::removeFoldersOfEndedProcesses (temporary, testFolderPrefix);
    // An empty File from makeProcessFolder means no folder could be made, which ends the program
    // at the abort below.
    if (const auto made = tarnombi::makeProcessFolder (temporary, testFolderPrefix); made != juce::File())
    {
        root() = made;
        const auto config = root().getChildFile ("config");
        const auto runtime = root().getChildFile ("runtime");
        const auto home = root().getChildFile ("home");
        config.createDirectory();
        runtime.createDirectory();
        home.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // The librarians of window tests leave their sockets in it, which a plain delete would stop at.
        std::atexit ([] { tarnombi::removeFolderTree (root()); });
    }
    else
    {
        std::abort(); // without a private folder the tests could reach the user's settings
    }
}

juce::File getTestRootFolder()
{
    return root();
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // For example a time-out of 5000 ms started at counter 1000 gives up once the counter passes
    // 6000.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // The condition is checked again after each slice of at most 5 ms, so a wait ends soon
        // after it holds.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void runMessageLoopUntilOrExit (const std::function<bool()>& condition, const char* what, int timeoutMs)
{
    if (runMessageLoopUntil (condition, timeoutMs))
        return;
    std::fprintf (stderr, "gave up waiting %d ms for %s\n", timeoutMs, what);
    std::exit (1);
}

bool deliverQueuedMessages (int timeoutMs)
{
    // Shared rather than a local bool: when the wait times out the posted lambda may still run
    // later, and it must write to a value that is still alive.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return runMessageLoopUntil ([delivered] { return *delivered; }, timeoutMs);
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::File makeTemporaryFolder (const juce::String& name)
{
    // When a folder of that name already exists a number is added, so repeated names give distinct
    // empty folders.
    auto folder = root().getChildFile (name).getNonexistentSibling (false);
    folder.createDirectory();
    return folder;
}
} // namespace tarnombi::test
