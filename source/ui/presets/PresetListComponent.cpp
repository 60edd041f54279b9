/*
 * Presents every loaded preset as a tree branch of its programs, under the program list's search
 * box. The tree is discarded and rebuilt from the data centre's preset library on each preset or
 * preference change and on each query that reads. Items keep only a preset index and program
 * number, and they look the data up on every paint. Selecting a program makes it the current
 * program, dragging it supplies a description, and its context menu opens a comparison with the
 * one library program selected.
 */
#include "ui/presets/PresetListComponent.h"

#include "common/CPXRResource.h"
#include "data/SelectedProgramStatus.h"
#include "ui/compare/ProgramComparisonWindow.h"
#include "ui/presets/PresetListModel.h"
#include "ui/widgets/FontLibrary.h"

namespace
{
const juce::String& listFontName()
{
    static const juce::String name ("PresetListItemProgram");
    return name;
}

int currentItemHeight()
{
    // The row height follows the program list height preference, read afresh at every call, with 0
    // used when the preference is unset.
    return x38200_ui::presetlist::itemHeightForPreference (x38200_preferences::PreferencesData::instance().getIntValue (
        x38200_preferences::PreferencesProgramListHeight, 0));
}

const x38200_data::PresetLibrary& presets()
{
    return x38200_data::DataCenter::instance().presetLibrary;
}

// White text from x 5, vertically centred, cut with an ellipsis when too long.
void paintItemText (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (juce::Colours::white);
    g.setFont (ui::FontLibrary::instance().getFont (listFontName()));
    g.drawText (text, 5, 0, width - 5, height, juce::Justification::centredLeft, true);
}
} // namespace

//==============================================================================
PresetRootItem::PresetRootItem (int index) : presetIndex (index) {}

juce::String PresetRootItem::getUniqueName() const
{
    // An index outside the loaded presets gives an empty name and no lookup.
    if (presetIndex < 0 || presetIndex >= presets().getNumPresetData())
        return {};
    return presets().getPresetData (presetIndex).information.dataID;
}

int PresetRootItem::getItemHeight() const
{
    return currentItemHeight();
}

void PresetRootItem::paintItem (juce::Graphics& g, int width, int height)
{
    if (presetIndex < 0 || presetIndex >= presets().getNumPresetData())
        return;
    paintItemText (g, presets().getPresetData (presetIndex).information.name, width, height);
}

//==============================================================================
PresetDataItem::PresetDataItem (int index, int number) : presetIndex (index), programNumber (number) {}

juce::String PresetDataItem::getUniqueName() const
{
    return x38200_ui::presetlist::programItemUniqueName (presetIndex, programNumber);
}

int PresetDataItem::getItemHeight() const
{
    return currentItemHeight();
}

void PresetDataItem::paintItem (juce::Graphics& g, int width, int height)
{
    // The selection fill is drawn before the range check, so a selected row whose preset is gone
    // still shows highlighted but empty.
    if (isSelected())
        g.fillAll (juce::Colour (0xFF430303));
    if (presetIndex < 0 || presetIndex >= presets().getNumPresetData())
        return;
    const auto& program = presets().getPresetData (presetIndex).getProgramData (programNumber);
    paintItemText (g, x38200_ui::presetlist::programItemText (programNumber, program.getProgramName()), width, height);
}

void PresetDataItem::itemSelectionChanged (bool isNowSelected)
{
    // Only a selection, not a deselection, changes the current program.
    if (isNowSelected)
        x38200_data::CurrentProgramData::instance().setProgramFromPresetData (presetIndex, programNumber);
}

bool PresetDataItem::compareWithSelectedLibraryProgram() const
{
    const auto& selection = ui::SelectedProgramStatus::instance();
    if (selection.getNumSelectedItems() != 1)
        return false;
    // The library program goes first, given with index -1, and this preset program second.
    x38200_ui::ProgramComparisonWindowManager::instance().open ({ -1, selection.getSelectedProgramNumber (0) },
                                                                { presetIndex, programNumber });
    return true;
}

void PresetDataItem::itemClicked (const juce::MouseEvent& event)
{
    if (!event.mods.isPopupMenu())
        return;
    juce::PopupMenu menu;
    menu.addItem (1, getLocalizedString ("MenuMidiComparePrograms"),
                  ui::SelectedProgramStatus::instance().getNumSelectedItems() == 1);
    // The lambda copies the two numbers and builds a temporary item when the menu answers. This is
    // needed because a rebuild while the menu is open deletes this item.
    const int index = presetIndex, number = programNumber;
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [index, number] (int chosen)
                        {
                            if (chosen == 1)
                                PresetDataItem (index, number).compareWithSelectedLibraryProgram();
                        });
}

