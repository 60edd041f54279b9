// What the window and its commands compute without a display: placement, title, header,
// menus and enablement, the clipboard's text form, file names and dropped files.

#include "application/ApplicationCommandTable.h"
#include "application/FileDialogProcessor.h"
#include "application/FileDropProcessor.h"
#include "common/CPXRClipboard.h"
#include "ui/mainwindow/MainWindowRules.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace x38200_ui;
using namespace x38200_menu;

TEST (WindowPlacement, StoredBoundsAsATable)
{
    using Area = juce::Rectangle<int>;
    // The second screen in twoScreens begins at x 1600. A window stored at x 2000 therefore lies
    // on a screen only in the rows that pass both areas.
    const juce::Array<Area> oneScreen { Area (0, 0, 1600, 1200) };
    const juce::Array<Area> twoScreens { Area (0, 0, 1600, 1200), Area (1600, 0, 1920, 1080) };
    // Each row holds the stored x, y, width and height, the screen areas, and the expected centred
    // flag and bounds. The bounds keep the stored position even when centred. Only a width or
    // height under 100 changes: 50 becomes 100, and 3 and 0 both become 100.
    struct Case
    {
        const char* what;
        int x, y, w, h;
        juce::Array<juce::Rectangle<int>> screens;
        bool centred;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { "nothing stored", -1, -1, 1110, 660, oneScreen, true, { -1, -1, 1110, 660 } },
        { "only x stored", 40, -1, 900, 500, oneScreen, true, { 40, -1, 900, 500 } },
        { "stored on screen", 120, 80, 1000, 600, oneScreen, false, { 120, 80, 1000, 600 } },
        { "width 50 is raised", 120, 80, 50, 600, oneScreen, false, { 120, 80, 100, 600 } },
        { "both sizes raised", 120, 80, 3, 0, oneScreen, false, { 120, 80, 100, 100 } },
        { "far off screen", 9000, 9000, 1000, 600, oneScreen, true, { 9000, 9000, 1000, 600 } },
        { "on a removed monitor", 2000, 100, 1000, 600, oneScreen, true, { 2000, 100, 1000, 600 } },
        { "on the second monitor", 2000, 100, 1000, 600, twoScreens, false, { 2000, 100, 1000, 600 } },
        { "mostly off the right edge", 1560, 100, 1000, 600, oneScreen, true, { 1560, 100, 1000, 600 } },
        { "title bar still reachable", 1500, 1150, 1000, 600, oneScreen, false, { 1500, 1150, 1000, 600 } },
    };
    // A window is centred when either stored coordinate is -1 or when too little of it lies on any
    // screen. At x 1560 only 40 of its 1000 pixels stay on the 1600-wide screen. At 1500, 1150 a
    // 100 by 50 corner remains, so the stored place is kept.
    for (const auto& c : cases)
    {
        const auto placement = placeWindow (c.x, c.y, c.w, c.h, c.screens);
        EXPECT_EQ (placement.centred, c.centred) << c.what;
        EXPECT_EQ (placement.bounds, c.bounds) << c.what;
    }
}

TEST (WindowTitle, FilePartAndModifiedMark)
{
    const auto app = juce::String ("TarnOMBI Sound Librarian");
    // The title is the application name, " - ", then the file name or the untitled text when the
    // file is empty. The modified mark is appended with no space only when the modified flag is
    // true.
    EXPECT_EQ (makeWindowTitle (app, {}, false, "Untitled", "*"), "TarnOMBI Sound Librarian - Untitled");
    EXPECT_EQ (makeWindowTitle (app, {}, true, "Untitled", "*"), "TarnOMBI Sound Librarian - Untitled*");
    EXPECT_EQ (makeWindowTitle (app, juce::File ("/music/Live Set.tolib"), true, "Untitled", "*"),
               "TarnOMBI Sound Librarian - Live Set.tolib*");
    EXPECT_EQ (makeWindowTitle (app, juce::File ("/music/a.tolib"), false, "Untitled", "*"),
               "TarnOMBI Sound Librarian - a.tolib");
}

