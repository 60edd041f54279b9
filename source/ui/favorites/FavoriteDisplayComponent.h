#pragma once

#include "data/DataCenter.h"
#include "data/InstrumentDifferences.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One favorite slot of the favorites page: the number and name of the program it points at.
// A program dragged from the list sets it; another slot dragged onto it swaps the two, or
// with the copy key copies that slot's program here.
// A slot that differs from the instrument's carries a mark in its top right corner; its tooltip
// says what the instrument holds there.
class FavoriteDisplayComponent : public juce::Component,
                                 public juce::DragAndDropTarget,
                                 public data::DataChangeObserver,
                                 public juce::SettableTooltipClient,
                                 private x38200_data::InstrumentDifferencesListener
{
public:
    static constexpr int Width = 91;
    static constexpr int Height = 57;
    static constexpr juce::uint32 HoverMaskColour = 0xCC111111;
    // City-block distance the pointer moves after entering before a drag starts.
    static constexpr int DragThreshold = 5;

    FavoriteDisplayComponent (const int& bank, const int& slot);
    ~FavoriteDisplayComponent() override;

    void updateDisplayContent();
    void dataChanged() override;

    int getBank() const noexcept { return bank; }
    int getSlot() const noexcept { return slot; }
    const juce::String& getNumberText() const noexcept { return numberText; }
    const juce::String& getProgramName() const noexcept { return programName; }
    bool isHovered() const noexcept { return hovered; }
    bool isDragOver() const noexcept { return dragOver; }
    bool isMarkedAsDiffering() const noexcept { return marked; }
    static constexpr juce::uint32 DifferenceMarkColour = 0xFFFF9F1A;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    static bool isDragCopy();

private:
    void instrumentDifferencesChanged() override;
    void updateDifferenceMark();
    bool checkDescription (const juce::var& description) const;

    int bank;
    int slot;
    bool hovered = false;
    bool dragOver = false;
    bool dragStarted = false;
    bool marked = false;
    juce::Point<int> enterPosition;
    juce::String programName;
    int programNumber = -1;
    juce::String numberText;
    juce::Image onImage, offImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoriteDisplayComponent)
};
