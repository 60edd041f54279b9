/*
 * Tests how the application picks English or Japanese from the locale variables, which font family
 * it chooses for that language, how the FontLibrary stores named fonts, and when JUCE's own
 * strings are translated. Tests that change the process environment use ScopedLocaleEnvironment or
 * a local SavedVariable, so the old values return when the scope ends. CurrentLanguageModel and
 * the FontLibrary singleton are shared by every test. The font tests therefore delete the library
 * before and after they run and set the language back to English. They call setLanguage on the
 * model, then searchDefaultFont, then initializeFontLibrary, in that order.
 */
#include "application/LanguageAndFontSetup.h"
#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "support/TestSupport.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <map>

using x38200_application::CurrentLanguageModel;

namespace
{
constexpr int en = CurrentLanguageModel::English;
constexpr int ja = CurrentLanguageModel::Japanese;

// Checks exists() before instance(), so it does nothing when no singleton was ever created.
template <class T> void deleteSingleton()
{
    if (T::exists())
        delete &T::instance();
}

// Sets the locale variables for one test and puts the old values back afterwards.
class ScopedLocaleEnvironment
{
public:
    // For each of the four names, it saves any old value and then either sets the value from the
    // map or unsets the variable. A test therefore sees only the variables it lists.
    explicit ScopedLocaleEnvironment (const std::map<std::string, std::string>& values)
    {
        for (const auto* name : names)
        {
            if (const auto* old = std::getenv (name))
                saved[name] = old;
            const auto found = values.find (name);
            if (found != values.end())
                ::setenv (name, found->second.c_str(), 1);
            else
                ::unsetenv (name);
        }
    }

    // Restores the saved values and unsets every variable that was not set when the object was
    // built.
    ~ScopedLocaleEnvironment()
    {
        for (const auto* name : names)
        {
            const auto found = saved.find (name);
            if (found != saved.end())
                ::setenv (name, found->second.c_str(), 1);
            else
                ::unsetenv (name);
        }
    }

private:
    static constexpr const char* names[] { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    std::map<std::string, std::string> saved;
};

// Lays the text out at the origin, turns the glyphs into a Path, and returns the path as a string,
// so two glyph shapes can be compared as plain text.
juce::String glyphOutline (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path.toString();
}
} // namespace

TEST (Language, ChoiceFollowsTheFirstEnglishOrJapaneseEntry)
{
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> environment;
        int expected;
    };
    // The cases show the rules. LANGUAGE entries come before LC_ALL, and LC_ALL comes before LANG.
    // Empty entries and unsupported codes such as "de", "fr", "C" and "POSIX" are skipped. The
    // first entry whose code reduces exactly to "en" or "ja" wins, and English is used when none
    // matches. For example, "jam_JM" does not count as Japanese, "ja@euro" does, and "JA:EN" falls
    // back to English because the comparison is case-sensitive.
    const Case cases[] {
        { "German, Japanese, English: German is skipped", { { "LANGUAGE", "de:ja:en" } }, ja },
        { "German only", { { "LANGUAGE", "de" }, { "LANG", "de_DE.UTF-8" } }, en },
        { "nothing set", {}, en },
        { "Japanese locale", { { "LANG", "ja_JP.UTF-8" } }, ja },
        { "German locale", { { "LANG", "de_DE.UTF-8" } }, en },
        { "English before Japanese", { { "LANGUAGE", "en_GB:ja" }, { "LANG", "ja_JP.UTF-8" } }, en },
        { "LANGUAGE comes before the locale", { { "LANGUAGE", "ja" }, { "LANG", "en_US.UTF-8" } }, ja },
        { "LC_ALL before LANG", { { "LC_ALL", "en_US.UTF-8" }, { "LANG", "ja_JP.UTF-8" } }, en },
        { "an unsupported LC_ALL is skipped", { { "LC_ALL", "fr_FR.UTF-8" }, { "LANG", "ja_JP.UTF-8" } }, ja },
        { "LC_MESSAGES", { { "LC_MESSAGES", "ja_JP.eucJP" }, { "LANG", "C" } }, ja },
        { "empty LANGUAGE entries", { { "LANGUAGE", "::ja:" } }, ja },
        { "C and POSIX locales", { { "LC_ALL", "C" }, { "LANG", "POSIX" } }, en },
        { "modifier after the code", { { "LANG", "ja@euro" } }, ja },
        { "a code that only begins like Japanese", { { "LANG", "jam_JM.UTF-8" } }, en },
        { "the comparison is exact", { { "LANGUAGE", "JA:EN" } }, en },
    };

