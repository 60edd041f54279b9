/*
 * Turns what the transfers report into changes of the record of what the instrument holds. Each
 * record function edits InstrumentContent inside model.update and stamps it with the time and the
 * port names from getPortNamesInUse. A continued library receive runs getReceiveToContinue to find
 * the rest, prepareContinuedReceive before the transfer, then recordLibraryReceive with continued
 * set.
 */
#include "midi/InstrumentRecord.h"

#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"

#include <algorithm>

namespace x38200_midi
{
using x38200_data::InstrumentContent;
using x38200_data::InstrumentLearning;

PortNames getPortNamesInUse()
{
    auto& devices = midi::MidiDeviceManager::instance();
    auto& midi = devices.getMidi();
    // An index of -1 means no port, which gives an empty name.
    const int in = devices.getMidiInPortIndexToUse();
    const int out = devices.getMidiOutPortIndexToUse();
    return { in >= 0 ? midi.GetMidiInDeviceName (in) : juce::String(),
             out >= 0 ? midi.GetMidiOutDeviceName (out) : juce::String() };
}

std::vector<int> getReceiveToContinue (const InstrumentContent& content, const PortNames& ports)
{
    // Without an input port name there is nothing to continue; canContinueReceive judges the ports
    // and the current time.
    if (ports.in.isEmpty() || !content.canContinueReceive (ports.in, ports.out, juce::Time::getCurrentTime()))
        return {};
    return content.getProgramsToContinue();
}

void prepareContinuedReceive (const InstrumentContent& content, ReceiveLibraryProcess& process,
                              x38200_data::LibraryData& received)
{
    // binary_search needs rest sorted ascending. Every program not in rest is filled from the
    // record: with rest {5, 6}, programs 0..4 and 7 onward are copied, and only 5 and 6 are
    // requested.
    const auto rest = content.getProgramsToContinue();
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
        if (!std::binary_search (rest.begin(), rest.end(), n))
            received.getProgramData (n) = content.getProgram (n);
    process.setProgramsToReceive (rest);
}

void recordLibraryReceive (x38200_data::InstrumentContentModel& model, const ReceiveLibraryProcess& process,
                           const x38200_data::LibraryData& received, int result, bool continued, const PortNames& ports)
{
    // Failing to open the ports leaves the record untouched.
    if (result == MidiCommunicationErrorFailedToOpenDialog)
        return;
    const auto now = juce::Time::getCurrentTime();
    const auto& programs = process.getReceivedPrograms();
    model.update (
        [&] (InstrumentContent& content)
        {
            // The learnt time and ports are set only when something arrived.
            if (!programs.empty() || process.receivedFavorites())
            {
                content.learnPrograms (received, programs);
                if (process.receivedFavorites())
                    content.learnFavorites (received.favoriteData);
                content.setLearnt (InstrumentLearning::Receive, now, ports.in, ports.out);
            }
            if (result == MidiCommunicationNoError)
            {
                content.clearStoppedReceive();
                return;
            }
            // A continued receive adds its programs to those arrived before: 0..99 earlier and
            // 100..149 now give 0..149. A fresh one starts over. When nothing arrived, the stopped
            // record stays as it was.
            auto arrived = continued ? content.getStoppedReceiveArrived() : std::vector<int>();
            arrived.insert (arrived.end(), programs.begin(), programs.end());
            if (!arrived.empty())
                content.setStoppedReceive (now, ports.in, ports.out, arrived);
        });
}

void recordWrite (x38200_data::InstrumentContentModel& model, const WriteReport& report,
                  const x38200_data::LibraryData& written, const PortNames& ports)
{
    // Unacknowledged programs are forgotten first, then written ones learnt, then read-back ones,
    // so read-back bytes win.
    model.update (
        [&] (InstrumentContent& content)
        {
            // What was asked but not acknowledged may or may not have arrived.
            content.forgetPrograms (report.programsToWrite);
            content.learnPrograms (written, report.writtenPrograms);
            // What came back is what the instrument holds, whatever was sent.
            content.learnPrograms (report.readBack, report.readBackPrograms);
            // Favorites: read back first, else written, else forgotten; untouched when none were
            // to be written.
            if (report.favoritesToWrite)
            {
                if (report.favoritesReadBack)
                    content.learnFavorites (report.readBack.favoriteData);
                else if (report.favoritesWritten)
                    content.learnFavorites (written.favoriteData);
                else
                    content.forgetFavorites();
            }
            // Marked as a verification only when the read back finished.
            content.setLearnt (report.verificationFinished ? InstrumentLearning::Verification
                                                           : InstrumentLearning::Write,
                               juce::Time::getCurrentTime(), ports.in, ports.out);
        });
}

void recordProgramsReceived (x38200_data::InstrumentContentModel& model, const x38200_data::LibraryData& received,
                             const std::vector<int>& numbers, const PortNames& ports)
{
    model.update (
        [&] (InstrumentContent& content)
        {
            content.learnPrograms (received, numbers);
            content.setLearnt (InstrumentLearning::Receive, juce::Time::getCurrentTime(), ports.in, ports.out);
        });
}

void recordComparison (x38200_data::InstrumentContentModel& model, const x38200_data::LibraryData& instrument,
                       const PortNames& ports)
{
    model.update (
        [&] (InstrumentContent& content)
        {
            content.learnLibrary (instrument);
            content.setLearnt (InstrumentLearning::Comparison, juce::Time::getCurrentTime(), ports.in, ports.out);
        });
}
} // namespace x38200_midi
