// The Twitter page's browser under X (Xvfb), with a static page of the test service:
// - from the first goToURL to the page loaded, start of the view program included (target under
//   1.5 s), and the longest turn of the message thread meanwhile, seen by a probe that posts a
//   message every millisecond (target: at most 16 ms);
// - processor time over 30 s with the page loaded and nothing happening, for this process (the
//   librarian's side, running the librarian's message loop), the view program and WebKit's processes together (target:
//   under 1 % of one core);
// - resident memory of the view program and WebKit's processes (reported only).
//
//   cmake --build build --target bench_WebView tarnombi-webview tarnombi-twitter-service
//   DISPLAY=:NN build/bench_WebView

#include "support/TestSupport.h"
#include "support/TwitterServiceProcess.h"
#include "ui/twitter/TwitterBrowserComponent.h"

// The test service (tarnombi-twitter-service), started as a child process and stopped by its process id.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

void prepareDisplay()
{
    if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (::dlsym (x11, "XSetErrorHandler")))
            setErrorHandler ([] (void*, void*) { return 0; });
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));
        if (openDisplay != nullptr && internAtom != nullptr)
            if (auto* display = openDisplay (nullptr))
                for (const auto* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                          "WM_CHANGE_STATE", "WM_STATE" })
                    internAtom (display, atom, 0);
    }
}

juce::StringArray statFields (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
}

// The view program and its descendants (WebKit's processes).
juce::Array<pid_t> viewProcesses (pid_t view)
{
    juce::Array<pid_t> all { view };
    for (int i = 0; i < all.size(); ++i)
        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        {
            const auto pid = (pid_t) entry.getFileName().getIntValue();
            const auto fields = statFields (pid);
            if (pid > 0 && fields.size() > 2 && fields[2].getIntValue() == all[i] && !all.contains (pid))
                all.add (pid);
        }
    return all;
}

// User and system time in clock ticks (fields 14 and 15 of /proc/PID/stat).
long long cpuTicks (pid_t pid)
{
    const auto fields = statFields (pid);
    return fields.size() > 13 ? fields[11].getLargeIntValue() + fields[12].getLargeIntValue() : 0;
}

long long residentKiB (pid_t pid)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
    return status.fromFirstOccurrenceOf ("VmRSS:", false, false).trim().getLargeIntValue();
}

juce::String nameOf (pid_t pid)
{
    return juce::File ("/proc/" + juce::String (pid) + "/comm").loadFileAsString().trim();
}
} // namespace

int main()
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::printf ("needs an X display (DISPLAY)\n");
        return 1;
    }
    tarnombi::test::redirectUserFolders();
    prepareDisplay();
    juce::ScopedJuceInitialiser_GUI juce;

    const auto root = tarnombi::test::makeTemporaryFolder ("web");
    root.getChildFile ("page.html")
        .replaceWithText ("<html><body style=\"background:#30a050\"><h1>A static page</h1><p>Nothing moves here.</p>"
                          "</body></html>");
    tarnombi::test::TwitterServiceProcess service ({ "--web-root", root.getFullPathName() });
    if (!service.isRunning())
        return 1;

    TwitterBrowserComponent browser;
    browser.setBounds (0, 0, 600, 400);
    browser.addToDesktop (0);
    browser.setVisible (true);
    bool finished = false;
    browser.getWebBrowser().onViewEvent = [&] (const juce::String& name, const juce::String&)
    { finished = finished || name == "finished"; };
    tarnombi::test::runMessageLoopFor (500);

    // The probe: a message every millisecond; the longest wait for one is the longest turn.
    std::atomic<bool> probing { true };
    std::atomic<long long> longestTurnUs { 0 };
    std::thread probe (
        [&]
        {
            while (probing)
            {
                const auto posted = Clock::now();
                juce::MessageManager::callAsync (
                    [posted, &longestTurnUs]
                    {
                        const auto waited =
                            std::chrono::duration_cast<std::chrono::microseconds> (Clock::now() - posted).count();
                        auto previous = longestTurnUs.load();
                        while (waited > previous && !longestTurnUs.compare_exchange_weak (previous, waited))
                        {
                        }
                    });
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

    const auto start = Clock::now();
    browser.goToURL ("http://" + service.getHost() + "/web/page.html");
    const bool loaded = tarnombi::test::runMessageLoopUntil ([&] { return finished; }, 20000);
    const auto loadMs = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    probing = false;
    probe.join();
    tarnombi::test::runMessageLoopFor (100);
    if (!loaded)
    {
        std::printf ("the page did not load\n");
        return 1;
    }
    std::printf ("first goToURL to page loaded (view program started): %.0f ms (target < 1500 ms)\n", loadMs);
    std::printf ("longest message-thread turn meanwhile: %.1f ms (target <= 16 ms)\n",
                 (double) longestTurnUs.load() / 1000.0);

    // Let the page settle, then measure 30 s of nothing.
    tarnombi::test::runMessageLoopFor (2000);
    const auto view = browser.getWebBrowser().getViewProcessId();
    const auto processes = viewProcesses (view);
    const auto self = ::getpid();
    long long before = cpuTicks (self), beforeView = 0;
    for (const auto pid : processes)
        beforeView += cpuTicks (pid);
    // The librarian's own message loop, which sleeps until something arrives (the tests' loop
    // helper wakes every millisecond and would measure itself); it ends after 30 s.
    struct StopLater : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    } stopLater;
    const auto idleStart = Clock::now();
    stopLater.startTimer (30000);
    juce::MessageManager::getInstance()->runDispatchLoop();
    const auto seconds = std::chrono::duration<double> (Clock::now() - idleStart).count();
    long long afterView = 0;
    for (const auto pid : processes)
        afterView += cpuTicks (pid);
    const auto ticksPerSecond = (double) ::sysconf (_SC_CLK_TCK);
    const auto ownPercent = 100.0 * (double) (cpuTicks (self) - before) / ticksPerSecond / seconds;
    const auto viewPercent = 100.0 * (double) (afterView - beforeView) / ticksPerSecond / seconds;
    std::printf (
        "idle over %.0f s: librarian side %.2f %%, view program and WebKit %.2f %%, together %.2f %% of one core"
        " (target < 1 %%)\n",
        seconds, ownPercent, viewPercent, ownPercent + viewPercent);

    long long total = 0;
    for (const auto pid : processes)
    {
        const auto kib = residentKiB (pid);
        total += kib;
        std::printf ("  resident %-18s %7lld KiB\n", nameOf (pid).toRawUTF8(), kib);
    }
    std::printf ("resident memory of the view program and WebKit: %.1f MiB\n", (double) total / 1024.0);
    return 0;
}
