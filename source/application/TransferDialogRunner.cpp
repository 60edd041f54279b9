/*
 * Registers a runner with the communication manager that shows each transfer process in a modal
 * dialog titled with the process's own name.
 */
#include "application/TransferDialogRunner.h"

#include "midi/MidiCommunicationManager.h"
#include "ui/dialogs/MidiCommunicationDialog.h"

namespace x38200_application
{
void installTransferDialog()
{
    x38200_midi::MidiCommunicationManager::instance().setModalRunner (
        [] (midi::MidiCommunicationProcess& process)
        { return midi::MidiCommunicationDialog::openModalWindow (process.getProcessName(), process, false, nullptr); });
}
} // namespace x38200_application
