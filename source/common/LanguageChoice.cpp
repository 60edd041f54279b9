/*
 * Reads the session's language settings from the environment, reduces each to a language code, and
 * picks English or Japanese for CurrentLanguageModel. A separate start-up step replaces a session
 * locale that is not installed with C.UTF-8 in the environment that child processes inherit.
 * getPreferredLanguages takes the variable reader as a parameter, so the order and reduction can
 * be run without the real environment; the no-argument form reads std::getenv.
 */
#include "common/LanguageChoice.h"

#include "common/CurrentLanguageModel.h"

#include <cstdlib>
#include <locale.h>

namespace x38200_application
{
juce::String reduceToLanguageCode (const juce::String& localeName)
{
    // Cuts at the first of '_', '.', '@' or '-', so "en-US" gives "en" and "_x" gives an empty
    // string, which the caller drops.
    return localeName.trim().initialSectionNotContaining ("_.@-");
}

juce::StringArray getPreferredLanguages (const std::function<juce::String (const char*)>& getVariable)
{
    juce::StringArray entries;
    entries.addTokens (getVariable ("LANGUAGE"), ":", "");
    for (const auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
        entries.add (getVariable (name));

    juce::StringArray languages;
    for (const auto& entry : entries)
    {
        const auto code = reduceToLanguageCode (entry);
        if (code.isNotEmpty())
            languages.add (code);
    }
    return languages;
}

juce::StringArray getPreferredLanguages()
{
    // std::getenv gives null for an unset variable, which becomes an empty string, matching what
    // the parameterized form expects.
    return getPreferredLanguages ([] (const char* name) { return juce::String::fromUTF8 (std::getenv (name)); });
}

int chooseLanguage (const juce::StringArray& preferredLanguages)
{
    for (const auto& language : preferredLanguages)
    {
        // For ["C", "ja", "en"], "C" matches neither test, so "ja" decides and the result is
        // Japanese.
        if (language == "ja")
            return CurrentLanguageModel::Japanese;
        if (language == "en")
            return CurrentLanguageModel::English;
    }
    return CurrentLanguageModel::English;
}

void setLanguage()
{
    CurrentLanguageModel::instance().setLanguage (chooseLanguage (getPreferredLanguages()));
}

// newlocale with an empty name resolves LC_ALL, the LC_* variables and LANG the way setlocale
// would, and returns null only when that locale is missing. Only then is the environment changed.
// LANGUAGE is set before LC_ALL is overwritten, because getPreferredLanguages reads LC_ALL and
// would otherwise see "C".
bool makeChildLocaleReadable()
{
    // An empty name asks for the locale that the environment names.
    if (const auto installed = ::newlocale (LC_ALL_MASK, "", (locale_t) nullptr))
    {
        ::freelocale (installed);
        return false;
    }
    // The children keep the session's languages for their texts (gettext and WebKit read
    // LANGUAGE before the locale).
    if (const auto* languages = std::getenv ("LANGUAGE"); languages == nullptr || *languages == 0)
        ::setenv ("LANGUAGE", getPreferredLanguages().joinIntoString (":").toRawUTF8(), 1);
    ::setenv ("LC_ALL", "C.UTF-8", 1);
    return true;
}
} // namespace x38200_application
