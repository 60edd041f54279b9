#pragma once

#include "common/LanguageChoice.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace x38200_application
{
// Start-up steps that choose the interface language and the fonts. The launch sequence
// runs setLanguage() and searchDefaultFont() first and makes the chosen family the
// framework's default sans-serif typeface (applyDefaultFontFamily()); after the shared
// objects exist it runs initializeFontLibrary() and initializeJuceLocalizableStrings().

// Chooses the default font family for the language, stores it in CurrentLanguageModel and
// registers "DefaultFont" and "DefaultBoldFont" (13 high) in the font library.
void searchDefaultFont();
// Installs the application's default look-and-feel, whose typefaces take every character
// that a family lacks from the fallback families (getFallbackFontFamilies()), and makes the
// family of CurrentLanguageModel its default sans-serif typeface. The framework resolves
// every font through the default look-and-feel, whichever look-and-feel draws.
void applyDefaultFontFamily();
// The language's default family, then "Noto Sans CJK JP", then "IPAexGothic".
juce::StringArray getFallbackFontFamilies();
// Registers the named fonts of the interface.
void initializeFontLibrary();
// For Japanese, installs the translation of the framework's own texts (editing menu,
// standard buttons); for English, none.
void initializeJuceLocalizableStrings();

// The families tried for Japanese, in order.
const juce::StringArray& getJapaneseFontFamilies();

// The default font family: for Japanese the first installed family of
// getJapaneseFontFamilies() (compared ignoring case, returned as installed), otherwise
// the system family.
juce::String chooseDefaultFontFamily (int language, const juce::StringArray& installedFamilies,
                                      const juce::String& systemFamily);

// The family of the framework's default sans-serif typeface ("Liberation Sans" here).
juce::String getSystemFontFamily();

// The installed family that stands in for a family name: the name itself when installed,
// otherwise its usual metric-compatible replacement ("Arial" -> "Liberation Sans"), and
// the framework's default sans-serif name when none of those is installed either.
juce::String resolveFontFamily (const juce::String& family, const juce::StringArray& installedFamilies);

// Makes the faces inside font collection files (.ttc, .otc: the CJK fonts) known to the
// framework, which by itself only reads single-face files. Runs once; later calls do
// nothing but remove the link folders that killed librarians left behind.
void registerFontCollections();
} // namespace x38200_application
