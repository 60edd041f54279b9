/*
 * Gives the application's look-and-feel typefaces that borrow missing glyphs from fallback
 * families. fontconfig character sets, loaded once per family and cached under a mutex, answer
 * whether a family has a character. FallbackTypeface asks them glyph by glyph, takes the requested
 * family or else the first fallback that has the character, and scales the outline by comparing
 * heights of 'H' before storing it in its CustomTypeface table. FallbackFontLookAndFeel resolves
 * font names to families, caches one FallbackTypeface per family and style, and empties that cache
 * whenever a setting changes. SettlingCaret blinks after each move and then stays lit.
 */
#include "ui/widgets/FallbackTypeface.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace ui
{
namespace
{
// The characters of every face of an installed family, read once per family.
class CharacterMaps
{
public:
    static CharacterMaps& get()
    {
        // A function-local static: the maps are built on first use and destroyed at program exit,
        // and the destructor frees each cached character set.
        static CharacterMaps maps;
        return maps;
    }

    bool hasCharacter (const juce::String& family, juce::juce_wchar character)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto found = sets.find (family);
        // Each family is loaded once. A failed load is stored as null too, so a missing family is
        // not asked for again and answers false for every character.
        if (found == sets.end())
            found = sets.emplace (family, load (family)).first;
        return found->second != nullptr && FcCharSetHasChar (found->second, (FcChar32) character) != FcFalse;
    }

private:
    CharacterMaps() = default;
    ~CharacterMaps()
    {
        for (auto& entry : sets)
            if (entry.second != nullptr)
                FcCharSetDestroy (entry.second);
    }

    static FcCharSet* load (const juce::String& family)
    {
        // An empty name, or fontconfig failing to start, gives no set, so the family then holds
        // nothing.
        if (family.isEmpty() || FcInit() == FcFalse)
            return nullptr;

        auto* pattern = FcPatternCreate();
        FcPatternAddString (pattern, FC_FAMILY, (const FcChar8*) family.toRawUTF8());
        // Only the charset property of each matching face is fetched.
        auto* objects = FcObjectSetBuild (FC_CHARSET, nullptr);
        auto* fonts = FcFontList (nullptr, pattern, objects);
        FcObjectSetDestroy (objects);
        FcPatternDestroy (pattern);
        if (fonts == nullptr)
            return nullptr;

        FcCharSet* all = nullptr;
        // Each face of the family may cover different characters, so their sets are joined and a
        // character counts when any face has it.
        for (int i = 0; i < fonts->nfont; ++i)
        {
            FcCharSet* set = nullptr;
            if (FcPatternGetCharSet (fonts->fonts[i], FC_CHARSET, 0, &set) != FcResultMatch || set == nullptr)
                continue;
            // The first set is copied because the one read from the pattern belongs to the font
            // set that is destroyed below.
            if (all == nullptr)
                all = FcCharSetCopy (set);
            else if (auto* joined = FcCharSetUnion (all, set))
            {
                FcCharSetDestroy (all);
                all = joined;
            }
        }
        FcFontSetDestroy (fonts);
        return all;
    }

    std::mutex mutex;
    std::map<juce::String, FcCharSet*> sets;
};

juce::Typeface::Ptr makeSystemTypeface (const juce::String& family, const juce::String& style)
{
    // The height does not matter here: only the family and style choose the system typeface.
    juce::Font font (family, style, 13.0f);
    return juce::Typeface::createSystemTypefaceFor (font);
}
} // namespace

bool familyHasCharacter (const juce::String& family, juce::juce_wchar character)
{
    return CharacterMaps::get().hasCharacter (family, character);
}

FallbackTypeface::FallbackTypeface (const juce::Font& font, const juce::StringArray& families,
                                    const juce::String& reference)
    : primaryFamily (font.getTypefaceName()), fallbackFamilies (families), style (font.getTypefaceStyle()),
      referenceFamily (reference)
{
    primary = makeSystemTypeface (primaryFamily, style);
    // Without a primary typeface, the ascent falls back to 0.8 of the height; the space character
    // is the default.
    setCharacteristics (primaryFamily, style, primary != nullptr ? primary->getAscent() : 0.8f, L' ');
}

