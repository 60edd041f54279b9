/*
 * Turns free text into an http or https address and passes it on. makeWebAddress trims the text,
 * adds or lower-cases the scheme, percent-encodes it and checks the result with isWebAddress.
 * openWebLink hands the address to the launcher set by setWebLinkLauncher, or to
 * launchInDesktopBrowser when none is set. That function starts xdg-open from PATH and gives the
 * child process to a background thread that holds it until it ends; getNumRunningOpeners counts
 * what that thread still holds.
 */
#include "ui/display/WebLinkLauncher.h"

#include "common/Singleton.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace x38200_display
{
namespace
{
WebLinkLauncher& currentLauncher()
{
    // Starts as an empty function, so openWebLink uses the desktop launcher until one is set.
    static WebLinkLauncher launcher;
    return launcher;
}

// Keeps the started openers until they end, so that none is left as a zombie. Idle (not
// even polling) while no opener runs.
class OpenerReaper : public juce::Thread, public Singleton<OpenerReaper>, public juce::DeletedAtShutdown
{
public:
    OpenerReaper() : juce::Thread ("web link opener reaper") { startThread(); }

    ~OpenerReaper() override
    {
        signalThreadShouldExit();
        // Wakes run from an endless wait so that it sees the exit request; stopThread then waits
        // up to two seconds.
        notify();
        stopThread (2000);
    }

    void add (std::unique_ptr<juce::ChildProcess> process)
    {
        {
            const juce::ScopedLock lock (mutex);
            processes.push_back (std::move (process));
        }
        // Notified after the lock is released; this wakes run from its endless wait when the list
        // was empty.
        notify();
    }

    int getNumRunning()
    {
        const juce::ScopedLock lock (mutex);
        return (int) processes.size();
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            bool anyLeft = false;
            {
                const juce::ScopedLock lock (mutex);
                // isRunning() reaps an opener that has ended.
                processes.erase (
                    std::remove_if (processes.begin(), processes.end(), [] (const auto& p) { return !p->isRunning(); }),
                    processes.end());
                anyLeft = !processes.empty();
            }
            // Polls every 50 ms while openers run; with none, sleeps until add or the destructor
            // notifies.
            wait (anyLeft ? 50 : -1);
        }
    }

private:
    juce::CriticalSection mutex;
    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
};

// The first executable "xdg-open" on PATH.
juce::File findOpener()
{
    juce::StringArray folders;
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", "");
    for (const auto& folder : folders)
    {
        // Empty and relative PATH entries are skipped, so nothing is looked up relative to the
        // current folder.
        if (folder.isEmpty() || !juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile ("xdg-open");
        // The file must exist, be readable and, by access with X_OK, be executable for this
        // process.
        if (candidate.existsAsFile() && candidate.hasReadAccess() &&
            ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool mustBeEncoded (juce::juce_wchar c)
{
    // Covers the space, every control character, DEL, every non-ASCII character and the listed
    // punctuation. '%' is not in the set, so escapes already in the text pass through unchanged.
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '`' || c == '<' || c == '>' || c == '\\' ||
           c == '^' || c == '{' || c == '|' || c == '}';
}

juce::String percentEncode (const juce::String& text)
{
    juce::String result;
    // Worst case: every byte becomes three characters.
    result.preallocateBytes (text.getNumBytesAsUTF8() * 3);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto start = p;
        const auto c = p.getAndAdvance();
        if (!mustBeEncoded (c))
        {
            result << juce::String::charToString (c);
            continue;
        }
        // The character's UTF-8 bytes, each as %XX.
        const juce::String one (start, p);
        // The slice from start to p is exactly the one character just read. For 'é' its UTF-8
        // bytes C3 A9 give "%C3%A9", and a space gives "%20".
        const auto* bytes = one.toRawUTF8();
        for (size_t i = 0; bytes[i] != 0; ++i)
            result << "%"
                   << juce::String::toHexString ((int) (unsigned char) bytes[i]).paddedLeft ('0', 2).toUpperCase();
    }
    return result;
}

// The scheme of text ("https" of "https://…"), or empty when the text has none. "host:8080"
// is a host with a port, not a scheme.
juce::String getScheme (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');
    // No colon, or a colon as the first character, means no scheme.
    if (colon <= 0)
        return {};
    const auto scheme = text.substring (0, colon);
    if (!juce::CharacterFunctions::isLetter (scheme[0]) ||
        !scheme.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-."))
        return {};
    const auto afterColon = text.substring (colon + 1);
    const auto port = afterColon.upToFirstOccurrenceOf ("/", false, false)
                          .upToFirstOccurrenceOf ("?", false, false)
                          .upToFirstOccurrenceOf ("#", false, false);
    if (port.isNotEmpty() && port.containsOnly ("0123456789"))
        return {};
    return scheme;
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

    // The host starts at once: a letter or digit, an IPv6 bracket, or an encoded character.
    if (rest.isEmpty() || !(juce::CharacterFunctions::isLetterOrDigit (rest[0]) || rest[0] == '[' || rest[0] == '%'))
        return false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7F)
            return false;
    return true;
}

juce::String makeWebAddress (const juce::String& text)
{
    auto address = text.trim();
    if (address.isEmpty())
        return {};

    const auto scheme = getScheme (address);
    if (scheme.isEmpty())
        address = "https://" + address;
    else if (scheme.equalsIgnoreCase ("http") || scheme.equalsIgnoreCase ("https"))
        address = scheme.toLowerCase() + address.substring (scheme.length());
    else
        return {};

    // Encoding comes after the scheme is settled; ':' and '/' are not in the encoded set, so the
    // scheme and its slashes survive.
    address = percentEncode (address);
    return isWebAddress (address) ? address : juce::String();
}

bool openWebLink (const juce::String& text)
{
    const auto address = makeWebAddress (text);
    if (address.isEmpty())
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
    const auto opener = findOpener();
    if (opener == juce::File())
        return false;

    // An argument vector: the address reaches the opener as one argument, never a shell.
    auto process = std::make_unique<juce::ChildProcess>();
    // Stream flags 0 ask for none of the child's output streams.
    if (!process->start (juce::StringArray { opener.getFullPathName(), address }, 0))
        return false;
    // From here the reaper holds the process until it ends.
    OpenerReaper::instance().add (std::move (process));
    return true;
}

int getNumRunningOpeners()
{
    // Zero while no reaper exists.
    return OpenerReaper::exists() ? OpenerReaper::instance().getNumRunning() : 0;
}
} // namespace x38200_display
