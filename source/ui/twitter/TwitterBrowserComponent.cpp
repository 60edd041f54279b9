/*
 * Drives an external view program that renders web pages in its own X window, and wraps it in a
 * small browser with a toolbar. The inner TwitterWebBrowserComponent starts the program on demand
 * and talks to it over one socket in newline-ended text lines, commands out and events in. It
 * queues commands until the program reports ready with its window id, then embeds that window.
 * Events come back through handleEvent into the outer component's aboutToLoad, finishLoading,
 * loadRefused and show methods, which keep the address, the loading state and the message label in
 * step. Every address must pass the navigation rule first, and an ended program is started afresh
 * for the next address.
 */
#include "ui/twitter/TwitterBrowserComponent.h"

#include "common/CPXRResource.h"
#include "ui/display/WebLinkLauncher.h"
#include "ui/twitter/TwitterBrowserNavigationRule.h"
#include "ui/widgets/FontLibrary.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, handed unchanged to the spawned view program.
extern char** environ;

bool checkUrl (const juce::String& address)
{
    if (!address.containsChar ('.'))
        return false;
    if (address.startsWithIgnoreCase ("http:") || address.startsWithIgnoreCase ("https:"))
        return true;
    if (address.containsChar ('@') || address.containsChar (' '))
        return false;
    const auto host = address.upToFirstOccurrenceOf ("/", false, false);
    if (!host.containsChar ('.'))
        return false;
    const auto lastPart = host.fromLastOccurrenceOf (".", false, false);
    return lastPart.length() >= 1 && lastPart.length() <= 3;
}

namespace
{
const juce::Colour backgroundColour (0xff1c1212);
const juce::Colour addressBackgroundColour (0xff9f9f9f);
constexpr int toolbarHeight = 28;
constexpr int viewExitGraceMs = 3000;

// A function-local static, so one setting is shared by every web view and is built on first use.
juce::File& viewProgramOverride()
{
    static juce::File program;
    return program;
}

// The toolbar's pictures, drawn here: light grey shapes on the dark toolbar.
juce::Image drawButtonImage (int kind)
{
    // A transparent 42 by 34 ARGB image; every kind draws in the same light colour.
    juce::Image image (juce::Image::ARGB, 42, 34, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xffd8d0c8));
    juce::Path path;
    switch (kind)
    {
        case 0: // back
            path.addTriangle (8.0f, 17.0f, 30.0f, 4.0f, 30.0f, 30.0f);
            break;
        case 1: // forward
            path.addTriangle (34.0f, 17.0f, 12.0f, 4.0f, 12.0f, 30.0f);
            break;
        case 2: // refresh: an open circle with an arrow head
        {
            juce::Path arc;
            // An arc from 0.6 to 5.6 radians leaves a gap near the top, where the triangle below
            // forms the arrow head.
            arc.addCentredArc (21.0f, 17.0f, 11.0f, 11.0f, 0.0f, 0.6f, 5.6f, true);
            g.strokePath (arc, juce::PathStrokeType (4.0f));
            path.addTriangle (25.0f, 0.0f, 35.0f, 9.0f, 23.0f, 13.0f);
            break;
        }
        default: // open in the web browser: a frame with an arrow leaving it
        {
            g.drawRect (5, 9, 24, 22, 3);
            juce::Path arrow;
            arrow.startNewSubPath (17.0f, 21.0f);
            arrow.lineTo (33.0f, 5.0f);
            g.strokePath (arrow, juce::PathStrokeType (4.0f));
            path.addTriangle (24.0f, 2.0f, 38.0f, 2.0f, 38.0f, 16.0f);
            break;
        }
    }
    g.fillPath (path);
    return image;
}

// The button picture stays the same in every state: 0.8 opacity while the pointer is over it, and
// a dark translucent overlay while pressed.
std::unique_ptr<juce::ImageButton> makeButton (int kind, const juce::String& tooltipKey)
{
    auto button = std::make_unique<juce::ImageButton>();
    const auto image = drawButtonImage (kind);
    button->setImages (false, true, true, image, 1.0f, {}, image, 0.8f, {}, image, 1.0f, juce::Colour (0x40000000));
    button->setTooltip (getLocalizedString (tooltipKey));
    return button;
}

// Tells the web view when it, or a component it sits in, is shown or hidden or changes window.
class ShowingWatcher : public juce::ComponentMovementWatcher
{
public:
    // Every movement, window change or visibility change of the watched component, or of one of
    // its parents, calls the given function.
    ShowingWatcher (juce::Component& watched, std::function<void()> changed)
        : juce::ComponentMovementWatcher (&watched), onChange (std::move (changed))
    {
    }

