#pragma once

#include "midi/JackCallThread.h"
#include "midi/MidiBackend.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace midi
{
// All the MIDI ports that this process opens to reach other programs on a JACK server, on one
// client of its own. The server wakes every active client in every period, so one client for
// all ports costs far less processor time than a client per port. The client is opened and
// activated with the first port; connections keep it alive.
class JackPorts
{
public:
    struct Options
    {
        // How long a call to the server may take before the link counts as lost.
        std::chrono::milliseconds bound = JackCallThread::DefaultBound;
        // Hears once per client that its server went away or a call to it did not return (on a
        // thread of the library or of the client's).
        std::function<void()> onLost;
        // For tests: stands in for the server before each call.
        JackCalls::Gate gate;
    };

    JackPorts (const juce::String& clientName, Options options);
    ~JackPorts();

    // A new input port connected from the JACK port of that full name ("client:port").
    // Packets reach the callback on the JACK thread, one per JACK event, in arrival order.
    std::unique_ptr<MidiInputConnection> openInput (const std::string& sourcePort, const juce::String& portName,
                                                    MidiPacketCallback callback);

    // A new output port connected to the JACK port of that full name.
    std::unique_ptr<MidiOutputConnection> openOutput (const std::string& destinationPort, const juce::String& portName);

    // Whether the client in use lost its server or a call to it did not return (until the next
    // port opens on a new client).
    bool isLinkLost() const;

    struct Client;

private:
    std::shared_ptr<Client> getClient();

    const juce::String clientName;
    const Options options;
    mutable std::mutex clientMutex;
    std::shared_ptr<Client> client;
};
} // namespace midi