    for (const auto& c : cases)
    {
        // getPreferredLanguages takes a lookup function rather than reading the real environment.
        // Here the lambda answers from the case's map and returns an empty string for names that
        // are not listed.
        const auto preferred = x38200_application::getPreferredLanguages (
            [&c] (const char* name)
            {
                const auto found = c.environment.find (name);
                return found != c.environment.end() ? juce::String (found->second) : juce::String();
            });
        EXPECT_EQ (x38200_application::chooseLanguage (preferred), c.expected)
            << c.what << " -> " << preferred.joinIntoString (",");
    }

    // Both "_" and "-" end the language code, and the territory and codeset after it are dropped.
    EXPECT_EQ (x38200_application::reduceToLanguageCode ("ja_JP.UTF-8"), "ja");
    EXPECT_EQ (x38200_application::reduceToLanguageCode ("en-US"), "en");
}

// Unlike the previous test, setLanguage reads the real environment. Each inner block restores it
// when the block ends.
TEST (Language, SetLanguageReadsTheEnvironment)
{
    {
        ScopedLocaleEnvironment environment (std::map<std::string, std::string> { { "LANG", "ja_JP.UTF-8" } });
        x38200_application::setLanguage();
        EXPECT_TRUE (CurrentLanguageModel::instance().isJapanese());
        EXPECT_EQ (CurrentLanguageModel::instance().getLanguageCode(), "ja");
    }
    {
        ScopedLocaleEnvironment environment (std::map<std::string, std::string> { { "LANG", "de_DE.UTF-8" } });
        x38200_application::setLanguage();
        // A German locale has no matching language, so the model falls back to English.
        EXPECT_EQ (CurrentLanguageModel::instance().getLanguage(), en);
    }
}

// The file dialog is a program of its own: in a session whose locale is not installed it falls
// back to the C locale and refuses a Japanese title, so no dialog showed at all.
TEST (Language, AMissingSessionLocaleGivesTheFileDialogAUtf8One)
{
    // Records whether the variable was set, and its value, so the destructor can restore it or
    // unset it. The initializer of value reads had, which works only because had is declared
    // before value.
    struct SavedVariable
    {
        explicit SavedVariable (const char* n)
            : name (n), had (std::getenv (n) != nullptr), value (had ? std::getenv (n) : "")
        {
        }
        ~SavedVariable()
        {
            if (had)
                ::setenv (name, value.c_str(), 1);
            else
                ::unsetenv (name);
        }
        const char* name;
        bool had;
        std::string value;
    };
    // LC_MESSAGES is not saved because this test never changes it.
    const SavedVariable all ("LC_ALL"), language ("LANG"), languages ("LANGUAGE");

    ::unsetenv ("LC_ALL");
    ::unsetenv ("LANGUAGE");
    ::setenv ("LANG", "C.UTF-8", 1);
    // C.UTF-8 is an installed locale, so the function returns false and leaves LC_ALL unset.
    EXPECT_FALSE (x38200_application::makeChildLocaleReadable()) << "an installed locale is kept";
    EXPECT_EQ (std::getenv ("LC_ALL"), nullptr);

    ::setenv ("LANG", "xx_XX.UTF-8", 1);
    // xx_XX is not installed. The function must report the change, set LC_ALL to C.UTF-8 so child
    // programs get a UTF-8 codeset, and set LANGUAGE to the code reduced from LANG, here "xx".
    EXPECT_TRUE (x38200_application::makeChildLocaleReadable());
    ASSERT_NE (std::getenv ("LC_ALL"), nullptr);
    EXPECT_STREQ (std::getenv ("LC_ALL"), "C.UTF-8");
    ASSERT_NE (std::getenv ("LANGUAGE"), nullptr);
    EXPECT_STREQ (std::getenv ("LANGUAGE"), "xx") << "the children keep the session's language";
}

