/*
 * Holds the librarian's fixed command table and the pure rules built on it: the row for a command
 * id, whether a command is enabled in a given context, which ids fill each of the four menus, and
 * the texts of the two account items. Nothing here reads application state. Callers build a
 * CommandContext and pass it in, so these rules can be checked without a window. Menus are lists
 * of ids with 0 as a separator, and each id is looked up in the table again for its text and
 * shortcut.
 */
#include "application/ApplicationCommandTable.h"

#include "common/CPXRResource.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_menu
{
namespace
{
// Rows are found by a linear scan on id, so their order matters only if an id appeared twice, and
// then the first row wins. The two account rows have an empty key because their text is built at
// run time. The debug row is not localized, so its key is shown as its text. The Rename row
// carries a seventh value that sets plainKey, which gives F2 without Ctrl.
const CommandDescription commands[] = {
    { CommandNew, "MenuFileNew", true, "File", 'n', false },
    { CommandOpen, "MenuFileOpen", true, "File", 'o', false },
    { CommandSave, "MenuFileSave", true, "File", 's', false },
    { CommandSaveAs, "MenuFileSaveAs", true, "File", 's', true },
    { CommandLoadProgram, "MenuFileLoadProgram", true, "File", 0, false },
    { CommandSaveProgram, "MenuFileSaveProgram", true, "File", 0, false },
    { CommandImportTimbrixEditorFile, "MenuFileImportTimbrixEditorFile", true, "File", 0, false },
    { CommandSavePreset, "MenuFileSavePreset", true, "File", 0, false },
    { CommandExit, "MenuFileExit", true, "File", 'q', false },
    { CommandUndo, "MenuEditUndo", true, "Edit", 'z', false },
    { CommandRedo, "MenuEditRedo", true, "Edit", 'z', true },
    { CommandCut, "MenuEditCut", true, "Edit", 'x', false },
    { CommandCopy, "MenuEditCopy", true, "Edit", 'c', false },
    { CommandPaste, "MenuEditPaste", true, "Edit", 'v', false },
    { CommandClear, "MenuEditClear", true, "Edit", 0, false },
    { CommandReceiveLibrary, "MenuMidiReceiveLibrary", true, "MIDI", 'l', false },
    { CommandWriteLibrary, "MenuMidiWriteLibrary", true, "MIDI", 't', false },
    { CommandReceiveProgram, "MenuMidiReceiveProgram", true, "MIDI", 0, false },
    { CommandWriteProgram, "MenuMidiWriteProgram", true, "MIDI", 0, false },
    { CommandPreferences, "MenuOptionPreferences", true, "Option", ',', false },
    { CommandTwitterAccount, "", true, "Option", 0, false },
    { CommandOpenPresetWindow, "MenuOptionOpenPresetWindow", true, "Option", 'p', false },
    { CommandAbout, "MenuOptionAbout", true, "Option", 0, false },
    { CommandPostMovieTweet, "MenuTwitterPostMovieTweet", true, "Twitter", 0, false },
    { CommandOpenDebugWindow, "Open Debug Window", false, "Option", 0, false },
    { CommandFindPrograms, "MenuEditFindPrograms", true, "Edit", 'f', false },
    { CommandRenameProgram, "MenuEditRenameProgram", true, "Edit", (juce::juce_wchar) juce::KeyPress::F2Key, false,
      true },
    { CommandCompareWithInstrument, "MenuMidiCompareWithInstrument", true, "MIDI", 0, false },
    { CommandWriteDifferingPrograms, "MenuMidiWriteDifferingPrograms", true, "MIDI", 0, false },
    { CommandTakeDifferingPrograms, "MenuMidiTakeDifferingPrograms", true, "MIDI", 0, false },
    { CommandShowInstrumentDifferences, "MenuOptionShowInstrumentDifferences", true, "Option", 0, false },
    { CommandMastodonAccount, "", true, "Option", 0, false },
    { CommandSelectDuplicates, "MenuEditSelectDuplicates", true, "Edit", 0, false },
    { CommandComparePrograms, "MenuMidiComparePrograms", true, "MIDI", 0, false },
    { CommandExportSelectedPrograms, "MenuFileExportSelectedPrograms", true, "File", 0, false },
    { CommandOpenBackup, "MenuFileOpenBackup", true, "File", 0, false },
    { CommandEditProgram, "MenuMidiEditProgram", true, "MIDI", 'e', false },
    { CommandRevertProgram, "MenuEditRevertProgram", true, "Edit", 0, false },
    { CommandInitializeProgram, "MenuEditInitializeProgram", true, "Edit", 0, false },
};

// Indexed by menu number 0 to 3, in the same order as the cases of getMenuItems.
const char* const menuNameKeys[NumMenus] = { "MenuCategoryFile", "MenuCategoryEdit", "MenuCategoryMidi",
                                             "MenuCategoryOption" };
} // namespace

// Returns a reference that stays valid for the whole run: either a table row, or a static default
// row whose id is 0 and whose strings are empty. Callers therefore test for id 0 rather than for a
// null pointer.
const CommandDescription& getCommandDescription (int id)
{
    static const CommandDescription none {};
    for (const auto& command : commands)
        if (command.id == id)
            return command;
    return none;
}

bool isCommandEnabled (int id, const CommandContext& context)
{
    // An open modal dialog disables every command before any per-command rule is consulted.
    if (context.modalDialogShowing)
        return false;

    const auto selected = context.numSelectedPrograms;
    switch (id)
    {
        case CommandLoadProgram:
        case CommandSaveProgram:
        case CommandCut:
        case CommandCopy:
        case CommandPaste:
            // These act on exactly one program, so they are off with 0 or 2 selected. For example,
            // two selected programs disable Copy but leave Clear enabled.
            return selected == 1;
        case CommandClear:
        case CommandExportSelectedPrograms:
        case CommandReceiveProgram:
        case CommandWriteProgram:
            // These work over the whole selection, so any count from 1 upward enables them.
            return selected >= 1;
        case CommandUndo:
            return context.canUndo;
        case CommandRedo:
            return context.canRedo;
        case CommandOpenDebugWindow:
            return context.hasDebugWindow;
        case CommandFindPrograms:
            return context.hasProgramSearch;
        case CommandRenameProgram:
            // Renaming needs both the rename hook and exactly one selected program.
            return context.hasProgramRename && selected == 1;
        case CommandSelectDuplicates:
            return context.hasDuplicateSelection;
        case CommandComparePrograms:
            // Comparison needs exactly a pair of selected programs.
            return selected == 2;
        case CommandEditProgram:
            return context.hasProgramEditor;
        case CommandRevertProgram:
            return context.canRevertProgram;
        case CommandInitializeProgram:
            return context.hasProgramEditor && selected == 1;
        case CommandWriteDifferingPrograms:
        case CommandTakeDifferingPrograms:
            return context.hasInstrumentDifferences;
        default:
            // Any other id that has a row, such as New, Open or the account items, is always
            // enabled. An id with no row, such as 0 or a number past the table, is disabled.
            return getCommandDescription (id).id != 0;
    }
}

// Returns one menu's ids in display order, with 0 for each separator. An index outside 0 to 3
// gives an empty list.
std::vector<int> getMenuItems (int menuIndex, bool developerMode, bool debugWindowEnabled)
{
    std::vector<int> items;
    switch (menuIndex)
    {
        case 0:
            items = { CommandNew,         CommandOpen,        CommandOpenBackup,
                      CommandSave,        CommandSaveAs,      0,
                      CommandLoadProgram, CommandSaveProgram, CommandExportSelectedPrograms };
            // Developer mode adds a separated group before Exit. Without it the File menu has 11
            // entries; with it, 14.
            if (developerMode)
                items.insert (items.end(), { 0, CommandImportTimbrixEditorFile, CommandSavePreset });
            // Exit is appended last in both branches, so it always ends the File menu.
            items.insert (items.end(), { 0, CommandExit });
            break;
        case 1:
            items = { CommandUndo,
                      CommandRedo,
                      0,
                      CommandCut,
                      CommandCopy,
                      CommandPaste,
                      CommandClear,
                      0,
                      CommandInitializeProgram,
                      CommandRevertProgram,
                      0,
                      CommandRenameProgram,
                      CommandFindPrograms,
                      CommandSelectDuplicates };
            break;
        case 2:
            items = { CommandEditProgram,
                      0,
                      CommandReceiveLibrary,
                      CommandWriteLibrary,
                      0,
                      CommandReceiveProgram,
                      CommandWriteProgram,
                      0,
                      CommandCompareWithInstrument,
                      CommandWriteDifferingPrograms,
                      CommandTakeDifferingPrograms,
                      0,
                      CommandComparePrograms };
            break;
        case 3:
            items = { CommandOpenPresetWindow, CommandShowInstrumentDifferences, 0, CommandPreferences,
                      CommandTwitterAccount,   CommandMastodonAccount,           0, CommandAbout };
            // The debug item is appended only when asked, giving 10 entries instead of 8. Even
            // then it stays disabled unless the context reports a debug window.
            if (debugWindowEnabled)
                items.insert (items.end(), { 0, CommandOpenDebugWindow });
            break;
        default:
            break;
    }
    return items;
}

const char* getMenuNameKey (int menuIndex)
{
    // The index is guarded so that an out-of-range menu gets an empty key instead of reading past
    // the four-entry table.
    return menuIndex >= 0 && menuIndex < NumMenus ? menuNameKeys[menuIndex] : "";
}

juce::String getTwitterAccountCommandText (bool hasAccessToken, const juce::String& userName)
{
    // Without a token the item offers to enable an account. With a token it offers to disable it,
    // naming the user when a name is stored.
    if (!hasAccessToken)
        return getLocalizedString ("MenuOptionEnableTwitterAccount");
    if (userName.isNotEmpty())
        return getLocalizedString ("MenuOptionDisableTwitterAccountPrefix") + " @" + userName + " " +
               getLocalizedString ("MenuOptionDisableTwitterAccountSuffix");
    return getLocalizedString ("MenuOptionDisableTwitterAccountWithNoName");
}

juce::String getMastodonAccountCommandText (bool connected, const juce::String& handle)
{
    // Same three cases as the Twitter text: connect; disconnect with the handle between the
    // localized parts; or disconnect without a name while the handle is empty.
    if (!connected)
        return getLocalizedString ("MenuOptionConnectMastodonAccount");
    if (handle.isNotEmpty())
        return getLocalizedString ("MenuOptionDisconnectMastodonAccountPrefix") + " " + handle + " " +
               getLocalizedString ("MenuOptionDisableTwitterAccountSuffix");
    return getLocalizedString ("MenuOptionDisconnectMastodonAccountWithNoName");
}
} // namespace x38200_menu
