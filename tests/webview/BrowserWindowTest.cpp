#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "common/CPXRResource.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "support/TwitterServiceProcess.h"
#include "support/WindowTestSupport.h"
#include "ui/display/WebLinkLauncher.h"
#include "ui/twitter/TwitterBrowserComponent.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarnombi::test;
using WebView = TwitterBrowserComponent::TwitterWebBrowserComponent;

namespace
{
// A bare X server has not announced the window protocols JUCE asks for; interning them once, as
// a window manager would, lets the first window open.
// A window of the view program that ended raises X errors. JUCE's handler ignores them, but it is
// installed only inside a JUCE application, so this test program installs one of its own.
bool displayReady()
{
    static const bool ready = []
    {
        if (!tarnombi::test::hasDisplay())
            return false;
        if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
        {
            using ErrorHandler = int (*) (void*, void*);
            using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
            if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (::dlsym (x11, "XSetErrorHandler")))
                setErrorHandler ([] (void*, void*) { return 0; });
        }
        return true;
    }();
    return ready;
}

// The page's colour fills the view, so that a screenshot shows whether it is there.
juce::String page (const juce::String& colour, const juce::String& body = {})
{
    return "<html><head><style>body{margin:0;background:" + colour +
           "} a{position:absolute;display:block;width:200px;height:60px;background:#fff}</style></head><body>" + body +
           "</body></html>";
}

const juce::Colour firstColour (0xff30a050), secondColour (0xff3050a0);

int closedPort()
{
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return port;
}

// Whether an X window is mapped and viewable, asked on a connection of the test's own.
bool isViewable (unsigned long window)
{
    using OpenDisplay = Display* (*) (const char*);
    using GetAttributes = int (*) (Display*, Window, XWindowAttributes*);
    static auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    static auto* display =
        x11 != nullptr ? reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay")) (nullptr) : nullptr;
    static auto getAttributes =
        x11 != nullptr ? reinterpret_cast<GetAttributes> (::dlsym (x11, "XGetWindowAttributes")) : nullptr;
    XWindowAttributes attributes {};
    return display != nullptr && getAttributes != nullptr && window != 0 &&
           getAttributes (display, (Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool processGone (pid_t pid)
{
    // A zombie has ended too; only its parent's reaping is left.
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return stat.isEmpty() || stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWith ("Z");
}

juce::Array<pid_t> childrenOf (pid_t parent)
{
    juce::Array<pid_t> children;
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
        if (fields.size() > 2 && fields[2].getIntValue() == parent)
            children.add ((pid_t) entry.getFileName().getIntValue());
    }
    return children;
}

// The view program driven through its line protocol alone: commands written to its input, events
// read from its output.
class ViewProgramLine
{
public:
    ViewProgramLine()
    {
        int ends[2];
        if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        const auto program = WebView::getViewProgram().getFullPathName().toStdString();
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2 (ends[1], STDIN_FILENO);
            ::dup2 (ends[1], STDOUT_FILENO);
            ::execl (program.c_str(), program.c_str(), (char*) nullptr);
            ::_exit (127);
        }
        ::close (ends[1]);
        line = ends[0];
        ::fcntl (line, F_SETFL, O_NONBLOCK);
    }

    ~ViewProgramLine()
    {
        if (line >= 0)
            ::close (line);
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            ::waitpid (pid, nullptr, 0);
        }
    }

    pid_t getPid() const noexcept { return pid; }
    void send (const juce::String& command)
    {
        const auto text = (command + "\n").toStdString();
        ASSERT_EQ (::write (line, text.data(), text.size()), (ssize_t) text.size());
    }

    // Reads events until one starts with `prefix`; every event read is kept in `events`.
    bool waitForEvent (const juce::String& prefix, int timeoutMs = 15000)
    {
        return runMessageLoopUntil (
            [&]
            {
                read();
                for (const auto& event : events)
                    if (event.startsWith (prefix))
                        return true;
                return false;
            },
            timeoutMs);
    }

    void read()
    {
        char buffer[4096];
        for (auto count = ::read (line, buffer, sizeof (buffer)); count > 0;
             count = ::read (line, buffer, sizeof (buffer)))
            pending += juce::String::fromUTF8 (buffer, (int) count);
        while (pending.containsChar ('\n'))
        {
            events.add (pending.upToFirstOccurrenceOf ("\n", false, false));
            pending = pending.fromFirstOccurrenceOf ("\n", false, false);
        }
    }

    bool isRunning() const { return pid > 0 && ::waitpid (pid, nullptr, WNOHANG) == 0; }

    juce::StringArray events;

private:
    pid_t pid = -1;
    int line = -1;
    juce::String pending;
};

class BrowserWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!displayReady())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        tarnombi::test::startInterface ("en_US.UTF-8");
        WebView::setViewProgram ({});
        root = makeTemporaryFolder ("web");
        root.getChildFile ("first.html").replaceWithText (page ("#30a050", "<h2 style=\"color:#fff\">First page</h2>"));
        root.getChildFile ("second.html")
            .replaceWithText (page ("#3050a0", "<h2 style=\"color:#fff\">Second page</h2>"));
        // The test service serves the folder's files under "web/", started and stopped by its process id.
        service = std::make_unique<TwitterServiceProcess> (juce::StringArray { "--web-root", root.getFullPathName() });
        ASSERT_TRUE (service->isRunning());
        makeBrowser();
    }

    void TearDown() override
    {
        browser.reset();
        service.reset();
        x38200_display::setWebLinkLauncher ({});
    }

    void makeBrowser()
    {
        browser = std::make_unique<TwitterBrowserComponent>();
        browser->setBounds (0, 0, 600, 400);
        browser->addToDesktop (0);
        browser->setVisible (true);
        browser->getWebBrowser().onViewEvent = [this] (const juce::String& name, const juce::String& argument)
        { events.add (name + " " + argument); };
    }

    bool waitForEvent (const juce::String& event, int timeoutMs = 15000)
    {
        return runMessageLoopUntil ([&] { return events.contains (event); }, timeoutMs);
    }

    // Loads an address through the component and waits until it finished loading.
    void load (const juce::String& url)
    {
        events.clear();
        browser->goToURL (url);
        ASSERT_TRUE (waitForEvent ("finished " + url)) << url << "\n" << events.joinIntoString ("\n");
        // Clicks reach the page once its window shows.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return isViewable (browser->getWebBrowser().getViewWindowId()); }));
    }

    juce::Image screenshot (const juce::String& name)
    {
        // Let the view program draw what it was told before the picture is taken.
        runMessageLoopFor (300);
        const auto file = getTestOutputFolder().getChildFile (name + ".png");
        file.deleteFile();
        const auto window = juce::String ((juce::int64) (juce::pointer_sized_int) browser->getWindowHandle());
        const auto result = runProgram ({ "/usr/bin/import", "-window", window, file.getFullPathName() });
        EXPECT_EQ (result.exitStatus, 0) << result.output;
        return juce::ImageFileFormat::loadFrom (file);
    }

    void click (int x, int y)
    {
        // Other tests' windows may open on the same screen: this one goes on top first.
        browser->toFront (false);
        const auto origin = browser->getScreenPosition();
        const auto result = runProgram ({ "/usr/bin/xdotool", "mousemove", juce::String (origin.x + x),
                                          juce::String (origin.y + 28 + y), "click", "1" });
        ASSERT_EQ (result.exitStatus, 0) << result.output;
    }

    // An address of the test service: "web/NAME" for a file of the folder, "web-redirect?to=…", "web-slow?ms=N".
    juce::String address (const juce::String& path) const { return "http://" + service->getHost() + "/" + path; }

    // How often the service's log has the request for a path and query, as given to address().
    int countRequests (const juce::String& target) const
    {
        int count = 0;
        for (const auto& line : service->getLog())
            if (line == "GET " + target + " web")
                ++count;
        return count;
    }

    int countAllRequests() const { return service->getLog().size(); }

    juce::Button& toolbarButton (const juce::String& tooltipKey)
    {
        for (auto* child : browser->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (button->getTooltip() == getLocalizedString (tooltipKey))
                    return *button;
        throw std::runtime_error ("no such button");
    }

    juce::File root;
    std::unique_ptr<TwitterServiceProcess> service;
    std::unique_ptr<TwitterBrowserComponent> browser;
    juce::StringArray events;
};
} // namespace

