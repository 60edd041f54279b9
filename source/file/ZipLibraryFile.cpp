/*
 * Writes and reads the zip-based library format. The writer adds each favorite table, preset
 * information and program as entries to an in-memory MemoryBasedZipBuilder and remembers their
 * names. writeToStream then appends FileInformation.xml, an index listing those names, so every
 * add call must come before it. The reader inflates the whole archive at once, parses that index
 * and checks that its product names this device. It then gathers the listed entry names and loads
 * each entry's data, stopping at the first entry that is missing or unreadable.
 */
#include "file/ZipLibraryFile.h"

#include "data/InformationXml.h"
#include "file/FileReaderWriter.h"
#include "file/LibraryFiles.h"

namespace x38200_file
{
// These names and tags make up the format shared by writer and reader; changing one stops files
// written with the old value from being read.
const juce::String FileInformationName = "FileInformation.xml";
const juce::String FavoriteDataFileName = "FavoriteData.fav_data";
const juce::String PresetInformationFileName = "PresetInformation.xml";
const juce::String ProgramDataFileHeader = "Prog_";
const juce::String ProgramDataExt = ".prog_bin";
const juce::String ProgramInfoExt = ".prog_info";

const juce::String FileInformationTag = "OmbiMSLibrarian_Data";
const juce::String ProductTag = "Product";
const juce::String ProductName = "TarnOMBI";
const juce::String ContentsTag = "Contents";
const juce::String NumFavoriteAttribute = "NumFavoriteData";
const juce::String NumProgramAttribute = "NumProgramData";
const juce::String NumPresetInformationAttribute = "NumPresetInformation";
const juce::String FavoriteDataTag = "FavoriteData";
const juce::String FavoriteFileTag = "File";
const juce::String PresetInformationTag = "PresetInformation";
const juce::String PresetInformationFileTag = "File";
const juce::String ProgramDataTag = "ProgramData";
const juce::String ProgramInfoTag = "Information";
const juce::String ProgramBinaryTag = "ProgramBinary";

namespace
{
void addTextChild (juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
{
    // Wraps text in a child element, as in <File>name</File>.
    parent.createNewChildElement (tag)->addTextElement (text);
}

} // namespace

//==============================================================================
void ZipLibraryFileWriter::addDocument (const juce::String& name, const juce::XmlElement& element)
{
    // Every XML entry is stored as UTF-8 text at CompressionLevel, with no separate stored name.
    builder.addMemoryBlock (name, x38200_data::toUtf8Block (x38200_data::createXmlDocumentText (element)),
                            CompressionLevel, {});
}

bool ZipLibraryFileWriter::addFavoriteData (const x38200_data::FavoriteData& favorites)
{
    addDocument (FavoriteDataFileName, *x38200_data::FavoriteDataXmlReaderWriter().createXml (favorites));
    favoriteItems.add (FavoriteDataFileName);
    return true;
}

bool ZipLibraryFileWriter::addProgramData (const x38200_data::ProgramData& program)
{
    // Numbering follows the programs added so far: the third program becomes "Prog_002.prog_bin"
    // and "Prog_002.prog_info"; past 999 the number takes four digits.
    const auto base = ProgramDataFileHeader + juce::String::formatted ("%03d", programItems.size());
    builder.addMemoryBlock (base + ProgramDataExt,
                            juce::MemoryBlock (program.rawData.bytes, (size_t) x38200_data::ProgramData::RawDataSize),
                            CompressionLevel, {});
    addDocument (base + ProgramInfoExt, *x38200_data::ProgramInformationXmlReaderWriter().createXml (program));
    // Only the base name is kept; makeFileInformation adds both extensions again.
    programItems.add (base);
    return true;
}

bool ZipLibraryFileWriter::addPresetInformation (const x38200_data::PresetInformation& information)
{
    addDocument (PresetInformationFileName, *x38200_data::PresetInformationXmlReaderWriter().createXml (information));
    presetInformationItems.add (PresetInformationFileName);
    return true;
}

std::unique_ptr<juce::XmlElement> ZipLibraryFileWriter::makeFileInformation() const
{
    auto root = std::make_unique<juce::XmlElement> (FileInformationTag);
    addTextChild (*root, ProductTag, ProductName);
    auto* contents = root->createNewChildElement (ContentsTag);
    // The reader walks the child elements and does not read these counts.
    contents->setAttribute (NumFavoriteAttribute, favoriteItems.size());
    contents->setAttribute (NumProgramAttribute, programItems.size());
    contents->setAttribute (NumPresetInformationAttribute, presetInformationItems.size());

    for (const auto& name : favoriteItems)
        addTextChild (*contents->createNewChildElement (FavoriteDataTag), FavoriteFileTag, name);
    for (const auto& name : presetInformationItems)
        addTextChild (*contents->createNewChildElement (PresetInformationTag), PresetInformationFileTag, name);
    for (const auto& base : programItems)
    {
        auto* program = contents->createNewChildElement (ProgramDataTag);
        addTextChild (*program, ProgramInfoTag, base + ProgramInfoExt);
        addTextChild (*program, ProgramBinaryTag, base + ProgramDataExt);
    }
    return root;
}

bool ZipLibraryFileWriter::writeToStream (juce::OutputStream& stream)
{
    // Each call appends a fresh index entry to the builder, after all the data entries.
    addDocument (FileInformationName, *makeFileInformation());
    return builder.writeToStream (stream);
}

int ZipLibraryFileWriter::writeToFile (const juce::File& file)
{
    // The archive is complete in memory before the file is touched.
    juce::MemoryOutputStream archive;
    if (!writeToStream (archive))
        return WriteErrorWriteData;

    // Maps the result of replacing the file onto this writer's error codes; any other result
    // counts as a data write failure.
    switch (file::replaceFileSafely (file, archive.getMemoryBlock()))
    {
        case file::SafeWriteOk:
            return WriteErrorNoError;
        case file::SafeWriteCannotReplace:
            return WriteErrorDeleteFile;
        case file::SafeWriteCannotOpen:
            return WriteErrorOpenFile;
        default:
            return WriteErrorWriteData;
    }
}

//==============================================================================
ZipLibraryFileReader::ZipLibraryFileReader (const juce::File& file) : uncompressor (file) {}

ZipLibraryFileReader::ZipLibraryFileReader (juce::InputStream& stream) : uncompressor (stream) {}

std::unique_ptr<juce::XmlElement> ZipLibraryFileReader::parseEntry (const juce::String& name) const
{
    return x38200_data::parseXmlBlock (uncompressor.getUncompressedFileEntry (name));
}

int ZipLibraryFileReader::readFromFile()
{
    // The lists are cleared so that a repeated read does not append to earlier results.
    favoriteItems.clear();
    programItems.clear();
    presetInformationItems.clear();

    // An empty archive, or one in which any entry fails to inflate or to match its CRC, is refused
    // before anything is parsed.
    if (uncompressor.getNumEntries() == 0 || uncompressor.uncompress().failed())
        return ReadErrorFailedToUncompressZipFile;

    const auto index = parseEntry (FileInformationName);
    // The index must parse as XML before its tags are checked.
    if (index == nullptr)
        return ReadErrorFailedToParseXmlDocument;

    const auto* product = index->getChildByName (ProductTag);
    if (index->getTagName() != FileInformationTag || product == nullptr)
        return ReadErrorInvalidXmlDocument;
    // The check uses contains, not equality, so product text such as "TarnOMBI Pro" also passes.
    if (!product->getAllSubText().contains (ProductName))
        return ReadErrorDifferentTargetDevice;
    const auto* contents = index->getChildByName (ContentsTag);
    if (contents == nullptr)
        return ReadErrorInvalidXmlDocument;

    // Items missing their file child elements are skipped silently, and unknown tags are ignored.
    for (auto* element : contents->getChildIterator())
    {
        if (element->hasTagName (FavoriteDataTag))
        {
            if (auto* fileElement = element->getChildByName (FavoriteFileTag))
                favoriteItems.push_back ({ fileElement->getAllSubText(), {} });
        }
        else if (element->hasTagName (ProgramDataTag))
        {
            auto* information = element->getChildByName (ProgramInfoTag);
            auto* binary = element->getChildByName (ProgramBinaryTag);
            if (information != nullptr && binary != nullptr)
                programItems.push_back ({ information->getAllSubText(), binary->getAllSubText(), {} });
        }
        else if (element->hasTagName (PresetInformationTag))
        {
            if (auto* fileElement = element->getChildByName (PresetInformationFileTag))
                presetInformationItems.push_back ({ fileElement->getAllSubText(), {} });
        }
    }

    // Every listed entry must be present. Loading goes favorites, then preset information, then
    // programs, and a failure returns at once with earlier items already filled.
    for (auto& item : favoriteItems)
    {
        if (!uncompressor.hasUncompressedFileEntry (item.name))
            return ReadErrorFavoriteDataMissing;
        const auto element = parseEntry (item.name);
        if (element == nullptr || !x38200_data::FavoriteDataXmlReaderWriter().readFromXml (item.data, *element))
            return ReadErrorFailedToReadFavoriteData;
    }

    for (auto& item : presetInformationItems)
    {
        if (!uncompressor.hasUncompressedFileEntry (item.name))
            return ReadErrorPresetInformationMissing;
        const auto element = parseEntry (item.name);
        if (element == nullptr || !x38200_data::PresetInformationXmlReaderWriter().readFromXml (item.data, *element))
            return ReadErrorFailedToReadPresetInformation;
    }

    for (auto& item : programItems)
    {
        if (!uncompressor.hasUncompressedFileEntry (item.informationName) ||
            !uncompressor.hasUncompressedFileEntry (item.binaryName))
            return ReadErrorProgramDataMissing;

        const auto& binary = uncompressor.getUncompressedFileEntry (item.binaryName);
        // Shorter binaries are refused; bytes beyond the raw data size are ignored.
        if (binary.getSize() < (size_t) x38200_data::ProgramData::RawDataSize)
            return ReadErrorFailedToReadProgramBinary;
        ::ProgramData raw;
        std::memcpy (raw.bytes, binary.getData(), sizeof (raw.bytes));
        item.data.copyFromNativeData (raw);

        // The information XML is read into a program that already holds its raw data, so the
        // binary is loaded first.
        const auto element = parseEntry (item.informationName);
        if (element == nullptr || !x38200_data::ProgramInformationXmlReaderWriter().readFromXml (item.data, *element))
            return ReadErrorFailedToReadProgramInformation;
    }
    return ReadErrorNoError;
}

const x38200_data::FavoriteData& ZipLibraryFileReader::getFavoriteData (const int& index) const
{
    // An out-of-range index, such as -1 or the item count, returns a reference to a function-local
    // default object, so callers always get a valid reference.
    static const x38200_data::FavoriteData none;
    return index >= 0 && index < getNumFavoriteData() ? favoriteItems[(size_t) index].data : none;
}

const x38200_data::ProgramData& ZipLibraryFileReader::getProgramData (const int& index) const
{
    static const x38200_data::ProgramData none;
    return index >= 0 && index < getNumProgramData() ? programItems[(size_t) index].data : none;
}

const x38200_data::PresetInformation& ZipLibraryFileReader::getPresetInformation (const int& index) const
{
    static const x38200_data::PresetInformation none;
    return index >= 0 && index < getNumPresetInformation() ? presetInformationItems[(size_t) index].data : none;
}
} // namespace x38200_file