juce::Typeface::Ptr FallbackTypeface::findSource (juce::juce_wchar character)
{
    // The primary family wins whenever it has the character, even when a fallback has it too.
    if (familyHasCharacter (primaryFamily, character))
        return primary;

    for (int i = 0; i < fallbackFamilies.size(); ++i)
    {
        if (!familyHasCharacter (fallbackFamilies[i], character))
            continue;
        // fallbacks grows lazily up to index i, so typefaces are created only for the fallback
        // families that are needed; for example, the first use of the third family fills indices 0
        // and 1 with null.
        while (fallbacks.size() <= i)
            fallbacks.add (nullptr);
        if (fallbacks[i] == nullptr)
            fallbacks.set (i, makeSystemTypeface (fallbackFamilies[i], style));
        return fallbacks[i];
    }
    // Nobody has it: the requested family's missing-glyph shape says so.
    return primary;
}

bool FallbackTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    // CustomTypeface calls this for a character that has no stored glyph yet; after addGlyph, the
    // stored glyph is used instead.
    auto source = findSource (character);
    if (source == nullptr)
        return false;

    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    source->getGlyphPositions (juce::String::charToString (character), glyphNumbers, offsets);
    // No glyph, a negative glyph number, or fewer than two offsets (the character's start and end)
    // leaves nothing to draw, so the glyph is reported as unavailable.
    if (glyphNumbers.isEmpty() || glyphNumbers.getFirst() < 0 || offsets.size() < 2)
        return false;

    juce::Path shape;
    source->getOutlineForGlyph (glyphNumbers.getFirst(), shape);
    // Shapes come scaled to their family's full height, which differs between families; a
    // borrowed glyph is scaled so that both families' capital letters stand equally tall.
    const auto scale = source == primary ? getPrimaryScale() : getScaleFor (*source);
    if (scale != 1.0f)
        shape.applyTransform (juce::AffineTransform::scale (scale));
    // The advance is the distance between the start and end offsets, scaled like the outline; for
    // example, 0.5 at scale 1.2 becomes 0.6.
    addGlyph (character, shape, (offsets[1] - offsets[0]) * scale);
    return true;
}

namespace
{
// The height of a capital letter, as a share of the family's full height.
float capitalHeight (juce::Typeface& typeface)
{
    // Measures the bounding box of the 'H' outline in units of the full height. It gives 0 when
    // the typeface has no glyph for 'H', and callers treat 0 as unknown.
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    typeface.getGlyphPositions ("H", glyphNumbers, offsets);
    juce::Path shape;
    if (!glyphNumbers.isEmpty())
        typeface.getOutlineForGlyph (glyphNumbers.getFirst(), shape);
    return shape.getBounds().getHeight();
}
} // namespace

float FallbackTypeface::getPrimaryScale()
{
    // A Japanese family keeps room above and below its letters for the ideographs, so that at
    // the height the window asks for its text stands a third shorter than a Latin family's (the
    // layouts were drawn for families whose full height is close to their letters'). Such a
    // family is scaled up until its capitals stand as tall as the reference Latin family's;
    // Latin families keep their size.
    if (primaryScale > 0.0f)
        return primaryScale;
    // Set before any check, so a check that fails below leaves 1 cached and the work is not
    // repeated.
    primaryScale = 1.0f;
    // No scaling when the primary typeface is missing or either family lacks an 'H' to measure.
    if (primary == nullptr || !familyHasCharacter (primaryFamily, 'H') || !familyHasCharacter (referenceFamily, 'H'))
        return primaryScale;
    auto reference = makeSystemTypeface (referenceFamily, "Regular");
    if (reference == nullptr)
        return primaryScale;
    const auto own = capitalHeight (*primary);
    const auto wanted = capitalHeight (*reference);
    // Only a gap of more than a tenth leads to scaling, and the scale is capped at 1.5: own 0.5
    // with reference 0.7 gives 1.4, while own 0.5 with reference 0.9 gives 1.5.
    if (own > 0.0f && wanted > own * 1.1f)
        primaryScale = juce::jmin (1.5f, wanted / own);
    return primaryScale;
}

float FallbackTypeface::getScaleFor (juce::Typeface& source)
{
    if (primary == nullptr || !familyHasCharacter (primaryFamily, 'H'))
        return 1.0f;
    // A borrowed glyph is matched to the primary's capitals after the primary's own scaling, so
    // both stand equally tall on screen.
    const auto wanted = capitalHeight (*primary) * getPrimaryScale();
    const auto borrowed = capitalHeight (source);
    // The scale is kept within 0.5 to 2: wanted 0.7 with borrowed 0.56 gives 1.25, and an
    // unmeasurable 'H' in either family keeps 1.
    return wanted > 0.0f && borrowed > 0.0f ? juce::jlimit (0.5f, 2.0f, wanted / borrowed) : 1.0f;
}

