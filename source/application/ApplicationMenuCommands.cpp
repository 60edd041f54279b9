/*
 * Connects the command table to the framework's command manager. It lists the commands, fills in
 * each one's text, shortcut, enabled state and tick, and performs a command when it is invoked.
 * Enablement is recomputed on each query from a CommandContext built out of singletons (selection,
 * undo manager, modal state) and out of the optional hooks in ApplicationMenuPieces, which stay
 * empty until something sets them. Library edits go through the undo manager, each under a named
 * transaction so that one undo reverts the whole step. File, instrument and account work is handed
 * to helper functions.
 */
#include "application/ApplicationMenuCommands.h"

#include "application/ApplicationMenuManager.h"
#include "application/InstrumentCommands.h"
#include "application/PresetAndPreferencesCommands.h"
#include "application/TwitterCommands.h"

#include "application/FileDialogProcessor.h"
#include "application/FileDiscardChecker.h"
#include "application/MainWindowConnection.h"
#include "common/CPXRClipboard.h"
#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/LibraryDocument.h"
#include "data/SelectedProgramStatus.h"
#include "data/UndoActions.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "twitter/MastodonClient.h"
#include "twitter/TwitterClient.h"
#include "ui/compare/ProgramComparisonWindow.h"
#include "ui/dialogs/AboutComponent.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"

namespace x38200_menu
{
// Format name under which Cut and Copy store a serialized program and under which Paste looks for
// one. Clipboard data in any other format is not read by Paste.
const juce::String ClipboardFormatProgramData = "x38200_ProgramData";

// These names label the undo steps opened by Cut, Paste, Clear and the two receive commands.
const juce::String ApplicationMenuCommands::CutTransactionName = "CutProgramData";
const juce::String ApplicationMenuCommands::PasteTransactionName = "PasteProgramData";
const juce::String ApplicationMenuCommands::ClearTransactionName = "ClearProgramData";
const juce::String ApplicationMenuCommands::ReceiveLibraryTransactionName = "Receive Library";
const juce::String ApplicationMenuCommands::ReceiveProgramsTransactionName = "Receive Selected Programs";

namespace
{
auto& undoManager()
{
    return application::ApplicationUndoManager::instance();
}

auto& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}

// Numbers of all selected programs. Clear, Receive, Write and Compare use this whole list, while
// Cut, Copy and Paste use only the first selected number.
std::vector<int> selectedPrograms()
{
    return ui::SelectedProgramStatus::instance().getSelectedProgramNumbers();
}
} // namespace

// The single instance is created on first use. Its hooks are empty until set, and each empty hook
// both disables its command and turns its execute method into a no-op.
ApplicationMenuPieces& ApplicationMenuPieces::get()
{
    static ApplicationMenuPieces pieces;
    return pieces;
}

// Commands this target does not handle are passed on to the application object.
juce::ApplicationCommandTarget* ApplicationMenuCommands::getNextCommandTarget()
{
    return juce::JUCEApplication::getInstance();
}

void ApplicationMenuCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Ids run from 1 to NumCommands, the last enum value, and only ids with a table row are
    // registered. As a result, every row reaches the command manager.
    for (int id = 1; id <= NumCommands; ++id)
        if (getCommandDescription (id).id != 0)
            commands.add (id);
}

CommandContext ApplicationMenuCommands::getCurrentContext()
{
    CommandContext context;
    context.modalDialogShowing = ui::modalDialogShowing();
    context.numSelectedPrograms = ui::SelectedProgramStatus::instance().getNumSelectedItems();
    context.canUndo = undoManager().canUndo();
    context.canRedo = undoManager().canRedo();

    // These flags depend only on whether a hook is present; the hooks are not called here.
    context.hasDebugWindow = ApplicationMenuPieces::get().openDebugWindow != nullptr;
    context.hasProgramSearch = ApplicationMenuPieces::get().showProgramSearch != nullptr;
    context.hasProgramRename = ApplicationMenuPieces::get().renameSelectedProgram != nullptr;
    context.hasDuplicateSelection = ApplicationMenuPieces::get().selectDuplicates != nullptr;
    context.hasInstrumentDifferences = x38200_application::hasDifferences();
    const auto& pieces = ApplicationMenuPieces::get();
    context.hasProgramEditor = pieces.openProgramEditor != nullptr;
    // Revert needs the hook to exist and to report true at this moment, so the answer can change
    // from one query to the next.
    context.canRevertProgram = pieces.canRevertProgram != nullptr && pieces.canRevertProgram();
    return context;
}

