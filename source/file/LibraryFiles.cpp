/*
 * Implements the readers and writers for library, program and preset files, which are all zip
 * archives handled through ZipLibraryFileReader and ZipLibraryFileWriter. It also maps result
 * codes to string-table keys and localized texts. Each readFromFile opens the archive through
 * readArchiveFile and passes it to the matching readFromArchive; AnyFileReader also calls
 * readFromArchive on an archive it has already read. Library and preset reads reset their target,
 * require their header item (favorites or preset information) and copy the programs with freshly
 * computed MD5s. The writers add the header item and every program slot.
 */
#include "file/LibraryFiles.h"

#include "common/CPXRResource.h"
#include "file/ZipLibraryFile.h"

namespace x38200_file
{
const juce::String LibraryFileExtension = ".tolib";
const juce::String ProgramFileExtension = ".toprog";
const juce::String PresetFileExtension = ".topreset";
const juce::String InternalPresetFileExtension = ".itopreset";
const juce::String TimbrixEditorFileExtension = ".X38200_all";
const juce::String PresetFolderName = "Preset Data";

namespace
{
const juce::StringArray& readErrorKeys()
{
    // Built on the first call from the same list that defines ReadError, so index i holds the key
    // of code i.
    static const juce::StringArray keys { TARNOMBI_READ_ERRORS (TARNOMBI_RESULT_KEY_ENTRY) };
    return keys;
}

const juce::StringArray& writeErrorKeys()
{
    static const juce::StringArray keys { TARNOMBI_WRITE_ERRORS (TARNOMBI_RESULT_KEY_ENTRY) };
    return keys;
}

// A code outside the table is a programming error; it still gets a text.
const juce::String internalErrorKey = "CommonInternalError";

// Code 3 gives keys[3]; -1, or any code at or past the table size, gives the internal error key.
juce::String keyFor (const juce::StringArray& keys, int code)
{
    return code >= 0 && code < keys.size() ? keys[code] : internalErrorKey;
}

// The programs of an archive go to programs 0 to 299; programs beyond the
// archive's count stay as they are, items beyond the 300th are ignored.
template <class Target> void copyPrograms (const ZipLibraryFileReader& reader, Target& target, int numPrograms)
{
    // Stops at the smaller of the archive's program count and numPrograms.
    for (int i = 0; i < reader.getNumProgramData() && i < numPrograms; ++i)
    {
        auto& program = target.getProgramData (i);
        program = reader.getProgramData (i);
        // Recomputed after the copy, so the stored hash describes the copied program.
        program.updateMD5();
    }
}
} // namespace

juce::String getReadErrorKey (const int& code)
{
    return keyFor (readErrorKeys(), code);
}
juce::String getWriteErrorKey (const int& code)
{
    return keyFor (writeErrorKeys(), code);
}
juce::String getReadErrorString (const int& code)
{
    return getLocalizedString (getReadErrorKey (code));
}
juce::String getWriteErrorString (const int& code)
{
    return getLocalizedString (getWriteErrorKey (code));
}

//==============================================================================
namespace
{
template <class TypedReader> int readArchiveFile (const juce::File& file, TypedReader& typedReader)
{
    // Any archive error is returned unchanged before the typed reader runs.
    ZipLibraryFileReader reader (file);
    if (const auto result = reader.readFromFile(); result != ReadErrorNoError)
        return result;
    return typedReader.readFromArchive (reader);
}
} // namespace

int LibraryFileReader::readFromFile (const juce::File& file)
{
    return readArchiveFile (file, *this);
}

int LibraryFileReader::readFromArchive (const ZipLibraryFileReader& reader)
{
    // The reset comes before the check, so a missing-favorites error leaves an initialized
    // library, and slots the archive does not fill keep their initialized values.
    library->initialize();
    if (reader.getNumFavoriteData() == 0)
        return ReadErrorFavoriteDataMissing;
    library->favoriteData = reader.getFavoriteData (0);
    copyPrograms (reader, *library, x38200_data::LibraryData::NumPrograms);
    return ReadErrorNoError;
}

int LibraryFileWriter::writeToFile (const juce::File& file)
{
    ZipLibraryFileWriter writer;
    writer.addFavoriteData (library->favoriteData);
    // Writes every slot, however many were filled by the last read.
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
        writer.addProgramData (library->getProgramData (i));
    return writer.writeToFile (file);
}

int ProgramFileReader::readFromFile (const juce::File& file)
{
    return readArchiveFile (file, *this);
}

int ProgramFileReader::readFromArchive (const ZipLibraryFileReader& reader)
{
    // Only the first program item is used; unlike the library and preset reads, the target is not
    // reset and its MD5 is not recomputed here.
    if (reader.getNumProgramData() == 0)
        return ReadErrorProgramDataMissing;
    *program = reader.getProgramData (0);
    return ReadErrorNoError;
}

int ProgramFileWriter::writeToFile (const juce::File& file)
{
    ZipLibraryFileWriter writer;
    writer.addProgramData (*program);
    return writer.writeToFile (file);
}

int PresetFileReader::readFromFile (const juce::File& file)
{
    return readArchiveFile (file, *this);
}

int PresetFileReader::readFromArchive (const ZipLibraryFileReader& reader)
{
    // Follows the library read, with preset information as the required item.
    preset->initialize();
    if (reader.getNumPresetInformation() == 0)
        return ReadErrorPresetInformationMissing;
    preset->information = reader.getPresetInformation (0);
    copyPrograms (reader, *preset, x38200_data::PresetData::NumPrograms);
    return ReadErrorNoError;
}

int PresetFileWriter::writeToFile (const juce::File& file)
{
    ZipLibraryFileWriter writer;
    writer.addPresetInformation (preset->information);
    for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
        writer.addProgramData (preset->getProgramData (i));
    return writer.writeToFile (file);
}
} // namespace x38200_file
