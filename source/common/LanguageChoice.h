#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace x38200_application
{
// Chooses English or Japanese from the user's preferred languages (CurrentLanguageModel).
void setLanguage();

// How the user's preferred languages are found on Linux: the colon-separated LANGUAGE,
// then LC_ALL, LC_MESSAGES and LANG, each entry reduced to its language code
// ("ja_JP.UTF-8" gives "ja"); empty entries are left out. getVariable returns the
// value of an environment variable, empty when unset.
juce::StringArray getPreferredLanguages (const std::function<juce::String (const char*)>& getVariable);
juce::StringArray getPreferredLanguages();

// "ja_JP.UTF-8" -> "ja", "en@quot" -> "en", "C" -> "C".
juce::String reduceToLanguageCode (const juce::String& localeName);

// The first entry that is exactly "ja" (Japanese) or "en" (English) decides; others are
// skipped; English when none matches. Returns a CurrentLanguageModel::Language.
int chooseLanguage (const juce::StringArray& preferredLanguages);

// The platform's file dialog is a program of its own (zenity), handed the title and the file name
// as arguments. In a session whose locale is not installed (LANG=ja_JP.UTF-8 without that locale
// generated) it falls back to the C locale, refuses every argument outside ASCII, and no dialog
// shows. Run at start-up, after setLanguage() has read the session's languages: a session locale
// that the C library lacks is replaced by C.UTF-8 for the program's children (LC_ALL), which is
// what they would fall back to, but reads UTF-8; LANGUAGE, when unset, keeps the session's
// languages for their texts. True when it replaced it.
bool makeChildLocaleReadable();
} // namespace x38200_application
