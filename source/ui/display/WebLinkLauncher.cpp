#include "ui/display/WebLinkLauncher.h"

#include <sys/wait.h>
#include <unistd.h>

namespace x38200_display
{
namespace
{
    WebLinkLauncher& currentLauncher()
    {
        static WebLinkLauncher launcher;
        return launcher;
    }
} // namespace

bool isWebAddress (const juce::String& text)
{
    juce::String rest;
    if (text.startsWithIgnoreCase ("https://"))
        rest = text.substring (8);
    else if (text.startsWithIgnoreCase ("http://"))
        rest = text.substring (7);
    else
        return false;

    if (rest.isEmpty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#')
        return false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7F)
            return false;
    return true;
}

bool openWebLink (const juce::String& text)
{
    const auto address = text.trim();
    if (! isWebAddress (address))
        return false;
    const auto& launcher = currentLauncher();
    return launcher ? launcher (address) : launchInDesktopBrowser (address);
}

void setWebLinkLauncher (WebLinkLauncher launcher)
{
    currentLauncher() = std::move (launcher);
}

bool launchInDesktopBrowser (const juce::String& address)
{
    // Everything the child needs is ready before the fork. The child starts the opener in a
    // grandchild and leaves at once, so nothing is left behind to reap.
    const std::string argument = address.toStdString();
    char program[] = "xdg-open";
    char* const arguments[] = { program, const_cast<char*> (argument.c_str()), nullptr };

    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        if (::fork() == 0)
        {
            ::closefrom (3);
            ::execvp (program, arguments);
            ::_exit (127);
        }
        ::_exit (0);
    }
    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace x38200_display
