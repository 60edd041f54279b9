/*
 * Runs the instrument commands: receiving, writing, comparing and taking differing programs. Each
 * MIDI exchange runs modally through MidiCommunicationManager; its outcome is recorded into
 * InstrumentContentModel, which holds what the program knows of the instrument's content, and then
 * InstrumentDifferences recomputes its marks from that record. Writes end with a mismatch list or
 * a summary of what was written, and each fully received library is saved as a backup in the
 * Backups folder under the preferences folder. Whether the difference marks show is kept both in
 * the preferences and in InstrumentDifferences.
 */
#include "application/InstrumentCommands.h"

#include "application/PresetAndPreferencesCommands.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/InstrumentDifferences.h"
#include "data/ProgramListing.h"
#include "data/UndoActions.h"
#include "file/LibraryBackups.h"
#include "midi/InstrumentRecord.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"
#include "ui/dialogs/AlertDialog.h"

#include <iostream>

namespace x38200_application
{
// The undo transaction under which takeDifferingPrograms groups its changes.
const char* const TakeFromInstrumentTransactionName = "Take from Instrument";
// The folder name is made a child of the preferences folder by getBackupFolder.
const char* const BackupFolderName = "Backups";

namespace
{
using x38200_data::InstrumentContentModel;
using x38200_data::InstrumentDifferences;

// Short names for the singletons used throughout this file.
auto& manager()
{
    return x38200_midi::MidiCommunicationManager::instance();
}

auto& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}

auto& model()
{
    return InstrumentContentModel::instance();
}

// The marks follow what was recorded at once, so that what is shown next reads them.
void recomputeMarks()
{
    InstrumentDifferences::instance().recompute();
}

void showVerifyMismatch (x38200_midi::WritingProcess& process, const x38200_data::LibraryData& written)
{
    // The report comes from the process after it ran, and lists what read back differently from
    // what was written.
    const auto& report = process.getWriteReport();
    juce::StringArray lines;
    lines.add (getLocalizedString ("MidiCommunicationErrorVerifyMismatch"));
    lines.add ({});
    lines.add (getLocalizedString ("VerifyMismatchAlertList"));
    // The program line is left out when only the favorites differ.
    if (!report.differingPrograms.empty())
        lines.add (x38200_data::describePrograms (report.differingPrograms, written));
    if (report.favoritesDiffer)
        lines.add (getLocalizedString ("VerifyFavoritesDiffer"));
    lines.add ({});
    lines.add (getLocalizedString ("VerifyMismatchAlertLibrary"));
    AlertDialog::showMessageBox (getLocalizedString ("VerifyMismatchAlertTitle"), lines.joinIntoString ("\n"));
}

// What a write that succeeded did, so that it does not end in silence.
void showWriteDone (const x38200_midi::WriteReport& report)
{
    const int programs = (int) report.writtenPrograms.size();
    const bool favorites = report.favoritesWritten;
    // A write that sent neither programs nor favorites shows no box.
    if (programs == 0 && !favorites)
        return;
    // Only a write that was read back and matched counts as verified; with verification turned off
    // it is always reported as not verified.
    const bool verified = report.verifies && report.isVerifiedSame();
    const juce::String kind = verified ? "WriteDoneVerified" : "WriteDoneNotVerified";
    // The key is built from a prefix: three programs with favorites, verified, use
    // "WriteDoneVerifiedWithFavorites" with %s replaced by the count of three; favorites alone use
    // the key ending in "Favorites".
    auto text = programs == 0 ? getLocalizedString (kind + "Favorites")
                              : getLocalizedString (favorites ? kind + "WithFavorites" : kind)
                                    .replace ("%s", x38200_data::countPrograms (programs));
    if (!verified)
        text << "\n" << getLocalizedString ("WriteDoneNotReadBack");
    AlertDialog::showMessageBox (getLocalizedString ("WriteDoneTitle"), text, juce::AlertWindow::InfoIcon);
}

bool verifiesWrites()
{
    // Verification is on when the preference was never set.
    return x38200_preferences::PreferencesData::instance().getBoolValue (x38200_preferences::PreferencesVerifyWrites,
                                                                         true);
}

void runWrite (x38200_midi::WritingProcess& process, const x38200_data::LibraryData& written)
{
    // The preference is read again for each write, so a change takes effect on the next one.
    process.setVerifiesWrites (verifiesWrites());
    const int result = manager().runModal (process);
    // Ports that would not open: nothing was sent.
    if (result != x38200_midi::MidiCommunicationErrorFailedToOpenDialog)
    {
        x38200_midi::recordWrite (model(), process.getWriteReport(), written, x38200_midi::getPortNamesInUse());
        recomputeMarks();
    }
    // Errors other than a mismatch get no box here.
    if (result == x38200_midi::MidiCommunicationErrorVerifyMismatch)
        showVerifyMismatch (process, written);
    else if (result == x38200_midi::MidiCommunicationNoError)
        showWriteDone (process.getWriteReport());
}

std::vector<int> allPrograms()
{
    // The numbers run from 0 to NumPrograms - 1, every program of the library.
    std::vector<int> numbers ((size_t) x38200_data::LibraryData::NumPrograms);
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = (int) i;
    return numbers;
}
} // namespace

