/*
 * Asks whether to save an edited library before it is replaced, and turns the answer into the
 * result code the callers check.
 */
#include "application/FileDiscardChecker.h"

#include "application/FileDialogProcessor.h"
#include "common/CPXRResource.h"
#include "data/DataEditStatus.h"
#include "ui/dialogs/AlertDialog.h"

namespace application
{
int FileDiscardChecker::execute()
{
    // An unedited library can be replaced without asking.
    if (!DataEditStatus::instance().isEdited())
        return 0;

    switch (AlertDialog::showYesNoCancelDialog (getLocalizedString ("FileDiscardCheckTitle"),
                                                getLocalizedString ("FileDiscardCheckMessage"),
                                                juce::AlertWindow::WarningIcon))
    {
        case 1:
            // Answer 1 (the header's Yes) saves, falling back to Save As when there is no file
            // yet; a cancelled or failed save gives 1 and so keeps the library.
            return x38200_application::FileDialogProcessor().executeFileSave() ? 0 : 1;
        case 2:
            return 0;
        case 0:
            return 1;
        default:
            // An answer other than 0, 1 or 2 gives 2, which callers treat like Cancel since they
            // go on only on 0.
            return 2;
    }
}
} // namespace application