TEST_F (BrowserWindow, ShowsAPageAndItsAddress)
{
    const auto first = address ("web/first.html");
    load (first);
    EXPECT_EQ (browser->getCurrentUrl(), first);
    EXPECT_EQ (browser->getAddressText(), first);
    EXPECT_EQ (countRequests ("web/first.html"), 1);
    EXPECT_TRUE (browser->getMessageText().isEmpty());

    const auto image = screenshot ("browser-page");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getPixelAt (300, 250), firstColour);
    EXPECT_EQ (image.getPixelAt (100, 2), juce::Colour (0xff1c1212)) << "the toolbar stays ours";

    // A file the view cannot show is not downloaded, and nothing of the pages is kept on disk.
    root.getChildFile ("archive.bin").replaceWithText ("not a page");
    events.clear();
    browser->goToURL (address ("web/archive.bin"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return countRequests ("web/archive.bin") == 1; }));
    load (address ("web/second.html"));
    EXPECT_FALSE (events.contains ("finished " + address ("web/archive.bin"))) << events.joinIntoString ("\n");
    EXPECT_EQ (browser->getCurrentUrl(), address ("web/second.html"));
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (home.findChildFiles (juce::File::findFiles, true, "archive*").size(), 0);
    for (const auto& folder : home.findChildFiles (juce::File::findDirectories, true))
        EXPECT_FALSE (folder.getFileName().containsIgnoreCase ("webkit")) << folder.getFullPathName();
    load (first);

    // Hidden, the view leaves the window; shown again, it has kept its page.
    const auto requests = countAllRequests();
    browser->getWebBrowser().setVisible (false);
    EXPECT_EQ (screenshot ("browser-hidden").getPixelAt (300, 250), juce::Colour (0xff1c1212));
    browser->getWebBrowser().setVisible (true);
    EXPECT_EQ (screenshot ("browser-shown-again").getPixelAt (300, 250), firstColour);
    EXPECT_EQ (countAllRequests(), requests);
}

