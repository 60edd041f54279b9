/*
 * Keeps named fonts in a map. A lookup of an unknown name prints a notice and falls back to
 * DefaultFont, and replacing or resizing only touches names already present.
 */
#include "ui/widgets/FontLibrary.h"

#include <iostream>

namespace ui
{
// A single definition, so every unknown lookup returns the same 12-high plain font.
const juce::Font FontLibrary::DefaultFont { 12.0f, juce::Font::plain };

void FontLibrary::reportUnknownName()
{
    std::cout << "not found font..." << std::endl;
}

void FontLibrary::addFont (const juce::String& name, const juce::Font& font)
{
    fonts.emplace (name, font);
}

juce::Font FontLibrary::getFont (const juce::String& name) const
{
    const auto found = fonts.find (name);
    if (found != fonts.end())
        return found->second;

    reportUnknownName();
    return DefaultFont;
}

void FontLibrary::removeFont (const juce::String& name)
{
    fonts.erase (name);
}

void FontLibrary::replaceFont (const juce::String& name, const juce::Font& font)
{
    if (!contains (name))
    {
        reportUnknownName();
        return;
    }
    // The old entry is removed first because addFont would otherwise keep it.
    removeFont (name);
    addFont (name, font);
}

void FontLibrary::changeFontSize (const juce::String& name, int height)
{
    const auto found = fonts.find (name);
    if (found == fonts.end())
    {
        reportUnknownName();
        return;
    }
    // The stored font is changed in place, so later getFont calls return the new height.
    found->second.setHeight ((float) height);
}
} // namespace ui
