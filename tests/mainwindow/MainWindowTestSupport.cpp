/*
 * Sets up the application's singletons and main window once per test program, in the same order
 * the launch uses. It also registers a gtest environment whose TearDown closes the window if one
 * still exists. startMainWindowOnce is guarded by a function-local static flag, so every later
 * call returns at once. The environment is added before any setup step runs.
 */
#include "MainWindowTestSupport.h"

#include "application/ApplicationMenuManager.h"
#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "application/MainWindowConnection.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/mainwindow/MainAppWindow.h"

#include <gtest/gtest.h>

namespace tarnombi::test
{
namespace
{
// Closes the window before the framework shuts down, as the application's shutdown() does.
class CloseWindowAtTheEnd : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // The existence check means TearDown does nothing when the window was never made or is
        // already gone.
        if (x38200_ui::MainWindowManager::exists())
            x38200_ui::MainWindowManager::instance().close();
    }
};
} // namespace

void startMainWindowOnce()
{
    // The flag is set before any setup step, so a repeated call returns even if an earlier setup
    // step threw. gtest owns the environment added next and deletes it at shutdown.
    static bool started = false;
    if (started)
        return;
    started = true;
    ::testing::AddGlobalTestEnvironment (new CloseWindowAtTheEnd());

    x38200_application::initializePlatformSpecifics();
    x38200_application::initializePreferences();
    // Each instance() call here only forces its singleton into being, in this fixed order, before
    // the font library, undo limits and library data are set up below.
    x38200_preferences::PreferencesData::instance();
    x38200_data::DataCenter::instance();
    ui::SelectedProgramStatus::instance();
    x38200_data::CurrentProgramData::instance();
    ui::ModalDialogState::instance();
    x38200_menu::ApplicationMenuManager::instance();
    data::DataChangeBroadcaster::instance();
    application::DataEditStatus::instance();
    application::LastSavedFileStatus::instance();
    x38200_application::initializeFontLibrary();
    application::ApplicationUndoManager::instance().setMaxNumberOfStoredUnits (2000000, 20);
    x38200_data::DataCenter::instance().libraryData.initialize();
    // The window is connected before open(), so the connection is already in place when the window
    // first opens.
    x38200_application::connectMainWindow();
    x38200_ui::MainWindowManager::instance().open();
}
} // namespace tarnombi::test