TEST_F (BrowserWindow, RefusedAddressesLoadNothingHoweverTheyAreReached)
{
    const auto secret = root.getSiblingFile ("secret.html");
    secret.replaceWithText (page ("#ff0000"));
    const auto secretUrl = juce::URL (secret).toString (false);
    const auto second = address ("web/second.html");

    const juce::StringArray refused { secretUrl,
                                      "FILE://" + secret.getFullPathName(),
                                      "file:" + secret.getFullPathName(),
                                      "javascript:void(0)",
                                      "data:text/html,<body style='background:red'>",
                                      "view-source:" + second,
                                      "ftp://127.0.0.1/x",
                                      "mailto:someone@example.com",
                                      "C:/Windows/win.ini" };

    // The test page: a link to each refused address, a link that opens a new window, a script that
    // tries a local file when asked.
    juce::String links;
    for (int i = 0; i < refused.size(); ++i)
        links << "<a style=\"left:20px;top:" << juce::String (20 + i * 70) << "px\" href=\""
              << refused[i].replace ("\"", "&quot;") << "\">x</a>";
    links << "<a style=\"left:300px;top:20px\" href=\"" << second << "\" target=\"_blank\">new window</a>";
    links << "<a style=\"left:300px;top:220px\" href=\"" << second << "\">sentinel</a>";
    links << "<a style=\"left:300px;top:120px\" href=\"#\" onclick=\"location='" << secretUrl
          << "';return false\">script</a>";
    root.getChildFile ("links.html").replaceWithText (page ("#30a050", links));
    // Away from the corner where windows open by default.
    browser->setBounds (960, 200, 600, 28 + 20 + refused.size() * 70);
    const auto linksUrl = address ("web/links.html");
    load (linksUrl);
    screenshot ("browser-links");
    for (const auto& address : refused)
    {
        SCOPED_TRACE (address.toStdString());
        // Given to the component: never sent.
        events.clear();
        browser->goToURL (address);
        EXPECT_EQ (browser->getCurrentUrl(), linksUrl);
        EXPECT_EQ (browser->getAddressText(), linksUrl);
        EXPECT_TRUE (events.isEmpty());
    }

    for (int i = 0; i < refused.size(); ++i)
    {
        SCOPED_TRACE (refused[i].toStdString());
        // Clicked on the page: nothing loads. The view program reports the refusal; a local file WebKit
        // itself already blocks on a web page. A click on an allowed link after it shows what came first.
        events.clear();
        click (120, 20 + i * 70 + 30);
        click (400, 250);
        ASSERT_TRUE (waitForEvent ("finished " + second)) << events.joinIntoString ("\n");
        const auto firstLoad = events.indexOf ("allowed " + second);
        for (int e = 0; e < firstLoad; ++e)
            EXPECT_TRUE (events[e].startsWith ("refused ")) << events[e];
        if (!refused[i].startsWithIgnoreCase ("file") && !refused[i].startsWithIgnoreCase ("javascript"))
        {
            EXPECT_TRUE (events[0].startsWith ("refused ")) << events.joinIntoString ("\n");
        }
        load (linksUrl);

        // Reached through a redirect of the web service: refused, and the view program stays.
        if (refused[i].startsWithIgnoreCase ("file") || refused[i].startsWithIgnoreCase ("data"))
        {
            const auto view = browser->getWebBrowser().getViewProcessId();
            events.clear();
            const auto redirect = address ("web-redirect?to=" + juce::URL::addEscapeChars (refused[i], true));
            browser->goToURL (redirect);
            ASSERT_TRUE (runMessageLoopUntil (
                [&]
                {
                    const auto all = events.joinIntoString (",");
                    return all.contains ("refused ") || all.contains ("finished") || all.contains ("failed") ||
                           all.contains ("ended");
                },
                10000))
                << events.joinIntoString ("\n");
            const auto all = events.joinIntoString ("\n");
            EXPECT_FALSE (all.contains ("finished")) << all;
            EXPECT_FALSE (all.contains ("ended")) << all;
            if (refused[i].startsWithIgnoreCase ("file"))
            {
                EXPECT_TRUE (all.contains ("refused file:")) << all;
            }
            EXPECT_EQ (browser->getWebBrowser().getViewProcessId(), view);
            load (linksUrl);
        }
    }

    // A script that sets the location to a local file: refused (by the view program or by WebKit).
    events.clear();
    click (400, 150);
    click (400, 250);
    ASSERT_TRUE (waitForEvent ("finished " + second)) << events.joinIntoString ("\n");
    for (int e = 0; e < events.indexOf ("allowed " + second); ++e)
        EXPECT_TRUE (events[e].startsWith ("refused ")) << events[e];
    load (linksUrl);

    // The local file was never shown: the page is still the test page.
    const auto image = screenshot ("browser-refused");
    EXPECT_NE (image.getPixelAt (590, image.getHeight() - 5), juce::Colour (0xffff0000));

    // A link that opens a new window loads in this view.
    events.clear();
    click (400, 50);
    ASSERT_TRUE (waitForEvent ("finished " + second)) << events.joinIntoString ("\n");
    EXPECT_EQ (browser->getCurrentUrl(), second);

    // Upper-case schemes and the blank page load.
    const auto upper = "HTTP://" + service->getHost() + "/web/first.html";
    events.clear();
    browser->goToURL (upper);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return events.joinIntoString (",").contains ("finished"); }));
    EXPECT_EQ (countRequests ("web/first.html"), 1);
    browser->clear();
    ASSERT_TRUE (waitForEvent ("finished about:blank"));
    EXPECT_TRUE (browser->getAddressText().isEmpty());
    EXPECT_TRUE (browser->getCurrentUrl().isEmpty());
}

