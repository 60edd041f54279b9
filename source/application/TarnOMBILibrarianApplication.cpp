#include "application/TarnOMBILibrarianApplication.h"

#include "application/CommandLineProcessor.h"
#include "application/LaunchSequence.h"
#include "application/MainWindowConnection.h"
#include "ui/debug/DebugWindow.h"
#include "ui/mainwindow/MainAppWindow.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace
{
x38200_application::SingleInstanceChannel& getInstanceChannel()
{
    static x38200_application::SingleInstanceChannel channel;
    return channel;
}

// The session ending (SIGTERM, SIGHUP) or Ctrl-C in a terminal asks the librarian to
// quit the same way as the desktop's quit request, so settings are saved and the user
// is asked about unsaved changes. The handler only writes a byte into a pipe that the
// message loop watches, so nothing polls while the librarian is idle.
std::atomic<int> quitSignalPipe { -1 };

extern "C" void onQuitSignal (int)
{
    const auto savedErrno = errno;
    const char byte = 'q';
    if (const auto fd = quitSignalPipe.load(); fd >= 0) [[maybe_unused]]
        const auto written = ::write (fd, &byte, 1);
    errno = savedErrno;
}

class QuitSignalWatcher
{
public:
    QuitSignalWatcher()
    {
        if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        {
            fds[0] = fds[1] = -1;
            return;
        }
        juce::LinuxEventLoop::registerFdCallback (fds[0],
                                                  [] (int fd)
                                                  {
                                                      char buffer[64];
                                                      bool signalled = false;
                                                      while (::read (fd, buffer, sizeof (buffer)) > 0)
                                                          signalled = true;
                                                      if (signalled)
                                                          if (auto* application = juce::JUCEApplication::getInstance())
                                                              application->systemRequestedQuit();
                                                  });
        quitSignalPipe = fds[1];
        for (auto signalNumber : { SIGTERM, SIGINT, SIGHUP })
            std::signal (signalNumber, onQuitSignal);
    }

    ~QuitSignalWatcher()
    {
        if (fds[0] < 0)
            return;
        quitSignalPipe = -1;
        juce::LinuxEventLoop::unregisterFdCallback (fds[0]);
        ::close (fds[0]);
        ::close (fds[1]);
    }

private:
    int fds[2] { -1, -1 };
};

std::unique_ptr<QuitSignalWatcher> quitSignalWatcher;
} // namespace

void TarnOMBILibrarianApplication::initialise (const juce::String& commandLine)
{
    using namespace x38200_application;

    // Second launches from now on reach anotherInstanceStarted on the message thread.
    if (!getInstanceChannel().startListening ([this] (const juce::String& handedOver)
                                              { anotherInstanceStarted (handedOver); }))
        std::cerr << "Cannot accept files from later launches: the runtime folder is not usable." << std::endl;

    quitSignalWatcher = std::make_unique<QuitSignalWatcher>();

    initializePlatformSpecifics();
    initializeApplication();
    connectMainWindow();
    x38200_ui::MainWindowManager::getInstance().open();
    CommandLineProcessor (startupProcess).execute (commandLine);
    startupProcess.start();
}

void TarnOMBILibrarianApplication::shutdown()
{
    quitSignalWatcher.reset();
    getInstanceChannel().stopListening();
    if (x38200_debug::DebugWindowManager::exists())
        x38200_debug::DebugWindowManager::instance().deleteWindow();
    x38200_ui::MainWindowManager::getInstance().close();
    x38200_application::finalizeApplication();
}

void TarnOMBILibrarianApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    x38200_application::CommandLineProcessor (startupProcess).execute (commandLine);
}

void TarnOMBILibrarianApplication::systemRequestedQuit()
{
    // The save prompt first; while a dialog shows (a transfer), the request waits for it.
    x38200_application::QuitRequest::instance().request();
}

namespace
{
juce::JUCEApplicationBase* createApplication()
{
    return new TarnOMBILibrarianApplication();
}
} // namespace

int TarnOMBILibrarianApplication::main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    // A running librarian takes over this launch's files; this process then ends. When
    // two launches race, the one that claims the socket runs and the other hands over.
    const auto commandLine =
        x38200_application::makeHandOverCommandLine (arguments, juce::File::getCurrentWorkingDirectory());
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (x38200_application::SingleInstanceChannel::sendToRunningInstance (commandLine))
            return 0;
        if (getInstanceChannel().claim())
            break;
        juce::Thread::sleep (200);
    }

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
