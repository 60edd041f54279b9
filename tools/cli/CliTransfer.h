#pragma once

#include "file/AnyFileReader.h"
#include "midi/InstrumentRecord.h"
#include "midi/MidiCommunicationProcess.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace x38200_midi
{
class WritingProcess;
}

namespace tarnombi::cli
{
// What the transfer commands share: the port options, running a process with a progress bar on
// standard error, reading the file to write and the confirmation of a write.
struct PortSettings
{
    juce::String api, in, out;
};

// The options that take a value, of all transfer commands.
extern const juce::StringArray transferValueOptions;

// Reads --api, --in and --out; any other option must be one of the flags. Returns 0, or the exit
// status after the message.
int checkPortOptions (const juce::String& command, const juce::StringArray& args, PortSettings& ports,
                      const juce::StringArray& flags = { "--yes" });
// Runs the process in a transfer session, as the window does (the ports open for it and close
// after it), with its progress on standard error; Ctrl-C cancels it. Returns its result code after
// printing its result text (and, on a failure, its detail text). beforeStart runs once the ports
// are open, before the process starts.
int runProcess (midi::MidiCommunicationProcess& process, const PortSettings& ports,
                const std::function<void()>& beforeStart = {});
// The ports of the last transfer that opened them.
const x38200_midi::PortNames& portsOfLastTransfer();
// The librarian's record of what the instrument holds, in its settings folder (read at the first
// call): the transfers of the command line keep it as the window's do, so that the window shows
// the marks of a write made here and a receive stopped here continues in either.
x38200_data::InstrumentContentModel& instrumentRecord();
// After a write that verified: one line per program that reads back differently, numbered from 1.
void printDifferingPrograms (const x38200_midi::WritingProcess& process, const x38200_data::LibraryData& library);

juce::File argumentFile (const juce::String& path);
bool readFile (const juce::String& path, x38200_file::AnyFileContent& content);
// Writes replace what the instrument holds: they ask on a terminal and need --yes otherwise.
bool confirmWrite (const juce::String& command, const juce::StringArray& args, const juce::String& what);
} // namespace tarnombi::cli