// A program change clears the page while the view may still be reporting the page before it
// (its "finished" already on its way): that report must not bring the old address back.
TEST_F (BrowserWindow, AReportOfThePageAClearReplacedIsNotTaken)
{
    const auto first = address ("web/first.html");
    load (first);
    events.clear();
    browser->clear();
    browser->finishLoading (first);
    EXPECT_TRUE (browser->getCurrentUrl().isEmpty());
    EXPECT_TRUE (browser->getAddressText().isEmpty());

    // Once the view has reported the blank page, what it reports is its page again.
    ASSERT_TRUE (waitForEvent ("finished about:blank"));
    browser->aboutToLoad (first);
    EXPECT_EQ (browser->getCurrentUrl(), first);
    browser->clear();
    const auto second = address ("web/second.html");
    load (second);
    EXPECT_EQ (browser->getCurrentUrl(), second) << "a new address is taken before the blank page is reported";
}

TEST_F (BrowserWindow, BackForwardAndRefreshActOnlyOnAPage)
{
    // On an empty address the buttons do nothing: not even the view program starts.
    for (const auto* key : { "TooltipBrowserBack", "TooltipBrowserForward", "TooltipBrowserRefresh" })
        toolbarButton (key).triggerClick();
    runMessageLoopFor (200);
    EXPECT_EQ (browser->getWebBrowser().getViewProcessId(), -1);

    const auto first = address ("web/first.html");
    const auto second = address ("web/second.html");
    load (first);
    load (second);

    events.clear();
    toolbarButton ("TooltipBrowserBack").triggerClick();
    ASSERT_TRUE (waitForEvent ("finished " + first));
    EXPECT_EQ (browser->getAddressText(), first);

    events.clear();
    toolbarButton ("TooltipBrowserForward").triggerClick();
    ASSERT_TRUE (waitForEvent ("finished " + second));
    EXPECT_EQ (browser->getAddressText(), second);

    const auto before = countRequests ("web/second.html");
    events.clear();
    toolbarButton ("TooltipBrowserRefresh").triggerClick();
    ASSERT_TRUE (waitForEvent ("finished " + second));
    EXPECT_EQ (countRequests ("web/second.html"), before + 1);

    // On the blank page they do nothing either.
    browser->clear();
    ASSERT_TRUE (waitForEvent ("finished about:blank"));
    events.clear();
    const auto requests = countAllRequests();
    for (const auto* key : { "TooltipBrowserBack", "TooltipBrowserRefresh" })
        toolbarButton (key).triggerClick();
    runMessageLoopFor (500);
    EXPECT_TRUE (events.isEmpty()) << events.joinIntoString ("\n");
    EXPECT_EQ (countAllRequests(), requests);
}

TEST_F (BrowserWindow, OpenInBrowserHandsTheAddressToTheDesktop)
{
    // A fake xdg-open, first on PATH, writes down its arguments.
    const auto bin = makeTemporaryFolder ("bin");
    const auto record = bin.getChildFile ("opened.txt");
    const auto opener = bin.getChildFile ("xdg-open");
    opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.getFullPathName() + ".tmp'\nmv '" +
                                record.getFullPathName() + ".tmp' '" + record.getFullPathName() + "'\n",
                            false, false, "\n");
    opener.setExecutePermission (true);
    const juce::String oldPath (std::getenv ("PATH"));
    ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    const auto first = address ("web/first.html") + "?q=$(touch%20x)";
    root.getChildFile ("first.html").replaceWithText (page ("#30a050"));
    load (first);
    toolbarButton ("TooltipBrowserOpenInBrowser").triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return record.existsAsFile(); }, 10000));
    EXPECT_EQ (record.loadFileAsString(), "1\n" + first + "\n");
    ::setenv ("PATH", oldPath.toRawUTF8(), 1);

    // An address that the check refuses opens nothing.
    juce::StringArray opened;
    x38200_display::setWebLinkLauncher ([&] (const juce::String& address) { return opened.add (address), true; });
    browser->aboutToLoad ("http://localhost/page");
    toolbarButton ("TooltipBrowserOpenInBrowser").triggerClick();
    runMessageLoopFor (200);
    EXPECT_TRUE (opened.isEmpty());
    browser->aboutToLoad (first);
    toolbarButton ("TooltipBrowserOpenInBrowser").triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return opened.size() == 1; }));
    EXPECT_EQ (opened[0], first);
}

