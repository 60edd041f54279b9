#pragma once

#include "common/PreferencesData.h"
#include "data/DataCenter.h"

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

    juce::TreeView& getTreeView() noexcept { return treeView; }

private:
    std::unique_ptr<RootItem> rootItem;
    juce::TreeView treeView { "Preset List" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListComponent)
};
