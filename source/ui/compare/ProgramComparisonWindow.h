#pragma once

#include "common/Singleton.h"
#include "data/DataCenter.h"
#include "data/ProgramDifference.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace x38200_ui
{
// One side of a comparison: a program of the library or of a loaded preset, by its place, so
// that the comparison follows what is there now.
struct ComparedProgram
{
    int presetIndex = -1; // -1: the library
    int programNumber = 0;
    // The preset's data ID, which finds it again when presets before it are closed; an empty one
    // is taken from the preset at presetIndex when the comparison opens.
    juce::String presetID = {};

    // The program there now, or nullptr when there is none (its preset was closed).
    const x38200_data::ProgramData* find() const;
    // "12 Bright Keys", after "Factory Preset: " for a program of a preset.
    juce::String describe() const;
    // The preset's place now, or -1.
    int findPresetIndex() const;
    // With the preset's data ID filled in.
    ComparedProgram pinned() const;
};

// The two programs' names, the count of the parameters in which they differ and those
// parameters, grouped by the area they belong to, in three columns (parameter, first,
// second). "Show all parameters" lists every parameter instead, with the values that differ
// in colour and the others in grey. "Copy as Text" puts the table as shown on the clipboard as
// tab-separated text. It reads the programs again whenever the library or the presets change.
class ProgramComparisonComponent : public juce::Component,
                                   public juce::TableListBoxModel,
                                   public data::DataChangeObserver,
                                   public data::PresetDataChangeBroadcasterObserver
{
public:
    static constexpr int DefaultWidth = 620;
    static constexpr int DefaultHeight = 480;

    ProgramComparisonComponent (ComparedProgram first, ComparedProgram second);
    ~ProgramComparisonComponent() override;

    // Reads both programs again and lists what differs.
    void refresh();

    const std::vector<x38200_data::ParameterDifference>& getDifferences() const noexcept { return differences; }
    juce::String getCountText() const { return count.getText(); }
    juce::String getNameText (int side) const { return names[side == 0 ? 0 : 1].getText(); }
    // What Copy as Text puts on the clipboard.
    juce::String getText() const;
    juce::TextButton& getCopyButton() noexcept { return copyButton; }
    juce::ToggleButton& getShowAllButton() noexcept { return showAllButton; }
    // The parameters the table lists now: the differing ones, or all with "Show all parameters".
    const std::vector<x38200_data::ParameterDifference>& getListedParameters() const noexcept { return listed; }
    juce::TableListBox& getTable() noexcept { return table; }

    void dataChanged() override { refresh(); }
    void presetDataChanged() override { refresh(); }

    int getNumRows() override { return (int) rows.size(); }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // A row is an area's title (difference -1) or one difference.
    struct Row
    {
        int difference = -1;
        juce::String section;
    };

    const ComparedProgram sides[2];
    std::vector<x38200_data::ParameterDifference> differences;
    // What the rows list: differences, or every parameter.
    std::vector<x38200_data::ParameterDifference> listed;
    std::vector<Row> rows;
    juce::Label names[2];
    juce::Label versus;
    juce::Label count;
    juce::TextButton copyButton;
    juce::ToggleButton showAllButton;
    juce::TableListBox table { "Program Comparison", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramComparisonComponent)
};

// The window of one comparison.
class ProgramComparisonWindow : public juce::DocumentWindow
{
public:
    ProgramComparisonWindow (ComparedProgram first, ComparedProgram second);
    ~ProgramComparisonWindow() override;

    ProgramComparisonComponent& getComparison() noexcept { return *comparison; }
    void closeButtonPressed() override;
    // Escape closes it, as its close button does.
    bool keyPressed (const juce::KeyPress&) override;

private:
    ProgramComparisonComponent* comparison = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramComparisonWindow)
};

// Holds the one comparison window: a new comparison replaces the one that shows. The main
// window closes it when it closes.
class ProgramComparisonWindowManager : public Singleton<ProgramComparisonWindowManager>,
                                       public juce::AsyncUpdater,
                                       public juce::DeletedAtShutdown
{
public:
    ProgramComparisonWindowManager() = default;
    ~ProgramComparisonWindowManager() override;

    void open (ComparedProgram first, ComparedProgram second);
    void close();
    ProgramComparisonWindow* getWindow() const noexcept { return window.get(); }

    // Its own close button closes it on the next turn of the message loop.
    void handleAsyncUpdate() override { close(); }

private:
    std::unique_ptr<ProgramComparisonWindow> window;

    JUCE_DECLARE_NON_COPYABLE (ProgramComparisonWindowManager)
};
} // namespace x38200_ui