// WebKit ends its web process on a server's redirect to a local file, before any rule is asked:
// the view program reports the refusal and carries on with a new web process and its history.
TEST_F (BrowserWindow, AServersRedirectToALocalFileIsRefusedAndTheViewStays)
{
    const auto secret = root.getSiblingFile ("secret.html");
    secret.replaceWithText (page ("#ff0000"));
    const auto secretUrl = juce::URL (secret).toString (false);
    const auto first = address ("web/first.html");
    const auto second = address ("web/second.html");
    const auto redirect = address ("web-redirect?to=" + juce::URL::addEscapeChars (secretUrl, true));

    {
        SCOPED_TRACE ("the line protocol");
        ViewProgramLine view;
        ASSERT_TRUE (view.waitForEvent ("ready "));
        view.send ("go " + first);
        ASSERT_TRUE (view.waitForEvent ("finished " + first)) << view.events.joinIntoString ("\n");

        view.events.clear();
        view.send ("go " + redirect);
        ASSERT_TRUE (view.waitForEvent ("refused ")) << view.events.joinIntoString ("\n");
        EXPECT_EQ (view.events, juce::StringArray ("allowed " + redirect, "refused " + secretUrl));
        // The page before comes back unreported, in a new web process, at once.
        runMessageLoopFor (1500);
        view.read();
        EXPECT_EQ (view.events.size(), 2) << view.events.joinIntoString ("\n");
        EXPECT_TRUE (view.isRunning());
        EXPECT_GE (childrenOf (view.getPid()).size(), 1) << "WebKit's processes run again";

        // The view goes on: a new page, and back to the one before the redirect.
        view.events.clear();
        view.send ("go " + second);
        ASSERT_TRUE (view.waitForEvent ("finished " + second)) << view.events.joinIntoString ("\n");
        view.send ("back");
        ASSERT_TRUE (view.waitForEvent ("finished " + first)) << view.events.joinIntoString ("\n");
        EXPECT_FALSE (view.events.joinIntoString ("\n").contains ("ended"));
    }

    for (const auto* lang : { "en_US.UTF-8", "ja_JP.UTF-8" })
    {
        SCOPED_TRACE (lang);
        tarnombi::test::startInterface (lang);
        // The toolbar takes its texts when it is made.
        browser.reset();
        makeBrowser();
        load (first);
        const auto viewProgram = browser->getWebBrowser().getViewProcessId();

        // Through the librarian's browser: the load-failed text, with the address of the page before.
        events.clear();
        browser->goToURL (redirect);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return browser->getMessageText().isNotEmpty(); }))
            << events.joinIntoString ("\n");
        EXPECT_EQ (browser->getMessageText(), getLocalizedString ("TwitterBrowserLoadFailed") + " " + secretUrl);
        EXPECT_EQ (browser->getAddressText(), first);
        EXPECT_EQ (browser->getCurrentUrl(), first);
        EXPECT_EQ (browser->getWebBrowser().getViewProcessId(), viewProgram);
        screenshot (juce::String ("browser-redirect-refused-") + (juce::String (lang).startsWith ("ja") ? "ja" : "en"));

        // Refresh brings the page back.
        events.clear();
        toolbarButton ("TooltipBrowserRefresh").triggerClick();
        ASSERT_TRUE (waitForEvent ("finished " + first)) << events.joinIntoString ("\n");
        EXPECT_TRUE (browser->getMessageText().isEmpty());
        EXPECT_EQ (browser->getWebBrowser().getViewProcessId(), viewProgram);
    }
    tarnombi::test::startInterface ("en_US.UTF-8");
}

