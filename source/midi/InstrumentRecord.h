#pragma once

#include "data/InstrumentContent.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace x38200_midi
{
class ReceiveLibraryProcess;
struct WriteReport;

// What the transfers tell the record of what the instrument holds, the same for the librarian's
// window and the command line: the programs and favorites that arrived or were written, with the
// time and the ports, and a library receive that stopped before its end.

// The names of the ports the device manager uses ("device - port"); empty when none.
struct PortNames
{
    juce::String in, out;
};
PortNames getPortNamesInUse();

// The programs a Receive Library on these ports, now, would continue with: the rest of a receive
// that stopped there within a day. Empty when there is nothing to continue.
std::vector<int> getReceiveToContinue (const x38200_data::InstrumentContent& content, const PortNames& ports);

// Makes the process ask only for the programs still missing, and puts the programs that arrived
// before into the library to receive into, from the record.
void prepareContinuedReceive (const x38200_data::InstrumentContent& content, ReceiveLibraryProcess& process,
                              x38200_data::LibraryData& received);

// After a library receive (complete or continued) that ended with result: what arrived is learnt;
// a success forgets the stopped receive, a failure or a cancel keeps what arrived for a
// continuation. Nothing is recorded when the ports would not open.
void recordLibraryReceive (x38200_data::InstrumentContentModel& model, const ReceiveLibraryProcess& process,
                           const x38200_data::LibraryData& received, int result, bool continued,
                           const PortNames& ports);

// After a write: what the instrument acknowledged (and, verified, what it sent back) is learnt;
// what was asked but not acknowledged becomes unknown.
void recordWrite (x38200_data::InstrumentContentModel& model, const WriteReport& report,
                  const x38200_data::LibraryData& written, const PortNames& ports);

// After a receive of some programs, or of everything for a comparison.
void recordProgramsReceived (x38200_data::InstrumentContentModel& model, const x38200_data::LibraryData& received,
                             const std::vector<int>& numbers, const PortNames& ports);
void recordComparison (x38200_data::InstrumentContentModel& model, const x38200_data::LibraryData& instrument,
                       const PortNames& ports);
} // namespace x38200_midi
