#pragma once

#include <vector>

namespace x38200_editor
{
// What a group shows beside its controls: the information page's oscillator or filter panel.
enum class GroupPanel
{
    None,
    Oscillator1,
    Oscillator2,
    Oscillator3,
    Filter
};

// A titled group of controls of one area (main ID): the sub IDs in the order shown, laid out
// in `columns` columns. Groups of the same kind have the same shape (sub IDs), so that values
// copied from one paste into another ("Filter" of Timbre A into Timbre B).
struct GroupSpec
{
    const char* titleKey;
    const char* kind;
    int mainID;
    std::vector<int> subIDs;
    int columns;
    GroupPanel panel = GroupPanel::None;
    // Controls two cells wide (a type menu with long names).
    std::vector<int> wideSubIDs = {};
};

// One tab of the editor; a page's kind tells which pages share a shape (the two timbres).
struct PageSpec
{
    const char* titleKey;
    const char* kind;
    std::vector<GroupSpec> groups;
};

// The editor's pages: the program's common settings, each timbre and its patches, the effects,
// the vocoder and the arpeggiator. Together they hold every program parameter once, apart from
// the name's twelve characters, which the editor shows as one text field.
const std::vector<PageSpec>& getEditorPages();
} // namespace x38200_editor
