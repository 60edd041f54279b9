/*
 * Reads any file this editor accepts into one AnyFileContent and picks the kind from what the file
 * holds. A file with the older editor extension, or whose first nine bytes match the importer's
 * header, goes to TimbrixEditorLibraryDataImporter. Any other file is read once as a zip archive.
 * Inside the archive, preset information makes the file a preset, favorite data makes it a
 * library, and otherwise it is read as a single program. Every kind lands in content.library,
 * numPrograms tells how many programs the file supplied, and the return value is a ReadError code.
 */
#include "file/AnyFileReader.h"

#include "file/LibraryFiles.h"
#include "file/TimbrixEditorLibraryDataImporter.h"
#include "file/ZipLibraryFile.h"

namespace x38200_file
{
// Gives the lower-case word for a kind; a value outside the four cases yields an empty string.
juce::String AnyFileContent::getKindName (Kind kind)
{
    switch (kind)
    {
        case Library:
            return "library";
        case Program:
            return "program";
        case Preset:
            return "preset";
        case TimbrixEditorLibrary:
            return "older editor library";
    }
    return {};
}

namespace
{
bool startsLikeTimbrixEditorFile (juce::InputStream& stream)
{
    // Nine bytes are read and compared as nine characters, so a file shorter than nine bytes reads
    // fewer and never matches.
    char identifier[9] = {};
    const bool matches = stream.read (identifier, 9) == 9 &&
                         juce::String (identifier, 9) == TimbrixEditorLibraryDataImporter::LibraryDataHeader;
    // Rewinds whether or not the header matched, because the importer or the zip reader that gets
    // this same stream next must start at byte zero.
    stream.setPosition (0);
    return matches;
}
} // namespace

// The file is opened and unzipped once; the typed readers take the archive.
int readAnyFile (const juce::File& file, AnyFileContent& content)
{
    // Resets first, so an early error return leaves a default content and not values from an
    // earlier read.
    content = AnyFileContent();
    const bool timbrixExtension = file.hasFileExtension (TimbrixEditorFileExtension);
    juce::FileInputStream stream (file);
    // A file with the older editor extension reports an open error; any other file reports the
    // unzip error.
    if (file.isDirectory() || !stream.openedOk())
        return timbrixExtension ? ReadErrorOpenFile : ReadErrorFailedToUncompressZipFile;

    if (timbrixExtension || startsLikeTimbrixEditorFile (stream))
    {
        content.kind = AnyFileContent::TimbrixEditorLibrary;
        content.numPrograms = x38200_data::LibraryData::NumPrograms;
        content.hasFavorites = true;
        return TimbrixEditorLibraryDataImporter (content.library).readFromStream (stream);
    }

    ZipLibraryFileReader archive (stream);
    if (const auto result = archive.readFromFile(); result != ReadErrorNoError)
        return result;

    // Preset information is tested before favorites, so an archive that holds both is read as a
    // preset.
    if (archive.getNumPresetInformation() > 0)
    {
        x38200_data::PresetData preset;
        if (const auto result = PresetFileReader (preset).readFromArchive (archive); result != ReadErrorNoError)
            return result;
        content.kind = AnyFileContent::Preset;
        content.hasPresetInformation = true;
        content.presetInformation = preset.information;
        // Counts the programs the archive supplied, capped at the preset size: 2 program items
        // give 2, and more than NumPrograms give NumPrograms.
        content.numPrograms = juce::jmin (archive.getNumProgramData(), x38200_data::PresetData::NumPrograms);
        // All preset slots are copied, so the slots past numPrograms hold the programs that
        // PresetFileReader initialized.
        for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
            content.library.getProgramData (i) = preset.getProgramData (i);
        if (archive.getNumFavoriteData() > 0)
        {
            content.hasFavorites = true;
            content.library.favoriteData = archive.getFavoriteData (0);
        }
        return ReadErrorNoError;
    }

    if (archive.getNumFavoriteData() > 0)
    {
        content.kind = AnyFileContent::Library;
        content.hasFavorites = true;
        content.numPrograms = juce::jmin (archive.getNumProgramData(), x38200_data::LibraryData::NumPrograms);
        return LibraryFileReader (content.library).readFromArchive (archive);
    }

    // An archive with neither preset information nor favorites is taken as one program, placed in
    // program 0.
    content.kind = AnyFileContent::Program;
    content.numPrograms = 1;
    return ProgramFileReader (content.library.getProgramData (0)).readFromArchive (archive);
}
} // namespace x38200_file
