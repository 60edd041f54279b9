#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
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
    // font names the requested family and style; the fallback families are tried in order. A
    // requested family whose capital letters stand shorter than those of the reference family
    // (a Latin sans-serif) is scaled up to them; no reference, no scaling.
    FallbackTypeface (const juce::Font& font, const juce::StringArray& fallbackFamilies,
                      const juce::String& referenceFamily = {});
    ~FallbackTypeface() override = default;

    const juce::String& getPrimaryFamily() const noexcept { return primaryFamily; }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    juce::Typeface::Ptr findSource (juce::juce_wchar character);
    float getScaleFor (juce::Typeface& source);
    float getPrimaryScale();

    juce::String primaryFamily;
    juce::Typeface::Ptr primary;
    juce::StringArray fallbackFamilies;
    juce::Array<juce::Typeface::Ptr> fallbacks;
    juce::String style;
    juce::String referenceFamily;
    // The scale of the requested family's own glyphs; 0 until it is known.
    float primaryScale = 0.0f;
};

// A text caret that blinks while the user works in the text and stays lit once the text has been
// left alone for BlinkSeconds, as desktop text fields do: a window with a focused, untouched text
// field then has nothing to repaint, and an idle librarian costs no processor time.
class SettlingCaret : public juce::CaretComponent
{
public:
    static constexpr int BlinkSeconds = 10;
    static constexpr int BlinkIntervalMs = 500;

    explicit SettlingCaret (juce::Component* keyFocusOwner, int blinkForMs = BlinkSeconds * 1000);
    ~SettlingCaret() override;

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;
    bool isBlinking() const noexcept { return blinker.isTimerRunning(); }

private:
    bool shouldShow() const;

    struct Blinker : juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override { onTick(); }
    } blinker;
    juce::Component* owner;
    const int blinkFor;
    juce::uint32 blinkUntil = 0;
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
    // The Latin sans-serif whose capital letters set the height of a family that draws them
    // shorter (FallbackTypeface).
    void setReferenceFamily (const juce::String& family);
    const juce::String& getReferenceFamily() const noexcept { return referenceFamily; }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    // A text caret that blinks for a while after it moves, then stays lit (SettlingCaret).
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

private:
    juce::StringArray fallbackFamilies;
    juce::String defaultFamily;
    juce::StringPairArray familySubstitutes;
    juce::String referenceFamily;
    juce::CriticalSection cacheLock;
    std::map<juce::String, juce::Typeface::Ptr> cache;
};
} // namespace ui
