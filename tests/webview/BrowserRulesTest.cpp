/*
 * Checks the browser's address rules and its shared address model against example tables and
 * message-loop timing. Each table row pairs an address with the expected answer. The model test
 * drives the singleton through setUrl and program changes. It then pumps the message loop so that
 * batched, asynchronous notifications arrive before the recorded list is compared.
 */
#include "support/TestSupport.h"
#include "twitter/TwitterBrowserUrlModel.h"
#include "ui/twitter/TwitterBrowserComponent.h"
#include "ui/twitter/TwitterBrowserNavigationRule.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;

TEST (BrowserNavigationRule, OnlyWebAddressesAndTheBlankPageLoad)
{
    // Upper-case schemes pass while a leading space or tab fails, so the rows require the scheme
    // at the very start, compared without regard to case.
    const struct
    {
        const char* address;
        bool allowed;
    } cases[] = {
        { "http://127.0.0.1:8080/page.html", true },
        { "https://example.com/", true },
        { "HTTPS://EXAMPLE.COM/", true },
        { "Http://example.com", true },
        { "about:blank", true },
        // Local files in any spelling.
        { "file:///etc/passwd", false },
        { "FILE:///etc/passwd", false },
        { "File:/etc/passwd", false },
        { "file:etc/passwd", false },
        { " file:///etc/passwd", false },
        { "\tfile:///etc/passwd", false },
        { "/etc/passwd", false },
        // Other schemes.
        { "javascript:alert(1)", false },
        { "JavaScript:alert(1)", false },
        { "data:text/html,<b>x</b>", false },
        { "view-source:http://example.com/", false },
        { "blob:http://example.com/1234", false },
        { "ftp://example.com/file", false },
        { "mailto:someone@example.com", false },
        { "about:config", false },
        { "httpx://example.com", false },
        { "ws://example.com", false },
        // Drive letters.
        { "C:/Windows/win.ini", false },
        { "c:\\Windows\\win.ini", false },
        // Broken web addresses.
        { "", false },
        { "http:", false },
        { "http:example.com", false },
        { "http://", false },
        { "http:///etc/passwd", false },
        { "http://example.com/a b", false },
        { "http://example.com/\nfile:///etc/passwd", false },
        { " http://example.com/", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (x38200_twitter_browser::isAllowedNavigation (c.address), c.allowed) << c.address;
}

TEST (BrowserCheckUrl, DecidesWhetherTheOpenButtonActs)
{
    // With a scheme, a later space no longer matters, yet a host without a dot is still refused.
    // Bare addresses need the dot inside the host part, with two or three letters after the last
    // dot: example.info and example.museum are refused.
    const struct
    {
        const char* address;
        bool accepted;
    } cases[] = {
        { "http://example.com/page", true },
        { "HTTPS://twitter.com/someone", true },
        { "https://example.com/search?q=$(touch /tmp/x)", true }, // made harmless by the opener
        { "http://a.b/with space", true },                        // the scheme decides first
        { "example.com", true },
        { "example.jp/page.html", true },
        { "www.example.co.uk/a", true },
        { "t.co/abc", true },
        { "http://localhost/page", false }, // no dot
        { "localhost", false },
        { "", false },
        { "someone@example.com", false },
        { "example.com/a b", false },
        { "example.info", false }, // last part of four letters
        { "example.museum/a", false },
        { "example./page", false },    // nothing after the last dot
        { "page/example.com", false }, // the dot is not in the host part
    };
    for (const auto& c : cases)
        EXPECT_EQ (checkUrl (c.address), c.accepted) << c.address;
}

namespace
{
// Keeps every address it is told, in order, so the test sees both how many notifications came and
// what each carried.
struct RecordingListener : x38200_twitter::TwitterBrowserUrlModelListener
{
    juce::StringArray heard;
    void twitterBrowserUrlChanged (const juce::String& url) override { heard.add (url); }
};
} // namespace

TEST (BrowserUrlModel, TellsListenersOncePerTurnAndEmptiesOnAProgramChange)
{
    auto& model = x38200_twitter::TwitterBrowserUrlModel::instance();
    RecordingListener listener;
    model.addListener (&listener);

    // Three changes in one turn of the message loop should yield a single notification carrying
    // only the last address.
    model.setUrl ("https://example.com/1");
    model.setUrl ("https://example.com/2");
    model.setUrl ("https://example.com/3");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.heard.size() > 0; }));
    // Waiting on after the first notification lets any further ones arrive before the list is
    // compared.
    runMessageLoopFor (50);
    EXPECT_EQ (listener.heard, juce::StringArray ("https://example.com/3"));
    EXPECT_EQ (model.getUrl(), "https://example.com/3");

    // Another current program: the address goes, and the listeners hear it.
    listener.heard.clear();
    // Switching the current program must empty the model's address and notify with an empty
    // string.
    x38200_data::CurrentProgramData::instance().setProgramFromProgramList (5);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.heard.size() > 0; }));
    EXPECT_EQ (listener.heard, juce::StringArray (juce::String()));
    EXPECT_TRUE (model.getUrl().isEmpty());

    // Without an address a program change tells nobody anything.
    listener.heard.clear();
    // The address is already empty, so this change must stay silent; the longer wait gives a stray
    // notification time to show.
    x38200_data::CurrentProgramData::instance().setProgramFromProgramList (6);
    runMessageLoopFor (100);
    EXPECT_TRUE (listener.heard.isEmpty());

    // The model is a process-wide instance that outlives this local listener, so the listener is
    // taken off before the test returns.
    model.removeListener (&listener);
}
