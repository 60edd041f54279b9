#include "twitter/PresetTweetHolders.h"

#include "common/PreferencesData.h"
#include "common/XmlText.h"
#include "data/DataCenter.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterFileWriter.h"

namespace x38200_twitter
{
const juce::Array<int> PresetTweetRelationHolder::null;

const juce::Array<int>& PresetTweetRelationHolder::getTweetIndexesForPreset (const juce::String& prefix,
                                                                             int programIndex) const
{
    const auto found = relations.find (prefix);
    if (found == relations.end() || !juce::isPositiveAndBelow (programIndex, NumPresetPrograms))
        return null;
    return found->second.lists[(size_t) programIndex];
}

void PresetTweetRelationHolder::addTweetIndexForPreset (const juce::String& prefix, int programIndex, int position)
{
    if (prefix.isEmpty() || !juce::isPositiveAndBelow (programIndex, NumPresetPrograms))
        return;
    relations[prefix].lists[(size_t) programIndex].add (position);
}

void PresetTweetRelationHolder::clearAll()
{
    relations.clear();
}

void PresetTweetRelationHolder::clearForPresetLibrary (const juce::String& prefix)
{
    const auto found = relations.find (prefix);
    if (found != relations.end())
        for (auto& list : found->second.lists)
            list.clear();
}

void PresetTweetRelationHolder::clearForPreset (const juce::String& prefix, int programIndex)
{
    const auto found = relations.find (prefix);
    if (found != relations.end() && juce::isPositiveAndBelow (programIndex, NumPresetPrograms))
        found->second.lists[(size_t) programIndex].clear();
}

//==============================================================================
const juce::String NewPresetTweetHolder::FileName ("NewTweetList.xml");
const juce::String NewPresetTweetHolder::RootTag ("new_tweet_list");
const juce::String NewPresetTweetHolder::PresetTag ("preset");
const juce::String NewPresetTweetHolder::NameTag ("name");
const juce::String NewPresetTweetHolder::ItemTag ("item");
const juce::String NewPresetTweetHolder::NumberTag ("number");
const juce::String NewPresetTweetHolder::ValueTag ("value");

NewPresetTweetHolder::NewPresetTweetHolder()
{
    load();
}

NewPresetTweetHolder::~NewPresetTweetHolder()
{
    save();
    if (TwitterFileWriter::exists())
        TwitterFileWriter::instance().waitUntilWritten();
}

juce::File NewPresetTweetHolder::getTargetFile() const
{
    return TweetStocker::getTwitterFolder().getChildFile (FileName);
}

bool NewPresetTweetHolder::isInstalledPrefix (const juce::String& prefix)
{
    if (!x38200_data::DataCenter::exists())
        return false;
    const auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    for (int i = 0; i < presets.getNumPresetData(); ++i)
        if (presets.getPresetData (i).information.prefix == prefix)
            return true;
    return false;
}

bool NewPresetTweetHolder::load()
{
    const auto file = getTargetFile();
    if (!file.existsAsFile())
        return true;

    const auto root = x38200_data::parseXmlFile (file);
    if (root == nullptr || !root->hasTagName (RootTag))
        return false;

    for (const auto* preset : root->getChildWithTagNameIterator (PresetTag))
    {
        const auto name = preset->getStringAttribute (NameTag);
        if (name.isEmpty())
            continue;
        for (const auto* item : preset->getChildWithTagNameIterator (ItemTag))
            set (name, item->getIntAttribute (NumberTag), item->getIntAttribute (ValueTag));
    }
    return true;
}

juce::String NewPresetTweetHolder::createDocumentText() const
{
    juce::XmlElement root (RootTag);
    for (const auto& [prefix, list] : counts)
    {
        const bool anyCount = std::any_of (list.begin(), list.end(), [] (int value) { return value != 0; });
        if (!anyCount && !isInstalledPrefix (prefix))
            continue;

        auto* preset = root.createNewChildElement (PresetTag);
        preset->setAttribute (NameTag, prefix);
        for (int i = 0; i < NumPresetPrograms; ++i)
        {
            auto* item = preset->createNewChildElement (ItemTag);
            item->setAttribute (NumberTag, i);
            item->setAttribute (ValueTag, list[(size_t) i]);
        }
    }
    return x38200_data::createXmlDocumentText (root);
}

void NewPresetTweetHolder::save()
{
    TwitterFileWriter::writeFile (getTargetFile(), createDocumentText());
}

NewTweetList* NewPresetTweetHolder::findOrCreate (const juce::String& prefix)
{
    if (const auto found = counts.find (prefix); found != counts.end())
        return &found->second;

    if (!isInstalledPrefix (prefix))
    {
        int foreign = 0;
        for (const auto& entry : counts)
            if (!isInstalledPrefix (entry.first))
                ++foreign;
        if (foreign >= MaxForeignPrefixes)
            return nullptr;
    }

    auto& list = counts[prefix];
    list.fill (0);
    return &list;
}

void NewPresetTweetHolder::add (const juce::String& prefix, int programIndex)
{
    if (prefix.isEmpty() || !juce::isPositiveAndBelow (programIndex, NumPresetPrograms))
        return;
    if (auto* list = findOrCreate (prefix))
    {
        ++(*list)[(size_t) programIndex];
        triggerAsyncUpdate();
    }
}

void NewPresetTweetHolder::set (const juce::String& prefix, int programIndex, int value)
{
    if (prefix.isEmpty() || !juce::isPositiveAndBelow (programIndex, NumPresetPrograms))
        return;
    if (auto* list = findOrCreate (prefix))
        (*list)[(size_t) programIndex] = value;
}

int NewPresetTweetHolder::getNumNewTweets (const juce::String& prefix, int programIndex) const
{
    const auto found = counts.find (prefix);
    if (found == counts.end() || !juce::isPositiveAndBelow (programIndex, NumPresetPrograms))
        return 0;
    return found->second[(size_t) programIndex];
}

void NewPresetTweetHolder::clear (const juce::String& prefix, int programIndex)
{
    const auto found = counts.find (prefix);
    if (found == counts.end() || !juce::isPositiveAndBelow (programIndex, NumPresetPrograms))
        return;
    found->second[(size_t) programIndex] = 0;
    triggerAsyncUpdate();
}

void NewPresetTweetHolder::clear()
{
    counts.clear();
    triggerAsyncUpdate();
}
} // namespace x38200_twitter
