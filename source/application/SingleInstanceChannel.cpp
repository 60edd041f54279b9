/*
 * Lets a later launch hand its command line to an instance that is already running, through a
 * Unix-domain stream socket in a folder private to the user. The running instance claims the
 * socket. Its Listener thread then accepts connections, checks the peer's uid and the greeting,
 * replies OK and posts the rest of the text to the message thread. A later launch connects, checks
 * the peer, writes the greeting and command line, closes its writing side and waits for OK.
 * startListening moves the socket from the channel to the Listener, and whichever holds it closes
 * the socket and unlinks its file.
 */
#include "application/SingleInstanceChannel.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace x38200_application
{
namespace
{
// The limit on what readAll collects. A peer that sends more is dropped without a reply.
constexpr size_t maximumCommandLineBytes = 64 * 1024;
const char* const acknowledgement = "OK";
// Every hand-over starts with this line, so that a bare connection (a launch checking
// whether an instance lives) is never taken for an empty command line.
const std::string greeting = "TarnOMBI Sound Librarian command line\n";

// A folder only this user can enter, or an invalid file when it cannot be made safe.
juce::File getPrivateFolder()
{
    // XDG_RUNTIME_DIR is used only when it is absolute and names an existing directory. Otherwise
    // a per-user folder under /tmp is used; uid 1000, for example, gets the suffix -1000.
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    juce::File folder;
    if (juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        folder = juce::File (runtime);
    else
        folder = juce::File ("/tmp").getChildFile ("tarnombi-librarian-" + juce::String ((int) ::getuid()));

    const auto path = folder.getFullPathName().toStdString();
    ::mkdir (path.c_str(), 0700);
    struct stat info
    {
    };
    // mkdir's result is ignored because a folder that already exists is fine. lstat then rejects a
    // symlink, a folder owned by another uid, or any group or other permission bits, which covers
    // a folder that someone else made first.
    if (::lstat (path.c_str(), &info) != 0 || !S_ISDIR (info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0077) != 0)
        return {};
    return folder;
}

bool makeAddress (const juce::File& socketFile, sockaddr_un& address)
{
    const auto path = socketFile.getFullPathName().toStdString();
    // sun_path must hold the path plus its terminating zero, so a path exactly as long as the
    // field is rejected.
    if (path.empty() || path.size() >= sizeof (address.sun_path))
        return false;
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool peerIsSameUser (int fd)
{
    ucred credentials {};
    socklen_t length = sizeof (credentials);
    // SO_PEERCRED gives the uid of the process at the other end of a connected Unix socket. Both
    // sides use it to refuse a peer running as another user.
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::getuid();
}

bool waitFor (int fd, short events, int timeoutMs)
{
    pollfd entry { fd, events, 0 };
    // False on a timeout, on a poll error, or when poll reports only other events for the
    // descriptor.
    return ::poll (&entry, 1, timeoutMs) > 0 && (entry.revents & events) != 0;
}

bool writeAll (int fd, const char* data, size_t size, int timeoutMs)
{
    while (size > 0)
    {
        if (!waitFor (fd, POLLOUT, timeoutMs))
            return false;
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a signal. A partial
        // send moves data forward and reduces size until everything is sent.
        const auto written = ::send (fd, data, size, MSG_NOSIGNAL);
        if (written < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        data += written;
        size -= (size_t) written;
    }
    return true;
}

// Reads until the peer closes its side; false when it sends too much or stalls.
bool readAll (int fd, std::string& text, int timeoutMs)
{
    char buffer[4096];
    for (;;)
    {
        if (!waitFor (fd, POLLIN, timeoutMs))
            return false;
        const auto got = ::recv (fd, buffer, sizeof (buffer), 0);
        if (got < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        // Zero bytes means the peer has closed its writing side, which a sender does after its
        // message. This is the only way readAll succeeds.
        if (got == 0)
            return true;
        text.append (buffer, (size_t) got);
        if (text.size() > maximumCommandLineBytes)
            return false;
    }
}
} // namespace

//==============================================================================
class SingleInstanceChannel::Listener : private juce::Thread
{
public:
    Listener (int socket, juce::File file, Receiver r)
        : juce::Thread ("SingleInstanceChannel"), serverSocket (socket), socketFile (std::move (file)),
          receiver (std::move (r))
    {
        // The thread sleeps until a later launch calls or the channel closes: no polling.
        if (::pipe2 (wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
            wakePipe[0] = wakePipe[1] = -1;
        startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        // The byte ends the thread's blocking poll. The thread must stop before it closes the
        // socket it polls.
        if (wakePipe[1] >= 0) [[maybe_unused]]
            const auto written = ::write (wakePipe[1], "x", 1);
        ::shutdown (serverSocket, SHUT_RDWR);
        stopThread (2000);
        ::close (serverSocket);
        for (auto fd : wakePipe)
            if (fd >= 0)
                ::close (fd);
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            // The wake pipe is never drained. Readiness only sends the loop back to
            // threadShouldExit, and that flag is set before the byte is written.
            pollfd entries[] { { serverSocket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
            // Without a wake pipe, look at the exit flag now and then.
            if (::poll (entries, wakePipe[0] >= 0 ? 2 : 1, wakePipe[0] >= 0 ? -1 : 100) <= 0 ||
                (entries[0].revents & POLLIN) == 0)
                continue;
            const int client = ::accept4 (serverSocket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            handleClient (client);
            ::close (client);
        }
    }

    void handleClient (int client)
    {
        if (!peerIsSameUser (client))
            return;
        std::string text;
        // The text must begin with the greeting. A bare connect-and-close, such as claim's
        // liveness probe, leaves the text empty and is dropped without a reply.
        if (!readAll (client, text, 2000) || text.compare (0, greeting.size(), greeting) != 0)
            return;
        writeAll (client, acknowledgement, std::strlen (acknowledgement), 1000);

        const auto commandLine =
            juce::String::fromUTF8 (text.data() + greeting.size(), (int) (text.size() - greeting.size()));
        // The receiver is copied into the posted call, so the call does not depend on this
        // Listener still existing when it runs.
        auto deliver = receiver;
        juce::MessageManager::callAsync ([deliver, commandLine] { deliver (commandLine); });
    }

    int serverSocket;
    int wakePipe[2] { -1, -1 };
    juce::File socketFile;
    Receiver receiver;
};

//==============================================================================
SingleInstanceChannel::SingleInstanceChannel() = default;

SingleInstanceChannel::~SingleInstanceChannel()
{
    stopListening();
}

juce::File SingleInstanceChannel::getSocketFile()
{
    const auto folder = getPrivateFolder();
    // Without a safe folder this returns an invalid File, whose empty path makeAddress rejects.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("tarnombi-librarian.socket");
}

bool SingleInstanceChannel::sendToRunningInstance (const juce::String& commandLine, int timeoutMs)
{
    sockaddr_un address;
    if (!makeAddress (getSocketFile(), address))
        return false;

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;

    bool delivered = false;
    // A missing socket file or a refused connection means no instance is running, and the caller
    // then tries to claim the socket.
    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0 && peerIsSameUser (fd))
    {
        const auto text = greeting + commandLine.toStdString();
        if (writeAll (fd, text.data(), text.size(), timeoutMs))
        {
            ::shutdown (fd, SHUT_WR);
            std::string answer;
            // Closing the writing side is what lets the listener's readAll reach end-of-file.
            // Delivery counts only when the reply is exactly OK.
            delivered = readAll (fd, answer, timeoutMs) && answer == acknowledgement;
        }
    }
    ::close (fd);
    return delivered;
}

bool SingleInstanceChannel::claim()
{
    // Once the socket is claimed, later calls keep it and succeed at once.
    if (serverSocket >= 0)
        return true;

    const auto file = getSocketFile();
    sockaddr_un address;
    if (!makeAddress (file, address))
        return false;

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;

    auto bound = ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    if (!bound && errno == EADDRINUSE)
    {
        // A socket left behind by an instance that crashed: nobody answers on it.
        const int probe = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // If the probe connects, another instance is listening and the failed bind stands.
        const bool alive =
            probe >= 0 && ::connect (probe, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
        if (probe >= 0)
            ::close (probe);
        if (!alive)
        {
            ::unlink (address.sun_path);
            bound = ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
        }
    }

    if (!bound || ::listen (fd, 8) != 0)
    {
        ::close (fd);
        return false;
    }
    ::chmod (address.sun_path, 0600);
    // From here the channel owns fd until startListening hands it to the Listener.
    serverSocket = fd;
    socketFile = file;
    return true;
}

bool SingleInstanceChannel::startListening (Receiver receiver)
{
    // A second call keeps the existing listener and its receiver. A failed claim returns false.
    if (listener != nullptr || !claim())
        return listener != nullptr;
    listener = std::make_unique<Listener> (serverSocket, socketFile, std::move (receiver));
    serverSocket = -1; // the listener owns it now
    return true;
}

void SingleInstanceChannel::stopListening()
{
    // Handles both states. A Listener closes its own socket and file, and a socket that was
    // claimed but never handed over is closed and unlinked here.
    listener.reset();
    if (serverSocket >= 0)
    {
        ::close (serverSocket);
        serverSocket = -1;
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }
}

bool SingleInstanceChannel::isListening() const
{
    return listener != nullptr;
}

// Relative arguments that name existing files are made absolute against this launch's working
// directory, because the running instance has a different one. Arguments starting with "-" pass
// through unchanged. In /home/u, song.syx becomes /home/u/song.syx, and an argument containing a
// space is wrapped in double quotes.
juce::String makeHandOverCommandLine (const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    juce::StringArray parts;
    for (auto argument : arguments)
    {
        if (!argument.startsWith ("-") && argument.isNotEmpty())
        {
            const auto file = workingDirectory.getChildFile (argument);
            if (file.exists())
                argument = file.getFullPathName();
        }
        parts.add (argument.containsChar (' ') ? argument.quoted ('"') : argument);
    }
    return parts.joinIntoString (" ");
}
} // namespace x38200_application