bool ApplicationMenuCommands::canExecuteCommand (int commandID) const
{
    // The whole context is rebuilt on every call, so the result follows the current selection,
    // undo history and dialog state.
    return isCommandEnabled (commandID, getCurrentContext());
}

void ApplicationMenuCommands::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto& description = getCommandDescription (commandID);
    // An id with no row leaves the info untouched.
    if (description.id == 0)
        return;

    if (commandID == CommandTwitterAccount)
    {
        // exists() is checked first, so instance() is called only when the client is there.
        // Otherwise the item shows the enable text.
        const auto hasToken = twitter::TwitterClient::exists() && twitter::TwitterClient::instance().hasAccessToken();
        const auto userName = x38200_preferences::PreferencesData::instance().getStringValue (
            x38200_preferences::PreferencesTwitterUserName, {});
        result.setInfo (getTwitterAccountCommandText (hasToken, userName), {}, description.category, 0);
        result.setActive (canExecuteCommand (commandID));
        return;
    }
    if (commandID == CommandMastodonAccount)
    {
        const auto exists = twitter::MastodonClient::exists();
        const auto connected = exists && twitter::MastodonClient::instance().hasAccount();
        // The handle is read only when the client exists; otherwise it stays empty and the connect
        // text is shown.
        const auto handle = exists ? twitter::MastodonClient::instance().getAccountHandle() : juce::String();
        result.setInfo (getMastodonAccountCommandText (connected, handle), {}, description.category, 0);
        result.setActive (canExecuteCommand (commandID));
        return;
    }

    const auto name =
        description.localized ? getLocalizedString (description.nameKey) : juce::String (description.nameKey);
    result.setInfo (name, {}, description.category, 0);
    if (description.key != 0)
    {
        // For Save As ('s' with shift) this gives the command modifier plus shift, which is
        // Ctrl+Shift+S on Linux. For Rename, plainKey drops Ctrl and shift is false, so the
        // shortcut is F2 alone.
        const int modifiers = (description.plainKey ? 0 : juce::ModifierKeys::commandModifier) |
                              (description.shift ? juce::ModifierKeys::shiftModifier : 0);
        result.addDefaultKeypress ((int) description.key, juce::ModifierKeys (modifiers));
    }
    result.setActive (canExecuteCommand (commandID));
    // The tick mirrors whether differences are currently shown, so the item reads as a toggle.
    if (commandID == CommandShowInstrumentDifferences)
        result.setTicked (x38200_application::areInstrumentDifferencesShown());
}

