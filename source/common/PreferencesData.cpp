/*
 * Keeps the user's settings as one XML tree whose root holds one child element per key, with each
 * value in a Value attribute. The tree is loaded from the per-user config folder on construction
 * and written back in the destructor. Setters create the child on first use through getElement.
 * Getters go through findElement, never add elements, and return the caller's default when the key
 * or attribute is absent. setInitValue writes only keys not yet present, so start-up defaults
 * never overwrite loaded values. Saving turns the whole tree into UTF-8 text and hands it to
 * replaceFileSafely.
 */
#include "common/PreferencesData.h"

#include "common/SafeFileReplacement.h"
#include "common/XmlText.h"

namespace x38200_preferences
{
// Each name becomes a child element's tag, so it must be a valid XML name and differ from the
// others. A value saved under an old name is no longer read after a rename.
const juce::String PreferencesAutoReceive = "AutoReceive";
const juce::String PreferencesMidiPortAutoScan = "MidiPortAutoScan";
const juce::String PreferencesMidiInPort = "MidiInPort";
const juce::String PreferencesMidiOutPort = "MidiOutPort";
const juce::String PreferencesWarnBeforeWriting = "WarnBeforeWriting";
const juce::String PreferencesVerifyWrites = "VerifyWrites";
const juce::String PreferencesShowInstrumentDifferences = "ShowInstrumentDifferences";
const juce::String PreferencesBackupsKept = "BackupsKept";
const juce::String PreferencesLastSavedFolder = "LastSavedFolder";
const juce::String PreferencesWindowWidth = "MainWindowWidth";
const juce::String PreferencesWindowHeight = "MainWindowHeight";
const juce::String PreferencesWindowPositionX = "MainWindowPositionX";
const juce::String PreferencesWindowPositionY = "MainWindowPositionY";
const juce::String PreferencesWindowSplitPosition = "MainWindowSplitPosition";
const juce::String PreferencesPresetWindowWidth = "PresetWindowWidth";
const juce::String PreferencesPresetWindowHeight = "PresetWindowHeight";
const juce::String PreferencesPresetWindowX = "PresetWindowPositionX";
const juce::String PreferencesPresetWindowY = "PresetWindowPositionY";
const juce::String PreferencesShowPresetWindow = "ShowPresetWindow";
const juce::String PreferencesProgramListHeight = "ProgramListHeight";
const juce::String PreferencesTwitterEnable = "TwitterEnable";
const juce::String PreferencesTwitterUserName = "TwitterUserName";
const juce::String PreferencesTwitterUserID = "TwitterUserID";
const juce::String PreferencesTwitterMaxNumLogs = "TwitterMaxLogSize";
const juce::String PreferencesTwitterUrlLength = "TwitterShortUrlLength";
const juce::String PreferencesTwitterUrlLengthHttps = "TwitterShortUrlLengthHttps";

const juce::String PreferencesData::PreferencesFileName = "PreferencesData.xml";
const juce::String PreferencesData::PreferencesFolderName = "OMBI TarnOMBI Sound Librarian";
const juce::String PreferencesData::RootTagName = "PreferencesData";
const juce::String PreferencesData::ValueAttributeName = "Value";

namespace
{
// $XDG_CONFIG_HOME, or ~/.config when it is unset or not an absolute path.
juce::File getUserConfigFolder()
{
    // The empty default makes an unset variable give an empty string, which isAbsolutePath
    // rejects, as it does a relative value such as "cfg".
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}
} // namespace

PreferencesData::PreferencesData()
{
    // loadPreferencesData always leaves root non-null, which getElement and findElement rely on
    // without checking.
    loadPreferencesData();
}

PreferencesData::~PreferencesData()
{
    // Changes reach the disk here, when the singleton is deleted at shut-down, unless save was
    // called earlier. A failed save is not reported.
    save();
}

bool PreferencesData::loadPreferencesData()
{
    // The reset comes first, so a reload discards the previous tree and a missing or unreadable
    // file still leaves an empty, usable root.
    root = std::make_unique<juce::XmlElement> (RootTagName);
    const auto file = getPreferencesFile();
    if (file == juce::File())
        return false;

    // Any root element is accepted; a missing or broken file gives an empty tree.
    if (file.existsAsFile())
        if (auto parsed = x38200_data::parseXmlFile (file))
            root = std::move (parsed);
    // True even when no file existed or it did not parse; false only when no path could be formed.
    return true;
}

bool PreferencesData::save()
{
    const auto file = getPreferencesFile();
    if (file == juce::File() || root == nullptr)
        return false;

    // Only SafeWriteOk counts as success, so a directory at the path, an unopenable temporary file
    // or a failed rename all give false.
    return file::replaceFileSafely (file, x38200_data::toUtf8Block (x38200_data::createXmlDocumentText (*root))) ==
           file::SafeWriteOk;
}

juce::XmlElement* PreferencesData::getElement (const juce::String& key)
{
    // getChildByName returns the first child with that tag, so when a file holds duplicates only
    // the first is read and changed.
    if (auto* element = root->getChildByName (key))
        return element;
    // The new element has no Value, yet hasElement is true for the key from then on, so a later
    // setInitValue for it sets nothing.
    return root->createNewChildElement (key);
}

const juce::XmlElement* PreferencesData::findElement (const juce::String& key) const
{
    return root->getChildByName (key);
}

bool PreferencesData::hasElement (const juce::String& key) const
{
    return findElement (key) != nullptr;
}

void PreferencesData::setValue (const juce::String& key, const juce::String& value)
{
    getElement (key)->setAttribute (ValueAttributeName, value);
}

void PreferencesData::setValue (const juce::String& key, const int& value)
{
    getElement (key)->setAttribute (ValueAttributeName, value);
}

void PreferencesData::setValue (const juce::String& key, const bool& value)
{
    // Stored as 1 or 0 rather than as words; getBoolValue reads it back through getBoolAttribute.
    getElement (key)->setAttribute (ValueAttributeName, value ? 1 : 0);
}

juce::String PreferencesData::getStringValue (const juce::String& key, const juce::String& defaultValue) const
{
    const auto* element = findElement (key);
    // An element without a Value attribute, as getElement leaves one, also gives the default.
    return element != nullptr ? element->getStringAttribute (ValueAttributeName, defaultValue) : defaultValue;
}

int PreferencesData::getIntValue (const juce::String& key, const int& defaultValue) const
{
    const auto* element = findElement (key);
    // A Value that is present but not a number is still read, so a stored "abc" gives 0 rather
    // than the default.
    return element != nullptr ? element->getIntAttribute (ValueAttributeName, defaultValue) : defaultValue;
}

bool PreferencesData::getBoolValue (const juce::String& key, const bool& defaultValue) const
{
    const auto* element = findElement (key);
    return element != nullptr ? element->getBoolAttribute (ValueAttributeName, defaultValue) : defaultValue;
}

void PreferencesData::setInitValue (const juce::String& key, const juce::String& value)
{
    // Presence alone decides, not the stored type, so a key stored as text keeps that text even
    // when an int default is given.
    if (!hasElement (key))
        setValue (key, value);
}

void PreferencesData::setInitValue (const juce::String& key, const int& value)
{
    if (!hasElement (key))
        setValue (key, value);
}

void PreferencesData::setInitValue (const juce::String& key, const bool& value)
{
    if (!hasElement (key))
        setValue (key, value);
}

juce::File PreferencesData::getPreferencesFolder() const
{
    const auto folder = getUserConfigFolder().getChildFile (PreferencesFolderName);
    // The folder is made on every call to getPreferencesFile, so load and save both create it if
    // missing. A failed createDirectory is not reported and shows up only as a failed save.
    if (!folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::File PreferencesData::getPreferencesFile() const
{
    return getPreferencesFolder().getChildFile (PreferencesFileName);
}
} // namespace x38200_preferences
