/*
 * Fills the main window's and the menu's callback tables so that the window, its panes and the
 * menu commands can reach the program editor, the program list, the MIDI managers and the dialogs.
 * connectMainWindow has to run before the main window opens, because the window builds its panes
 * through the factory functions stored here. Most callbacks look up singletons only when they are
 * invoked, and do nothing when the window, the editor or the pane is absent. Quitting goes through
 * quitAction. QuitRequest holds a quit back while a modal dialog shows, runs it again once the
 * dialog has closed, and quits only when the discard check returns 0.
 */
#include "application/MainWindowConnection.h"

#include "application/ApplicationMenuCommands.h"
#include "application/ApplicationMenuManager.h"
#include "application/FileDiscardChecker.h"
#include "application/FileDropProcessor.h"
#include "application/TwitterCommands.h"
#include "common/CPXRResource.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DebugModeModel.h"
#include "data/SelectedProgramStatus.h"
#include "data/parameter/ParameterValueText.h"
#include "midi/MidiCommunicationManager.h"
#include "ui/debug/DebugWindow.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/display/ProgramInformationComponent.h"
#include "ui/display/ProgramNameDisplayComponent.h"
#include "ui/editor/ProgramEditorWindow.h"
#include "ui/favorites/FavoriteEditComponent.h"
#include "ui/mainwindow/ConnectionLamp.h"
#include "ui/mainwindow/MainAppWindow.h"
#include "ui/mainwindow/MainWindowPieces.h"
#include "ui/programlist/ProgramListPane.h"
#include "ui/twitter/TwitterPageComponent.h"

#include <cstdio>
#include <unistd.h>

