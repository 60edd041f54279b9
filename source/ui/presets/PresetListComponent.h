#pragma once

#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "data/ProgramQuery.h"
#include "ui/programlist/ProgramListSearchBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// One branch of the preset tree: a loaded preset, named in white.
class PresetRootItem : public juce::TreeViewItem
{
public:
    explicit PresetRootItem (int presetIndex);

    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override;
    int getItemHeight() const override;
    bool canBeSelected() const override { return true; }
    void paintItem (juce::Graphics& g, int width, int height) override;

    int getPresetIndex() const noexcept { return presetIndex; }

private:
    const int presetIndex;
};

// One program of a preset. Selecting it makes it the current program; it can be dragged
// onto the program list, which copies it into the library.
class PresetDataItem : public juce::TreeViewItem
{
public:
    PresetDataItem (int presetIndex, int programNumber);

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override;
    int getItemHeight() const override;
    bool canBeSelected() const override { return true; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    // The right button offers Compare Programs: the program selected in the library's list with
    // this one.
    void itemClicked (const juce::MouseEvent&) override;
    // Opens the comparison of the one program selected in the library's list with this one;
    // false, with nothing opened, unless exactly one is selected there.
    bool compareWithSelectedLibraryProgram() const;

    int getPresetIndex() const noexcept { return presetIndex; }
    int getProgramNumber() const noexcept { return programNumber; }

private:
    const int presetIndex;
    const int programNumber;
};

// The content of the preset window: every loaded preset as an open branch of its 300
// programs, on black. The tree is built anew whenever the presets or the preferences change.
// The program list's search box stands above the tree (Ctrl+F puts the keyboard focus in it):
// while it holds a query, the branches show only the programs of every preset that match, and
// a preset with none is left out.
class PresetListComponent : public juce::Component,
                            public data::PresetDataChangeBroadcasterObserver,
                            public juce::DragAndDropContainer,
                            public application::PreferencesDataChangeBroadcasterObserver
{
public:
    class RootItem : public juce::TreeViewItem
    {
    public:
        bool mightContainSubItems() override { return true; }
    };

    PresetListComponent();
    ~PresetListComponent() override;

    void updateTreeViewItems();
    void presetDataChanged() override;
    void preferencesDataChanged() override;

    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    juce::TreeView& getTreeView() noexcept { return treeView; }
    x38200_ui::ProgramListSearchBox& getSearchBox() noexcept { return searchBox; }
    // The programs the tree shows now, of how many the presets hold.
    int getNumShownPrograms() const noexcept { return numShown; }
    // What typing the text into the box does: a query that does not read says why and leaves
    // the tree as the last good one showed it.
    void setQueryText (const juce::String& text);

private:
    std::unique_ptr<RootItem> rootItem;
    juce::TreeView treeView { "Preset List" };
    x38200_ui::ProgramListSearchBox searchBox;
    x38200_data::ProgramQuery query;
    int numShown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListComponent)
};