juce::File getBackupFolder()
{
    return x38200_preferences::PreferencesData::instance().getPreferencesFolder().getChildFile (BackupFolderName);
}

void backUpReceivedLibrary (const x38200_data::LibraryData& received)
{
    // How many backups to keep comes from the preferences, with the file module's default when
    // unset.
    const int keep = x38200_preferences::PreferencesData::instance().getIntValue (
        x38200_preferences::PreferencesBackupsKept, x38200_file::DefaultBackupsKept);
    const auto saved = x38200_file::saveBackup (getBackupFolder(), received, juce::Time::getCurrentTime(), keep);
    // A backup that cannot be written costs the user nothing else: the receive stands, and the
    // alert comes once the received library is in the window.
    if (saved.outcome == x38200_file::BackupResult::Failed)
    {
        const auto folder = getBackupFolder().getFullPathName();
        // The folder and the write code are printed to standard output as well as shown in the
        // alert.
        std::cout << "The backup of the received library could not be written to " << folder << " (write error "
                  << saved.writeCode << ")" << std::endl;
        // The lambda holds a copy of the folder path for the alert it shows later.
        juce::MessageManager::callAsync (
            [folder]
            {
                AlertDialog::showMessageBox (getLocalizedString ("BackupFailedAlertTitle"),
                                             getLocalizedString ("BackupFailedAlert").replace ("%s", folder));
            });
    }
}

void loadInstrumentContent()
{
    juce::String problem;
    // A problem while loading is reported in the string; loading still goes on to set up the
    // differences.
    InstrumentContentModel::instance().load (x38200_preferences::PreferencesData::instance().getPreferencesFolder(),
                                             problem);
    if (problem.isNotEmpty())
        std::cout << problem << std::endl;
    auto& differences = InstrumentDifferences::instance();
    // The shown flag is set from the preferences before the marks are computed.
    differences.setShown (areInstrumentDifferencesShown());
    differences.recompute();
}

bool receiveLibraryFromInstrument (x38200_data::LibraryData& received)
{
    x38200_midi::ReceiveLibraryProcess process (received);
    // The same port names are used to find a receive that can go on and to record this one.
    const auto ports = x38200_midi::getPortNamesInUse();
    // A receive from this instrument that stopped within the day may go on where it stopped.
    bool continued = false;
    if (const auto rest = x38200_midi::getReceiveToContinue (model().getContent(), ports); !rest.empty())
    {
        // The prompt shows the first program still to come, one-based: a rest starting at 47 shows
        // 48.
        continued = AlertDialog::showYesNoDialog (
            getLocalizedString ("ConnectionReceiveLibraryTitle"),
            getLocalizedString ("ContinueReceiveLibrary").replace ("%d", juce::String (rest.front() + 1)),
            juce::AlertWindow::QuestionIcon);
        // Only on yes is the process set to go on; otherwise it runs as constructed.
        if (continued)
            x38200_midi::prepareContinuedReceive (model().getContent(), process, received);
    }
    const int result = manager().runModal (process);
    // The receive is recorded whatever the result, along with whether it went on from an earlier
    // one.
    x38200_midi::recordLibraryReceive (model(), process, received, result, continued, ports);
    recomputeMarks();
    // Only a receive that ended without error is backed up.
    if (result == 0)
        backUpReceivedLibrary (received);
    return result == 0;
}

bool receiveProgramsFromInstrument (const std::vector<int>& numbers, x38200_data::LibraryData& received)
{
    x38200_midi::ReceiveSelectedProgramProcess process (numbers, received);
    const int result = manager().runModal (process);
    // Unlike the library receive, a failed program receive records nothing.
    if (result == 0)
    {
        x38200_midi::recordProgramsReceived (model(), received, numbers, x38200_midi::getPortNamesInUse());
        recomputeMarks();
    }
    return result == 0;
}

void writeLibraryToInstrument()
{
    // The live library does not change while the modal dialog runs.
    x38200_midi::WriteLibraryProcess process (library());
    runWrite (process, library());
}

void writeProgramsToInstrument (const std::vector<int>& numbers, bool withFavorites)
{
    x38200_midi::WriteSelectedProgramProcess process (numbers, library(), withFavorites);
    runWrite (process, library());
}

void askAndWriteLibrary()
{
    // The warning lists every program together with the favorites, since the whole library is
    // written.
    if (showWriteWarningDialog (describeOverwrite (allPrograms(), true)))
        writeLibraryToInstrument();
}

void askAndWritePrograms (const std::vector<int>& numbers)
{
    // An empty selection writes nothing and shows no warning.
    if (numbers.empty())
        return;
    if (showWriteWarningDialog (describeOverwrite (numbers, false)))
        writeProgramsToInstrument (numbers, false);
}

