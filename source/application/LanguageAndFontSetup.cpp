/*
 * Chooses the interface's font families and the framework's own translation at start-up. Font
 * folders come from JUCE_FONT_PATH, the first fontconfig file that parses and the usual folders.
 * Each .ttc or .otc collection found there is linked under an .otf name into a per-process folder
 * that the framework then scans, so the CJK faces become usable families. searchDefaultFont stores
 * the chosen family in CurrentLanguageModel and registers "DefaultFont" and "DefaultBoldFont";
 * applyDefaultFontFamily and initializeFontLibrary read both, so they must run after it.
 * initializeJuceLocalizableStrings installs the embedded translation only for Japanese.
 */
#include "application/LanguageAndFontSetup.h"

#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "common/ProcessFolders.h"
#include "ui/widgets/FallbackTypeface.h"
#include "ui/widgets/FontLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <mutex>

namespace x38200_application
{
namespace
{
const char* const frameworkTranslationFileName = "JuceLocalizableStrings_ja.txt";
// The same prefix names the new link folder and lets registerFontCollections find and remove the
// folders of processes that have ended.
const char* const fontLinkFolderPrefix = "tarnombi-fonts-";

// Where fonts live: the folders the framework scans, plus the usual ones.
juce::StringArray getFontFolders()
{
    juce::StringArray folders;
    // Entries may be separated by ";" or ","; with the variable unset nothing is added.
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("JUCE_FONT_PATH", {}), ";,", "");

    // Only the first file that parses is used (the break below), so a later fontconfig file never
    // adds to an earlier one.
    for (const auto* path :
         { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf", "/usr/local/etc/fonts/fonts.conf" })
    {
        // A system file, with a document type that our own documents never carry.
        if (auto xml = juce::parseXML (juce::File (path)))
        {
            for (auto* dir : xml->getChildWithTagNameIterator ("dir"))
            {
                auto folder = dir->getAllSubText().trim();
                if (folder.isEmpty())
                    continue;
                // An "xdg" entry is relative to XDG_DATA_HOME, or to "~/.local/share" when that is
                // unset or blank: "<dir prefix="xdg">fonts</dir>" gives "~/.local/share/fonts".
                if (dir->getStringAttribute ("prefix") == "xdg")
                {
                    auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
                    if (dataHome.trim().isEmpty())
                        dataHome = "~/.local/share";
                    folder = juce::File (dataHome).getChildFile (folder).getFullPathName();
                }
                folders.add (folder);
            }
            break;
        }
    }

    folders.addArray (
        juce::StringArray { "/usr/share/fonts", "/usr/local/share/fonts", "~/.local/share/fonts", "~/.fonts" });
    folders.removeEmptyStrings();
    // Case-sensitive, keeping the first occurrence, so folders named both in the fontconfig file
    // and in the list below are scanned once.
    folders.removeDuplicates (false);
    return folders;
}

// The folder lives in a static because the atexit handler must be a capture-less lambda and can
// only reach it this way.
juce::File& collectionLinkFolder()
{
    static juce::File folder;
    return folder;
}

// Where the links go: the user's runtime folder, or the temporary folder.
juce::File getCollectionLinkBase()
{
    auto base = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}));
    // Falls back to the temporary folder when the variable is unset, or names something that is
    // not a writable folder.
    if (base.getFullPathName().isEmpty() || !base.isDirectory() || !base.hasWriteAccess())
        base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    return base;
}

// A private folder for the links, gone when the process ends.
juce::File makeCollectionLinkFolder()
{
    collectionLinkFolder() = tarnombi::makeProcessFolder (getCollectionLinkBase(), fontLinkFolderPrefix);
    // An empty File means no folder was made; no removal at exit is registered then.
    if (collectionLinkFolder() == juce::File())
        return {};

    std::atexit ([] { tarnombi::removeFolderTree (collectionLinkFolder()); });
    return collectionLinkFolder();
}
} // namespace