bool ApplicationMenuCommands::perform (const InvocationInfo& info)
{
    // Returning true marks the invocation as handled, so a command that is blocked by a dialog or
    // is disabled is dropped with no effect.
    if (ui::modalDialogShowing())
        return true;
    // A shortcut reaches here even when the command is disabled.
    if (!canExecuteCommand (info.commandID))
        return true;

    switch (info.commandID)
    {
        case CommandNew:
            return executeNew();
        case CommandOpen:
            return executeOpen();
        case CommandOpenBackup:
            // The comma operator runs the open dialog starting in the backup folder, then returns
            // true whatever the dialog did.
            return x38200_application::FileDialogProcessor().executeFileOpen (x38200_application::getBackupFolder()),
                   true;
        case CommandSave:
            return executeSave();
        case CommandSaveAs:
            return executeSaveAs();
        case CommandLoadProgram:
            return executeLoadProgram();
        case CommandSaveProgram:
            return executeSaveProgram();
        case CommandImportTimbrixEditorFile:
            return executeImportTimbrixEditorFile();
        case CommandSavePreset:
            return executeSavePresetData();
        case CommandExit:
            return executeExit();
        case CommandUndo:
            return executeUndo();
        case CommandRedo:
            return executeRedo();
        case CommandCut:
            return executeCut();
        case CommandCopy:
            return executeCopy();
        case CommandPaste:
            return executePaste();
        case CommandClear:
            return executeClear();
        case CommandReceiveLibrary:
            return executeReceiveLibrary();
        case CommandWriteLibrary:
            return executeWriteLibrary();
        case CommandReceiveProgram:
            return executeReceiveProgram();
        case CommandWriteProgram:
            return executeWriteProgram();
        case CommandPreferences:
            return executePreferences();
        case CommandTwitterAccount:
            return executeTwitterAccount();
        case CommandOpenPresetWindow:
            return executeOpenPresetWindow();
        case CommandAbout:
            return executeAbout();
        case CommandPostMovieTweet:
            return executePostMovieTweet();
        case CommandOpenDebugWindow:
            return executeOpenDebugWindow();
        case CommandFindPrograms:
            return executeFindPrograms();
        case CommandRenameProgram:
            return executeRenameProgram();
        case CommandCompareWithInstrument:
            return executeCompareWithInstrument();
        case CommandWriteDifferingPrograms:
            return executeWriteDifferingPrograms();
        case CommandTakeDifferingPrograms:
            return executeTakeDifferingPrograms();
        case CommandShowInstrumentDifferences:
            return executeShowInstrumentDifferences();
        case CommandMastodonAccount:
            // The Mastodon command has no member wrapper; the helper is called directly and the
            // command is reported as handled.
            x38200_application::executeMastodonAccountCommand();
            return true;
        case CommandSelectDuplicates:
            return executeSelectDuplicates();
        case CommandComparePrograms:
            return executeComparePrograms();
        case CommandExportSelectedPrograms:
            return executeExportSelectedPrograms();
        case CommandEditProgram:
        case CommandRevertProgram:
        case CommandInitializeProgram:
            // The three program-editor commands share one method, which picks the hook from the
            // id.
            return executeProgramEditorCommand (info.commandID);
        default:
            // Ids not listed here report the command as not performed.
            return false;
    }
}

//==============================================================================
bool ApplicationMenuCommands::executeNew()
{
    // A nonzero answer from the discard check stops here and leaves the current library as it is;
    // the command still counts as handled.
    if (application::FileDiscardChecker().execute() != 0)
        return true;

    x38200_data::LibraryDocument::startNew();
    return true;
}

bool ApplicationMenuCommands::executeOpen()
{
    // Each file command runs its dialog through a fresh processor and returns true whatever the
    // dialog did.
    return x38200_application::FileDialogProcessor().executeFileOpen(), true;
}
bool ApplicationMenuCommands::executeSave()
{
    return x38200_application::FileDialogProcessor().executeFileSave(), true;
}
bool ApplicationMenuCommands::executeSaveAs()
{
    return x38200_application::FileDialogProcessor().executeFileSaveAs(), true;
}
bool ApplicationMenuCommands::executeLoadProgram()
{
    return x38200_application::FileDialogProcessor().executeFileLoadProgram(), true;
}
bool ApplicationMenuCommands::executeSaveProgram()
{
    return x38200_application::FileDialogProcessor().executeFileSaveProgram(), true;
}
bool ApplicationMenuCommands::executeExportSelectedPrograms()
{
    return x38200_application::FileDialogProcessor().executeExportSelectedPrograms(), true;
}
bool ApplicationMenuCommands::executeImportTimbrixEditorFile()
{
    return x38200_application::FileDialogProcessor().executeImportTimbrixEditorFile(), true;
}
bool ApplicationMenuCommands::executeSavePresetData()
{
    return x38200_application::FileDialogProcessor().executeFileSaveLibraryAsPreset(), true;
}

