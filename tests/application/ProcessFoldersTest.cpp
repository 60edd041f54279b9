/*
 * Tests the removal of per-process folders whose names carry a prefix and a process id. Only
 * folders with the given prefix whose id is a number belonging to an ended process are removed.
 * Links inside are deleted without touching their targets. The font setup performs this cleanup at
 * start, and a test program that exits leaves no folder of its own. endedProcessId and leaveSocket
 * build the leftovers that a killed program would leave.
 */
#include "common/ProcessFolders.h"
#include "application/LanguageAndFontSetup.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarnombi::test;

namespace
{
// The id of a process that has ended (its child was waited for, so the id is free).
pid_t endedProcessId()
{
    // The child exits at once and is waited for, so the id no longer names a running process,
    // though the system may hand it out again later.
    const auto pid = ::fork();
    if (pid == 0)
        ::_exit (0);
    int status = 0;
    ::waitpid (pid, &status, 0);
    return pid;
}

// A socket file left behind, as a librarian's single-instance socket is when it is killed.
void leaveSocket (const juce::File& file)
{
    const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = file.getFullPathName().toStdString();
    // sun_path must hold the path and its terminating zero, hence the strict less-than and the
    // copy of size plus one.
    ASSERT_LT (path.size(), sizeof (address.sun_path));
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    // Binding creates the socket file; closing without unlinking leaves it on disk with nobody
    // listening.
    ASSERT_EQ (::bind (fd, (const sockaddr*) &address, sizeof (address)), 0) << path;
    ::close (fd);
}

juce::File runtimeFolder()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}));
}
} // namespace

TEST (ProcessFolders, OnlyFoldersOfEndedProcessesOfTheirKindAreRemoved)
{
    const auto base = makeTemporaryFolder ("process-folders");
    const auto ended = juce::String ((int) endedProcessId());
    const auto outside = base.getChildFile ("outside.txt");
    ASSERT_TRUE (outside.replaceWithText ("kept"));

    struct Case
    {
        juce::String name;
        bool removed;
    };
    // Only the first name matches all three rules: the right prefix, a numeric id, and a process
    // that has ended. Each other name breaks exactly one of them.
    const Case cases[] = {
        { "tarnombi-fonts-" + ended + "-abc123", true },
        { "tarnombi-fonts-" + juce::String ((int) ::getpid()) + "-abc123", false },  // this process
        { "tarnombi-fonts-" + juce::String ((int) ::getppid()) + "-abc123", false }, // a running one
        { "tarnombi-fonts-abc123", false },                                          // no process id
        { "tarnombi-fonts-" + ended + "x-abc123", false },                           // not a number
        { "tarnombi-other-" + ended + "-abc123", false },                            // another kind
    };
    for (const auto& c : cases)
    {
        const auto folder = base.getChildFile (c.name);
        // Every folder gets a subfolder, a socket and a link, so removal must cope with all three
        // kinds of entry.
        ASSERT_TRUE (folder.getChildFile ("inner").createDirectory());
        leaveSocket (folder.getChildFile ("left.socket"));
        // The link points at a file outside the folder; removal must delete the link only, which
        // the last check confirms.
        ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("link.otf"), true));
    }

    tarnombi::removeFoldersOfEndedProcesses (base, "tarnombi-fonts-");

    for (const auto& c : cases)
        EXPECT_EQ (!base.getChildFile (c.name).exists(), c.removed) << c.name;
    EXPECT_EQ (outside.loadFileAsString(), "kept") << "a link's target is never removed";
}

TEST (ProcessFolders, AStaleFontLinkFolderIsRemovedAtStart)
{
    const auto stale =
        runtimeFolder().getChildFile ("tarnombi-fonts-" + juce::String ((int) endedProcessId()) + "-Zz9");
    ASSERT_TRUE (stale.createDirectory());
    // A link whose target does not exist, so cleanup must not depend on following links.
    ASSERT_TRUE (juce::File ("/nonexistent.ttc").createSymbolicLink (stale.getChildFile ("0-gone.otf"), true));

    // Registering the font collections is expected to clear stale font-link folders in the runtime
    // folder as it goes.
    x38200_application::registerFontCollections();

    EXPECT_FALSE (stale.exists());
}

// Run by the next test as a program of its own: leaves a socket in its runtime folder as the
// librarians of window tests do.
TEST (ProcessFolders, LeavesASocketBehind)
{
    // Meant to run as a child started by the next test, which filters down to this test alone.
    leaveSocket (runtimeFolder().getChildFile ("left.socket"));
}

TEST (ProcessFolders, ATestProgramLeavesNoFolderOfItsOwn)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    Process child;
    // Starts this same executable again, filtered to the socket test, with its output sent to a
    // temporary file.
    ASSERT_TRUE (child.start ({ self.getFullPathName(), "--gtest_filter=ProcessFolders.LeavesASocketBehind" },
                              makeTemporaryFolder ("child").getChildFile ("output.txt")));
    const auto pid = child.getPid();
    ASSERT_EQ (child.waitForExit (60000), 0) << child.readOutput();

    // Any directory in /tmp named with the child's id would be a folder the child left behind
    // after exiting.
    const auto left = juce::File ("/tmp").findChildFiles (juce::File::findDirectories, false,
                                                          "tarnombi-test-" + juce::String ((int) pid) + "-*");
    EXPECT_TRUE (left.isEmpty()) << left[0].getFullPathName();
    // Confirms the filter really ran the one test, so an empty search above means something.
    EXPECT_TRUE (child.readOutput().contains ("[  PASSED  ] 1 test")) << child.readOutput();
}
