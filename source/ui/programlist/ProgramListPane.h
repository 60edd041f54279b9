#pragma once

#include "common/PreferencesData.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TwitterClient.h"
#include "ui/programlist/ProgramListComponent.h"
#include "ui/programlist/ProgramListController.h"
#include "ui/programlist/ProgramListLookAndFeel.h"
#include "ui/programlist/ProgramListView.h"

namespace x38200_ui
{
// The program list as the left pane of the main window holds it: the list over the data
// center's library with its view, controller, look and feel and row table, and the pane's
// settings (row height from the preferences, 28-pixel header, the drag identifiers, black
// background, the drag colours). It follows the preferences and the Twitter authorization.
//
// The main window's LeftPaneComponent holds one of these filling its bounds.
class ProgramListPane : public juce::Component,
                        public application::PreferencesDataChangeBroadcasterObserver,
                        public twitter::TwitterClientListener,
                        public x38200_twitter::NewPresetTweetHolderObserver
{
public:
    static constexpr int HeaderHeight = 28;
    static constexpr juce::uint32 CopyTargetColour = 0xDD430303;
    static constexpr juce::uint32 InsertTargetColour = 0xFF730303;

    ProgramListPane();
    ~ProgramListPane() override;

    ProgramListComponent& getProgramList() noexcept { return *list; }
    ProgramListView& getView() noexcept { return view; }
    ProgramListController& getController() noexcept { return controller; }

    // Reads "ProgramListHeight" again and applies it (clamped to 20 to 40).
    void applyRowHeight();

    void preferencesDataChanged() override;
    void twitterStatusChanged (bool authorized) override;
    // The counts of new tweets changed: the rows show them.
    void newPresetTweetStateChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    ProgramListView view;
    ProgramListController controller;
    ProgramListLookAndFeel lookAndFeel;
    ui::SelectedRowToProgramNumberTable rowTable;
    std::unique_ptr<ProgramListComponent> list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramListPane)
};
} // namespace x38200_ui
