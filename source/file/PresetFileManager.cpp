/*
 * Keeps a folder of preset files together with an XML index whose Preset items each pair a data ID
 * with a file name in that folder. The index is loaded once on construction and kept in memory in
 * information. Imports change it, and it is written back by savePresetFileInformation and again on
 * destruction. An import first reads the file as a preset to learn its data ID. It then either
 * copies over the file the index already names for that ID, or copies the file under a new unique
 * name and appends an item. importPresetFileData reaches the same path through a temporary file.
 */
#include "file/PresetFileManager.h"

#include "common/PreferencesData.h"
#include "data/InformationXml.h"
#include "file/FileReaderWriter.h"
#include "file/LibraryFiles.h"

#include <cstdlib>
#include <unistd.h>

namespace x38200_file
{
const juce::String PresetFileManager::PresetFolderName = "Preset Data";
const juce::String PresetFileManager::PresetFileInformationFileName = "PresetFileInformation.xml";
const juce::String PresetFileManager::RootTag = "TarnOMBI_PresetInformation";
const juce::String PresetFileManager::ItemTag = "Preset";
const juce::String PresetFileManager::DataIDTag = "DataID";
const juce::String PresetFileManager::FileNameTag = "File";

namespace
{
// A name that stays inside the folder it is looked up in.
bool isPlainFileName (const juce::String& name)
{
    // Rejects empty names, "." and "..", any path separator and embedded NUL characters, so
    // getChildFile cannot climb out of the folder or reach into another one.
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf ("/\\") && !name.containsChar (0);
}

// A missing child gives an empty string, which callers treat as no match or as an invalid name.
juce::String childText (const juce::XmlElement& item, const juce::String& tag)
{
    if (auto* child = item.getChildByName (tag))
        return child->getAllSubText();
    return {};
}

// Copies a file through a temporary file beside the target.
bool copyFileSafely (const juce::File& source, const juce::File& target)
{
    juce::FileInputStream in (source);
    if (!in.openedOk())
        return false;
    // Success needs the whole source copied: the byte count written must equal the source length,
    // and only SafeWriteOk counts.
    return file::replaceFileSafely (target, [&in] (juce::OutputStream& out)
                                    { return out.writeFromInputStream (in, -1) == in.getTotalLength(); }) ==
           file::SafeWriteOk;
}
} // namespace

PresetFileManager::PresetFileManager()
{
    loadPresetFileInfomation();
}

PresetFileManager::~PresetFileManager()
{
    savePresetFileInformation();
}

void PresetFileManager::loadPresetFileInfomation()
{
    const auto file = getPresetFileInformationFile();
    if (file.existsAsFile())
        information = x38200_data::parseXmlFile (file);
    // A missing or unparsable index becomes an empty root, so information is non-null after
    // construction and the other methods dereference it without checks.
    if (information == nullptr)
        information = std::make_unique<juce::XmlElement> (RootTag);
}

juce::File PresetFileManager::getPresetFolder() const
{
    const auto folder =
        x38200_preferences::PreferencesData::instance().getPreferencesFolder().getChildFile (PresetFolderName);
    // The folder is created on demand, so every call to this getter may touch the disk.
    if (!folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::File PresetFileManager::getPresetFileInformationFile() const
{
    return getPresetFolder().getChildFile (PresetFileInformationFileName);
}

int PresetFileManager::getNumPresetFiles() const
{
    return information->getNumChildElements();
}

juce::String PresetFileManager::getPresetFileName (int index) const
{
    if (auto* item = information->getChildElement (index))
        return childText (*item, FileNameTag);
    return {};
}

juce::File PresetFileManager::getPresetFile (int index) const
{
    const auto name = getPresetFileName (index);
    // Index text comes from a file on disk, so a stored name such as "../x" yields an empty File
    // instead of a path outside the folder.
    if (!isPlainFileName (name))
        return {};
    return getPresetFolder().getChildFile (name);
}

bool PresetFileManager::hasPreset (const juce::String& dataID) const
{
    // Data IDs compare without regard to case, so "Bass" and "BASS" count as the same preset.
    for (auto* item : information->getChildIterator())
        if (childText (*item, DataIDTag).equalsIgnoreCase (dataID))
            return true;
    return false;
}

bool PresetFileManager::importPresetFile (const juce::File& file)
{
    x38200_data::PresetData preset;
    // Reading the file first both checks that it is a preset and yields its data ID.
    if (PresetFileReader (preset).readFromFile (file) != ReadErrorNoError)
        return false;

    const auto dataID = preset.information.dataID;
    if (hasPreset (dataID))
        return replaceFile (file, dataID);

    // The index is saved only after the copy succeeded and the item was added.
    if (!addFile (file, dataID))
        return false;
    savePresetFileInformation();
    return true;
}

bool PresetFileManager::replaceFile (const juce::File& file, const juce::String& dataID)
{
    // Only the first item whose data ID matches is used.
    for (auto* item : information->getChildIterator())
    {
        if (!childText (*item, DataIDTag).equalsIgnoreCase (dataID))
            continue;

        // The copy keeps the name the index already uses; a damaged index entry gets a
        // fresh safe name instead of a path outside the folder.
        auto name = childText (*item, FileNameTag);
        if (!isPlainFileName (name))
        {
            name = makeFileNameForDataID (dataID);
            if (auto* fileElement = item->getChildByName (FileNameTag))
                item->removeChildElement (fileElement, true);
            item->createNewChildElement (FileNameTag)->addTextElement (name);
            savePresetFileInformation();
        }
        return copyFileSafely (file, getPresetFolder().getChildFile (name));
    }
    return false;
}

juce::String PresetFileManager::makeFileNameForDataID (const juce::String& dataID) const
{
    // Characters that file systems refuse or that would leave the folder become "_".
    juce::String stem;
    // Each character is kept or replaced one by one, so "Pad/1: Warm" becomes "Pad_1_ Warm".
    for (auto p = dataID.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        stem += (c < 0x20 || c == 0x7F || juce::String ("/\\:*?\"<>|").containsChar (c))
                    ? juce::String ("_")
                    : juce::String::charToString (c);
    }
    stem = stem.trim();
    // Leading dots are removed so the name is neither hidden nor "." or ".."; "..." ends up empty
    // and becomes "Preset".
    while (stem.startsWithChar ('.'))
        stem = stem.substring (1);
    // Names stay well below the usual limit of 255 bytes.
    while (stem.getNumBytesAsUTF8() > 180)
        stem = stem.dropLastCharacters (1);
    if (stem.isEmpty())
        stem = "Preset";

    const auto folder = getPresetFolder();
    // A name is taken when a file of that name exists or any index item already uses it, compared
    // without case, so two IDs that clean to the same stem still get different files.
    auto isTaken = [&] (const juce::String& name)
    {
        if (folder.getChildFile (name).exists())
            return true;
        for (auto* item : information->getChildIterator())
            if (childText (*item, FileNameTag).equalsIgnoreCase (name))
                return true;
        return false;
    };

    auto name = stem + InternalPresetFileExtension;
    // With "Lead" taken, the loop tries "Lead_2", then "Lead_3", each with the extension appended.
    for (int suffix = 2; isTaken (name); ++suffix)
        name = stem + "_" + juce::String (suffix) + InternalPresetFileExtension;
    return name;
}

bool PresetFileManager::addFile (const juce::File& file, const juce::String& dataID)
{
    const auto name = makeFileNameForDataID (dataID);
    // The index item is added only after the copy succeeded; the caller saves the index.
    if (!copyFileSafely (file, getPresetFolder().getChildFile (name)))
        return false;

    auto* item = information->createNewChildElement (ItemTag);
    item->createNewChildElement (DataIDTag)->addTextElement (dataID);
    item->createNewChildElement (FileNameTag)->addTextElement (name);
    return true;
}

bool PresetFileManager::importPresetFileData (const juce::MemoryBlock& data)
{
    // A file of its own for every import, so that two imports never share one.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto pattern = folder.getChildFile ("TempPresetData-XXXXXX" + PresetFileExtension).getFullPathName().toStdString();
    // mkstemps replaces the six X characters, then creates and opens the file in one step; the
    // suffix length keeps the extension after them.
    const auto fd = ::mkstemps (pattern.data(), (int) PresetFileExtension.length());
    if (fd < 0)
        return false;
    const juce::File temporary (juce::String (pattern.c_str()));

    const auto* bytes = static_cast<const char*> (data.getData());
    size_t done = 0;
    // write may write fewer bytes than asked, so the loop continues where it stopped; an error or
    // zero return ends it, and the size check below catches the shortfall.
    while (done < data.getSize())
    {
        const auto n = ::write (fd, bytes + done, data.getSize() - done);
        if (n <= 0)
            break;
        done += (size_t) n;
    }
    const bool written = ::close (fd) == 0 && done == data.getSize();

    const bool result = written && importPresetFile (temporary);
    // The temporary file is removed whether or not the import succeeded.
    temporary.deleteFile();
    return result;
}

bool PresetFileManager::savePresetFileInformation()
{
    const auto text = x38200_data::createXmlDocumentText (*information);
    // True only when the whole index text was written and replaced the old file.
    return file::replaceFileSafely (getPresetFileInformationFile(), x38200_data::toUtf8Block (text)) ==
           file::SafeWriteOk;
}
} // namespace x38200_file
