// Opening an address in the user's web browser: only http and https, encoded, and handed to
// xdg-open as one argument without a shell.

#include "ui/display/WebLinkLauncher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace tarnombi::test;
using namespace x38200_display;

// Each case pairs an input with what makeWebAddress must return. Surrounding spaces are trimmed
// and the scheme lower-cased, and a missing scheme becomes https. Controls, spaces, quotes,
// brackets, backslash, caret, braces, pipe and non-ASCII bytes are percent-encoded, while existing
// escapes and $ ( ) & ; stay as they are. Other schemes, bare paths, an empty host and blank text
// give an empty string.
TEST (WebLinkLauncher, AddressesAreCheckedAndEncoded)
{
    struct Case
    {
        const char* text;
        const char* address; // empty when refused
    };
    const Case cases[] = {
        { "https://example.com/watch?v=abc#t=1", "https://example.com/watch?v=abc#t=1" },
        { " HTTPS://Example.com ", "https://Example.com" },
        { "Http://example.com", "http://example.com" },
        { "example.com", "https://example.com" },
        { "localhost:8080/x", "https://localhost:8080/x" },
        { "https://example.com/a b\tc\nd\x7f", "https://example.com/a%20b%09c%0Ad%7F" },
        { "https://example.com/\"'`<>\\^{|}", "https://example.com/%22%27%60%3C%3E%5C%5E%7B%7C%7D" },
        { "https://example.com/\xc3\xa4\xe9\x9f\xb3", "https://example.com/%C3%A4%E9%9F%B3" },
        { "https://example.com/a%20b$(x)&y;z", "https://example.com/a%20b$(x)&y;z" },
        { "file:///etc/passwd", "" },
        { "FILE:///etc/passwd", "" },
        { "javascript:alert(1)", "" },
        { "ftp://example.com/x", "" },
        { "mailto:someone@example.com", "" },
        { "/usr/bin/xterm", "" },
        { "~/.bashrc", "" },
        { "https://", "" },
        { "https:///etc/passwd", "" },
        { "   ", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makeWebAddress (juce::String::fromUTF8 (c.text)), juce::String (c.address)) << c.text;
}

// A stand-in xdg-open first on PATH writes down how many arguments it got and each of them.
class FakeOpener : public ::testing::Test
{
protected:
    // Writes a shell script named xdg-open into a fresh temporary folder and puts that folder
    // first on PATH, keeping the old PATH for TearDown. The script writes its argument count on
    // one line and then each argument ended by a NUL byte into a .part file, then renames it, so
    // the record file appears only once it is complete.
    void SetUp() override
    {
        folder = makeTemporaryFolder ("fake-opener");
        record = folder.getChildFile ("arguments");
        mark = folder.getChildFile ("MARK");
        const auto opener = folder.getChildFile ("xdg-open");
        const auto path = record.getFullPathName();
        // NUL ends each argument because an argument may itself hold newlines.
        ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\n{ printf '%s\\n' \"$#\"; printf '%s\\0' \"$@\"; } > '" + path +
                                                 ".part'\nmv '" + path + ".part' '" + path + "'\n",
                                             false, false, "\n"));
        ASSERT_TRUE (opener.setExecutePermission (true));
        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        ::setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    // Restores PATH even when a test changed it further.
    void TearDown() override { ::setenv ("PATH", oldPath.toRawUTF8(), 1); }

    // The arguments the opener received, once it has written them.
    juce::StringArray waitForArguments()
    {
        // A record that never appears gives an empty list, which fails the caller's comparison.
        if (!runMessageLoopUntil ([&] { return record.existsAsFile(); }))
            return {};
        juce::MemoryBlock bytes;
        record.loadFileAsData (bytes);
        const auto text = juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize());
        const auto count = text.upToFirstOccurrenceOf ("\n", false, false).getIntValue();
        juce::StringArray arguments;
        // Arguments start after the first newline; each is read up to its NUL, and the pointer
        // moves past its UTF-8 bytes and the terminator.
        const auto* p = (const char*) bytes.getData() + text.indexOfChar ('\n') + 1;
        const auto* end = (const char*) bytes.getData() + bytes.getSize();
        while (p < end)
        {
            const auto argument = juce::String::fromUTF8 (p);
            arguments.add (argument);
            p += argument.getNumBytesAsUTF8() + 1;
        }
        // The count line the script wrote cross-checks the split.
        EXPECT_EQ (arguments.size(), count);
        return arguments;
    }

    // mark is a file that exists only if text from an address ran as a shell command.
    juce::File folder, record, mark;
    juce::String oldPath;
};

TEST_F (FakeOpener, EachAddressArrivesAsOneArgumentAndNothingRuns)
{
    const auto m = mark.getFullPathName();
    // The expected texts keep the mark path unescaped, so it must hold none of the characters the
    // encoder escapes.
    ASSERT_FALSE (m.containsAnyOf (" \"'`<>\\^{|}")) << "the expected texts below assume a plain path";
    struct Case
    {
        juce::String text;
        juce::String opened; // empty when refused
    };
    // Each accepted case must reach the script as exactly one argument, its encoded address, with
    // substitutions, quotes, backticks and newlines arriving as plain text.
    const Case cases[] = {
        { "https://example.com/a$(touch " + m + ")b", "https://example.com/a$(touch%20" + m + ")b" },
        { "https://example.com/?q=\"; touch " + m + "; \"", "https://example.com/?q=%22;%20touch%20" + m + ";%20%22" },
        { "https://example.com/`touch " + m + "`", "https://example.com/%60touch%20" + m + "%60" },
        { "https://example.com/a b\ntouch " + m, "https://example.com/a%20b%0Atouch%20" + m },
        { "example.com", "https://example.com" },
        { " HTTPS://Example.com ", "https://Example.com" },
        { "file://" + m, "" },
        { "javascript:alert('x')", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Clears the last record so waitForArguments waits for this case's run.
        record.deleteFile();
        if (c.opened.isEmpty())
        {
            EXPECT_FALSE (openWebLink (c.text));
            continue;
        }
        ASSERT_TRUE (openWebLink (c.text));
        EXPECT_EQ (waitForArguments(), juce::StringArray (c.opened));
    }

    // Every opener has ended and been reaped; none of them ran anything.
    EXPECT_TRUE (runMessageLoopUntil ([] { return getNumRunningOpeners() == 0; }));
    // The mark is absent, so no part of any address ran as a command.
    EXPECT_FALSE (mark.exists());
    record.deleteFile();
    EXPECT_FALSE (openWebLink ("file:///"));
    // A refused address leaves no record, so the script was never started.
    EXPECT_FALSE (record.exists());
}

TEST_F (FakeOpener, NoOpenerMeansFalse)
{
    // PATH now holds only an empty folder, so no xdg-open is found and both launch functions
    // return false.
    const auto empty = makeTemporaryFolder ("no-opener");
    ::setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE (openWebLink ("https://example.com"));
    EXPECT_FALSE (launchInDesktopBrowser ("https://example.com"));

    // A file named xdg-open that cannot be run is no opener either.
    empty.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\n");
    EXPECT_FALSE (openWebLink ("https://example.com"));
}
} // namespace
