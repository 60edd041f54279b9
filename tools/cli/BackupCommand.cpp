// backup: receives the instrument's library into a dated file of a folder, for a timer or cron job.

#include "CliCommand.h"
#include "CliTransfer.h"

#include "file/LibraryBackups.h"
#include "file/LibraryFiles.h"
#include "midi/MidiCommunicationProcesses.h"

namespace tarnombi::cli
{
namespace
{
// Receives the whole library from the instrument and saves it as a backup in the folder named by
// the one positional argument. The exit status is 0 when the file is saved or matches the newest
// backup, 2 for usage errors, the transfer's code when the receive fails, and 1 when saving fails.
int runBackup (const juce::StringArray& args)
{
    PortSettings ports;
    // Passing { "--keep" } replaces the default { "--yes" }, so besides the port options only
    // --keep is accepted.
    if (const int status = checkPortOptions ("backup", args, ports, { "--keep" }))
        return status;
    // --keep is added to the value options so that its number is not taken as the folder: "backup
    // --keep 5 dir" leaves only "dir".
    juce::StringArray valueOptions (transferValueOptions);
    valueOptions.add ("--keep");
    const auto positional = getPositionalArguments (args, valueOptions);
    if (positional.size() != 1)
        return fail ("usage: tarnombi backup DIR [--keep N] [--in NAME --out NAME]", 2);
    int keep = x38200_file::DefaultBackupsKept;
    if (hasOption (args, "--keep"))
    {
        const auto text = getOptionValue (args, "--keep");
        // "3x" would read as 3, so the digit check below is needed too; "0" fails keep < 1, "-2"
        // fails the digit check, and a trailing --keep with no value gives empty text.
        keep = text.getIntValue();
        if (text.isEmpty() || !text.containsOnly ("0123456789") || keep < 1)
            return fail ("tarnombi backup: --keep takes a number from 1", 2);
    }

    x38200_data::LibraryData library;
    x38200_midi::ReceiveLibraryProcess process (library);
    const int result = runProcess (process, ports);
    // The receive is recorded before its result is checked, so a failed or cancelled receive is
    // also kept in the instrument record.
    x38200_midi::recordLibraryReceive (instrumentRecord(), process, library, result, false, portsOfLastTransfer());
    if (result != 0)
        return result;

    const auto folder = argumentFile (positional[0]);
    const auto saved = x38200_file::saveBackup (folder, library, juce::Time::getCurrentTime(), keep);
    switch (saved.outcome)
    {
        case x38200_file::BackupResult::Saved:
            printLine (saved.file.getFullPathName());
            return 0;
        // A library equal to the newest backup is not an error: nothing is written and the status
        // is 0.
        case x38200_file::BackupResult::SameAsNewest:
            printLine ("The TarnOMBI holds what the newest backup holds: " + saved.file.getFileName() +
                       "; nothing written.");
            return 0;
        case x38200_file::BackupResult::Failed:
            break;
    }
    // A positive write code gives the writer's text; any other failure is reported as a folder
    // that could not be created.
    return fail ("tarnombi: " + folder.getFullPathName() + ": " +
                     (saved.writeCode > 0 ? x38200_file::getWriteErrorString (saved.writeCode)
                                          : juce::String ("cannot create the folder")),
                 1);
}

// Registers the subcommand when the program's statics are initialized.
const Registration backup { { "backup", "backup DIR [--keep N]",
                              "receive the library into a dated file in DIR unless it equals the newest there",
                              runBackup } };
} // namespace
} // namespace tarnombi::cli
