#pragma once

#include "common/Notifier.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <map>

namespace x38200_twitter
{
constexpr int NumPresetPrograms = 300;

// For each program of a preset, the positions of its tweets in the tweet log.
struct PresetTweetIndexes
{
    std::array<juce::Array<int>, NumPresetPrograms> lists;
};

// Relates preset programs to the tweets of the log. Rebuilt from the whole log after a
// search, a post or a deletion.
class PresetTweetRelationHolder : public Singleton<PresetTweetRelationHolder>, public juce::DeletedAtShutdown
{
public:
    PresetTweetRelationHolder() = default;

    const juce::Array<int>& getTweetIndexesForPreset (const juce::String& prefix, int programIndex) const;
    void addTweetIndexForPreset (const juce::String& prefix, int programIndex, int position);
    void clearAll();
    void clearForPresetLibrary (const juce::String& prefix);
    void clearForPreset (const juce::String& prefix, int programIndex);
    int getNumPrefixes() const { return (int) relations.size(); }

    static const juce::Array<int> null;

private:
    std::map<juce::String, PresetTweetIndexes> relations;
};

using NewTweetList = std::array<int, NumPresetPrograms>;

class NewPresetTweetHolderObserver
{
public:
    virtual ~NewPresetTweetHolderObserver() = default;
    virtual void newPresetTweetStateChanged() = 0;
};

// The unread tweets per preset program, kept in "NewTweetList.xml". Counts are kept for
// the prefixes of the installed presets and for a limited number of other prefixes.
class NewPresetTweetHolder
    : public Notifier<NewPresetTweetHolder, &NewPresetTweetHolderObserver::newPresetTweetStateChanged>
{
public:
    static const juce::String FileName, RootTag, PresetTag, NameTag, ItemTag, NumberTag, ValueTag;
    // How many prefixes that no installed preset has are counted at most.
    static constexpr int MaxForeignPrefixes = 100;

    NewPresetTweetHolder();
    ~NewPresetTweetHolder() override;

    bool load();
    void save();
    void add (const juce::String& prefix, int programIndex);
    void set (const juce::String& prefix, int programIndex, int value);
    int getNumNewTweets (const juce::String& prefix, int programIndex) const;
    void clear (const juce::String& prefix, int programIndex);
    void clear();
    juce::File getTargetFile() const;
    int getNumPrefixes() const { return (int) counts.size(); }

    // The document that save() writes.
    juce::String createDocumentText() const;

    // True when an installed preset has this prefix.
    static bool isInstalledPrefix (const juce::String& prefix);

private:
    NewTweetList* findOrCreate (const juce::String& prefix);

    std::map<juce::String, NewTweetList> counts;
};
} // namespace x38200_twitter
