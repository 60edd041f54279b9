#pragma once

#include "data/ProgramData.h"

#include <juce_core/juce_core.h>

namespace x38200_file
{
// Dated copies of the libraries received from the instrument, in one folder:
// "Backup 2026-12-13 10-42-07.tolib". A library that holds exactly the programs and favorites of
// the newest backup is not saved again; only the newest ones are kept.
struct BackupResult
{
    enum Outcome
    {
        Saved,
        SameAsNewest,
        Failed
    };
    Outcome outcome = Failed;
    juce::File file;   // the backup written, or the newest one that holds the same
    int writeCode = 0; // the write error code when it failed
    int removed = 0;   // older backups removed
};

constexpr int DefaultBackupsKept = 50;

// The backups of the folder, newest first (by the date in the name).
juce::Array<juce::File> findBackups (const juce::File& folder);
juce::String getBackupFileName (const juce::Time& time);
// Saves the library unless it equals the newest backup, then keeps the newest `keep` backups.
BackupResult saveBackup (const juce::File& folder, const x38200_data::LibraryData& library, const juce::Time& time,
                         int keep = DefaultBackupsKept);
} // namespace x38200_file
