#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace x38200_menu
{
// The numbered commands of the librarian.
enum CommandID
{
    CommandNew = 1,
    CommandOpen,
    CommandSave,
    CommandSaveAs,
    CommandLoadProgram,
    CommandSaveProgram,
    CommandImportTimbrixEditorFile,
    CommandSavePreset,
    CommandExit,
    CommandUndo,
    CommandRedo,
    CommandCut,
    CommandCopy,
    CommandPaste,
    CommandClear,
    CommandReceiveLibrary,
    CommandWriteLibrary,
    CommandReceiveProgram,
    CommandWriteProgram,
    CommandPreferences,
    CommandTwitterAccount,
    CommandOpenPresetWindow,
    CommandAbout,
    CommandPostMovieTweet,
    CommandOpenDebugWindow,
    CommandFindPrograms,
    CommandRenameProgram,
    CommandCompareWithInstrument,
    CommandWriteDifferingPrograms,
    CommandTakeDifferingPrograms,
    CommandShowInstrumentDifferences,
    CommandMastodonAccount,
    CommandSelectDuplicates,
    CommandComparePrograms,
    CommandExportSelectedPrograms,
    CommandOpenBackup,
    CommandEditProgram,
    CommandRevertProgram,
    CommandInitializeProgram,
    NumCommands = CommandInitializeProgram
};

// One row of the command table: the key of its text (or the fixed text of the debug window
// item), its category, and its shortcut: Ctrl (the framework's command modifier) with the key,
// and Shift when asked.
struct CommandDescription
{
    int id = 0;
    const char* nameKey = "";
    bool localized = true;
    const char* category = "";
    juce::juce_wchar key = 0; // 0: no shortcut
    bool shift = false;
    // The key alone, without Ctrl (F2).
    bool plainKey = false;
};

// The row of the command; a row with id 0 for a number that is not a command.
const CommandDescription& getCommandDescription (int id);

// What the enablement of the commands depends on.
struct CommandContext
{
    bool modalDialogShowing = false;
    int numSelectedPrograms = 0;
    bool canUndo = false;
    bool canRedo = false;
    // The debug window exists only in debug mode; without it its command stays disabled.
    bool hasDebugWindow = false;
    // The search box of the program list exists only with the main window.
    bool hasProgramSearch = false;
    bool hasProgramRename = false;
    bool hasDuplicateSelection = false;
    // The sound editor can be opened, and the program it shows differs from what it first showed.
    bool hasProgramEditor = false;
    bool canRevertProgram = false;
    // Programs or favorite slots of the library differ from what the instrument is known to hold.
    bool hasInstrumentDifferences = false;
};

bool isCommandEnabled (int id, const CommandContext& context);

// The menus of the menu bar, by index: "File", "Edit", the instrument's menu, "Option". An entry
// is a command id, or 0 for a separator. Linux has no application menu, so Quit ends the File
// menu after a separator.
std::vector<int> getMenuItems (int menuIndex, bool developerMode, bool debugWindowEnabled);
constexpr int NumMenus = 4;
const char* getMenuNameKey (int menuIndex);

// The text of the Twitter account item.
juce::String getTwitterAccountCommandText (bool hasAccessToken, const juce::String& userName);

// The text of the Mastodon account command: "Connect Mastodon account..." without an account,
// otherwise "Disconnect from Mastodon ( @user@example.social )" (without the name while it is
// unknown).
juce::String getMastodonAccountCommandText (bool connected, const juce::String& handle);
} // namespace x38200_menu
