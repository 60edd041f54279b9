#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace x38200_data
{
class LibraryData;
}

namespace x38200_application
{
// The transfers that learn or change what the instrument holds. Each runs in the progress dialog
// and records the outcome in the record of the instrument: a receive or a comparison what arrived,
// a write what the instrument acknowledged (and, verified, what it sent back); a write that failed
// or was cancelled leaves the slots it may have changed unknown.

// Reads the record kept in the settings folder (at start-up); a file that does not read is set aside.
void loadInstrumentContent();

// Receive Library: true (with the library received) when it succeeded.
bool receiveLibraryFromInstrument (x38200_data::LibraryData& received);
// Receive Program for the selected programs.
bool receiveProgramsFromInstrument (const std::vector<int>& numbers, x38200_data::LibraryData& received);
// Write Library and Write Program: verified when the preference asks for it. A write that
// succeeds says what it wrote ("2 programs written and verified."); a verification that finds
// other data names the programs in an alert.
void writeLibraryToInstrument();
void writeProgramsToInstrument (const std::vector<int>& numbers, bool withFavorites);

// The same as the menus run them: the warning before writing first (unless the preferences turn
// it off), which names the programs the write overwrites; Cancel writes nothing.
void askAndWriteLibrary();
void askAndWritePrograms (const std::vector<int>& numbers);
void askAndWriteDifferingPrograms();
// What the warning says a write overwrites: "It overwrites 2 programs: 001 A, 002 B", and a line
// for the favorites.
juce::String describeOverwrite (const std::vector<int>& numbers, bool withFavorites);

// Compare with Instrument: receives what the instrument holds without touching the library or
// its history, and shows the summary with the differing programs named.
void compareWithInstrument();
// Writes the programs (and the favorites) that differ from the instrument, then verifies.
void writeDifferingPrograms();
// Takes the instrument's programs (and favorites) where they differ, as one undo step.
void takeDifferingPrograms();
bool hasDifferences();

void setInstrumentDifferencesShown (bool shown);
bool areInstrumentDifferencesShown();

extern const char* const TakeFromInstrumentTransactionName; // "Take from Instrument"

// Every library received from the instrument (the start-up receive included) is also kept as a
// dated library file in the "Backups" folder of the settings folder, unless it equals the newest.
extern const char* const BackupFolderName; // "Backups"
juce::File getBackupFolder();
void backUpReceivedLibrary (const x38200_data::LibraryData& received);
} // namespace x38200_application