TEST (Header, LayoutAndDisplayLines)
{
    // The layout is centred on c, which is half the width rounded up, so 1111 gives 556. The
    // 192-wide display starts at 556 - 96 = 460. The black rectangle is 10 larger on each side (x
    // 450, width 212) and 5 larger at top and bottom. The write and page buttons sit at fixed
    // offsets right of c, and the logo stays at x 20.
    const auto odd = layOutHeader (1111); // c = 556
    EXPECT_EQ (odd.blackRectangle, juce::Rectangle<int> (450, 10, 212, 42));
    EXPECT_EQ (odd.displayFrame, juce::Rectangle<int> (427, 4, 259, 51));
    EXPECT_EQ (odd.display, juce::Rectangle<int> (460, 15, 192, 32));
    EXPECT_EQ (odd.writeButton, juce::Rectangle<int> (702, 9, 70, 21));
    EXPECT_EQ (odd.pageButtons[2], juce::Rectangle<int> (856, 34, 70, 21));
    EXPECT_EQ (odd.logo, juce::Rectangle<int> (20, 4, 149, 48));
    // An even width of 1110 gives c = 555, so the display starts at 459; the odd case's extra
    // pixel comes from rounding up.
    EXPECT_EQ (layOutHeader (1110).display.getX(), 555 - 96);

    // Line one is the label and the number plus one, padded to three digits: 0 shows 001 and 299
    // shows 300. Presets show Preset instead of Prog. Line two is the name with its surrounding
    // spaces trimmed. An invalid entry ignores both number and name and shows dashes on both
    // lines.
    struct Case
    {
        bool valid, preset;
        int number;
        const char* name;
        const char* line1;
        const char* line2;
    } cases[] = {
        { true, false, 0, "  Warm Pad ", "Prog 001", "Warm Pad" },
        { true, true, 12, "Bells", "Preset 013", "Bells" },
        { true, false, 299, "", "Prog 300", "" },
        { false, false, -1, "ignored", "Prog ---", "------------" },
    };
    for (const auto& c : cases)
    {
        const auto lines = makeHeaderDisplayLines (c.valid, c.preset, c.number, c.name);
        EXPECT_EQ (lines[0], c.line1);
        EXPECT_EQ (lines[1], c.line2);
    }
}

TEST (Menus, ItemsPerMode)
{
    using Items = std::vector<int>;
    // File: Quit ends it after a separator in every mode; the developer items come before.
    EXPECT_EQ (getMenuItems (0, false, false), (Items { 1, 2, 36, 3, 4, 0, 5, 6, 35, 0, 9 }));
    // A zero entry is a separator. The second flag inserts items 7 and 8 and another separator
    // before Quit (9), while the third flag leaves the File menu unchanged.
    EXPECT_EQ (getMenuItems (0, true, false), (Items { 1, 2, 36, 3, 4, 0, 5, 6, 35, 0, 7, 8, 0, 9 }));
    EXPECT_EQ (getMenuItems (0, false, true), (Items { 1, 2, 36, 3, 4, 0, 5, 6, 35, 0, 9 }));
    EXPECT_EQ (getMenuItems (1, true, true), (Items { 10, 11, 0, 12, 13, 14, 15, 0, 39, 38, 0, 27, 26, 33 }));
    EXPECT_EQ (getMenuItems (2, true, true), (Items { 37, 0, 16, 17, 0, 18, 19, 0, 28, 29, 30, 0, 34 }));
    EXPECT_EQ (getMenuItems (3, false, false), (Items { 22, 31, 0, 20, 21, 32, 0, 23 }));
    EXPECT_EQ (getMenuItems (3, true, false), (Items { 22, 31, 0, 20, 21, 32, 0, 23 }));
    // In menu 3 only the third flag matters: it appends a separator and item 25, and the second
    // flag changes nothing there.
    EXPECT_EQ (getMenuItems (3, false, true), (Items { 22, 31, 0, 20, 21, 32, 0, 23, 0, 25 }));
    // An index past the last menu yields an empty list.
    EXPECT_TRUE (getMenuItems (4, true, true).empty());
}

