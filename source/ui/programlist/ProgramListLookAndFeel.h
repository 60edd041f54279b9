/*
 * Declares a LookAndFeel_V2 subclass that changes how the program list draws its table header
 * background, its column titles, and its scroll bar with the arrow buttons. The colours are public
 * constants, so other code can use the same values. ProgramListPane keeps one instance as a member
 * declared before its list and hands the list its address. The list is destroyed first, so the
 * look and feel outlives every use the list makes of it.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_ui
{
// The dark red header and the dark scroll bar of the program list.
class ProgramListLookAndFeel : public juce::LookAndFeel_V2
{
public:
    // Each constant is a packed 32-bit ARGB value of the kind juce::Colour takes. The override
    // bodies turn them into colours when they draw.
    static constexpr juce::uint32 HeaderColour = 0xFF440404;
    static constexpr juce::uint32 PressedColumnColour = 0x77AAAAAA;
    static constexpr juce::uint32 HoveredColumnColour = 0x44AAAAAA;
    static constexpr juce::uint32 ScrollbarArrowColour = 0xFF444444;
    static constexpr juce::uint32 ScrollbarArrowOutlineColour = 0x80888888;
    static constexpr juce::uint32 ScrollbarTrackColour = 0xFF222222;
    static constexpr juce::uint32 ScrollbarThumbColour = 0xFF666666;

    ProgramListLookAndFeel();

    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isHighlighted, bool isDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    // The header titles: bold, half the header high, in the interface language's family.
    static juce::Font getHeaderFont (int headerHeight);
};
} // namespace x38200_ui
