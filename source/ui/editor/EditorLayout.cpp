/*
 * Describes the editor's tabs as data. Each page lists groups, and each group names an area (main
 * ID), the sub IDs it shows in order, a column count, an optional information panel and the sub
 * IDs drawn two cells wide. getEditorPages builds the table once; the helper functions build the
 * groups that the two timbres and their patch pages share.
 */
#include "ui/editor/EditorLayout.h"

#include <cstddef>
#include <numeric>

namespace x38200_editor
{
namespace
{
std::vector<int> subRange (int first, int last)
{
    // The range includes both ends: subRange (12, 16) gives 12, 13, 14, 15 and 16, five IDs. last
    // must not be below first - 1.
    std::vector<int> ids ((std::size_t) (last - first + 1));
    std::iota (ids.begin(), ids.end(), first);
    return ids;
}

std::vector<GroupSpec> timbreGroups (int mainID)
{
    // Serves both timbres (main IDs 2 and 4), so each Timbre A group has exactly the sub IDs of
    // its Timbre B twin. The three oscillators take blocks of five and show their first sub ID
    // wide, next to the matching oscillator panel. Groups are listed in display order, not ID
    // order, so Voice (0 to 11) comes after Amp.
    return {
        { "EditorGroupOscillator1", "Oscillator", mainID, subRange (12, 16), 3, GroupPanel::Oscillator1, { 12 } },
        { "EditorGroupOscillator2", "Oscillator", mainID, subRange (17, 21), 3, GroupPanel::Oscillator2, { 17 } },
        { "EditorGroupOscillator3", "Oscillator", mainID, subRange (22, 26), 3, GroupPanel::Oscillator3, { 22 } },
        { "EditorGroupMixer", "Mixer", mainID, subRange (27, 29), 3 },
        { "EditorGroupFilter", "Filter", mainID, subRange (30, 37), 5, GroupPanel::Filter, { 30 } },
        { "EditorGroupAmp", "Amp", mainID, subRange (38, 41), 2 },
        { "EditorGroupVoice", "Voice", mainID, subRange (0, 11), 6 },
        { "EditorGroupFilterEG", "EG", mainID, subRange (42, 46), 5 },
        { "EditorGroupAmpEG", "EG", mainID, subRange (47, 51), 5 },
        { "EditorGroupFilterLFO", "LFO", mainID, subRange (52, 56), 5 },
        { "EditorGroupPitchLFO", "LFO", mainID, subRange (57, 61), 5 },
    };
}

std::vector<GroupSpec> patchGroups (int mainID)
{
    static const char* const titles[] = { "EditorGroupPatch1", "EditorGroupPatch2", "EditorGroupPatch3",
                                          "EditorGroupPatch4", "EditorGroupPatch5", "EditorGroupPatch6" };
    std::vector<GroupSpec> groups;
    // Patch p covers sub IDs 3p to 3p + 2: patch 0 takes 0 to 2 and patch 5 takes 15 to 17, 18 IDs
    // in all.
    for (int patch = 0; patch < 6; ++patch)
        groups.push_back ({ titles[patch], "Patch", mainID, subRange (patch * 3, patch * 3 + 2), 3 });
    return groups;
}
} // namespace

const std::vector<PageSpec>& getEditorPages()
{
    // A function-local static: it is built on the first call and the same vector is returned
    // afterwards, so references to it stay valid.
    static const std::vector<PageSpec> pages = {
        { "EditorPageProgram",
          "Program",
          {
              { "EditorGroupProgram", "Program", 0, subRange (12, 15), 4 },
              { "EditorGroupKeyboard", "Keyboard", 1, { 0 }, 2, GroupPanel::None, { 0 } },
          } },
        { "EditorPageTimbreA", "Timbre", timbreGroups (2) },
        { "EditorPageTimbreAPatch", "Patch", patchGroups (3) },
        { "EditorPageTimbreB", "Timbre", timbreGroups (4) },
        { "EditorPageTimbreBPatch", "Patch", patchGroups (5) },
        { "EditorPageEffects",
          "Effects",
          {
              { "EditorGroupPreEffect", "PreEffect", 6, subRange (0, 2), 4, GroupPanel::None, { 0 } },
              { "EditorGroupModEffect", "ModEffect", 6, subRange (3, 6), 5, GroupPanel::None, { 3 } },
              { "EditorGroupReverbDelay", "ReverbDelay", 6, subRange (7, 10), 5, GroupPanel::None, { 7 } },
          } },
        { "EditorPageVocoder",
          "Vocoder",
          {
              { "EditorGroupVocoder", "Vocoder", 7, subRange (0, 13), 7 },
              { "EditorGroupFormantHold", "FormantHold", 7, subRange (14, 29), 8 },
              { "EditorGroupVocoderOutput", "VocoderOutput", 7, subRange (30, 33), 4 },
          } },
        { "EditorPageArpeggiator",
          "Arpeggiator",
          {
              { "EditorGroupArpeggiator", "Arpeggiator", 8, subRange (0, 10), 6 },
              { "EditorGroupSteps", "Steps", 8, subRange (11, 18), 8 },
          } },
    };
    return pages;
}
} // namespace x38200_editor