TEST (Commands, EnablementOverSelectionUndoAndModalState)
{
    // Only the debug window is set in this context. Each loop pass below copies it and changes
    // just the selection count, so canUndo and canRedo keep their defaults, which is why Undo and
    // Redo stay off in every column.
    CommandContext all;
    all.hasDebugWindow = true;

    // Which commands are enabled, for 0, 1 and 2 selected programs, with nothing to undo.
    const std::map<int, std::array<bool, 3>> bySelection {
        { CommandNew, { true, true, true } },
        { CommandLoadProgram, { false, true, false } },
        { CommandSaveProgram, { false, true, false } },
        { CommandCut, { false, true, false } },
        { CommandCopy, { false, true, false } },
        { CommandPaste, { false, true, false } },
        { CommandClear, { false, true, true } },
        { CommandReceiveProgram, { false, true, true } },
        { CommandWriteProgram, { false, true, true } },
        { CommandReceiveLibrary, { true, true, true } },
        { CommandUndo, { false, false, false } },
        { CommandRedo, { false, false, false } },
        { CommandExit, { true, true, true } },
        { CommandCompareWithInstrument, { true, true, true } },
        { CommandWriteDifferingPrograms, { false, false, false } },
        { CommandTakeDifferingPrograms, { false, false, false } },
        { CommandShowInstrumentDifferences, { true, true, true } },
    };
    // In this table, Load, Save, Cut, Copy and Paste need exactly one program selected. Clear,
    // Receive Program and Write Program need at least one. New, Receive Library, Exit and the
    // instrument comparison are on with none selected. The two differing-program commands stay off
    // because no differences are set.
    for (int selected = 0; selected < 3; ++selected)
    {
        auto context = all;
        context.numSelectedPrograms = selected;
        for (const auto& [id, expected] : bySelection)
            EXPECT_EQ (isCommandEnabled (id, context), expected[(size_t) selected])
                << "command " << id << ", " << selected << " selected";
    }

    auto undoable = all;
    undoable.numSelectedPrograms = 1;
    // canUndo and canRedo are checked separately: turning on undo alone leaves Redo disabled.
    undoable.canUndo = true;
    EXPECT_TRUE (isCommandEnabled (CommandUndo, undoable));
    EXPECT_FALSE (isCommandEnabled (CommandRedo, undoable));
    undoable.canRedo = true;
    EXPECT_TRUE (isCommandEnabled (CommandRedo, undoable));

    // A showing dialog disables every command.
    undoable.modalDialogShowing = true;
    // Ids run from 1 to NumCommands, so this check covers every command, including the ones that
    // are otherwise always enabled.
    for (int id = 1; id <= NumCommands; ++id)
        EXPECT_FALSE (isCommandEnabled (id, undoable)) << "command " << id;

    // The debug window's command needs the debug window; the others need nothing more.
    CommandContext bare;
    bare.numSelectedPrograms = 1;
    // Besides lacking the debug window, this context has none of the list flags set, so Find
    // Programs is off until hasProgramSearch is set.
    EXPECT_FALSE (isCommandEnabled (CommandOpenDebugWindow, bare));
    EXPECT_FALSE (isCommandEnabled (CommandFindPrograms, bare)); // without the main window's list
    bare.hasProgramSearch = true;
    EXPECT_TRUE (isCommandEnabled (CommandFindPrograms, bare));
    // Rename needs the list and exactly one selected program.
    EXPECT_FALSE (isCommandEnabled (CommandRenameProgram, bare));
    bare.hasProgramRename = true;
    EXPECT_TRUE (isCommandEnabled (CommandRenameProgram, bare));
    // With two programs selected, Rename turns off even though the list flag is still set.
    bare.numSelectedPrograms = 2;
    EXPECT_FALSE (isCommandEnabled (CommandRenameProgram, bare));
    // Select Duplicates needs the list, whatever is selected.
    EXPECT_FALSE (isCommandEnabled (CommandSelectDuplicates, bare));
    bare.hasDuplicateSelection = true;
    EXPECT_TRUE (isCommandEnabled (CommandSelectDuplicates, bare));
    // Compare Programs needs exactly two.
    EXPECT_TRUE (isCommandEnabled (CommandComparePrograms, bare));
    bare.numSelectedPrograms = 3;
    EXPECT_FALSE (isCommandEnabled (CommandComparePrograms, bare));
    EXPECT_TRUE (isCommandEnabled (CommandExportSelectedPrograms, bare));
    bare.numSelectedPrograms = 0;
    EXPECT_FALSE (isCommandEnabled (CommandExportSelectedPrograms, bare));
    bare.numSelectedPrograms = 1;
    EXPECT_FALSE (isCommandEnabled (CommandComparePrograms, bare));
    EXPECT_TRUE (isCommandEnabled (CommandExportSelectedPrograms, bare));
    bare.numSelectedPrograms = 0;
    EXPECT_FALSE (isCommandEnabled (CommandExportSelectedPrograms, bare));
    bare.numSelectedPrograms = 1;
    // These three commands stay enabled with one program selected and no debug window.
    EXPECT_TRUE (isCommandEnabled (CommandTwitterAccount, bare));
    EXPECT_TRUE (isCommandEnabled (CommandAbout, bare));
    EXPECT_TRUE (isCommandEnabled (CommandPostMovieTweet, bare));

    // Writing or taking what differs needs something that differs.
    auto differing = bare;
    // This context is a copy of bare with one program selected. The flag alone turns on both
    // commands that were off in every column of the table above.
    differing.hasInstrumentDifferences = true;
    EXPECT_TRUE (isCommandEnabled (CommandWriteDifferingPrograms, differing));
    EXPECT_TRUE (isCommandEnabled (CommandTakeDifferingPrograms, differing));
}