bool ApplicationMenuCommands::executeExit()
{
    // Unlike New, a declined discard check makes Exit return false, and quitting is not requested.
    if (application::FileDiscardChecker().execute() != 0)
        return false;
    x38200_application::quitApplication();
    return true;
}

bool ApplicationMenuCommands::executeUndo()
{
    // canUndo is checked again in case the history changed after enablement was computed. The
    // result is undo's own success.
    return undoManager().canUndo() ? undoManager().undo() : false;
}

bool ApplicationMenuCommands::executeRedo()
{
    return undoManager().canRedo() ? undoManager().redo() : false;
}

bool ApplicationMenuCommands::putSelectedProgramOnClipboard()
{
    // Only the first selected program is copied. A negative number means nothing is selected, and
    // the clipboard is left untouched.
    const auto programNumber = ui::SelectedProgramStatus::instance().getSelectedProgramNumber (0);
    if (programNumber < 0)
        return false;
    const auto serialized = library().getProgramData (programNumber).getSerializedData();
    return CPXRClipboard().setData (ClipboardFormatProgramData, serialized.getBlock());
}

bool ApplicationMenuCommands::executeCut()
{
    // The clipboard is written first, so if that fails the program is not initialized and its data
    // is not lost.
    if (!putSelectedProgramOnClipboard())
        return false;
    // The cut program is then initialized inside its own transaction, so one undo brings it back.
    undoManager().beginNewTransaction (CutTransactionName);
    undoManager().perform (new x38200_action::InitializeProgramDataAction (
        ui::SelectedProgramStatus::instance().getSelectedProgramNumber (0)));
    return true;
}

bool ApplicationMenuCommands::executeCopy()
{
    return putSelectedProgramOnClipboard();
}

bool ApplicationMenuCommands::executePaste()
{
    const auto programNumber = ui::SelectedProgramStatus::instance().getSelectedProgramNumber (0);
    if (programNumber < 0)
        return false;

    // Only a program that reads completely is pasted; anything else changes nothing.
    juce::MemoryBlock bytes;
    // If the clipboard holds no data in the program format, this returns false before any
    // transaction is opened.
    if (!CPXRClipboard().getData (ClipboardFormatProgramData, bytes))
        return false;
    x38200_data::ProgramData program;
    if (!program.setFromSerializedData (
            data::SerializedData (static_cast<const unsigned char*> (bytes.getData()), (int) bytes.getSize())))
        return false;

    // The transaction is opened only after a successful read, which keeps failed pastes out of the
    // undo history.
    undoManager().beginNewTransaction (PasteTransactionName);
    undoManager().perform (new x38200_action::SetProgramDataAction (programNumber, program));
    return true;
}

bool ApplicationMenuCommands::executeClear()
{
    const auto numbers = selectedPrograms();
    if (numbers.empty())
        return false;
    // All selected programs are initialized inside one transaction, so a single undo restores all
    // of them. With three selected, three actions share that one step.
    undoManager().beginNewTransaction (ClearTransactionName);
    for (const auto number : numbers)
        undoManager().perform (new x38200_action::InitializeProgramDataAction (number));
    return true;
}

//==============================================================================
bool ApplicationMenuCommands::executeReceiveLibrary()
{
    x38200_data::LibraryData received;
    // A failed receive leaves the library unchanged. On success the whole library is replaced
    // under the receive transaction name.
    if (x38200_application::receiveLibraryFromInstrument (received))
        x38200_data::LibraryDocument::replace (received, ReceiveLibraryTransactionName);
    return true;
}

bool ApplicationMenuCommands::executeWriteLibrary()
{
    x38200_application::askAndWriteLibrary();
    return true;
}