    void componentMovedOrResized (bool, bool) override { onChange(); }
    void componentPeerChanged() override { onChange(); }
    void componentVisibilityChanged() override { onChange(); }
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

private:
    std::function<void()> onChange;
};

// Waits for a child to end, at most timeoutMs, without a polling loop.
bool waitForProcessExit (pid_t child, int timeoutMs)
{
    // A process fd becomes readable when the child ends; if it cannot be opened, the result is
    // false and the caller kills the child.
    const int pidfd = (int) ::syscall (SYS_pidfd_open, child, 0);
    if (pidfd < 0)
        return false;
    pollfd entry { pidfd, POLLIN, 0 };
    int result;
    // An interrupted poll restarts with the full timeout. A result of 0 means the time ran out,
    // and a positive result means the child ended.
    do
        result = ::poll (&entry, 1, timeoutMs);
    while (result < 0 && errno == EINTR);
    ::close (pidfd);
    return result > 0;
}
} // namespace

const juce::String TwitterBrowserComponent::BlankURL ("about:blank");

//==============================================================================
TwitterBrowserComponent::TwitterWebBrowserComponent::TwitterWebBrowserComponent (TwitterBrowserComponent& owner)
    : browser (owner)
{
    // Any change in whether the view shows, or in its window, re-runs updateEmbedding.
    showingWatcher = std::make_unique<ShowingWatcher> (*this, [this] { updateEmbedding(); });
}

