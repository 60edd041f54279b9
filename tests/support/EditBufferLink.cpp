/*
 * Connects tests to an instrument emulator running on JACK. startJackEmulator launches the
 * emulator and waits until it prints "ready". useJackInstrument then rebuilds the MIDI device
 * manager on the JACK backend and points it at the emulator's ports. The emulator logs each
 * message as "in" or "out" followed by hex bytes. readEmulatorLog parses such a log all at once.
 * EmulatorLogFollower reads it while it is still being written, on a background thread, and stamps
 * each line with the time it was read.
 */
#include "support/EditBufferLink.h"

#include "support/JackTestServer.h"

#include "midi/MidiBackend.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "midi/SysExMessages.h"

#include <chrono>
#include <cstring>

namespace tarnombi::test
{
bool startJackEmulator (Process& emulator, const juce::String& name, const juce::StringArray& extra)
{
    juce::StringArray command { getBuiltProgram ("tarnombi-emulator").getFullPathName(), "--api", "jack", "--name",
                                name };
    command.addArray (extra);
    // The && skips waiting for "ready" when the process failed to start, and the result is false
    // in either case.
    return startProcess (emulator, command) && waitForOutput (emulator, "ready");
}

void useJackInstrument (const juce::String& emulatorName)
{
    // The connection belongs to the device manager: the transmitter must have let go of it.
    x38200_midi::MidiCommunicationManager::instance().getTransmitter().waitForThreadToExit (-1);
    // Deletes the existing manager so that the next instance() call builds a new one on the JACK
    // backend set just below.
    if (midi::MidiDeviceManager::exists())
        delete &midi::MidiDeviceManager::instance();
    midi::setMidiBackend (midi::createSystemMidiBackend ("jack"));
    auto& devices = midi::MidiDeviceManager::instance();
    devices.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
    // Automatic scanning is turned off so the manual ports set next are kept. The emulator's Out
    // port is our input, and its In port is our output.
    devices.setAutoDeviceScan (false);
    devices.setManualMidiInputPort (emulatorName + " Out - MIDI");
    devices.setManualMidiOutputPort (emulatorName + " In - MIDI");
}

//==============================================================================
namespace
{
x38200_midi::AnalyzedInformation analyze (const Bytes& bytes)
{
    return x38200_midi::MidiMessageAnalyzer (x38200_midi::TarnOMBIFamilyID).analyze (bytes.data(), (int) bytes.size());
}

// Accepts only lines that start with "in" or "out" followed by a space. Any other line, such as
// "ready", is skipped.
bool parseLine (const juce::String& line, EmulatorLogLine& parsed)
{
    const auto direction = line.upToFirstOccurrenceOf (" ", false, false);
    if (direction != "in" && direction != "out")
        return false;
    parsed.received = direction == "in";
    parsed.bytes = fromHex (line.fromFirstOccurrenceOf (" ", false, false).toStdString());
    return true;
}
} // namespace

bool EmulatorLogLine::isCurrentProgramDump() const
{
    return analyze (bytes).type == x38200_midi::CurrentProgramDataDump;
}

bool EmulatorLogLine::isAcknowledgement() const
{
    return analyze (bytes).type == x38200_midi::DumpAck;
}

::ProgramData EmulatorLogLine::getProgram() const
{
    ::ProgramData program {};
    const auto info = analyze (bytes);
    // Copies the data only when the message is a current-program dump of exactly the program's
    // size; otherwise the returned program stays all zeros.
    if (info.type == x38200_midi::CurrentProgramDataDump && info.data.getSize() == sizeof (program.bytes))
        std::memcpy (program.bytes, info.data.getData(), sizeof (program.bytes));
    return program;
}

std::vector<EmulatorLogLine> readEmulatorLog (const juce::File& log)
{
    std::vector<EmulatorLogLine> lines;
    juce::StringArray text;
    log.readLines (text);
    for (const auto& line : text)
        if (EmulatorLogLine parsed; parseLine (line, parsed))
            lines.push_back (std::move (parsed));
    return lines;
}

//==============================================================================
EmulatorLogFollower::EmulatorLogFollower (const juce::File& log) : file (log), thread ([this] { follow(); }) {}

EmulatorLogFollower::~EmulatorLogFollower()
{
    // The flag is set before the join; follow checks it on each pass, about once a millisecond, so
    // the join returns soon after.
    stopping = true;
    thread.join();
}

std::vector<EmulatorLogLine> EmulatorLogFollower::getLines() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return lines;
}

void EmulatorLogFollower::follow()
{
    // The read position and the unfinished text carry over between passes, while the file is
    // reopened on each pass.
    juce::int64 position = 0;
    std::string partial;
    while (!stopping)
    {
        // The emulator writes a line at a time and flushes it; a millisecond's look is as fine
        // as the figures need.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        juce::FileInputStream in (file);
        // Skips the pass if the file cannot be opened yet or has not grown since the last read.
        if (!in.openedOk() || in.getTotalLength() <= position)
            continue;
        in.setPosition (position);
        const auto count = (size_t) (in.getTotalLength() - position);
        std::string chunk (count, '\0');
        const auto read = in.read (chunk.data(), (int) count);
        if (read <= 0)
            continue;
        // Every line completed by this read gets the same time.
        const double now = juce::Time::getMillisecondCounterHiRes();
        position += read;
        partial.append (chunk.data(), (size_t) read);
        // Takes out each complete line. Text after the last newline stays in partial until a later
        // read finishes it.
        for (auto end = partial.find ('\n'); end != std::string::npos; end = partial.find ('\n'))
        {
            EmulatorLogLine parsed;
            if (parseLine (juce::String (partial.substr (0, end)), parsed))
            {
                parsed.time = now;
                // The lock is held only while appending; getLines copies the list under the same
                // mutex.
                const std::lock_guard<std::mutex> guard (mutex);
                lines.push_back (std::move (parsed));
            }
            partial.erase (0, end + 1);
        }
    }
}
} // namespace tarnombi::test