//==============================================================================
FallbackFontLookAndFeel::FallbackFontLookAndFeel() = default;

void FallbackFontLookAndFeel::setFallbackFamilies (const juce::StringArray& families)
{
    // Empty names and case-sensitive duplicates are dropped, each keeping its first place, so
    // every family is tried at most once.
    fallbackFamilies = families;
    fallbackFamilies.removeEmptyStrings();
    fallbackFamilies.removeDuplicates (false);
    const juce::ScopedLock lock (cacheLock);
    // Cached typefaces were built with the old settings, so all of them are dropped and rebuilt on
    // the next request.
    cache.clear();
}

void FallbackFontLookAndFeel::setDefaultFamily (const juce::String& family)
{
    defaultFamily = family;
    setDefaultSansSerifTypefaceName (family);
    const juce::ScopedLock lock (cacheLock);
    cache.clear();
}

void FallbackFontLookAndFeel::setReferenceFamily (const juce::String& family)
{
    referenceFamily = family;
    const juce::ScopedLock lock (cacheLock);
    cache.clear();
}

void FallbackFontLookAndFeel::setFamilySubstitutes (const juce::StringPairArray& substitutes)
{
    familySubstitutes = substitutes;
    const juce::ScopedLock lock (cacheLock);
    cache.clear();
}

juce::Typeface::Ptr FallbackFontLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    auto family = font.getTypefaceName();
    // The framework's default sans-serif name maps to the chosen default family. Other names
    // starting with '<' go to the standard lookup without fallback. A listed substitute replaces
    // its family.
    if (family == juce::Font::getDefaultSansSerifFontName() && defaultFamily.isNotEmpty())
        family = defaultFamily;
    else if (family.startsWith ("<"))
        return juce::LookAndFeel_V4::getTypefaceForFont (font);
    else if (familySubstitutes.containsKey (family))
        family = familySubstitutes[family];

    // The key uses the resolved family, so a name and its substitute share one cached typeface for
    // each style.
    const auto key = family + "\n" + font.getTypefaceStyle();
    // The lock covers both the lookup and the insertion, so two threads asking at once get the
    // same typeface.
    const juce::ScopedLock lock (cacheLock);
    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    juce::Font requested (font);
    requested.setTypefaceName (family);
    // The copy keeps the font's style and only has its family replaced.
    juce::Typeface::Ptr typeface = new FallbackTypeface (requested, fallbackFamilies, referenceFamily);
    cache.emplace (key, typeface);
    return typeface;
}
juce::CaretComponent* FallbackFontLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The caller takes ownership of the returned caret.
    return new SettlingCaret (keyFocusOwner);
}

//==============================================================================
SettlingCaret::SettlingCaret (juce::Component* keyFocusOwner, int blinkForMs)
    : juce::CaretComponent (keyFocusOwner), owner (keyFocusOwner), blinkFor (blinkForMs)
{
    // Each tick flips visibility while the owner can show the caret. Once blinkUntil has passed,
    // the timer stops and the caret is left lit, or hidden if it should not show.
    blinker.onTick = [this]
    {
        if (juce::Time::getMillisecondCounter() >= blinkUntil)
        {
            // Left alone long enough: lit for good, until it moves again.
            blinker.stopTimer();
            setVisible (shouldShow());
            return;
        }
        setVisible (shouldShow() && !isVisible());
    };
}

SettlingCaret::~SettlingCaret()
{
    // Stopped first, so that no tick can reach the members through onTick while they are being
    // destroyed.
    blinker.stopTimer();
}

void SettlingCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // Every move restarts the blinking window; with the default of 10000 ms, a caret moved at
    // counter 5000 blinks until 15000.
    blinkUntil = juce::Time::getMillisecondCounter() + (juce::uint32) blinkFor;
    setVisible (shouldShow());
    // The caret is a 2-pixel bar at the left edge of the character area.
    setBounds (characterArea.withWidth (2));
    // Without focus, or while another modal component blocks the owner, the timer stops and the
    // caret stays hidden.
    if (shouldShow())
        blinker.startTimer (BlinkIntervalMs);
    else
        blinker.stopTimer();
}

bool SettlingCaret::shouldShow() const
{
    // A caret without an owner always shows.
    return owner == nullptr || (owner->hasKeyboardFocus (false) && !owner->isCurrentlyBlockedByAnotherModalComponent());
}
} // namespace ui