namespace x38200_application
{
namespace
{
// Milliseconds since this process started, from the kernel's record of its start.
double millisecondsSinceProcessStart()
{
    // The stat line reads "pid (name) state …". Splitting after the last ')' stops a process name
    // that contains spaces or parentheses from shifting the fields that follow.
    const auto stat = juce::File ("/proc/self/stat").loadFileAsString();
    const auto afterName = stat.fromLastOccurrenceOf (")", false, false);
    juce::StringArray fields;
    fields.addTokens (afterName, " ", "");
    fields.removeEmptyStrings();
    // Field 22 of the line (starttime), counted from the state field, which is field 3.
    const auto startTicks = fields[22 - 3].getLargeIntValue();
    // /proc/uptime starts with the seconds since boot, and starttime counts clock ticks since
    // boot. With uptime 1000.5, startTicks 99950 and 100 ticks per second, the result is (1000.5 −
    // 999.5) × 1000 = 1000 ms.
    const auto uptime =
        juce::File ("/proc/uptime").loadFileAsString().upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
    const auto ticksPerSecond = (double) ::sysconf (_SC_CLK_TCK);
    return (uptime - (double) startTicks / ticksPerSecond) * 1000.0;
}
// Returns null when the window manager was never created, when there is no main window, or when no
// editor window is open. Every caller treats null as nothing to act on.
x38200_editor::ProgramEditorComponent* findProgramEditor()
{
    if (!x38200_ui::MainWindowManager::exists())
        return nullptr;
    auto* window = x38200_ui::MainWindowManager::instance().getWindow();
    auto* editorWindow = window != nullptr
                             ? dynamic_cast<x38200_editor::ProgramEditorWindow*> (window->getProgramEditorWindow())
                             : nullptr;
    return editorWindow != nullptr ? &editorWindow->getEditor() : nullptr;
}

// What the user types into a control, read as the command line's "set" and the search box read
// values.
bool parseTypedValue (const x38200_data::ProgramData& program, const UserParameterID& id, const juce::String& text,
                      std::int16_t& value, juce::String& refusal)
{
    // Adapts the parser's result to the editor's out-parameter callback. value and refusal are
    // written even when the text is refused, and only the return value tells whether it was
    // accepted.
    const auto typed = x38200_data::parseTypedParameterValue (program.rawData, id, text);
    value = typed.internalValue;
    refusal = typed.message;
    return typed.accepted;
}
} // namespace

void connectMainWindow()
{
    // The menu bar and command dispatch both go to the same ApplicationMenuManager. The two ID
    // settings choose which commands the window fires for writing the library and for a row's
    // context menu.
    auto& menus = x38200_menu::ApplicationMenuManager::instance();
    auto& pieces = x38200_ui::MainWindowPieces::get();
    pieces.menuBarModel = &menus;
    pieces.commandManager = &menus.getCommandManager();
    pieces.commandTarget = &menus.getCommands();
    pieces.writeCommandID = x38200_menu::CommandWriteLibrary;
    pieces.rowMenuCommandIDs = { x38200_menu::CommandEditProgram, x38200_menu::CommandRenameProgram };
    pieces.isInterestedInFiles = [] (const juce::StringArray& files)
    { return FileDropProcessor::isInterestedIn (files); };
    pieces.filesDropped = [] (const juce::StringArray& files) { FileDropProcessor::handleDropLater (files); };

    // The views of the panes and the header.
    pieces.createProgramList = [] { return std::make_unique<x38200_ui::ProgramListPane>(); };
    pieces.createFavoritesPage = [] { return std::make_unique<FavoriteEditComponent>(); };
    pieces.createInformationPage = []
    {
        // The debug flag is read once, when the page is made. Changing the debug display later
        // does not alter a page that already exists.
        const bool debugFields = x38200_application::DebugModeModel::exists() &&
                                 x38200_application::DebugModeModel::instance().isDebugDisplayEnabled();
        auto page = std::make_unique<ProgramInformationComponent> (debugFields);
        // The editor is opened first so that findProgramEditor can find it, and then it shows the
        // area for mainID. If no main window exists, the lookup returns null and the click does
        // nothing.
        page->onPanelClicked = [] (int mainID)
        {
            if (auto* window = x38200_ui::MainWindowManager::instance().getWindow())
                window->openProgramEditor();
            if (auto* editor = findProgramEditor())
                editor->showArea (mainID);
        };
        return page;
    };
    pieces.createTwitterPage = []
    {
        auto& commands = x38200_menu::ApplicationMenuManager::instance().getCommandManager();
        return std::make_unique<x38200_ui::TwitterPageComponent> (&commands, x38200_menu::CommandTwitterAccount,
                                                                  x38200_menu::CommandMastodonAccount);
    };
    pieces.createProgramNameDisplay = [] { return std::make_unique<ProgramNameDisplayComponent>(); };
    pieces.createConnectionLamp = []
    {
        // A click on the dark lamp searches again, unless a dialog shows.
        return std::make_unique<x38200_ui::ConnectionLamp> (midi::MidiDeviceManager::instance(),
                                                            []
                                                            {
                                                                if (!ui::modalDialogShowing())
                                                                    midi::MidiDeviceManager::instance().searchAgain();
                                                            });
    };
    // The window passes back the component that createProgramNameDisplay made. Any other component
    // type is ignored without complaint.
    pieces.setDisplayString = [] (juce::Component& display, const juce::String& line1, const juce::String& line2)
    {
        if (auto* nameDisplay = dynamic_cast<ProgramNameDisplayComponent*> (&display))
            nameDisplay->setDisplayString (line1, line2);
    };

    // The program is fetched from the library by its number when the request arrives, so the post
    // uses the library's current data.
    pieces.tweetAboutProgram = [] (int programNumber)
    {
        x38200_application::executeTweetForProgram (
            x38200_data::DataCenter::instance().libraryData.getProgramData (programNumber));
    };

    // Command 25; the menu offers it only with the debug marker file.
    x38200_menu::ApplicationMenuPieces::get().openDebugWindow = []
    { x38200_debug::DebugWindowManager::instance().openWindow(); };

    // Rename acts only when exactly one program is selected and the main pane exists. With no
    // selection or with several, the command does nothing.
    x38200_menu::ApplicationMenuPieces::get().renameSelectedProgram = []
    {
        const auto& selected = ui::SelectedProgramStatus::instance().getSelectedProgramNumbers();
        if (auto* pane = x38200_ui::ProgramListPane::getMainPane(); pane != nullptr && selected.size() == 1)
            pane->startRename (selected[0]);
    };
    // The editor window receives the shared undo manager and the window's own close callback. Its
    // send function does nothing when no MIDI communication manager exists, and typed entries go
    // through parseTypedValue.
    pieces.createProgramEditorWindow = [] (std::function<void()> closeRequested)
    {
        return std::make_unique<x38200_editor::ProgramEditorWindow> (
            application::ApplicationUndoManager::instance(),
            [] (const x38200_data::ProgramData& program)
            {
                if (x38200_midi::MidiCommunicationManager::exists())
                    x38200_midi::MidiCommunicationManager::instance().requestTransmitCurrentProgram (program);
            },
            parseTypedValue, std::move (closeRequested));
    };
    auto& menuPieces = x38200_menu::ApplicationMenuPieces::get();
    menuPieces.openProgramEditor = []
    {
        if (auto* window = x38200_ui::MainWindowManager::instance().getWindow())
            window->openProgramEditor();
    };
    // Reports false when no editor is open, so the menu can grey the item out instead of offering
    // a revert that has nothing to act on.
    menuPieces.canRevertProgram = []
    {
        auto* editor = findProgramEditor();
        return editor != nullptr && editor->canRevert();
    };
    menuPieces.revertProgram = []
    {
        if (auto* editor = findProgramEditor())
            editor->revert();
    };
    menuPieces.initializeProgram = []
    {
        // The editor opens on the program, so that what was done shows.
        if (auto* window = x38200_ui::MainWindowManager::instance().getWindow())
            window->openProgramEditor();
        // If opening the editor failed, the lookup returns null and the program is left as it was.
        if (auto* editor = findProgramEditor())
            editor->initialize();
    };

    x38200_menu::ApplicationMenuPieces::get().showProgramSearch = []
    {
        if (auto* pane = x38200_ui::ProgramListPane::getMainPane())
            pane->showSearch();
    };
    x38200_menu::ApplicationMenuPieces::get().selectDuplicates = []
    {
        // Nothing to select says so, and leaves the selection as it was.
        if (auto* pane = x38200_ui::ProgramListPane::getMainPane(); pane != nullptr && pane->selectDuplicates() == 0)
            AlertDialog::showMessageBox (getLocalizedString ("MenuEditSelectDuplicates"),
                                         getLocalizedString ("ProgramDuplicatesNone"), juce::AlertWindow::InfoIcon);
    };

    // The callback is installed only when the variable has a non-empty value. Its time counts from
    // process start, so it includes everything before initialise. The fflush makes the line appear
    // at once even when standard output is a pipe.
    if (juce::SystemStats::getEnvironmentVariable ("TARNOMBI_REPORT_FIRST_PAINT", {}).isNotEmpty())
        x38200_ui::MainComponent::firstPaintCallback() = []
        {
            std::printf ("first paint: %.0f ms\n", millisecondsSinceProcessStart());
            std::fflush (stdout);
        };
}

// A function-local static, created on first use. Whatever is stored here serves every later
// quitApplication call, and an empty function makes quitApplication do nothing.
std::function<void()>& quitAction()
{
    static std::function<void()> action = [] { juce::JUCEApplication::quit(); };
    return action;
}

void quitApplication()
{
    if (auto& action = quitAction())
        action();
}

//==============================================================================
QuitRequest::~QuitRequest()
{
    // The observer is removed only if it was added and the dialog-state singleton still exists,
    // since that singleton does not have to outlive this object.
    if (listening && ui::ModalDialogState::exists())
        ui::ModalDialogState::instance().removeListener (this);
}

// While a dialog shows, the request is only marked pending, and the listening flag keeps the
// observer from being registered twice. Repeated requests during one dialog therefore collapse
// into a single quit.
void QuitRequest::request()
{
    if (ui::modalDialogShowing())
    {
        pending = true;
        if (!listening)
        {
            ui::ModalDialogState::instance().addListener (this);
            listening = true;
        }
        return;
    }
    pending = false;
    run();
}

void QuitRequest::modalDialogStateChanged()
{
    // The posted call re-enters request() rather than run(). If another dialog has opened by the
    // time it arrives, the quit waits again, and the exists() check covers the singleton having
    // been deleted in the meantime.
    if (pending && !ui::modalDialogShowing())
    {
        pending = false;
        // From a message of its own, once the dialog that held the request has fully gone.
        juce::MessageManager::callAsync (
            []
            {
                if (QuitRequest::exists())
                    QuitRequest::instance().request();
            });
    }
}

void QuitRequest::run()
{
    // The window is raised so that the discard prompt appears over it. Only a result of 0 from the
    // check quits; any other result leaves the application running.
    if (auto* window = x38200_ui::MainWindowManager::instance().getWindow())
        window->toFront (true);
    if (application::FileDiscardChecker().execute() == 0)
        quitApplication();
}
} // namespace x38200_application
