#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <sys/types.h>

// Whether the open-in-browser button acts on an address: it has a dot and begins with http: or
// https:, or it looks like a bare host name ("example.com/page") with no at sign and no space.
bool checkUrl (const juce::String& address);

// The small browser of the Twitter page: a toolbar (back, forward, refresh, the address, open in
// the user's web browser) over an embedded web view.
class TwitterBrowserComponent : public juce::Component, public juce::Button::Listener
{
public:
    static const juce::String BlankURL;

    // The web view: the view program (tarnombi-webview, beside the librarian's executable) runs
    // WebKit in a window of its own, embedded here. The program is started for the first address,
    // lives as long as this component (a page stays loaded while hidden), and is started again for
    // the next address after it ended. Its events are read on the message thread as they arrive.
    class TwitterWebBrowserComponent : public juce::Component
    {
    public:
        explicit TwitterWebBrowserComponent (TwitterBrowserComponent& owner);
        ~TwitterWebBrowserComponent() override;

        // Loads an address that the navigation rule allows; others are refused here, unsent.
        void goToURL (const juce::String& url);
        void goBack();
        void goForward();
        void refresh();
        void stop();

        // Reported by the view program: a navigation was allowed / a page finished loading.
        virtual bool pageAboutToLoad (const juce::String& url);
        virtual void pageFinishedLoading (const juce::String& url);

        // The running view program's process id, or -1.
        pid_t getViewProcessId() const noexcept { return pid; }
        bool isViewShown() const;
        // The X window of the view program's page (0 until it is ready).
        unsigned long getViewWindowId() const noexcept { return windowId; }
        // Every event line of the view program as it arrives (name, rest of the line).
        std::function<void (const juce::String& event, const juce::String& argument)> onViewEvent;

        // The view program to start; by default the one beside this executable.
        static void setViewProgram (const juce::File& program);
        static juce::File getViewProgram();

        void resized() override;

    private:
        bool startViewProgram();
        void endViewProgram();
        void send (const juce::String& line);
        void readEvents();
        void handleEvent (const juce::String& line);
        void viewProgramEnded();
        // The view's window is embedded while this component shows on screen and the page can be
        // shown; otherwise it is set aside (its page stays loaded).
        void updateEmbedding();

        TwitterBrowserComponent& browser;
        pid_t pid = -1;
        int socket = -1;
        bool ready = false;
        juce::StringArray waitingCommands;
        juce::String unansweredAddress;
        juce::MemoryBlock input;
        unsigned long windowId = 0;
        std::unique_ptr<juce::XEmbedComponent> embedded;
        std::unique_ptr<juce::ComponentMovementWatcher> showingWatcher;

        JUCE_DECLARE_NON_COPYABLE (TwitterWebBrowserComponent)
    };

    TwitterBrowserComponent();
    ~TwitterBrowserComponent() override;

    void goToURL (const juce::String& url);
    void clear();
    void aboutToLoad (const juce::String& url);
    void finishLoading (const juce::String& url);
    // The view refused where the page it was loading led (a server's redirect to a local file):
    // that page is gone; the load-failed text shows, with the address of the page before it.
    void loadRefused (const juce::String& url);

    const juce::String& getCurrentUrl() const noexcept { return currentUrl; }
    juce::String getAddressText() const { return addressDisplay->getText(); }
    // The text shown in place of the view when it cannot show the page; empty while it can.
    juce::String getMessageText() const { return messageLabel->isVisible() ? messageLabel->getText() : juce::String(); }
    TwitterWebBrowserComponent& getWebBrowser() noexcept { return *webBrowser; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

private:
    friend class TwitterWebBrowserComponent;
    void showUnavailable();
    void showLoadFailed (const juce::String& text);
    void showView();
    bool currentUrlIsEmptyOrBlank() const;
    // Whether a report of the view (an address it loads or has loaded) is about the page it
    // shows now, not about a page that a clear replaced.
    bool isReportOfShownPage (const juce::String& url);

    juce::String currentUrl;
    // The address of the last page that finished loading, and whether a page is loading now.
    juce::String loadedUrl;
    bool loading = false;
    bool replacedPageMayReport = false;
    std::unique_ptr<juce::ImageButton> backButton, forwardButton, refreshButton, openInBrowserButton;
    std::unique_ptr<juce::TextEditor> addressDisplay;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<TwitterWebBrowserComponent> webBrowser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwitterBrowserComponent)
};
