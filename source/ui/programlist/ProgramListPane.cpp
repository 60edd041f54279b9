#include "ui/programlist/ProgramListPane.h"

#include "ui/programlist/DragItems.h"
#include "ui/programlist/ProgramListRowHeight.h"

namespace x38200_ui
{
ProgramListPane::ProgramListPane()
    : view (x38200_data::DataCenter::instance().libraryData),
      controller (x38200_data::DataCenter::instance().libraryData)
{
    list = std::make_unique<ProgramListComponent> (view, controller, rowTable);
    list->setName ("Program List");
    list->setHeaderHeight (HeaderHeight);
    list->setProgramDragId (ProgramListItemDragID);
    list->setPresetDragId (PresetDataDragID);
    list->setBackgroundColour (juce::Colours::black);
    list->setProgramListLookAndFeel (&lookAndFeel);
    list->setDragCopyTargetColour (juce::Colour (CopyTargetColour));
    list->setDragInsertTargetColour (juce::Colour (InsertTargetColour));
    applyRowHeight();
    addAndMakeVisible (*list);

    application::PreferencesDataChangeBroadcaster::instance().addListener (this);
    twitter::TwitterClient::instance().addListener (this);
    x38200_twitter::NewPresetTweetHolder::instance().addListener (this);
}

ProgramListPane::~ProgramListPane()
{
    if (x38200_twitter::NewPresetTweetHolder::exists())
        x38200_twitter::NewPresetTweetHolder::instance().removeListener (this);
    if (twitter::TwitterClient::exists())
        twitter::TwitterClient::instance().removeListener (this);
    if (application::PreferencesDataChangeBroadcaster::exists())
        application::PreferencesDataChangeBroadcaster::instance().removeListener (this);
    list = nullptr;
}

void ProgramListPane::applyRowHeight()
{
    const auto stored = x38200_preferences::PreferencesData::instance().getIntValue (
        x38200_preferences::PreferencesProgramListHeight, 0);
    list->setRowHeight (ProgramListRowHeight::clamp (stored));
}

void ProgramListPane::preferencesDataChanged()
{
    applyRowHeight();
    list->refreshContents();
}

void ProgramListPane::twitterStatusChanged (bool)
{
    list->refreshContents();
}

void ProgramListPane::newPresetTweetStateChanged()
{
    list->refreshContents();
}

void ProgramListPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void ProgramListPane::resized()
{
    list->setBounds (getLocalBounds());
}
} // namespace x38200_ui
