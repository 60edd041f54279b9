/*
 * Records a page change and notifies observers later through an async update; asking for the
 * current page posts nothing.
 */
#include "ui/mainwindow/RightPanePageModel.h"

namespace x38200_ui
{
void RightPanePageModel::changePage (int newPage)
{
    if (newPage == page)
        return;
    page = newPage;
    triggerAsyncUpdate();
}

void RightPanePageModel::handleAsyncUpdate()
{
    callListeners ([] (RightPanePageModelObserver& observer) { observer.rightPanePageChanged(); });
}
} // namespace x38200_ui
