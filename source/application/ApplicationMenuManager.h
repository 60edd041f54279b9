#pragma once

#include "application/ApplicationMenuCommands.h"
#include "common/Singleton.h"
#include "data/SelectedProgramStatus.h"
#include "ui/dialogs/ModalDialogState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_menu
{
// The command manager, its commands and the menu bar of the main window. Command states are
// refreshed when the selection, the modal-dialog state or the undo history changes.
class ApplicationMenuManager : public Singleton<ApplicationMenuManager>,
                               public ui::SelectedProgramStatusObserver,
                               public ui::ModalDialogStateObserver,
                               public juce::ChangeListener,
                               public juce::MenuBarModel,
                               public juce::DeletedAtShutdown
{
public:
    ApplicationMenuManager();
    ~ApplicationMenuManager() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    void selectedProgramChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void modalDialogStateChanged() override;

    juce::ApplicationCommandManager& getCommandManager() noexcept { return commandManager; }
    ApplicationMenuCommands& getCommands() noexcept { return commands; }

private:
    juce::ApplicationCommandManager commandManager;
    ApplicationMenuCommands commands;

    JUCE_DECLARE_NON_COPYABLE (ApplicationMenuManager)
};
} // namespace x38200_menu
