#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// "Status": one row that shows the name of the component holding the keyboard focus,
// refreshed every second.
class DebugParameterListComponent : public juce::Component, public juce::Timer, public juce::TableListBoxModel
{
public:
    static constexpr int RefreshIntervalMs = 1000;

    DebugParameterListComponent();
    ~DebugParameterListComponent() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void drawCellText (juce::Graphics& g, int width, int height, const juce::String& text);
    void timerCallback() override;

    juce::TableListBox& getTable() noexcept { return *table; }
    // The text of the row's last paint; empty when nothing held the focus then.
    const juce::String& getLastShownText() const noexcept { return lastShownText; }
    // Counts the timer's refreshes.
    int getNumRefreshes() const noexcept { return refreshes; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<juce::TableListBox> table;
    juce::String lastShownText;
    int refreshes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugParameterListComponent)
};