TwitterBrowserComponent::TwitterWebBrowserComponent::~TwitterWebBrowserComponent()
{
    // The watcher goes first, so ending the program cannot call back into a component being
    // destroyed.
    showingWatcher.reset();
    endViewProgram();
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::setViewProgram (const juce::File& program)
{
    viewProgramOverride() = program;
}

juce::File TwitterBrowserComponent::TwitterWebBrowserComponent::getViewProgram()
{
    // An empty File means no setting was made, so the default beside the executable is used.
    if (viewProgramOverride() != juce::File())
        return viewProgramOverride();
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("tarnombi-webview");
}

bool TwitterBrowserComponent::TwitterWebBrowserComponent::isViewShown() const
{
    // The view counts as shown only while it is embedded at the origin; updateEmbedding moves it
    // far to the left while hidden.
    return embedded != nullptr && embedded->getX() == 0 && isShowing();
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::updateEmbedding()
{
    // With no window id yet, the program has not reported ready and there is nothing to embed.
    if (windowId == 0)
        return;
    if (embedded == nullptr)
    {
        embedded = std::make_unique<juce::XEmbedComponent> (windowId, true, false);
        addAndMakeVisible (*embedded);
    }
    // Hidden, the view's window moves out of sight (X clips it to the librarian's window); it
    // stays embedded with its page loaded.
    const auto area = getLocalBounds();
    // The embedded window follows this component's bounds while it is showing, and sits at -30000,
    // -30000 otherwise.
    embedded->setBounds (isShowing() ? area : area.withPosition (-30000, -30000));
    embedded->updateEmbeddedBounds();
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::goToURL (const juce::String& url)
{
    // A refused address is dropped before any program is started.
    if (!x38200_twitter_browser::isAllowedNavigation (url.toStdString()))
        return;
    // With no running program, the first address starts one; if it cannot start, the area shows
    // the unavailable text.
    if (pid < 0 && !startViewProgram())
    {
        browser.showUnavailable();
        return;
    }
    // The address is kept until the program answers it, so that viewProgramEnded can send it again
    // to a new program.
    unansweredAddress = url;
    send ("go " + url);
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::goBack()
{
    // With no program running there is no page to act on, so the toolbar commands do nothing.
    if (pid >= 0)
        send ("back");
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::goForward()
{
    if (pid >= 0)
        send ("forward");
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::refresh()
{
    if (pid >= 0)
        send ("reload");
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::stop()
{
    if (pid >= 0)
        send ("stop");
}

bool TwitterBrowserComponent::TwitterWebBrowserComponent::pageAboutToLoad (const juce::String& url)
{
    browser.aboutToLoad (url);
    return true;
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::pageFinishedLoading (const juce::String& url)
{
    browser.finishLoading (url);
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::resized()
{
    updateEmbedding();
}

bool TwitterBrowserComponent::TwitterWebBrowserComponent::startViewProgram()
{
    const auto program = getViewProgram();
    // The program must exist as a file, and a primary display must be present for its window.
    if (!program.existsAsFile() || !juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return false;

    // One socket carries commands to the view program's input and events back from its output;
    // a socket (unlike a pipe) lets a write to an ended program fail instead of raising SIGPIPE.
    int ends[2];
    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child's input and output are both the same end of the socket; dup2 leaves the copies
    // without close-on-exec, so they survive the exec.
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDOUT_FILENO);
    // Every other descriptor from 3 up is closed in the child.
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);

    const auto path = program.getFullPathName().toStdString();
    char* const arguments[] = { const_cast<char*> (path.c_str()), nullptr };
    pid_t child = -1;
    // No program search path is used; the full path is run directly.
    const int result = ::posix_spawn (&child, path.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (ends[1]);
    if (result != 0)
    {
        ::close (ends[0]);
        return false;
    }

    pid = child;
    socket = ends[0];
    // A new program starts unready, with no leftover partial line from an earlier one.
    ready = false;
    input.reset();
    juce::Component::SafePointer<TwitterWebBrowserComponent> self (this);
    // The callback checks that the component still exists before reading.
    juce::LinuxEventLoop::registerFdCallback (socket,
                                              [self] (int)
                                              {
                                                  if (self != nullptr)
                                                      self->readEvents();
                                              });
    return true;
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::endViewProgram()
{
    // The embedded window is dropped and the id reset first, so nothing embeds a window of an
    // ending program.
    embedded.reset();
    windowId = 0;
    if (socket >= 0)
    {
        // The callback is unregistered before the descriptor is closed, so it never fires for a
        // closed or reused number.
        juce::LinuxEventLoop::unregisterFdCallback (socket);
        // Its input closes: the view program ends, and WebKit's processes with it.
        ::close (socket);
        socket = -1;
    }
    if (pid >= 0)
    {
        // The program gets up to 3000 ms to end on its own before it is killed.
        if (!waitForProcessExit (pid, viewExitGraceMs))
            ::kill (pid, SIGKILL);
        int status = 0;
        // Waiting reaps the child so that no zombie process stays behind; an interrupted wait is
        // retried.
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        pid = -1;
    }
    ready = false;
    // Commands queued for an ended program are dropped; only the unanswered address is carried
    // over, by viewProgramEnded.
    waitingCommands.clear();
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::send (const juce::String& line)
{
    // Until "ready" arrives, commands are queued in order and handleEvent sends them then.
    if (!ready)
    {
        // The view program reads commands once its window is up.
        waitingCommands.add (line);
        return;
    }
    const auto text = (line + "\n").toStdString();
    size_t written = 0;
    while (written < text.size())
    {
        // MSG_NOSIGNAL makes a write to an ended program fail with an error instead of raising
        // SIGPIPE. The loop resends what a partial write left.
        const auto count = ::send (socket, text.data() + written, text.size() - written, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return; // the end of the program arrives as an event
        written += (size_t) count;
    }
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::readEvents()
{
    // An event may end this view program (and start another) or delete this component: after
    // each one, stop unless the same program is still being read.
    const int fd = socket;
    juce::Component::SafePointer<TwitterWebBrowserComponent> self (this);
    // stillReading is checked after every event, because handleEvent may destroy this component or
    // replace its socket.
    const auto stillReading = [&] { return self != nullptr && socket == fd; };

    bool ended = false;
    char buffer[4096];
    for (;;)
    {
        // A non-blocking read drains everything waiting into input. A zero count means end of
        // file, and EAGAIN or EWOULDBLOCK means only "no more for now".
        const auto count = ::recv (fd, buffer, sizeof (buffer), MSG_DONTWAIT);
        if (count > 0)
        {
            input.append (buffer, (size_t) count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // Anything but "nothing more for now" means the view program closed its end: it ended.
        ended = !(count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        break;
    }

    // Each complete line is cut off and handled. A trailing partial line stays in input for the
    // next read: "ready 5\nallo" handles "ready 5" and keeps "allo".
    for (;;)
    {
        const auto* data = static_cast<const char*> (input.getData());
        const auto* end = static_cast<const char*> (std::memchr (data, '\n', input.getSize()));
        if (end == nullptr)
            break;
        const auto line = juce::String::fromUTF8 (data, (int) (end - data));
        input.removeSection (0, (size_t) (end - data) + 1);
        handleEvent (line);
        if (!stillReading())
            return;
    }
    // The end is handled only after every complete line is processed, so events written just
    // before exit are still seen.
    if (ended)
        viewProgramEnded();
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::handleEvent (const juce::String& line)
{
    // A line without a space gives the whole line as the name and an empty argument.
    const auto name = line.upToFirstOccurrenceOf (" ", false, false);
    const auto argument = line.fromFirstOccurrenceOf (" ", false, false);
    juce::Component::SafePointer<TwitterWebBrowserComponent> self (this);
    // The callback sees each event first and may destroy this component, so the pointer is checked
    // afterwards.
    if (onViewEvent)
        onViewEvent (name, argument);
    if (self == nullptr)
        return;

    if (name == "ready")
    {
        // A repeated "ready" is ignored, so queued commands are never sent twice.
        if (ready)
            return;
        ready = true;
        // The argument is the X window id of the program's page.
        windowId = (unsigned long) argument.getLargeIntValue();
        updateEmbedding();
        // The queue is copied and emptied first, so each waiting command goes out once, in order.
        const auto commands = waitingCommands;
        waitingCommands.clear();
        for (const auto& command : commands)
            send (command);
    }
    else if (name == "ended")
    {
        viewProgramEnded();
    }
    else if (name == "allowed")
    {
        unansweredAddress.clear();
        browser.showView();
        pageAboutToLoad (argument);
    }
    else if (name == "finished")
    {
        browser.showView();
        pageFinishedLoading (argument);
    }
    else if (name == "refused")
    {
        unansweredAddress.clear();
        browser.loadRefused (argument);
    }
    else if (name == "failed")
    {
        unansweredAddress.clear();
        // The argument is the address, then a space, then the failure text; only a failure of the
        // shown page is reported.
        if (browser.isReportOfShownPage (argument.upToFirstOccurrenceOf (" ", false, false)))
        {
            browser.loading = false;
            browser.showLoadFailed (argument.fromFirstOccurrenceOf (" ", false, false));
        }
    }
}

void TwitterBrowserComponent::TwitterWebBrowserComponent::viewProgramEnded()
{
    // The next address starts a new view program. An address sent while it was ending, that it
    // never answered, goes to the new one.
    // One that ended before its window was up cannot run here (no display it can use, a broken
    // installation): the area says so, and the next address tries again.
    const auto retry = unansweredAddress;
    // Readiness is read before endViewProgram resets it; it tells whether the program ever got its
    // window up.
    const bool couldRun = ready;
    unansweredAddress.clear();
    endViewProgram();
    if (!couldRun)
        browser.showUnavailable();
    else if (retry.isNotEmpty())
        goToURL (retry);
}

//==============================================================================
TwitterBrowserComponent::TwitterBrowserComponent()
{
    // The kinds match drawButtonImage: 0 back, 1 forward, 2 refresh, and anything else open in
    // browser.
    backButton = makeButton (0, "TooltipBrowserBack");
    forwardButton = makeButton (1, "TooltipBrowserForward");
    refreshButton = makeButton (2, "TooltipBrowserRefresh");
    openInBrowserButton = makeButton (3, "TooltipBrowserOpenInBrowser");
    for (auto* button : { backButton.get(), forwardButton.get(), refreshButton.get(), openInBrowserButton.get() })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    addressDisplay = std::make_unique<juce::TextEditor>();
    addressDisplay->setMultiLine (false);
    addressDisplay->setReadOnly (true);
    addressDisplay->setScrollbarsShown (true);
    addressDisplay->setPopupMenuEnabled (true);
    addressDisplay->setColour (juce::TextEditor::backgroundColourId, addressBackgroundColour);
    addressDisplay->setFont (ui::FontLibrary::instance().getFont ("TwitterWebBrowserUrlDisplay"));
    addAndMakeVisible (*addressDisplay);

    messageLabel = std::make_unique<juce::Label>();
    messageLabel->setJustificationType (juce::Justification::centred);
    messageLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel->setEditable (false, false, false);
    // The message label starts hidden; it and the web view are never visible at the same time (see
    // showUnavailable, showLoadFailed and showView).
    addChildComponent (*messageLabel);

    webBrowser = std::make_unique<TwitterWebBrowserComponent> (*this);
    addAndMakeVisible (*webBrowser);

    setSize (600, 400);
}

TwitterBrowserComponent::~TwitterBrowserComponent()
{
    // Destroying the web view ends its view program, which can wait up to viewExitGraceMs.
    webBrowser.reset();
}

void TwitterBrowserComponent::goToURL (const juce::String& url)
{
    // An address the view may not load changes nothing: the page and its address stay.
    if (!x38200_twitter_browser::isAllowedNavigation (url.toStdString()))
        return;
    // A new address ends the window of a clear, so reports from now on belong to the page being
    // shown.
    replacedPageMayReport = false;
    currentUrl = url;
    addressDisplay->setText (url, false);
    webBrowser->goToURL (url);
}

void TwitterBrowserComponent::clear()
{
    // Until the blank page reports, the view's reports belong to the page the clear replaced.
    replacedPageMayReport = true;
    loading = false;
    loadedUrl.clear();
    currentUrl.clear();
    addressDisplay->setText ({}, false);
    webBrowser->goToURL (BlankURL);
}

bool TwitterBrowserComponent::isReportOfShownPage (const juce::String& url)
{
    // The view reports the blank page of a clear after everything the page before it reported:
    // reports that arrive between the clear and the blank page are the replaced page's.
    if (url == BlankURL)
    {
        replacedPageMayReport = false;
        return false;
    }
    // Addresses starting with "javascript" are never taken as the shown page.
    return !replacedPageMayReport && !url.startsWithIgnoreCase ("javascript");
}

void TwitterBrowserComponent::aboutToLoad (const juce::String& url)
{
    // Reports about a replaced page leave the state and the address unchanged.
    if (!isReportOfShownPage (url))
        return;
    loading = true;
    currentUrl = url;
    addressDisplay->setText (url, false);
}

void TwitterBrowserComponent::finishLoading (const juce::String& url)
{
    if (!isReportOfShownPage (url))
        return;
    loading = false;
    loadedUrl = url;
    currentUrl = url;
    addressDisplay->setText (url, false);
}

void TwitterBrowserComponent::loadRefused (const juce::String& url)
{
    // A refused click or address leaves the page as it is; only a refusal that ends the page
    // being loaded leaves nothing to show.
    if (!loading || url == BlankURL)
        return;
    loading = false;
    // The address goes back to the last page that finished loading.
    currentUrl = loadedUrl;
    addressDisplay->setText (loadedUrl, false);
    showLoadFailed (url);
}

bool TwitterBrowserComponent::currentUrlIsEmptyOrBlank() const
{
    return currentUrl.isEmpty() || currentUrl == BlankURL;
}

void TwitterBrowserComponent::buttonClicked (juce::Button* button)
{
    if (button == openInBrowserButton.get())
    {
        // Open in browser depends only on checkUrl, so it works even when the view cannot run.
        if (checkUrl (currentUrl))
            x38200_display::openWebLink (currentUrl);
        return;
    }
    // Back, forward and refresh do nothing while no page is set or the blank page is shown.
    if (currentUrlIsEmptyOrBlank())
        return;
    if (button == backButton.get())
        webBrowser->goBack();
    else if (button == forwardButton.get())
        webBrowser->goForward();
    else if (button == refreshButton.get())
        webBrowser->refresh();
}

void TwitterBrowserComponent::showUnavailable()
{
    // The message takes the view's place; the view program and its page are not touched.
    webBrowser->setVisible (false);
    messageLabel->setFont (ui::FontLibrary::instance().getFont ("DefaultFont").withHeight (14.0f));
    messageLabel->setText (getLocalizedString ("TwitterBrowserUnavailable"), juce::dontSendNotification);
    messageLabel->setVisible (true);
}

void TwitterBrowserComponent::showLoadFailed (const juce::String& text)
{
    webBrowser->setVisible (false);
    messageLabel->setFont (ui::FontLibrary::instance().getFont ("DefaultFont").withHeight (14.0f));
    // The localized prefix is followed by the given text, which is either the program's failure
    // text or the refused address.
    messageLabel->setText (getLocalizedString ("TwitterBrowserLoadFailed") + " " + text, juce::dontSendNotification);
    messageLabel->setVisible (true);
}

void TwitterBrowserComponent::showView()
{
    messageLabel->setVisible (false);
    webBrowser->setVisible (true);
}

void TwitterBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void TwitterBrowserComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    backButton->setBounds (13, 6, 21, 17);
    forwardButton->setBounds (41, 6, 21, 17);
    refreshButton->setBounds (72, 5, 21, 17);
    addressDisplay->setBounds (104, 6, w - 152, 16);
    openInBrowserButton->setBounds (w - 33, 4, 22, 17);
    // The web view and the message label cover the same area under the toolbar; only one of them
    // is visible at a time.
    webBrowser->setBounds (0, toolbarHeight, w, h - toolbarHeight);
    messageLabel->setBounds (10, toolbarHeight, w - 20, h - toolbarHeight);
}