const juce::StringArray& getJapaneseFontFamilies()
{
    // The order is the preference: the first installed family wins, so the rounded Hiragino
    // families are preferred over the others.
    static const juce::StringArray families { "Hiragino Maru Gothic ProN", "Hiragino Maru Gothic Pro", "Osaka",
                                              "Hiragino Kaku Gothic ProN", "Hiragino Kaku Gothic Pro",
                                              // the Japanese families of Linux desktops
                                              "Noto Sans CJK JP", "IPAexGothic" };
    return families;
}

juce::String chooseDefaultFontFamily (int language, const juce::StringArray& installedFamilies,
                                      const juce::String& systemFamily)
{
    // Any other language, and Japanese with none of the families installed, gets the system family
    // unchanged.
    if (language == CurrentLanguageModel::Japanese)
    {
        for (const auto& family : getJapaneseFontFamilies())
        {
            // Matched ignoring case and returned with the installed spelling, so an installed
            // "noto sans cjk jp" is returned as that, not as the listed spelling.
            const auto index = installedFamilies.indexOf (family, true);
            if (index >= 0)
                return installedFamilies[index];
        }
    }
    return systemFamily;
}

juce::String getSystemFontFamily()
{
    const juce::Font sansSerif (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::plain);
    // The placeholder sans-serif name is resolved to a real typeface; if none is found or it has
    // no name, the placeholder name itself is returned.
    if (auto typeface = juce::Font::getDefaultTypefaceForFont (sansSerif))
        if (typeface->getName().isNotEmpty())
            return typeface->getName();
    return juce::Font::getDefaultSansSerifFontName();
}

juce::String resolveFontFamily (const juce::String& family, const juce::StringArray& installedFamilies)
{
    static const juce::StringArray sansSerif { "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L",
                                               "DejaVu Sans" };
    static const juce::StringArray serif { "Liberation Serif", "Tinos", "Nimbus Roman", "DejaVu Serif" };
    static const juce::StringArray monospaced { "Liberation Mono", "Cousine", "Nimbus Mono PS", "DejaVu Sans Mono" };

    // The name itself comes first, so an installed "Arial" is kept. Only these six names get
    // replacements; any other uninstalled family falls through to the default sans-serif name.
    auto candidates = juce::StringArray (family);
    if (family.equalsIgnoreCase ("Arial") || family.equalsIgnoreCase ("Helvetica"))
        candidates.addArray (sansSerif);
    else if (family.equalsIgnoreCase ("Times New Roman") || family.equalsIgnoreCase ("Times"))
        candidates.addArray (serif);
    else if (family.equalsIgnoreCase ("Courier New") || family.equalsIgnoreCase ("Courier"))
        candidates.addArray (monospaced);

    for (const auto& candidate : candidates)
    {
        const auto index = installedFamilies.indexOf (candidate, true);
        if (index >= 0)
            return installedFamilies[index];
    }
    return juce::Font::getDefaultSansSerifFontName();
}

