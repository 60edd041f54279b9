#pragma once

#include "application/ApplicationCommandTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace x38200_menu
{
// The clipboard type of one program.
extern const juce::String ClipboardFormatProgramData; // "x38200_ProgramData"

// The pieces of the window that other views supply. Each is empty until its view is built
// in; a command whose piece is empty stays disabled.
struct ApplicationMenuPieces
{
    // Opens the debug window.
    std::function<void()> openDebugWindow;
    // Opens the search box over the program list.
    std::function<void()> showProgramSearch;
    // Opens the name editor of the selected program.
    std::function<void()> renameSelectedProgram;
    // Selects the programs that sound like an earlier one in the list.
    std::function<void()> selectDuplicates;
    // The sound editor: open it on the current program; revert or initialize the program it edits.
    std::function<void()> openProgramEditor;
    std::function<bool()> canRevertProgram;
    std::function<void()> revertProgram;
    std::function<void()> initializeProgram;

    static ApplicationMenuPieces& get();
};

// The commands of the menus, shortcuts and buttons. Its next target is the application.
class ApplicationMenuCommands : public juce::ApplicationCommandTarget
{
public:
    ApplicationMenuCommands() = default;
    ~ApplicationMenuCommands() override = default;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    bool canExecuteCommand (int commandID) const;
    // What the enablement depends on now.
    static CommandContext getCurrentContext();

    bool executeNew();
    bool executeOpen();
    bool executeSave();
    bool executeSaveAs();
    bool executeLoadProgram();
    bool executeSaveProgram();
    bool executeImportTimbrixEditorFile();
    bool executeSavePresetData();
    bool executeExit();
    bool executeUndo();
    bool executeRedo();
    bool executeCut();
    bool executeCopy();
    bool executePaste();
    bool executeClear();
    bool executeReceiveLibrary();
    bool executeWriteLibrary();
    bool executeReceiveProgram();
    bool executeWriteProgram();
    bool executePreferences();
    bool executeTwitterAccount();
    bool executeOpenPresetWindow();
    bool executeAbout();
    bool executePostMovieTweet();
    bool executeOpenDebugWindow();
    bool executeFindPrograms();
    bool executeRenameProgram();
    bool executeCompareWithInstrument();
    bool executeWriteDifferingPrograms();
    bool executeTakeDifferingPrograms();
    bool executeShowInstrumentDifferences();
    bool executeSelectDuplicates();
    bool executeProgramEditorCommand (int commandID);
    bool executeComparePrograms();
    bool executeExportSelectedPrograms();

    static const juce::String CutTransactionName;             // "CutProgramData"
    static const juce::String PasteTransactionName;           // "PasteProgramData"
    static const juce::String ClearTransactionName;           // "ClearProgramData"
    static const juce::String ReceiveLibraryTransactionName;  // "Receive Library"
    static const juce::String ReceiveProgramsTransactionName; // "Receive Selected Programs"

private:
    bool putSelectedProgramOnClipboard();
};
} // namespace x38200_menu
