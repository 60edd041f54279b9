// diff: compares a library with what the instrument holds, slot by slot.

#include "CliCommand.h"
#include "CliTransfer.h"

#include "common/CPXRResource.h"
#include "data/InstrumentComparison.h"
#include "midi/MidiCommunicationProcesses.h"

#include <iostream>

namespace tarnombi::cli
{
namespace
{
// Exit status when the library and the instrument differ.
constexpr int DifferStatus = 1;

// Wraps a name in double quotes as it stands; quotes inside the name are not escaped.
juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}

int runDiff (const juce::StringArray& args)
{
    PortSettings ports;
    // A nonzero status from the port check ends the command with that status. "--tsv" is passed as
    // the one extra option this command accepts.
    if (const int status = checkPortOptions ("diff", args, ports, { "--tsv" }))
        return status;
    // transferValueOptions keeps the names given to --in and --out from being taken as FILE.
    const auto positional = getPositionalArguments (args, transferValueOptions);
    if (positional.size() != 1)
        return fail ("usage: tarnombi diff FILE [--tsv] [--in NAME --out NAME]", 2);
    x38200_file::AnyFileContent content;
    // readFile reports its own error, so only the status is returned here.
    if (!readFile (positional[0], content))
        return 1;

    x38200_data::LibraryData instrument;
    // The process fills instrument with what the instrument holds. A nonzero transfer result
    // becomes the exit status unchanged, which is why the registration speaks of "the transfer's
    // code".
    x38200_midi::CompareWithInstrumentProcess process (instrument);
    if (const int result = runProcess (process, ports); result != 0)
        return result;
    // The comparison is recorded as soon as the transfer succeeds, before the differences are
    // printed.
    x38200_midi::recordComparison (instrumentRecord(), instrument, portsOfLastTransfer());

    const auto comparison = x38200_data::compareLibraries (content.library, instrument);
    const bool tsv = hasOption (args, "--tsv");
    // Numbers count from 1, as on the instrument's display.
    for (const auto& program : comparison.programs)
    {
        // In text mode, the note about where the file's program sits on the instrument appears
        // only when otherSlotWithSameProgram is not negative.
        if (tsv)
            printLine ("program\t" + juce::String (program.number + 1) + "\t" + program.libraryName + "\t" +
                       program.otherName);
        else
            printLine (
                "Program " + juce::String (program.number + 1) + ": " + quoted (program.libraryName) +
                " in the file, " + quoted (program.otherName) + " on the TarnOMBI" +
                (program.otherSlotWithSameProgram >= 0
                     ? " (the file's program is at " + juce::String (program.otherSlotWithSameProgram + 1) + " there)"
                     : juce::String()));
    }
    // Bank, slot and both program values are all held from 0; each is printed plus 1, in TSV too.
    for (const auto& slot : comparison.favorites)
    {
        if (tsv)
            printLine ("favorite\t" + juce::String (slot.bank + 1) + "\t" + juce::String (slot.slot + 1) + "\t" +
                       juce::String (slot.libraryValue + 1) + "\t" + juce::String (slot.otherValue + 1));
        else
            printLine ("Favorite bank " + juce::String (slot.bank + 1) + " slot " + juce::String (slot.slot + 1) +
                       ": program " + juce::String (slot.libraryValue + 1) + " in the file, program " +
                       juce::String (slot.otherValue + 1) + " on the TarnOMBI");
    }
    // The summary line is for people only, so TSV output stays pure records.
    if (!tsv)
        printLine (x38200_data::describeComparison (comparison));
    // Exit 0 when compareLibraries finds no difference, otherwise DifferStatus.
    return comparison.isSame() ? 0 : DifferStatus;
}

const Registration diff { { "diff", "diff FILE [--tsv]",
                            "compare a library with the TarnOMBI (exit 0 same, 1 different, else the transfer's code)",
                            runDiff } };
} // namespace
} // namespace tarnombi::cli