void registerFontCollections()
{
    // A librarian that was killed could not remove its links.
    tarnombi::removeFoldersOfEndedProcesses (getCollectionLinkBase(), fontLinkFolderPrefix);

    static std::once_flag once;
    std::call_once (once,
                    []
                    {
                        juce::Array<juce::File> collections;
                        for (const auto& folderName : getFontFolders())
                        {
                            const juce::File folder (folderName);
                            if (folder.isDirectory())
                                for (const auto& entry :
                                     juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
                                    if (entry.getFile().hasFileExtension ("ttc;otc"))
                                        collections.addIfNotAlreadyThere (entry.getFile().getLinkedTarget());
                        }
                        // With no collections, no link folder is made and nothing is scanned.
                        if (collections.isEmpty())
                            return;

                        const auto linkFolder = makeCollectionLinkFolder();
                        if (linkFolder == juce::File())
                            return;

                        // The framework reads a file by its contents but chooses files by extension, and every
                        // face of a collection is found once the file carries a single-face extension.
                        int number = 0;
                        // The counter keeps link names unique when collections in different
                        // folders share a base name: "0-NotoSansCJK.otf" and "1-NotoSansCJK.otf".
                        // An existing link is not replaced.
                        for (const auto& collection : collections)
                            collection.createSymbolicLink (
                                linkFolder.getChildFile (juce::String (number++) + "-" +
                                                         collection.getFileNameWithoutExtension() + ".otf"),
                                false);

                        juce::Typeface::scanFolderForFonts (linkFolder);
                    });
}

void searchDefaultFont()
{
    // Collections must be registered before the installed families are listed, or the CJK families
    // in .ttc files could never be chosen.
    registerFontCollections();

    auto& model = CurrentLanguageModel::instance();
    const auto family =
        chooseDefaultFontFamily (model.getLanguage(), juce::Font::findAllTypefaceNames(), getSystemFontFamily());
    // Stored before the fonts are made: getFallbackFontFamilies, applyDefaultFontFamily and
    // initializeFontLibrary all read this name.
    model.setDefaultFontName (family);

    auto& fonts = ui::FontLibrary::instance();
    fonts.addFont ("DefaultFont", juce::Font (family, 13.0f, juce::Font::plain));
    fonts.addFont ("DefaultBoldFont", juce::Font (family, 13.0f, juce::Font::bold));
}

namespace
{
// The application's default look-and-feel, which hands out the typefaces with the fallback.
// It goes away after the windows, and is taken out of the framework's hands first.
class DefaultLookAndFeelHolder : public juce::DeletedAtShutdown
{
public:
    // Runs at shut-down; the look-and-feel is withdrawn from the framework before its member is
    // destroyed, so the framework never points at a deleted object.
    ~DefaultLookAndFeelHolder() override
    {
        // Made after the desktop, so deleted before it.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        // Clearing the pointer lets a later applyDefaultFontFamily make a fresh holder instead of
        // reusing a deleted one.
        holder() = nullptr;
    }

    static DefaultLookAndFeelHolder*& holder()
    {
        static DefaultLookAndFeelHolder* object = nullptr;
        return object;
    }

    ui::FallbackFontLookAndFeel lookAndFeel;
};
} // namespace

juce::StringArray getFallbackFontFamilies()
{
    // The language's default family comes first, so its glyphs are tried before the CJK fallbacks.
    return { CurrentLanguageModel::instance().getDefaultFontName(), "Noto Sans CJK JP", "IPAexGothic" };
}

void applyDefaultFontFamily()
{
    auto*& holder = DefaultLookAndFeelHolder::holder();
    // The holder is made once; later calls only update the existing look-and-feel's families.
    if (holder == nullptr)
    {
        // The desktop first, so that it outlives the look-and-feel at shut-down.
        juce::Desktop::getInstance();
        holder = new DefaultLookAndFeelHolder();
    }

    auto& lookAndFeel = holder->lookAndFeel;
    const auto installed = juce::Font::findAllTypefaceNames();
    juce::StringPairArray substitutes;
    // Only the names that are not installed get a substitute; an installed "Arial" is drawn as
    // Arial.
    for (const auto* family : { "Arial", "Helvetica", "Times New Roman", "Times", "Courier New", "Courier" })
        if (!installed.contains (family))
            substitutes.set (family, resolveFontFamily (family, installed));

    lookAndFeel.setFamilySubstitutes (substitutes);
    // The desktop's own sans-serif may be the Japanese family in a Japanese session.
    lookAndFeel.setReferenceFamily (resolveFontFamily ("Arial", installed));
    lookAndFeel.setFallbackFamilies (getFallbackFontFamilies());
    lookAndFeel.setDefaultFamily (CurrentLanguageModel::instance().getDefaultFontName());
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Typefaces made before this point lack the fallback.
    juce::Typeface::clearTypefaceCache();
}

void initializeFontLibrary()
{
    const auto& model = CurrentLanguageModel::instance();
    const auto japanese = model.isJapanese();
    const auto arial = resolveFontFamily ("Arial", juce::Font::findAllTypefaceNames());
    // The default typeface is the family chosen for the language; naming it here keeps these
    // fonts right whatever look-and-feel draws them.
    const auto defaultFamily = model.getDefaultFontName().isNotEmpty() ? model.getDefaultFontName()
                                                                       : juce::Font::getDefaultSansSerifFontName();

    const auto plain = juce::Font::plain;
    const auto bold = juce::Font::bold;
    auto& fonts = ui::FontLibrary::instance();

    fonts.addFont ("ProgramListNumber", juce::Font (arial, 13.0f, plain));
    fonts.addFont ("ProgramListName", juce::Font (arial, 13.0f, plain));
    fonts.addFont ("ProgramListCategory", juce::Font (arial, 13.0f, plain));
    fonts.addFont ("FavoriteDisplayNumber", juce::Font (arial, 14.0f, plain));
    fonts.addFont ("FavoriteDisplayName", juce::Font (arial, 14.0f, plain));
    fonts.addFont ("PresetListItemPresetData", juce::Font (arial, 13.0f, plain));
    fonts.addFont ("PresetListItemProgram", juce::Font (arial, 13.0f, plain));
    fonts.addFont ("MidiCommunicationDialogStatus", juce::Font (defaultFamily, 14.0f, plain));
    fonts.addFont ("MidiCommunicationDialogDetail", juce::Font (defaultFamily, 12.5f, plain));
    fonts.addFont ("HeaderModeButton", juce::Font (arial, 13.0f, plain));
    fonts.addFont ("TweetUserName", juce::Font (defaultFamily, 13.0f, plain));
    fonts.addFont ("TweetScreenName", juce::Font (defaultFamily, 10.5f, plain));
    fonts.addFont ("TweetDateLabel", juce::Font (defaultFamily, 10.5f, plain));
    fonts.addFont ("TweetText", juce::Font (defaultFamily, 11.5f, plain));
    fonts.addFont ("TweetPrefixSuffix", juce::Font (defaultFamily, 11.0f, plain));
    fonts.addFont ("TwitterWebBrowserUrlDisplay", juce::Font (arial, 12.0f, plain));
    fonts.addFont ("TwitterErrorTitle", juce::Font (defaultFamily, 15.0f, bold));

    // Copies the font searchDefaultFont registered, so that step must have run first; Japanese
    // gets 14.5 instead of 17.5.
    auto message = fonts.getFont ("DefaultBoldFont");
    message.setHeight (japanese ? 14.5f : 17.5f);
    message.setBold (true);
    fonts.addFont ("TwitterBeforeAuthorizeMessage", message);

    auto notice = fonts.getFont ("DefaultFont");
    notice.setHeight (japanese ? 11.0f : 13.0f);
    fonts.addFont ("TwitterBeforeAuthorizeNotice", notice);

    fonts.addFont ("TwitterBeforeAuthorizeButton", juce::Font (defaultFamily, 13.0f, plain));
}

void initializeJuceLocalizableStrings()
{
    if (!CurrentLanguageModel::instance().isJapanese())
    {
        // Clearing the mappings for English also removes any Japanese mappings installed earlier
        // in the session.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        return;
    }

    int size = 0;
    // The file is read as UTF-8 of exactly size bytes, with case-sensitive keys; the framework
    // takes ownership of the new object. If the file is not embedded, the current mappings stay
    // unchanged.
    if (const auto* data = CPXRResource::findEmbeddedFile (frameworkTranslationFileName, size))
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (juce::String::fromUTF8 (data, size), false));
}
} // namespace x38200_application