TEST_F (BrowserWindow, AKilledViewIsStartedAgainAndFailuresShowAText)
{
    load (address ("web/first.html"));
    const auto killed = browser->getWebBrowser().getViewProcessId();
    ASSERT_GT (killed, 0);
    ::kill (killed, SIGKILL);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return browser->getWebBrowser().getViewProcessId() == -1; }));

    const auto second = address ("web/second.html");
    load (second);
    EXPECT_NE (browser->getWebBrowser().getViewProcessId(), killed);
    EXPECT_EQ (screenshot ("browser-restarted").getPixelAt (300, 250), secondColour);

    for (const auto* lang : { "en_US.UTF-8", "ja_JP.UTF-8" })
    {
        tarnombi::test::startInterface (lang);
        const juce::String suffix (juce::String (lang).startsWith ("ja") ? "-ja" : "-en");

        // A refused connection: WebKit's text after ours, and the address stays for open-in-browser.
        const auto unreachable = "http://127.0.0.1:" + juce::String (closedPort()) + "/";
        events.clear();
        browser->goToURL (unreachable);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return browser->getMessageText().isNotEmpty(); }, 15000));
        EXPECT_TRUE (browser->getMessageText().startsWith (getLocalizedString ("TwitterBrowserLoadFailed") + " "));
        EXPECT_TRUE (browser->getMessageText().containsIgnoreCase ("refused")) << browser->getMessageText();
        EXPECT_EQ (browser->getAddressText(), unreachable);
        EXPECT_FALSE (browser->getWebBrowser().isViewShown());
        EXPECT_EQ (screenshot ("browser-load-failed" + suffix).getPixelAt (300, 100), juce::Colour (0xff1c1212));

        // A page that loads shows the view again.
        load (second);
        EXPECT_TRUE (browser->getMessageText().isEmpty());
        EXPECT_TRUE (browser->getWebBrowser().isViewShown());

        // No view program: the area says so.
        browser.reset();
        WebView::setViewProgram (root.getChildFile ("missing-program"));
        makeBrowser();
        browser->goToURL (second);
        EXPECT_EQ (browser->getMessageText(), getLocalizedString ("TwitterBrowserUnavailable"));
        EXPECT_EQ (browser->getAddressText(), second);
        screenshot ("browser-unavailable" + suffix);

        // A view program that cannot run ends at once: the same text, and no endless restarts.
        browser.reset();
        WebView::setViewProgram (juce::File ("/bin/false"));
        makeBrowser();
        browser->goToURL (second);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return browser->getMessageText().isNotEmpty(); }));
        EXPECT_EQ (browser->getMessageText(), getLocalizedString ("TwitterBrowserUnavailable"));
        runMessageLoopFor (200);
        EXPECT_EQ (browser->getWebBrowser().getViewProcessId(), -1);
        browser.reset();
        WebView::setViewProgram ({});
        makeBrowser();
    }
    tarnombi::test::startInterface ("en_US.UTF-8");
}

TEST_F (BrowserWindow, DestroyingTheBrowserEndsTheViewAndWebKit)
{
    load (address ("web/first.html"));
    const auto view = browser->getWebBrowser().getViewProcessId();
    ASSERT_GT (view, 0);
    auto processes = childrenOf (view);
    EXPECT_GE (processes.size(), 1) << "WebKit's processes run under the view program";
    processes.add (view);

    browser.reset();
    for (const auto pid : processes)
        EXPECT_TRUE (runMessageLoopUntil ([pid] { return processGone (pid); }, 10000)) << pid;
}
