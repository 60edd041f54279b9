/*
 * Runs the preferences, preset-window, write-warning and preset-file commands, each showing its
 * dialog modally and waiting for it. ModalDialogState guards against stacking dialogs. The write
 * warning and preferences take a scoped lock and give up if it was already held. The preset-file
 * command checks isShowing and sets the state by hand around its information dialog. Dialog
 * results decide whether anything is saved or written.
 */
#include "application/PresetAndPreferencesCommands.h"

#include "application/FileDialogProcessor.h"

#include "application/FileAccessProcessor.h"
#include "application/FileChooserService.h"
#include "application/FileErrorDialogs.h"
#include "application/PreferencesDataUpdater.h"
#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "file/LibraryFiles.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/dialogs/PreferencesEditComponent.h"
#include "ui/dialogs/PresetInformationEditComponent.h"
#include "ui/dialogs/WriteWarningComponent.h"
#include "ui/presets/PresetWindow.h"

namespace x38200_application
{
namespace
{
// The application's modal dialogs: white, no parent to centre on, Escape closes them
// (with result 0), not resizable.
int runModalDialog (const juce::String& title, juce::Component& content)
{
    return juce::DialogWindow::showModalDialog (title, &content, nullptr, juce::Colours::white, true, false, false);
}
} // namespace

bool showWriteWarningDialog (const juce::String& overwritten)
{
    using namespace x38200_preferences;
    // With the warning turned off, no lock is taken, so the write goes ahead even while another
    // dialog is open.
    if (!PreferencesData::instance().getBoolValue (PreferencesWarnBeforeWriting, true))
        return true;

    ui::ScopedModalDialogStateLock lock;
    // Returning false here looks to the caller exactly like Cancel, so the write does not happen.
    if (lock.wasAlreadyLocked())
        return false;

    WriteWarningComponent warning (overwritten);
    return runModalDialog (getLocalizedString ("WriteWarningDialogTitle"), warning) != 0;
}

bool executePreferences()
{
    ui::ScopedModalDialogStateLock lock;
    if (lock.wasAlreadyLocked())
        return false;

    PreferencesEditComponent preferences;
    if (runModalDialog (getLocalizedString ("PreferencesDialogTitle"), preferences) != 0)
    {
        x38200_preferences::PreferencesData::instance().save();
        // After Cancel, both the stored file and the running settings stay as they were. Only OK
        // saves the preferences and applies them.
        x38200_preferences::PreferencesDataUpdater().update();
    }
    return true;
}

bool executeOpenPresetWindow()
{
    auto& manager = x38200_ui::PresetWindowManager::instance();
    if (auto* window = manager.getWindow())
        window->toFront (true);
    else
        manager.openPresetWindow();
    return true;
}

void openPresetWindowAtStartup (const std::function<void()>& bringMainWindowToFront)
{
    // The registered initial value is false; true is only the fallback of a read without one.
    if (!x38200_preferences::PreferencesData::instance().getBoolValue (x38200_preferences::PreferencesShowPresetWindow,
                                                                       true))
        return;
    x38200_ui::PresetWindowManager::instance().openPresetWindow();
    if (bringMainWindowToFront)
        bringMainWindowToFront();
}

bool executeFileSaveLibraryAsPreset()
{
    auto& modalState = ui::ModalDialogState::instance();
    if (modalState.isShowing())
        return false;

    const auto file = x38200_application::FileDialogProcessor::chooseFileToSave ("FileSavePresetTitle",
                                                                                 x38200_file::PresetFileExtension);
    // An empty File means the file chooser was cancelled, and that counts as success.
    if (file == juce::File())
        return true;

    x38200_data::PresetInformation information;
    {
        PresetInformationEditComponent editor;
        // The modal state is set by hand for the information dialog so that other commands treat
        // it as showing and stay out.
        modalState.setShowing (true);
        const int result = runModalDialog (getLocalizedString ("PresetInformationEditTitle"), editor);
        modalState.setShowing (false);
        if (result != PresetInformationEditComponent::resultOk)
            return true;
        // The information is copied out before the block ends and the editor component is
        // destroyed.
        information = editor.presetInformation;
    }

    // A non-zero code from the writer is an error code, and it is passed to the error dialog.
    if (const int code = FileAccessProcessor().executeSaveLibraryAsPreset (file, information); code != 0)
    {
        showFileWriteErrorDialog (code);
        return false;
    }
    return true;
}
} // namespace x38200_application
