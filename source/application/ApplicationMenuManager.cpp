/*
 * Builds the main window's menu bar from the command table and keeps command enablement current.
 * The constructor registers every command of the commands object with the manager and makes that
 * object the first target. Each change of the selection, the modal-dialog state or the undo
 * history then asks the manager to query the command states again, so menu items and shortcuts
 * enable and disable themselves.
 */
#include "application/ApplicationMenuManager.h"

#include "common/CPXRResource.h"
#include "data/ApplicationUndoManager.h"
#include "data/DebugModeModel.h"

namespace x38200_menu
{
ApplicationMenuManager::ApplicationMenuManager()
{
    commandManager.registerAllCommandsForTarget (&commands);
    // Watching the manager lets the menu bar rebuild its items whenever command states change.
    setApplicationCommandManagerToWatch (&commandManager);
    commandManager.setFirstCommandTarget (&commands);

    ui::SelectedProgramStatus::instance().addListener (this);
    ui::ModalDialogState::instance().addListener (this);
    application::ApplicationUndoManager::instance().addChangeListener (this);
}

ApplicationMenuManager::~ApplicationMenuManager()
{
    // Each singleton may already be gone at shutdown, so every removal is guarded by its exists()
    // check.
    if (ui::SelectedProgramStatus::exists())
        ui::SelectedProgramStatus::instance().removeListener (this);
    if (ui::ModalDialogState::exists())
        ui::ModalDialogState::instance().removeListener (this);
    if (application::ApplicationUndoManager::exists())
        application::ApplicationUndoManager::instance().removeChangeListener (this);
    setApplicationCommandManagerToWatch (nullptr);
    commandManager.setFirstCommandTarget (nullptr);
}

juce::StringArray ApplicationMenuManager::getMenuBarNames()
{
    juce::StringArray names;
    for (int i = 0; i < NumMenus; ++i)
        names.add (getLocalizedString (getMenuNameKey (i)));
    return names;
}

juce::PopupMenu ApplicationMenuManager::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    // Without the debug mode model, both developer and debug items are left out of the menu.
    const auto* modes =
        x38200_application::DebugModeModel::exists() ? &x38200_application::DebugModeModel::instance() : nullptr;
    const auto developer = modes != nullptr && modes->isDeveloperMode();
    const auto debug = modes != nullptr && modes->isDebugWindowEnabled();

    juce::PopupMenu menu;
    for (const auto id : getMenuItems (topLevelMenuIndex, developer, debug))
    {
        // An id of 0 in the item list stands for a separator rather than a command.
        if (id == 0)
            menu.addSeparator();
        else
            menu.addCommandItem (&commandManager, id);
    }
    return menu;
}

void ApplicationMenuManager::selectedProgramChanged()
{
    commandManager.commandStatusChanged();
}

void ApplicationMenuManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only broadcasts from the undo manager refresh command states; any other source is ignored.
    if (application::ApplicationUndoManager::exists() && source == &application::ApplicationUndoManager::instance())
        commandManager.commandStatusChanged();
}

void ApplicationMenuManager::modalDialogStateChanged()
{
    commandManager.commandStatusChanged();
}
} // namespace x38200_menu