TEST (Commands, ShortcutsAreCtrlKeys)
{
    // key is the expected shortcut character and shift says whether Shift is added. A key of 0
    // means the command has no shortcut, as for Clear. Save As and Redo share their keys with Save
    // and Undo and differ only by Shift.
    struct Case
    {
        int id;
        juce::juce_wchar key;
        bool shift;
    } cases[] = {
        { CommandNew, 'n', false },
        { CommandOpen, 'o', false },
        { CommandSave, 's', false },
        { CommandSaveAs, 's', true },
        { CommandExit, 'q', false },
        { CommandUndo, 'z', false },
        { CommandRedo, 'z', true },
        { CommandCut, 'x', false },
        { CommandCopy, 'c', false },
        { CommandPaste, 'v', false },
        { CommandReceiveLibrary, 'l', false },
        { CommandWriteLibrary, 't', false },
        { CommandPreferences, ',', false },
        { CommandOpenPresetWindow, 'p', false },
        { CommandClear, 0, false },
        { CommandFindPrograms, 'f', false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (getCommandDescription (c.id).key, c.key) << c.id;
        EXPECT_EQ (getCommandDescription (c.id).shift, c.shift) << c.id;
    }
    EXPECT_STREQ (getCommandDescription (CommandOpenDebugWindow).nameKey, "Open Debug Window");
    // The debug window's name is not marked for localization, so nameKey is shown as written.
    EXPECT_FALSE (getCommandDescription (CommandOpenDebugWindow).localized);
    EXPECT_EQ (getCommandDescription (CommandRenameProgram).key, (juce::juce_wchar) juce::KeyPress::F2Key);
    // Rename uses F2 with plainKey set, unlike the character shortcuts above.
    EXPECT_TRUE (getCommandDescription (CommandRenameProgram).plainKey);
    EXPECT_STREQ (getCommandDescription (CommandMastodonAccount).category, "Option");
    EXPECT_EQ (getCommandDescription (CommandSelectDuplicates).id, 33);
    EXPECT_EQ (getCommandDescription (CommandComparePrograms).id, 34);
    EXPECT_EQ (getCommandDescription (CommandExportSelectedPrograms).id, 35);
    // An id past NumCommands gives a description whose id is 0, not one of the real commands.
    EXPECT_EQ (getCommandDescription (NumCommands + 1).id, 0);
}

TEST (Clipboard, TextFormAndTheTextsItRefuses)
{
    juce::MemoryBlock bytes;
    // Ten bytes, starting with three zero bytes, so the round trip shows that binary content
    // survives the text form.
    bytes.append ("\x00\x01\x02program", 10);
    // The text form is the type name, a colon, then the Base64 of the bytes. decode checks that
    // prefix against the type it is asked for.
    const auto text = CPXRClipboard::encode ("x38200_ProgramData", bytes);
    EXPECT_TRUE (text.startsWith ("x38200_ProgramData:"));

    juce::MemoryBlock read;
    ASSERT_TRUE (CPXRClipboard::decode ("x38200_ProgramData", text, read));
    EXPECT_EQ (read, bytes);

    // This row is 2 MiB of valid Base64 after a correct prefix, so it is refused only for its
    // length.
    const auto twoMegabytes = "x38200_ProgramData:" + juce::String::repeatedString ("AAAA", 2 * 1024 * 1024 / 4);
    struct Case
    {
        const char* what;
        juce::String text;
    } refused[] = {
        { "plain text", "Warm Pad" },
        { "another type", CPXRClipboard::encode ("x38200_PresetData", bytes) },
        { "the type without a colon", "x38200_ProgramData" + bytes.toBase64Encoding() },
        { "nothing after the type", "x38200_ProgramData:" },
        { "bad Base64", "x38200_ProgramData:AB$D" },
        { "Base64 cut short", "x38200_ProgramData:AAE" },
        { "2 MiB of text", twoMegabytes },
    };
    for (const auto& c : refused)
    {
        // Each refused text must leave the output block holding "keep", so these failed decodes
        // write nothing into it.
        juce::MemoryBlock untouched ("keep", 4);
        EXPECT_FALSE (CPXRClipboard::decode ("x38200_ProgramData", c.text, untouched)) << c.what;
        EXPECT_EQ (untouched, juce::MemoryBlock ("keep", 4)) << c.what;
    }
}

TEST (FileNames, ForcedExtensionsAndPatterns)
{
    using x38200_application::FileDialogProcessor;
    const juce::File folder ("/music");
    // A chosen name that ends in the extension in any letter case keeps its own case, as
    // Bank.TOLIB and old.x38200_all do. Any other extension is replaced (Bank.txt, Live Set.v2),
    // and a name with none gets the given extension as passed.
    struct Case
    {
        const char* chosen;
        const char* extension;
        const char* written;
    } cases[] = {
        { "Bank", ".tolib", "Bank.tolib" },
        { "Bank.txt", ".tolib", "Bank.tolib" },
        { "Bank.TOLIB", ".tolib", "Bank.TOLIB" },
        { "Bank.tolib", ".tolib", "Bank.tolib" },
        { "Live Set.v2", ".tolib", "Live Set.tolib" },
        { "Pad", ".toprog", "Pad.toprog" },
        { "old.x38200_all", ".X38200_all", "old.x38200_all" },
        { "old", ".X38200_all", "old.X38200_all" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FileDialogProcessor::withForcedExtension (folder.getChildFile (c.chosen), c.extension).getFileName(),
                   c.written)
            << c.chosen;

    // The pattern lists the extension first in lower case and then in upper case, whatever case
    // was passed in.
    EXPECT_EQ (FileDialogProcessor::makePattern (".tolib"), "*.tolib;*.TOLIB");
    EXPECT_EQ (FileDialogProcessor::makePattern (".X38200_all"), "*.x38200_all;*.X38200_ALL");
}

TEST (FileDrops, WhichDroppedFileIsTaken)
{
    using x38200_application::FileDropProcessor;
    using Kind = FileDropProcessor::DropKind;
    // The first file in list order whose extension, in any case, names a library or a program is
    // taken, and the files before it are skipped. Other extensions, a file merely called tolib and
    // an empty list all give none with an empty file.
    struct Case
    {
        juce::StringArray files;
        Kind kind;
        const char* taken;
    } cases[] = {
        { { "/a/Bank.tolib" }, Kind::library, "Bank.tolib" },
        { { "/a/BANK.TOLIB" }, Kind::library, "BANK.TOLIB" },
        { { "/a/Pad.toprog", "/a/Bank.tolib" }, Kind::program, "Pad.toprog" },
        { { "/a/notes.txt", "/a/Bank.tolib", "/a/Pad.toprog" }, Kind::library, "Bank.tolib" },
        { { "/a/Factory.topreset" }, Kind::none, "" },
        { { "/a/notes.txt", "/a/tolib" }, Kind::none, "" },
        { {}, Kind::none, "" },
    };
    for (const auto& c : cases)
    {
        const auto choice = FileDropProcessor::chooseDroppedFile (c.files);
        EXPECT_EQ (choice.kind, c.kind) << c.files.joinIntoString (",");
        EXPECT_EQ (choice.file.getFileName(), juce::String (c.taken)) << c.files.joinIntoString (",");
        // isInterestedIn is true exactly when chooseDroppedFile would take a file.
        EXPECT_EQ (FileDropProcessor::isInterestedIn (c.files), c.kind != Kind::none);
    }
}
