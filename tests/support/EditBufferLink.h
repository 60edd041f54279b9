#pragma once

#include "support/MidiTestSupport.h"
#include "support/Process.h"

#include "data/ProgramData.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnombi::test
{
// Starts tarnombi-emulator on JACK under that name with the extra options and waits until it
// is ready; false (with its output in the failure) when it did not start.
bool startJackEmulator (Process& emulator, const juce::String& name, const juce::StringArray& extra = {});

// Points this process's device manager at the JACK ports of the emulator of that name, as a
// user who chose them: the background transmitter then sends the current program there.
void useJackInstrument (const juce::String& emulatorName);

// One line of the emulator's log: a message it received ("in") or sent, and when this process
// saw the line appear (milliseconds on juce::Time::getMillisecondCounterHiRes; 0 when read
// afterwards).
struct EmulatorLogLine
{
    bool received = false;
    Bytes bytes;
    double time = 0.0;

    bool isCurrentProgramDump() const;
    bool isAcknowledgement() const;
    // The program a current program dump carries.
    ::ProgramData getProgram() const;
};

std::vector<EmulatorLogLine> readEmulatorLog (const juce::File& log);

// Follows the emulator's log while it is written and notes when each line appears. The
// emulator writes a received message's line once the message has crossed the line and before
// it answers, so the time of a dump's line is when the edit buffer took it.
class EmulatorLogFollower
{
public:
    explicit EmulatorLogFollower (const juce::File& log);
    ~EmulatorLogFollower();

    std::vector<EmulatorLogLine> getLines() const;

private:
    void follow();

    const juce::File file;
    mutable std::mutex mutex;
    std::vector<EmulatorLogLine> lines;
    std::atomic<bool> stopping { false };
    std::thread thread;
};
} // namespace tarnombi::test