void askAndWriteDifferingPrograms()
{
    // The comparison is copied, so the numbers and favorites read here stay as they were when
    // checked.
    const auto comparison = InstrumentDifferences::instance().getComparison();
    const auto numbers = comparison.getDifferingProgramNumbers();
    // Favorites are written only when the instrument's favorites are known and some differ.
    const bool withFavorites = comparison.favoritesKnown && !comparison.favorites.empty();
    if (numbers.empty() && !withFavorites)
        return;
    if (showWriteWarningDialog (describeOverwrite (numbers, withFavorites)))
        writeDifferingPrograms();
}

juce::String describeOverwrite (const std::vector<int>& numbers, bool withFavorites)
{
    juce::StringArray lines;
    // Each part becomes one line, joined by newlines; with no programs only the favorites line
    // remains.
    if (!numbers.empty())
        lines.add (getLocalizedString ("WriteWarningDialogPrograms")
                       .replace ("%s", x38200_data::describePrograms (numbers, library())));
    if (withFavorites)
        lines.add (
            getLocalizedString (numbers.empty() ? "WriteWarningDialogFavoritesOnly" : "WriteWarningDialogFavorites"));
    return lines.joinIntoString ("\n");
}

void compareWithInstrument()
{
    // The process fills this library with what it reads from the instrument.
    x38200_data::LibraryData instrument;
    x38200_midi::CompareWithInstrumentProcess process (instrument);
    // A failed or cancelled read records nothing and shows no summary.
    if (manager().runModal (process) != 0)
        return;
    x38200_midi::recordComparison (model(), instrument, x38200_midi::getPortNamesInUse());
    recomputeMarks();
    auto& differences = InstrumentDifferences::instance();
    // Asked for by name: the marks show again if they were hidden.
    setInstrumentDifferencesShown (true);
    const auto title = getLocalizedString ("CompareDialogTitle");
    auto summary = x38200_data::describeComparison (differences.getComparison());
    // With nothing differing there is nothing to settle, so only the summary is shown.
    if (!hasDifferences())
    {
        AlertDialog::showMessageBox (title, summary, juce::AlertWindow::InfoIcon);
        return;
    }
    if (const auto numbers = differences.getComparison().getDifferingProgramNumbers(); !numbers.empty())
        summary << "\n\n"
                << getLocalizedString ("CompareDifferingProgramsMarked")
                       .replace ("%s", x38200_data::describePrograms (numbers, library()));
    // What differs can be settled either way from the summary, as from the menu.
    switch (AlertDialog::showChoiceDialog (title, summary, getLocalizedString ("MenuMidiWriteDifferingPrograms"),
                                           getLocalizedString ("CompareTakeDifferingButton"),
                                           getLocalizedString ("CommonClose")))
    {
        case 1:
            // As from the menu: the warning before writing comes first.
            askAndWriteDifferingPrograms();
            break;
        case 2:
            takeDifferingPrograms();
            break;
        default:
            break;
    }
}

bool hasDifferences()
{
    // With no differences object there are no differences to report.
    if (!InstrumentDifferences::exists())
        return false;
    const auto& comparison = InstrumentDifferences::instance().getComparison();
    return !comparison.programs.empty() || !comparison.favorites.empty();
}

void writeDifferingPrograms()
{
    const auto comparison = InstrumentDifferences::instance().getComparison();
    const auto numbers = comparison.getDifferingProgramNumbers();
    const bool withFavorites = comparison.favoritesKnown && !comparison.favorites.empty();
    if (numbers.empty() && !withFavorites)
        return;
    writeProgramsToInstrument (numbers, withFavorites);
}

void takeDifferingPrograms()
{
    const auto comparison = InstrumentDifferences::instance().getComparison();
    // With nothing differing no undo transaction is started.
    if (comparison.programs.empty() && comparison.favorites.empty())
        return;
    const auto& instrument = model().getContent();
    auto& undo = application::ApplicationUndoManager::instance();
    // All the changes go into one transaction, so one undo reverts the whole take.
    undo.beginNewTransaction (TakeFromInstrumentTransactionName);
    for (const auto& difference : comparison.programs)
        undo.perform (
            new x38200_action::SetProgramDataAction (difference.number, instrument.getProgram (difference.number)));
    for (const auto& slot : comparison.favorites)
        undo.perform (new x38200_action::SetFavoriteParameterAction (slot.bank, slot.slot, slot.otherValue));
}

void setInstrumentDifferencesShown (bool shown)
{
    // The preference is stored first, so the flag outlives the session, and then applied to the
    // marks.
    x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesShowInstrumentDifferences,
                                                              shown);
    InstrumentDifferences::instance().setShown (shown);
}

bool areInstrumentDifferencesShown()
{
    // The marks show when the preference was never set.
    return x38200_preferences::PreferencesData::instance().getBoolValue (
        x38200_preferences::PreferencesShowInstrumentDifferences, true);
}
} // namespace x38200_application
