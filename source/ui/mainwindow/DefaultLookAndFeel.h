/*
 * Declares the look-and-feel of the main window's menus: a fixed menu bar cell width, one shared
 * highlight colour, and overrides for drawing the bar, its titles and pop-up items. The two text
 * heights are exposed read-only so that other code can match them.
 */
#pragma once

#include "ui/widgets/FallbackTypeface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_ui
{
// The look of the main window's menu bar and pop-up menus.
class DefaultLookAndFeel : public ui::FallbackFontLookAndFeel
{
public:
    // The width of every menu bar title cell, used by getMenuBarItemWidth whatever the title's
    // text.
    static constexpr int MenuBarItemWidth = 100;
    static const juce::Colour HighlightColour; // 0xFF440404

    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override = default;

    // These getters report the heights that the constructor sets: 14 for pop-up items and 13 for
    // menu bar titles.
    int getPopupMenuFontHeight() const noexcept { return popupMenuFontHeight; }
    int getMenuBarTextHeight() const noexcept { return menuBarTextHeight; }

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& menuBar) override;
    int getMenuBarItemWidth (juce::MenuBarComponent& menuBar, int itemIndex, const juce::String& itemText) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent& menuBar, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent& menuBar) override;

private:
    // The pop-up item height, which also sizes getMenuBarFont; drawMenuBarItem uses
    // menuBarTextHeight instead.
    int popupMenuFontHeight = 14;
    int menuBarTextHeight = 13;
};
} // namespace x38200_ui
