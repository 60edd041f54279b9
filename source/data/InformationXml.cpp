/*
 * Converts program information, favorites and preset information to and from XML elements with
 * fixed tag names. Each writer builds a root element with one text child per field. Each reader
 * checks the root tag first and returns false without touching the target when it differs. It then
 * reads children by name and leaves fields without a child unchanged. The program writer emits
 * only programmer and comment, while its reader also takes the play-list, search-word and link
 * children.
 */
#include "data/InformationXml.h"

namespace x38200_data
{
const juce::String ProgramInformationXmlReaderWriter::RootTag = "TarnOMBI_ProgramInformation";
const juce::String ProgramInformationXmlReaderWriter::ProgrammerTag = "Programmer";
const juce::String ProgramInformationXmlReaderWriter::CommentTag = "Comment";
const juce::String ProgramInformationXmlReaderWriter::PlayListIDTag = "PlayListID";
const juce::String ProgramInformationXmlReaderWriter::SearchWordTag = "SearchWord";
const juce::String ProgramInformationXmlReaderWriter::YouTubeLinkTag = "YouTubeLink";

const juce::String FavoriteDataXmlReaderWriter::RootTag = "TarnOMBI_Favorite";
const juce::String FavoriteDataXmlReaderWriter::BankTag = "Bank";
const juce::String FavoriteDataXmlReaderWriter::DataTag = "Data";

const juce::String PresetInformationXmlReaderWriter::RootTag = "TarnOMBI_Preset";
const juce::String PresetInformationXmlReaderWriter::DataIDTag = "DataID";
const juce::String PresetInformationXmlReaderWriter::NameTag = "Name";
const juce::String PresetInformationXmlReaderWriter::AuthorTag = "Author";
const juce::String PresetInformationXmlReaderWriter::VersionTag = "Version";
const juce::String PresetInformationXmlReaderWriter::UpdateDateTag = "Date";
const juce::String PresetInformationXmlReaderWriter::PrefixTag = "Prefix";
const juce::String PresetInformationXmlReaderWriter::CopyrightTag = "Copyright";

namespace
{
void addTextChild (juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
{
    // Each call appends a new child, so the order of calls is the order of the elements.
    parent.createNewChildElement (tag)->addTextElement (text);
}

// The first child of that name decides; absent children leave the field as it was.
void readTextChild (const juce::XmlElement& parent, const juce::String& tag, juce::String& field)
{
    if (auto* child = parent.getChildByName (tag))
        field = child->getAllSubText();
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> ProgramInformationXmlReaderWriter::createXml (const ProgramData& program) const
{
    auto root = std::make_unique<juce::XmlElement> (RootTag);
    addTextChild (*root, ProgrammerTag, program.information.programmer);
    addTextChild (*root, CommentTag, program.information.comment);
    return root;
}

bool ProgramInformationXmlReaderWriter::readFromXml (ProgramData& program, const juce::XmlElement& element) const
{
    // A foreign root tag is refused before any field changes.
    if (element.getTagName() != RootTag)
        return false;
    auto& information = program.information;
    readTextChild (element, ProgrammerTag, information.programmer);
    readTextChild (element, CommentTag, information.comment);
    readTextChild (element, PlayListIDTag, information.playListID);
    readTextChild (element, SearchWordTag, information.searchWord);
    readTextChild (element, YouTubeLinkTag, information.youTubeLink);
    return true;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> FavoriteDataXmlReaderWriter::createXml (const FavoriteData& favorites) const
{
    auto root = std::make_unique<juce::XmlElement> (RootTag);
    // Every bank and slot is written, in order, because the reader finds them by position alone.
    for (int bank = 0; bank < FavoriteData::NumBanks; ++bank)
    {
        auto* bankElement = root->createNewChildElement (BankTag);
        for (int slot = 0; slot < FavoriteData::NumSlots; ++slot)
            addTextChild (*bankElement, DataTag, juce::String (favorites.getFavoriteData (bank, slot)));
    }
    return root;
}

// Banks and slots are given by position. Elements beyond the 6 x 8 table are ignored.
bool FavoriteDataXmlReaderWriter::readFromXml (FavoriteData& favorites, const juce::XmlElement& element) const
{
    if (element.getTagName() != RootTag)
        return false;

    int bank = 0;
    // getNextElementWithTagName skips siblings of other names, so stray elements do not shift
    // positions. Missing banks or slots keep their values.
    for (auto* bankElement = element.getChildByName (BankTag); bankElement != nullptr && bank < FavoriteData::NumBanks;
         bankElement = bankElement->getNextElementWithTagName (BankTag), ++bank)
    {
        int slot = 0;
        for (auto* dataElement = bankElement->getChildByName (DataTag);
             dataElement != nullptr && slot < FavoriteData::NumSlots;
             dataElement = dataElement->getNextElementWithTagName (DataTag), ++slot)
            favorites.setFavoriteData (bank, slot, dataElement->getAllSubText().getIntValue());
    }
    return true;
}

//==============================================================================
std::unique_ptr<juce::XmlElement>
PresetInformationXmlReaderWriter::createXml (const PresetInformation& information) const
{
    auto root = std::make_unique<juce::XmlElement> (RootTag);
    addTextChild (*root, DataIDTag, information.dataID);
    addTextChild (*root, NameTag, information.name);
    addTextChild (*root, AuthorTag, information.author);
    // The version is written as decimal text and read back as a number.
    addTextChild (*root, VersionTag, juce::String (information.version));
    addTextChild (*root, UpdateDateTag, information.updateDate);
    addTextChild (*root, PrefixTag, information.prefix);
    addTextChild (*root, CopyrightTag, information.copyright);
    return root;
}

bool PresetInformationXmlReaderWriter::readFromXml (PresetInformation& information,
                                                    const juce::XmlElement& element) const
{
    if (element.getTagName() != RootTag)
        return false;
    readTextChild (element, DataIDTag, information.dataID);
    readTextChild (element, NameTag, information.name);
    readTextChild (element, AuthorTag, information.author);
    // Read apart from readTextChild because the field is an int. A missing Version keeps the old
    // value, and non-numeric text gives 0.
    if (auto* version = element.getChildByName (VersionTag))
        information.version = version->getAllSubText().getIntValue();
    readTextChild (element, UpdateDateTag, information.updateDate);
    readTextChild (element, PrefixTag, information.prefix);
    readTextChild (element, CopyrightTag, information.copyright);
    return true;
}
} // namespace x38200_data
