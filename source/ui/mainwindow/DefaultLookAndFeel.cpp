/*
 * Draws the main window's menu bar and pop-up menus by hand: light grey backgrounds, black text,
 * and one dark red highlight for the open menu title and the hovered menu item. The constructor
 * sets the text heights and colours. It then copies the font families from the application's
 * default look-and-feel, so this object only draws and never picks typefaces of its own. Menu
 * items are laid out per row from the row height: a tick or icon column, the label, and then an
 * optional shortcut and submenu arrow.
 */
#include "ui/mainwindow/DefaultLookAndFeel.h"

#include "common/CurrentLanguageModel.h"

namespace x38200_ui
{
// Shared by drawPopupMenuItem and drawMenuBarItem, so the hovered menu item and the open menu
// title show the same red.
const juce::Colour DefaultLookAndFeel::HighlightColour (0xFF440404);

DefaultLookAndFeel::DefaultLookAndFeel()
{
    // One size in both languages: the fallback typefaces already bring Japanese text to the height
    // of Latin capitals, so a smaller font would draw the Japanese menus visibly smaller.
    popupMenuFontHeight = 14;
    menuBarTextHeight = 13;
    // Dark text on the light grey menus.
    setColour (juce::PopupMenu::textColourId, juce::Colours::black);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, HighlightColour);

    // The typefaces come from the application's default look-and-feel; this one only draws.
    const auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
    // The families are copied only when the default look-and-feel is a FallbackFontLookAndFeel;
    // with any other default, this object keeps the families it began with.
    if (auto* defaults = dynamic_cast<const ui::FallbackFontLookAndFeel*> (&fallback))
    {
        setFallbackFamilies (defaults->getFallbackFamilies());
        setDefaultFamily (defaults->getDefaultFamily());
        setReferenceFamily (defaults->getReferenceFamily());
    }
}

void DefaultLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Drawn at 60% alpha over light grey; the width and height are not needed because fillAll
    // covers the whole menu.
    g.fillAll (juce::Colours::lightgrey.withAlpha (0.6f));
}

void DefaultLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    const auto width = area.getWidth();
    const auto height = area.getHeight();

    // Two lines inset 5.5 px from each side: a dark one at mid-height and a light one 1 px below
    // it.
    if (isSeparator)
    {
        const auto y = (float) area.getY() + (float) height * 0.5f;
        const auto left = (float) area.getX() + 5.5f;
        const auto right = (float) area.getX() + (float) width - 5.5f;
        g.setColour (juce::Colour (0x33000000));
        g.drawLine (left, y, right, y);
        g.setColour (juce::Colour (0x66FFFFFF));
        g.drawLine (left, y + 1.0f, right, y + 1.0f);
        return;
    }

    // A colour passed by the caller overrides the look-and-feel's text colour.
    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    // Only active items get the highlight fill, and their text turns white even when the caller
    // passed a colour.
    if (isHighlighted && isActive)
    {
        g.setColour (HighlightColour);
        g.fillRect (area.getX() + 1, area.getY() + 1, width - 2, height - 2);
        textColour = juce::Colours::white;
    }
    // Applied after the highlight step, so an inactive item is faded whatever colour it started
    // with.
    if (!isActive)
        textColour = textColour.withMultipliedAlpha (0.3f);
    g.setColour (textColour);

    auto font = getPopupMenuFont();
    // The font never takes more than 1/1.3 of the row height: a 16 px row caps it at about 12.3,
    // so the 14 px font shrinks, while a 24 px row (cap 18.5) leaves it at 14.
    const auto maxFontHeight = (float) height / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The icon column is 5/4 of the row height in integer maths: for a 20 px row, leftBorder is 25
    // and the icon area is 21 by 20 at x + 2, reduced by 2 to 17 by 16. A tick becomes a 5 px dot
    // centred in that area.
    const auto leftBorder = (height * 5) / 4;
    const auto iconArea = juce::Rectangle<float> ((float) area.getX() + 2.0f, (float) area.getY(),
                                                  (float) leftBorder - 4.0f, (float) height)
                              .reduced (2.0f);
    if (icon != nullptr)
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    else if (isTicked)
        g.fillEllipse (iconArea.withSizeKeepingCentre (5.0f, 5.0f));

    const auto rightBorder = 8;
    auto textArea =
        juce::Rectangle<int> (area.getX() + leftBorder, area.getY(), width - leftBorder - rightBorder, height);

    // For a 20 px row, the arrow is 12 px tall and 7.2 px wide, with its flat side 12 px from the
    // right edge; the label loses 12 px on the right to make room.
    if (hasSubMenu)
    {
        const auto arrowHeight = 0.6f * (float) height;
        const auto x = (float) (area.getRight() - height * 0.6f);
        juce::Path arrow;
        arrow.addTriangle (x, (float) area.getCentreY() - arrowHeight * 0.5f, x,
                           (float) area.getCentreY() + arrowHeight * 0.5f, x + arrowHeight * 0.6f,
                           (float) area.getCentreY());
        g.fillPath (arrow);
        textArea.removeFromRight ((int) arrowHeight);
    }

    // The label stays on one line and may be squeezed horizontally down to 70% before it is cut
    // short.
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1, 0.7f);

    // The shortcut sits right-aligned in the same text area, at 75% of the label's height and 95%
    // width.
    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

juce::Font DefaultLookAndFeel::getPopupMenuFont()
{
    return juce::Font ((float) popupMenuFontHeight, juce::Font::plain);
}

// A 0.5 px black line just above the bottom edge separates the bar from the content below.
void DefaultLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    g.fillAll (juce::Colours::lightgrey);
    g.setColour (juce::Colours::black);
    g.drawLine (0.0f, (float) height - 0.25f, (float) width, (float) height - 0.25f, 0.5f);
}

// Every title gets the same width whatever its text; a long label is fitted into it by
// drawMenuBarItem.
int DefaultLookAndFeel::getMenuBarItemWidth (juce::MenuBarComponent&, int, const juce::String&)
{
    return MenuBarItemWidth;
}

juce::Font DefaultLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return juce::Font ((float) popupMenuFontHeight, juce::Font::plain);
}

void DefaultLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int, const juce::String& itemText,
                                          bool, bool isMenuOpen, bool, juce::MenuBarComponent&)
{
    // The open menu's title is drawn as white on the highlight colour; every other title is black
    // on the bar's grey.
    if (isMenuOpen)
    {
        g.setColour (HighlightColour);
        g.fillRect (0, 0, width, height);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (juce::Colours::black);
    }

    g.setFont (juce::Font ((float) menuBarTextHeight, juce::Font::plain));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);

    // A thin black divider runs down the right edge of each title, so the titles read as 100 px
    // cells.
    g.setColour (juce::Colours::black);
    g.drawLine ((float) width - 0.25f, 0.0f, (float) width - 0.25f, (float) height, 0.5f);
}
} // namespace x38200_ui
