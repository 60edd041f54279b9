/*
 * Paints the program list's header and scrollbars in fixed colours. The constructor sets the
 * scrollbar and outline colours. The draw overrides replace the header background, the header
 * columns and the scrollbar arrows. The scrollbar body is drawn by LookAndFeel_V2 over a filled
 * track.
 */
#include "ui/programlist/ProgramListLookAndFeel.h"

#include "ui/widgets/FontLibrary.h"

namespace x38200_ui
{
ProgramListLookAndFeel::ProgramListLookAndFeel()
{
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (ScrollbarTrackColour));
    setColour (juce::ScrollBar::trackColourId, juce::Colour (ScrollbarTrackColour));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (ScrollbarThumbColour));
    // A transparent outline colour makes the list's outline invisible.
    setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
}

juce::Font ProgramListLookAndFeel::getHeaderFont (int headerHeight)
{
    // The family chosen for the interface language, so that Japanese titles have their glyphs.
    const auto& fonts = ui::FontLibrary::instance();
    // When the font library has no such font, a default juce::Font is used instead.
    auto font = fonts.contains ("DefaultBoldFont") ? fonts.getFont ("DefaultBoldFont") : juce::Font();
    // The text is half the header height, so a 24-pixel header gives a 12-pixel font.
    font.setHeight ((float) headerHeight * 0.5f);
    font.setBold (true);
    return font;
}

void ProgramListLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent&)
{
    g.fillAll (juce::Colour (HeaderColour));
}

void ProgramListLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                                    const juce::String& columnName, int, int width, int height,
                                                    bool isMouseOver, bool isMouseDown, int)
{
    // A pressed state wins over hover; with neither, only the header background shows.
    if (isMouseDown)
        g.fillAll (juce::Colour (PressedColumnColour));
    else if (isMouseOver)
        g.fillAll (juce::Colour (HoveredColumnColour));

    g.setColour (juce::Colours::white);
    g.setFont (getHeaderFont (height));
    // Text is inset 4 pixels on each side, kept to one line, and squeezed to 0.7 of its width
    // before it is truncated.
    g.drawFittedText (columnName, 4, 0, width - 8, height, juce::Justification::centredLeft, 1, 0.7f);
}

void ProgramListLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar&, int width, int height,
                                                  int buttonDirection, bool, bool, bool isDown)
{
    const auto w = (float) width;
    const auto h = (float) height;
    juce::Path arrow;
    // JUCE passes 0 for up, 1 for right, 2 for down and 3 for left; the default case draws the
    // left arrow.
    switch (buttonDirection)
    {
        case 0:
            arrow.addTriangle (w * 0.5f, h * 0.25f, w * 0.2f, h * 0.7f, w * 0.8f, h * 0.7f);
            break;
        case 1:
            arrow.addTriangle (w * 0.75f, h * 0.5f, w * 0.3f, h * 0.2f, w * 0.3f, h * 0.8f);
            break;
        case 2:
            arrow.addTriangle (w * 0.5f, h * 0.75f, w * 0.2f, h * 0.3f, w * 0.8f, h * 0.3f);
            break;
        default:
            arrow.addTriangle (w * 0.25f, h * 0.5f, w * 0.7f, h * 0.2f, w * 0.7f, h * 0.8f);
            break;
    }
    // A pressed button draws its arrow 30 percent brighter.
    g.setColour (isDown ? juce::Colour (ScrollbarArrowColour).brighter (0.3f) : juce::Colour (ScrollbarArrowColour));
    g.fillPath (arrow);
    g.setColour (juce::Colour (ScrollbarArrowOutlineColour));
    g.strokePath (arrow, juce::PathStrokeType (0.5f));
}

void ProgramListLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                            int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                            bool isMouseOver, bool isMouseDown)
{
    // The whole area is filled with the track colour first; the base class then draws the thumb on
    // top.
    g.fillAll (juce::Colour (ScrollbarTrackColour));
    juce::LookAndFeel_V2::drawScrollbar (g, scrollbar, x, y, width, height, isScrollbarVertical, thumbStartPosition,
                                         thumbSize, isMouseOver, isMouseDown);
}
} // namespace x38200_ui
