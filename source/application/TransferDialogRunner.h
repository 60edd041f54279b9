#pragma once

namespace x38200_application
{
// Lets the transfers of the menu commands run in the modal progress dialog.
void installTransferDialog();
} // namespace x38200_application