bool ApplicationMenuCommands::executeCompareWithInstrument()
{
    x38200_application::compareWithInstrument();
    return true;
}

bool ApplicationMenuCommands::executeWriteDifferingPrograms()
{
    x38200_application::askAndWriteDifferingPrograms();
    return true;
}

bool ApplicationMenuCommands::executeTakeDifferingPrograms()
{
    x38200_application::takeDifferingPrograms();
    return true;
}

bool ApplicationMenuCommands::executeShowInstrumentDifferences()
{
    // The flag is flipped and the command manager is told the status changed, so the menu's tick
    // is refreshed.
    x38200_application::setInstrumentDifferencesShown (!x38200_application::areInstrumentDifferencesShown());
    ApplicationMenuManager::instance().getCommandManager().commandStatusChanged();
    return true;
}

bool ApplicationMenuCommands::executeReceiveProgram()
{
    const auto numbers = selectedPrograms();
    x38200_data::LibraryData received;
    // Only on success is each selected number set from the received data, all in one transaction.
    // For numbers 3 and 7, that is two actions undone together.
    if (x38200_application::receiveProgramsFromInstrument (numbers, received))
    {
        undoManager().beginNewTransaction (ReceiveProgramsTransactionName);
        for (const auto number : numbers)
            undoManager().perform (new x38200_action::SetProgramDataAction (number, received.getProgramData (number)));
    }
    return true;
}

bool ApplicationMenuCommands::executeWriteProgram()
{
    x38200_application::askAndWritePrograms (selectedPrograms());
    return true;
}

bool ApplicationMenuCommands::executePreferences()
{
    x38200_application::executePreferences();
    return true;
}

bool ApplicationMenuCommands::executeTwitterAccount()
{
    // Authorizes an account, or disconnects the one that is authorized.
    x38200_application::executeTwitterAccountCommand();
    return true;
}

bool ApplicationMenuCommands::executeOpenPresetWindow()
{
    x38200_application::executeOpenPresetWindow();
    return true;
}

bool ApplicationMenuCommands::executeAbout()
{
    AboutComponent::showAboutBox();
    return true;
}

bool ApplicationMenuCommands::executePostMovieTweet()
{
    return true;
}

bool ApplicationMenuCommands::executeOpenDebugWindow()
{
    // Each hook is called only when it is set; without one the command still returns true.
    if (const auto& open = ApplicationMenuPieces::get().openDebugWindow)
        open();
    return true;
}

bool ApplicationMenuCommands::executeFindPrograms()
{
    if (const auto& show = ApplicationMenuPieces::get().showProgramSearch)
        show();
    return true;
}

bool ApplicationMenuCommands::executeRenameProgram()
{
    if (const auto& rename = ApplicationMenuPieces::get().renameSelectedProgram)
        rename();
    return true;
}

bool ApplicationMenuCommands::executeSelectDuplicates()
{
    if (const auto& selectDuplicates = ApplicationMenuPieces::get().selectDuplicates)
        selectDuplicates();
    return true;
}

bool ApplicationMenuCommands::executeProgramEditorCommand (int commandID)
{
    const auto& pieces = ApplicationMenuPieces::get();
    // Edit and Revert pick their own hooks, and every other id falls to initializeProgram. perform
    // sends only the three editor ids here.
    const auto& action = commandID == CommandEditProgram     ? pieces.openProgramEditor
                         : commandID == CommandRevertProgram ? pieces.revertProgram
                                                             : pieces.initializeProgram;
    if (action)
        action();
    return true;
}

bool ApplicationMenuCommands::executeComparePrograms()
{
    const auto numbers = selectedPrograms();
    // The count is checked again so that numbers[0] and numbers[1] are valid indexes even if the
    // selection changed after enablement was computed.
    if (numbers.size() != 2)
        return false;
    x38200_ui::ProgramComparisonWindowManager::instance().open ({ -1, numbers[0] }, { -1, numbers[1] });
    return true;
}
} // namespace x38200_menu
