#pragma once

#include <juce_core/juce_core.h>

namespace tarnombi::test
{
// A small web server for the browser's tests, on 127.0.0.1 at a free port. It serves the files
// of a folder that the test writes (".html" as web pages, anything else as binary data), "/web-redirect?to=ADDRESS" (a 302 to any address) and
// "/web-slow?ms=N" (a page that arrives after N milliseconds), and logs every request's path.
class TestWebServer : private juce::Thread
{
public:
    explicit TestWebServer (const juce::File& rootFolder);
    ~TestWebServer() override;

    bool start();
    int getPort() const noexcept { return port; }
    juce::String address (const juce::String& path) const;

    juce::StringArray getRequests() const;
    int countRequests (const juce::String& path) const;
    void clearRequests();

private:
    void run() override;
    void answer (juce::StreamingSocket& connection);

    juce::File root;
    juce::StreamingSocket listener;
    int port = 0;
    mutable juce::CriticalSection lock;
    juce::StringArray requests;
};
} // namespace tarnombi::test
