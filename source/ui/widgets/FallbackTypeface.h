#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace ui
{
// Whether an installed family's character map holds a character (from fontconfig). A family
// that is not installed holds nothing.
bool familyHasCharacter (const juce::String& family, juce::juce_wchar character);

// A typeface that takes each glyph from the requested family when its character map has the
// character, and otherwise from the first fallback family that has it. On Linux the framework
// draws a character that the family lacks as the family's missing-glyph box (or as nothing
// when the family is not installed), so Japanese text in a Latin family would never show.
class FallbackTypeface : public juce::CustomTypeface
{
public:
    // font names the requested family and style; the fallback families are tried in order.
    FallbackTypeface (const juce::Font& font, const juce::StringArray& fallbackFamilies);
    ~FallbackTypeface() override = default;

    const juce::String& getPrimaryFamily() const noexcept { return primaryFamily; }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    juce::Typeface::Ptr findSource (juce::juce_wchar character);
    float getScaleFor (juce::Typeface& source);

    juce::String primaryFamily;
    juce::Typeface::Ptr primary;
    juce::StringArray fallbackFamilies;
    juce::Array<juce::Typeface::Ptr> fallbacks;
    juce::String style;
};

// The look-and-feel that the application installs as its default: the framework resolves every
// font through the default look-and-feel, so every text of the program gets the fallback. The
// default sans-serif family stays the one chosen for the language.
class FallbackFontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FallbackFontLookAndFeel();
    ~FallbackFontLookAndFeel() override = default;

    // The families tried after the requested one: the language's default family, then the
    // Japanese families of Linux desktops.
    void setFallbackFamilies (const juce::StringArray& families);
    const juce::StringArray& getFallbackFamilies() const noexcept { return fallbackFamilies; }
    // The family that stands for the framework's default sans-serif name.
    void setDefaultFamily (const juce::String& family);
    const juce::String& getDefaultFamily() const noexcept { return defaultFamily; }
    // Installed families that stand in for families of other systems ("Arial" -> "Liberation Sans").
    void setFamilySubstitutes (const juce::StringPairArray& substitutes);

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::StringArray fallbackFamilies;
    juce::String defaultFamily;
    juce::StringPairArray familySubstitutes;
    juce::CriticalSection cacheLock;
    std::map<juce::String, juce::Typeface::Ptr> cache;
};
} // namespace ui
