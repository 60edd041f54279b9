/*
 * Keeps a folder of time-stamped library backups whose names alone decide their order.
 * getBackupFileName builds "Backup " plus a 19-character stamp and the library extension.
 * findBackups collects the files of that shape and sorts them newest first. saveBackup compares
 * the library with the first of them, writes a new file unless it reads that one and finds it the
 * same, and then deletes the entries past the first `keep`.
 */
#include "file/LibraryBackups.h"

#include "data/InstrumentComparison.h"
#include "file/LibraryFiles.h"

namespace x38200_file
{
namespace
{
// Its 7 characters plus the 19 of the stamp give the 26 that the sort compares.
const juce::String prefix = "Backup ";

// "Backup YYYY-MM-DD HH-MM-SS.tolib" (or with " 2", " 3" after it when a second one fell in the
// same second): the text that sorts by time.
bool isBackupName (const juce::String& name)
{
    if (!name.startsWith (prefix) || !name.endsWithIgnoreCase (LibraryFileExtension))
        return false;
    // Takes the 19 characters after the prefix; a shorter name yields fewer and fails the length
    // test.
    const auto stamp = name.substring (prefix.length(), prefix.length() + 19);
    return stamp.length() == 19 && stamp.containsOnly ("0123456789- ");
}
} // namespace

juce::String getBackupFileName (const juce::Time& time)
{
    // Each field is zero-padded and the fields are joined by dashes and one space, so the
    // 19-character stamp sorts as text in time order.
    return prefix + time.formatted ("%Y-%m-%d %H-%M-%S") + LibraryFileExtension;
}

juce::Array<juce::File> findBackups (const juce::File& folder)
{
    juce::Array<juce::File> backups;
    // Only files directly in the folder and ending in the library extension are looked at.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + LibraryFileExtension))
        if (isBackupName (file.getFileName()))
            backups.add (file);
    struct NewestFirst
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            // The names carry the time; a later one of the same second has a longer name.
            const auto x = a.getFileNameWithoutExtension();
            const auto y = b.getFileNameWithoutExtension();
            // The same first 26 characters with different lengths mark same-second backups: "...
            // 07 2" is longer than "... 07" and goes first.
            if (x.length() != y.length() && x.substring (0, 26) == y.substring (0, 26))
                return x.length() > y.length() ? -1 : 1;
            // Comparing y with x sorts the text in descending order, which puts the later stamp
            // first.
            return y.compare (x);
        }
    } order;
    backups.sort (order);
    return backups;
}

BackupResult saveBackup (const juce::File& folder, const x38200_data::LibraryData& library, const juce::Time& time,
                         int keep)
{
    BackupResult result;
    // createDirectory also succeeds when the folder already exists; a failure returns outcome
    // Failed with write code 1.
    if (!folder.createDirectory())
    {
        result.writeCode = 1;
        return result;
    }
    const auto backups = findBackups (folder);
    if (!backups.isEmpty())
    {
        x38200_data::LibraryData newest;
        // When the newest backup cannot be read, no comparison is made and a new backup is
        // written.
        if (LibraryFileReader (newest).readFromFile (backups[0]) == 0 &&
            x38200_data::compareLibraries (library, newest).isSame())
        {
            result.outcome = BackupResult::SameAsNewest;
            result.file = backups[0];
            return result;
        }
    }
    auto file = folder.getChildFile (getBackupFileName (time));
    // When the stamped name is taken, tries the same name with " 2", then " 3" and so on before
    // the extension, until a free name is found.
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (getBackupFileName (time).upToLastOccurrenceOf (".", false, false) + " " +
                                    juce::String (n) + LibraryFileExtension);
    result.writeCode = LibraryFileWriter (library).writeToFile (file);
    if (result.writeCode != 0)
        return result;
    result.outcome = BackupResult::Saved;
    result.file = file;

    const auto all = findBackups (folder);
    // At least one backup is kept even when keep is 0 or negative. With keep 50 and 53 backups,
    // indexes 50 to 52 are deleted, and removed counts only the deletions that succeeded.
    for (int i = juce::jmax (1, keep); i < all.size(); ++i)
        if (all[i].deleteFile())
            ++result.removed;
    return result;
}
} // namespace x38200_file