juce::var PresetDataItem::getDragSourceDescription()
{
    return x38200_ui::presetlist::makeDragDescription (presetIndex, programNumber);
}

//==============================================================================
PresetListComponent::PresetListComponent()
{
    treeView.setColour (juce::TreeView::backgroundColourId, juce::Colours::black);
    treeView.setColour (juce::TreeView::linesColourId, juce::Colours::grey);
    // Branches open by default, so every preset's programs show without clicks.
    treeView.setDefaultOpenness (true);
    // The thumb colour of the program list's scroll bar, quiet on black.
    treeView.getViewport()->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                                              juce::Colour (0xFF666666));
    treeView.setRootItemVisible (false);
    addAndMakeVisible (treeView);

    searchBox.onQueryChanged = [this] (const juce::String& text) { setQueryText (text); };
    // The box stays: Escape on an empty box has nothing to close.
    searchBox.onClose = [] {};
    searchBox.onHeightChanged = [this] { resized(); };
    addAndMakeVisible (searchBox);

    updateTreeViewItems();

    data::PresetDataChangeBroadcaster::instance().addListener (this);
    application::PreferencesDataChangeBroadcaster::instance().addListener (this);
    setSize (250, 500);
}

PresetListComponent::~PresetListComponent()
{
    application::PreferencesDataChangeBroadcaster::instance().removeListener (this);
    data::PresetDataChangeBroadcaster::instance().removeListener (this);
    treeView.setRootItem (nullptr);
}

void PresetListComponent::updateTreeViewItems()
{
    // The old root is detached first because the TreeView does not own rootItem, and replacing
    // rootItem below deletes the old items.
    treeView.setRootItem (nullptr);
    auto newRoot = std::make_unique<RootItem>();
    const int numPresets = presets().getNumPresetData();
    const bool filtering = !query.isEmpty();
    numShown = 0;
    for (int presetIndex = 0; presetIndex < numPresets; ++presetIndex)
    {
        auto presetItem = std::make_unique<PresetRootItem> (presetIndex);
        const auto& preset = presets().getPresetData (presetIndex);
        // Without a query, each preset gets all its programs. With a query, only matching programs
        // are added, and a preset left with none is dropped from the root but still counted in the
        // total. For example, 3 matches in the first of two presets give "3 of 2 × NumPrograms"
        // and a single branch.
        for (int programNumber = 0; programNumber < x38200_data::PresetData::NumPrograms; ++programNumber)
            if (!filtering || query.matches (preset.getProgramData (programNumber)))
                presetItem->addSubItem (new PresetDataItem (presetIndex, programNumber));
        numShown += presetItem->getNumSubItems();
        if (!filtering || presetItem->getNumSubItems() > 0)
            newRoot->addSubItem (presetItem.release());
    }
    rootItem = std::move (newRoot);
    treeView.setRootItem (rootItem.get());
    searchBox.setCount (numShown, numPresets * x38200_data::PresetData::NumPrograms);
}

void PresetListComponent::setQueryText (const juce::String& text)
{
    if (searchBox.readQuery (text, query))
        updateTreeViewItems();
}

bool PresetListComponent::keyPressed (const juce::KeyPress& key)
{
    // Command+F, which is Ctrl on Linux and Windows, moves focus to the search box. Other keys
    // return false so they pass on to parents.
    if (key == juce::KeyPress ('f', juce::ModifierKeys::commandModifier, 0))
    {
        searchBox.getEditor().grabKeyboardFocus();
        return true;
    }
    return false;
}

void PresetListComponent::presetDataChanged()
{
    updateTreeViewItems();
}

void PresetListComponent::preferencesDataChanged()
{
    // Preference changes refresh the search box's texts and rebuild the tree so that new row
    // heights apply.
    searchBox.updateTexts();
    updateTreeViewItems();
}

void PresetListComponent::resized()
{
    auto area = getLocalBounds();
    // The search box takes its preferred height at the top and the tree fills the rest. The box
    // reports height changes through onHeightChanged, which calls this again.
    searchBox.setBounds (area.removeFromTop (searchBox.getPreferredHeight()));
    treeView.setBounds (area);
}
