/*
 * Builds and runs the librarian's main window. The constructor makes the content, restores the
 * saved bounds, and adds the optional menu bar and key shortcuts from MainWindowPieces. It shows
 * the window, opens the tooltip window, and listens for the edited flag and the saved file so that
 * the title can be rebuilt. lastKnownBounds follows each move and resize once construction is
 * done, and the destructor writes it to the preferences. MainWindowManager owns the single window
 * and closes the program comparison window along with it.
 */
#include "ui/mainwindow/MainAppWindow.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "ui/compare/ProgramComparisonWindow.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/mainwindow/MainWindowPieces.h"
#include "ui/mainwindow/MainWindowRules.h"
#include "ui/mainwindow/TooltipWindowManager.h"

namespace x38200_ui
{
namespace
{
const juce::String applicationName = "TarnOMBI Sound Librarian";
} // namespace

MainAppWindow::MainAppWindow()
    : juce::DocumentWindow (applicationName, juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true)
{
    // lookAndFeel is a member, so the destructor detaches it with setLookAndFeel (nullptr) before
    // the member is destroyed.
    setLookAndFeel (&lookAndFeel);
    // The platform's title bar from the start: the window is sized for it, and changing it later
    // would make the window anew.
    setUsingNativeTitleBar (true);
    setResizable (true, false);

    // The window owns the content; the raw pointer is only for getMainComponent.
    mainComponent = new MainComponent();
    setContentOwned (mainComponent, true);

    // This runs after the content is set, because the default width and height passed to the
    // preferences are the window's size at this point, which the content sets.
    setupWindowBounds();

    auto& pieces = MainWindowPieces::get();
    if (pieces.menuBarModel != nullptr)
        setMenuBar (pieces.menuBarModel, WindowRules::MenuBarHeight);
    // Lets the command manager's shortcuts work while this window has focus; the destructor
    // removes the listener again.
    if (pieces.commandManager != nullptr)
        addKeyListener (pieces.commandManager->getKeyMappings());

    setupWindowAttributes();

    if (const auto icon = getEmbeddedImage ("app_icon.png"); icon.isValid())
        setIcon (icon);

    TooltipWindowManager::instance().open (*this);

    application::DataEditStatus::instance().addListener (this);
    application::LastSavedFileStatus::instance().addListener (this);
    // Until this flag is set, recordBounds ignores moves and resizes made during setup;
    // lastKnownBounds already holds what setupWindowBounds placed.
    constructed = true;
    recordBounds();
}

MainAppWindow::~MainAppWindow()
{
    // Saves lastKnownBounds, not getBounds, so the stored bounds are those of the last move or
    // resize.
    saveWindowBounds();
    closeProgramEditor();
    // Each listener is removed only if its status object still exists at shutdown.
    if (application::DataEditStatus::exists())
        application::DataEditStatus::instance().removeListener (this);
    if (application::LastSavedFileStatus::exists())
        application::LastSavedFileStatus::instance().removeListener (this);
    if (TooltipWindowManager::exists())
        TooltipWindowManager::instance().close();

    if (auto* pieces = &MainWindowPieces::get(); pieces->commandManager != nullptr)
        removeKeyListener (pieces->commandManager->getKeyMappings());
    setMenuBar (nullptr);
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void MainAppWindow::setupWindowBounds()
{
    using namespace x38200_preferences;
    const auto& preferences = PreferencesData::instance();
    // -1 marks a position that was never stored; placeWindow checks the bounds against each
    // screen's total area and may centre the window instead.
    const auto x = preferences.getIntValue (PreferencesWindowPositionX, -1);
    const auto y = preferences.getIntValue (PreferencesWindowPositionY, -1);
    const auto width = preferences.getIntValue (PreferencesWindowWidth, getWidth());
    const auto height = preferences.getIntValue (PreferencesWindowHeight, getHeight());

    juce::Array<juce::Rectangle<int>> screens;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        screens.add (display.totalArea);

    const auto placement = placeWindow (x, y, width, height, screens);
    setResizeLimits (WindowRules::MinimumWidth, WindowRules::MinimumHeight, WindowRules::MaximumWidth,
                     WindowRules::MaximumHeight);
    if (placement.centred)
        centreWithSize (placement.bounds.getWidth(), placement.bounds.getHeight());
    else
        setBounds (placement.bounds);
    lastKnownBounds = getBounds();
}

void MainAppWindow::setupWindowAttributes()
{
    updateWindowTitle();
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setVisible (true);
}

void MainAppWindow::saveWindowBounds()
{
    using namespace x38200_preferences;
    // Nothing is stored once the preferences object is gone.
    if (!PreferencesData::exists())
        return;
    auto& preferences = PreferencesData::instance();
    preferences.setValue (PreferencesWindowPositionX, lastKnownBounds.getX());
    preferences.setValue (PreferencesWindowPositionY, lastKnownBounds.getY());
    preferences.setValue (PreferencesWindowWidth, lastKnownBounds.getWidth());
    preferences.setValue (PreferencesWindowHeight, lastKnownBounds.getHeight());
}

void MainAppWindow::updateWindowTitle()
{
    const auto& file = application::LastSavedFileStatus::instance().getSavedFile();
    const auto edited = application::DataEditStatus::instance().isEdited();
    // The title combines the application name, the saved file (or the untitled name) and the
    // modified mark when edited, each string localized.
    setName (makeWindowTitle (getLocalizedString ("CommonApplicationName"), file, edited,
                              getLocalizedString ("CommonUntitledFileName"),
                              getLocalizedString ("CommonWindowTitleModified")));
}

void MainAppWindow::recordBounds()
{
    if (constructed)
        lastKnownBounds = getBounds();
}

void MainAppWindow::openProgramEditor()
{
    // The editor is made once; later calls only bring it to the front.
    if (programEditor == nullptr)
    {
        const auto& pieces = MainWindowPieces::get();
        if (!pieces.createProgramEditorWindow)
            return;
        // Closed on a later turn of the message loop: the request comes from its own button.
        programEditor = pieces.createProgramEditorWindow (
            [safe = juce::Component::SafePointer<MainAppWindow> (this)]
            {
                juce::MessageManager::callAsync (
                    [safe]
                    {
                        if (safe != nullptr)
                            safe->closeProgramEditor();
                    });
            });
        // The factory may return null, and then nothing opens.
        if (programEditor == nullptr)
            return;
        // The librarian's shortcuts (undo, redo, save) work in the editor too.
        if (pieces.commandManager != nullptr)
            programEditor->addKeyListener (pieces.commandManager->getKeyMappings());
    }
    programEditor->toFront (true);
    // The keys go to the editor itself (the space bar compares), not to its name field, whose
    // blinking caret would keep the window busy while nothing happens.
    if (auto* content = programEditor->getContentComponent())
        content->grabKeyboardFocus();
}

void MainAppWindow::closeProgramEditor()
{
    if (programEditor == nullptr)
        return;
    // The key listener is removed from the editor before it is deleted.
    if (auto* pieces = &MainWindowPieces::get(); pieces->commandManager != nullptr)
        programEditor->removeKeyListener (pieces->commandManager->getKeyMappings());
    programEditor.reset();
}

void MainAppWindow::resized()
{
    juce::DocumentWindow::resized();
    recordBounds();
}

void MainAppWindow::moved()
{
    juce::DocumentWindow::moved();
    recordBounds();
}

void MainAppWindow::closeButtonPressed()
{
    if (ui::modalDialogShowing())
        return;
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}

void MainAppWindow::dataEditStatusChanged (const bool&)
{
    updateWindowTitle();
}

void MainAppWindow::lastSavedFileChanged (const juce::File&)
{
    updateWindowTitle();
}

//==============================================================================
MainWindowManager::~MainWindowManager()
{
    close();
}

void MainWindowManager::open()
{
    // The window shows itself from its constructor, so open only has to create it.
    if (window == nullptr)
        window = std::make_unique<MainAppWindow>();
}

void MainWindowManager::close()
{
    // The comparison of programs goes with the window that it compares.
    if (ProgramComparisonWindowManager::exists())
        ProgramComparisonWindowManager::instance().close();
    // Deleting the window runs its destructor, which stores its bounds and closes the program
    // editor.
    window.reset();
}
} // namespace x38200_ui
