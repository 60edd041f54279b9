/*
 * Declares the file extensions, the read and write result codes, and the reader and writer classes
 * for the three zip-based file kinds. Each code list is an X-macro that is expanded here into an
 * enum and in LibraryFiles.cpp into a key table, so a code's number and its string key both come
 * from its position in the list. The readers and writers store the address of the caller's object,
 * not a copy, and use it during their read or write calls, so that object must outlive them.
 * Readers fill their target, and writers only read their source.
 */
#pragma once

#include "common/ResultCodes.h"

#include "data/ProgramData.h"
#include "file/FileReaderWriter.h"

#include <juce_core/juce_core.h>

namespace x38200_file
{
extern const juce::String LibraryFileExtension;        // ".tolib"
extern const juce::String ProgramFileExtension;        // ".toprog"
extern const juce::String PresetFileExtension;         // ".topreset"
extern const juce::String InternalPresetFileExtension; // ".itopreset"
extern const juce::String TimbrixEditorFileExtension;  // ".X38200_all"
extern const juce::String PresetFolderName;            // "Preset Data"

// Read result codes, in code order; each name is its string-table key.
#define TARNOMBI_READ_ERRORS(X)                                                                                        \
    X (ReadErrorNoError)                                                                                               \
    X (ReadErrorOpenFile)                                                                                              \
    X (ReadErrorInvalidType)                                                                                           \
    X (ReadErrorReadData)                                                                                              \
    X (ReadErrorInvalidProgramNumber)                                                                                  \
    X (ReadErrorDifferentTargetDevice)                                                                                 \
    X (ReadErrorFailedToUncompressZipFile)                                                                             \
    X (ReadErrorFailedToParseXmlDocument)                                                                              \
    X (ReadErrorInvalidXmlDocument)                                                                                    \
    X (ReadErrorFavoriteDataMissing)                                                                                   \
    X (ReadErrorProgramDataMissing)                                                                                    \
    X (ReadErrorPresetInformationMissing)                                                                              \
    X (ReadErrorFailedToReadFavoriteData)                                                                              \
    X (ReadErrorFailedToReadProgramBinary)                                                                             \
    X (ReadErrorFailedToReadProgramInformation)                                                                        \
    X (ReadErrorFailedToReadPresetInformation)                                                                         \
    X (ReadErrorFailedToImportPresetData)

// The order of the list is the numbering: appending keeps the existing codes, while inserting
// renumbers every later code, and the key table follows automatically.
enum ReadError
{
    TARNOMBI_READ_ERRORS (TARNOMBI_RESULT_ENUM_ENTRY) NumReadErrors
};

// Write result codes, in code order; each name is its string-table key.
#define TARNOMBI_WRITE_ERRORS(X)                                                                                       \
    X (WriteErrorNoError)                                                                                              \
    X (WriteErrorDeleteFile)                                                                                           \
    X (WriteErrorOpenFile)                                                                                             \
    X (WriteErrorWriteData)

// Numbered the same way as ReadError, from the write list.
enum WriteError
{
    TARNOMBI_WRITE_ERRORS (TARNOMBI_RESULT_ENUM_ENTRY) NumWriteErrors
};

// The string-table keys of the codes, and their texts in the chosen language.
juce::String getReadErrorKey (const int& code);
// A code outside the table maps to the internal error key instead of failing.
juce::String getWriteErrorKey (const int& code);
// Looks up the text of the code's key in the chosen language.
juce::String getReadErrorString (const int& code);
juce::String getWriteErrorString (const int& code);

// A forward declaration is enough because readFromArchive takes the archive by reference.
class ZipLibraryFileReader;

//==============================================================================
class LibraryFileReader : public file::FileReader
{
public:
    // Keeps the address of target, which must stay alive while this reader is used.
    explicit LibraryFileReader (x38200_data::LibraryData& target) : library (&target) {}
    int readFromFile (const juce::File& file) override;
    // The same from an archive that has been read already.
    int readFromArchive (const ZipLibraryFileReader& archive);

private:
    // Not owned; it is reset and filled by each read.
    x38200_data::LibraryData* library;
};

class LibraryFileWriter : public file::FileWriter
{
public:
    // The writer only reads the library, through a const pointer.
    explicit LibraryFileWriter (const x38200_data::LibraryData& source) : library (&source) {}
    int writeToFile (const juce::File& file) override;

private:
    const x38200_data::LibraryData* library;
};

class ProgramFileReader : public file::FileReader
{
public:
    // Fills a single ProgramData from the first program item of an archive.
    explicit ProgramFileReader (x38200_data::ProgramData& target) : program (&target) {}
    int readFromFile (const juce::File& file) override;
    int readFromArchive (const ZipLibraryFileReader& archive);

private:
    x38200_data::ProgramData* program;
};

class ProgramFileWriter : public file::FileWriter
{
public:
    // Writes the one program as the archive's only program item.
    explicit ProgramFileWriter (const x38200_data::ProgramData& source) : program (&source) {}
    int writeToFile (const juce::File& file) override;

private:
    const x38200_data::ProgramData* program;
};

class PresetFileReader : public file::FileReader
{
public:
    // The target gets the preset information and up to PresetData::NumPrograms programs.
    explicit PresetFileReader (x38200_data::PresetData& target) : preset (&target) {}
    int readFromFile (const juce::File& file) override;
    int readFromArchive (const ZipLibraryFileReader& archive);

private:
    x38200_data::PresetData* preset;
};

class PresetFileWriter : public file::FileWriter
{
public:
    // Writes the preset information followed by every preset program slot.
    explicit PresetFileWriter (const x38200_data::PresetData& source) : preset (&source) {}
    int writeToFile (const juce::File& file) override;

private:
    const x38200_data::PresetData* preset;
};
} // namespace x38200_file
