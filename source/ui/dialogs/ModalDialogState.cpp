/*
 * Keeps one shared flag that says a modal dialog shows. The scoped lock raises the flag only when
 * it was down, and on destruction lowers it only if it raised it.
 */
#include "ui/dialogs/ModalDialogState.h"

namespace ui
{
void ModalDialogState::setShowing (bool shouldBeShowing)
{
    setAndNotify (showing, shouldBeShowing);
}

ScopedModalDialogStateLock::ScopedModalDialogStateLock()
{
    auto& state = ModalDialogState::instance();
    alreadyLocked = state.isShowing();
    if (!alreadyLocked)
        state.setShowing (true);
}

ScopedModalDialogStateLock::~ScopedModalDialogStateLock()
{
    if (!alreadyLocked)
        ModalDialogState::instance().setShowing (false);
}
} // namespace ui