TEST (Fonts, DefaultFamilyForTheLanguage)
{
    struct Case
    {
        const char* what;
        int language;
        juce::StringArray installed;
        juce::String expected;
    };
    // The system family is passed in, so the expected results do not depend on the fonts installed
    // on the test machine.
    const juce::String system ("Liberation Sans");
    // English always keeps the system family. Japanese takes the first family from
    // chooseDefaultFontFamily's own preference list that is installed, not the first installed
    // one. Given Hiragino Kaku Gothic ProN, Osaka and Noto Sans CJK JP, it picks Osaka. Names
    // compare ignoring case, and the result is the installed spelling. With no Japanese family
    // installed, the system family is returned.
    const Case cases[] {
        { "English keeps the system family", en, { "Hiragino Maru Gothic ProN", "Liberation Sans" }, system },
        { "Japanese without Japanese fonts", ja, { "DejaVu Sans", "Liberation Sans" }, system },
        { "the first of the listed families wins",
          ja,
          { "Hiragino Kaku Gothic ProN", "Osaka", "Noto Sans CJK JP" },
          "Osaka" },
        { "names compare ignoring case", ja, { "hiragino maru gothic pro" }, "hiragino maru gothic pro" },
        { "Noto before IPAex", ja, { "IPAexGothic", "Noto Sans CJK JP" }, "Noto Sans CJK JP" },
        { "IPAex as the last choice", ja, { "IPAexGothic" }, "IPAexGothic" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (x38200_application::chooseDefaultFontFamily (c.language, c.installed, system), c.expected) << c.what;
}

// A case-insensitive match returns the installed spelling. If Arial or Courier New is missing,
// resolution falls to Liberation Sans or Liberation Mono. A family that is installed itself is
// kept. An unknown family gives JUCE's default sans-serif name.
TEST (Fonts, FamilyNamesResolveToInstalledFamilies)
{
    const juce::StringArray installed { "DejaVu Sans", "Liberation Sans", "Liberation Mono", "Noto Sans CJK JP" };
    EXPECT_EQ (x38200_application::resolveFontFamily ("Arial", installed), "Liberation Sans");
    EXPECT_EQ (x38200_application::resolveFontFamily ("Courier New", installed), "Liberation Mono");
    EXPECT_EQ (x38200_application::resolveFontFamily ("noto sans cjk jp", installed), "Noto Sans CJK JP");
    EXPECT_EQ (x38200_application::resolveFontFamily ("Arial", { "Arial", "Liberation Sans" }), "Arial");
    EXPECT_EQ (x38200_application::resolveFontFamily ("No Such Family", installed),
               juce::Font::getDefaultSansSerifFontName());

    // On this system "Arial" is drawn by an installed family.
    const auto arial = x38200_application::resolveFontFamily ("Arial", juce::Font::findAllTypefaceNames());
    // This check uses the machine's real font list, so it needs a substitute for Arial to be
    // installed.
    EXPECT_NE (arial, juce::Font::getDefaultSansSerifFontName());
}

TEST (Fonts, JapaneseGetsAnInstalledJapaneseFamilyThatDrawsKanji)
{
    // Deletes the library first, so the fonts that searchDefaultFont registers are not mixed with
    // those of an earlier test.
    deleteSingleton<ui::FontLibrary>();
    CurrentLanguageModel::instance().setLanguage (ja);
    x38200_application::searchDefaultFont();

    const auto family = CurrentLanguageModel::instance().getDefaultFontName();
    // searchDefaultFont must store a family from the Japanese list in the language model.
    EXPECT_TRUE (x38200_application::getJapaneseFontFamilies().contains (family, true)) << family;

    // searchDefaultFont has registered "DefaultFont" as the chosen family at 13 points, plain, and
    // "DefaultBoldFont" as bold.
    const auto font = ui::FontLibrary::instance().getFont ("DefaultFont");
    EXPECT_EQ (font.getTypefaceName(), family);
    EXPECT_EQ (font.getHeight(), 13.0f);
    EXPECT_FALSE (font.isBold());
    EXPECT_TRUE (ui::FontLibrary::instance().getFont ("DefaultBoldFont").isBold());
    // Checking the loaded typeface's name, not just the requested name, shows that the family
    // itself was found.
    EXPECT_EQ (font.getTypefacePtr()->getName(), family);

    // Real glyphs: two different kanji give two different outlines (missing glyphs would all be
    // the same empty box).
    const auto sun = glyphOutline (font, juce::String::fromUTF8 ("日"));
    // Two different kanji must give two different outlines. A family without them would give the
    // same empty box for both.
    const auto book = glyphOutline (font, juce::String::fromUTF8 ("本"));
    EXPECT_FALSE (sun.isEmpty());
    EXPECT_NE (sun, book);

    // Puts the shared state back to English with no library, so later tests start from the same
    // point.
    deleteSingleton<ui::FontLibrary>();
    CurrentLanguageModel::instance().setLanguage (en);
}

TEST (Fonts, EnglishUsesTheSystemFamily)
{
    deleteSingleton<ui::FontLibrary>();
    CurrentLanguageModel::instance().setLanguage (en);
    x38200_application::searchDefaultFont();
    EXPECT_EQ (CurrentLanguageModel::instance().getDefaultFontName(), x38200_application::getSystemFontFamily());
    // The family used for English must be one the system really has.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (CurrentLanguageModel::instance().getDefaultFontName()));
    deleteSingleton<ui::FontLibrary>();
}

// Uses a local library, not the singleton, so the test does not touch shared state.
TEST (FontLibrary, UnknownNamesDuplicatesAndSizes)
{
    ui::FontLibrary library;
    const juce::Font first ("Liberation Sans", 13.0f, juce::Font::plain);
    const juce::Font second ("DejaVu Sans", 20.0f, juce::Font::bold);

    testing::internal::CaptureStdout();
    // An unknown name prints "not found font..." and returns a plain 12-point font in the default
    // sans-serif family.
    const auto unknown = library.getFont ("NoSuchFont");
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "not found font...\n");
    EXPECT_EQ (unknown.getHeight(), 12.0f);
    EXPECT_EQ (unknown.getStyleFlags(), juce::Font::plain);
    EXPECT_EQ (unknown.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    library.addFont ("List", first);
    // A second addFont under a name that already exists is ignored: the 13-point Liberation Sans
    // font stays.
    library.addFont ("List", second);
    EXPECT_EQ (library.getFont ("List").getTypefaceName(), "Liberation Sans");
    EXPECT_EQ (library.getFont ("List").getHeight(), 13.0f);

    // changeFontSize changes only the height and keeps the family.
    library.changeFontSize ("List", 17);
    EXPECT_EQ (library.getFont ("List").getHeight(), 17.0f);
    EXPECT_EQ (library.getFont ("List").getTypefaceName(), "Liberation Sans");

    library.replaceFont ("List", second);
    EXPECT_EQ (library.getFont ("List").getTypefaceName(), "DejaVu Sans");

    // Unknown names are reported and change nothing.
    testing::internal::CaptureStdout();
    library.changeFontSize ("Other", 30);
    library.replaceFont ("Other", first);
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "not found font...\nnot found font...\n");
    EXPECT_FALSE (library.contains ("Other"));
    // A size of 1 shows that the failed calls for "Other" created no entry.
    EXPECT_EQ (library.size(), 1);

    library.removeFont ("List");
    EXPECT_FALSE (library.contains ("List"));
}

TEST (FontLibrary, NamedFontsOfTheInterface)
{
    // When arial is true, the font must use the family that "Arial" resolves to. Otherwise it must
    // use the language's default family.
    struct Expected
    {
        const char* name;
        bool arial;
        float height;
        bool bold;
    };
    const Expected table[] {
        { "ProgramListNumber", true, 13.0f, false },
        { "ProgramListName", true, 13.0f, false },
        { "ProgramListCategory", true, 13.0f, false },
        { "FavoriteDisplayNumber", true, 14.0f, false },
        { "FavoriteDisplayName", true, 14.0f, false },
        { "PresetListItemPresetData", true, 13.0f, false },
        { "PresetListItemProgram", true, 13.0f, false },
        { "MidiCommunicationDialogStatus", false, 14.0f, false },
        { "MidiCommunicationDialogDetail", false, 12.5f, false },
        { "HeaderModeButton", true, 13.0f, false },
        { "TweetUserName", false, 13.0f, false },
        { "TweetScreenName", false, 10.5f, false },
        { "TweetDateLabel", false, 10.5f, false },
        { "TweetText", false, 11.5f, false },
        { "TweetPrefixSuffix", false, 11.0f, false },
        { "TwitterWebBrowserUrlDisplay", true, 12.0f, false },
        { "TwitterErrorTitle", false, 15.0f, true },
        { "TwitterBeforeAuthorizeButton", false, 13.0f, false },
    };

    // Runs once per language with a fresh library, so each registration starts empty.
    for (const auto language : { en, ja })
    {
        SCOPED_TRACE (language == ja ? "Japanese" : "English");
        deleteSingleton<ui::FontLibrary>();
        CurrentLanguageModel::instance().setLanguage (language);
        x38200_application::searchDefaultFont();
        x38200_application::initializeFontLibrary();

        const auto family = CurrentLanguageModel::instance().getDefaultFontName();
        const auto arial = x38200_application::resolveFontFamily ("Arial", juce::Font::findAllTypefaceNames());
        auto& fonts = ui::FontLibrary::instance();
        // Any name missing from the library would print "not found font...", and the captured text
        // would then not be empty.
        testing::internal::CaptureStdout();
        for (const auto& expected : table)
        {
            const auto font = fonts.getFont (expected.name);
            EXPECT_EQ (font.getTypefaceName(), expected.arial ? arial : family) << expected.name;
            EXPECT_EQ (font.getHeight(), expected.height) << expected.name;
            EXPECT_EQ (font.isBold(), expected.bold) << expected.name;
        }

        const auto message = fonts.getFont ("TwitterBeforeAuthorizeMessage");
        EXPECT_EQ (message.getTypefaceName(), family);
        // These two entries have heights that depend on the language: the message is 14.5 points
        // in Japanese and 17.5 in English, and the notice is 11 and 13.
        EXPECT_EQ (message.getHeight(), language == ja ? 14.5f : 17.5f);
        EXPECT_TRUE (message.isBold());
        const auto notice = fonts.getFont ("TwitterBeforeAuthorizeNotice");
        EXPECT_EQ (notice.getHeight(), language == ja ? 11.0f : 13.0f);
        EXPECT_FALSE (notice.isBold());
        EXPECT_EQ (testing::internal::GetCapturedStdout(), "") << "every name is registered";
        // The 22 entries match the 20 names read here plus DefaultFont and DefaultBoldFont from
        // searchDefaultFont.
        EXPECT_EQ (fonts.size(), 22);
    }
    deleteSingleton<ui::FontLibrary>();
    CurrentLanguageModel::instance().setLanguage (en);
}

// JUCE's own strings get a Japanese mapping only when the language is Japanese, and English
// removes the mapping again.
TEST (FrameworkTexts, JapaneseTranslationOnlyForJapanese)
{
    CurrentLanguageModel::instance().setLanguage (ja);
    x38200_application::initializeJuceLocalizableStrings();
    ASSERT_NE (juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), "Japanese");
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings()->getCountryCodes(), juce::StringArray ("ja"));

    // Reloads the resources after the language change, so getLocalizedString answers in Japanese.
    CPXRResource::instance().reload();
    // The editing menu speaks like the Edit menu: "Delete" is the Clear command.
    EXPECT_EQ (TRANS ("Delete"), getLocalizedString ("MenuEditClear"));
    // Each JUCE framework string must translate to the same text as the application's matching
    // key, so built-in dialogs and the application's menus use the same words.
    for (const auto& [source, key] : std::map<juce::String, juce::String> { { "Cut", "MenuEditCut" },
                                                                            { "Copy", "MenuEditCopy" },
                                                                            { "Paste", "MenuEditPaste" },
                                                                            { "Undo", "MenuEditUndo" },
                                                                            { "Redo", "MenuEditRedo" },
                                                                            { "OK", "CommonOK" },
                                                                            { "Cancel", "CommonCancel" },
                                                                            { "Yes", "CommonYes" },
                                                                            { "No", "CommonNo" } })
        EXPECT_EQ (TRANS (source), getLocalizedString (key)) << source;
    // "Select All" has no key to compare against; it only has to be translated.
    EXPECT_NE (TRANS ("Select All"), "Select All");

    CurrentLanguageModel::instance().setLanguage (en);
    CPXRResource::instance().reload();
    x38200_application::initializeJuceLocalizableStrings();
    // Setting up the strings again for English removes the mappings, so TRANS returns its input
    // unchanged.
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ (TRANS ("Cancel"), "Cancel");
}
