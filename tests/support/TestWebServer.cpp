/*
 * Runs a one-connection-at-a-time HTTP server on a background thread for tests. start binds a free
 * local port and starts the thread; run accepts connections in turn and hands each to answer,
 * which reads the request head, logs its target under the lock and writes one complete response
 * before the connection is dropped. The test thread reads and clears the log through the same lock
 * while the server thread adds to it.
 */
#include "support/TestWebServer.h"

namespace tarnombi::test
{
TestWebServer::TestWebServer (const juce::File& rootFolder) : juce::Thread ("test web server"), root (rootFolder) {}

TestWebServer::~TestWebServer()
{
    // Closing the listener after the exit signal makes waitForNextConnection return null, so run
    // leaves its loop and stopThread can finish within its 5 s.
    signalThreadShouldExit();
    listener.close();
    stopThread (5000);
}

bool TestWebServer::start()
{
    // Port 0 lets the system choose a free port, which getBoundPort then reports.
    if (!listener.createListener (0, "127.0.0.1"))
        return false;
    port = listener.getBoundPort();
    startThread();
    return true;
}

juce::String TestWebServer::address (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

juce::StringArray TestWebServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

int TestWebServer::countRequests (const juce::String& path) const
{
    const juce::ScopedLock sl (lock);
    int count = 0;
    for (const auto& request : requests)
        if (request == path)
            ++count;
    return count;
}

void TestWebServer::clearRequests()
{
    const juce::ScopedLock sl (lock);
    requests.clear();
}

void TestWebServer::run()
{
    while (!threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());
        if (connection == nullptr)
            break;
        answer (*connection);
    }
}

void TestWebServer::answer (juce::StreamingSocket& connection)
{
    juce::MemoryBlock head;
    char c;
    // Reads one byte at a time until the blank line that ends the head; a connection that closes
    // first gets no answer and is not logged.
    while (!head.toString().contains ("\r\n\r\n"))
        if (connection.read (&c, 1, true) != 1)
            return;
        else
            head.append (&c, 1);

    const auto requestLine = head.toString().upToFirstOccurrenceOf ("\r\n", false, false);
    // For "GET /x?y=1 HTTP/1.1" the target is "/x?y=1", the path "/x" and the query "y=1".
    const auto target = requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    const auto path = target.upToFirstOccurrenceOf ("?", false, false);
    const auto query = target.fromFirstOccurrenceOf ("?", false, false);
    {
        const juce::ScopedLock sl (lock);
        requests.add (target);
    }

    juce::String status = "200 OK", extra, body, type = "text/html; charset=utf-8";
    if (path == "/web-redirect")
    {
        status = "302 Found";
        extra =
            "Location: " + juce::URL::removeEscapeChars (query.fromFirstOccurrenceOf ("to=", false, false)) + "\r\n";
    }
    else if (path == "/web-slow")
    {
        // Blocks the only server thread, so every other request waits until this one is answered.
        wait (query.fromFirstOccurrenceOf ("ms=", false, false).getIntValue());
        body = "<html><body>slow</body></html>";
    }
    else
    {
        const auto file = root.getChildFile (path.trimCharactersAtStart ("/"));
        // The isAChildOf check keeps a path from reaching files outside the served folder.
        if (file.existsAsFile() && file.isAChildOf (root))
        {
            body = file.loadFileAsString();
            if (! file.hasFileExtension ("html"))
                type = "application/octet-stream";
        }
        else
        {
            status = "404 Not Found";
            body = "<html><body>missing</body></html>";
        }
    }
    const auto bodyText = body.toStdString();
    // Content-Length counts the UTF-8 bytes of the body rather than its characters, and
    // Connection: close matches the single request handled per connection.
    const auto response = ("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\n" + extra +
                           "Content-Length: " + juce::String ((int)bodyText.size()) + "\r\nConnection: close\r\n\r\n")
                              .toStdString() +
                          bodyText;
    connection.write (response.data(), (int)response.size());
}
} // namespace tarnombi::test
