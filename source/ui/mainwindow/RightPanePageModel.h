#pragma once

#include "common/Notifier.h"

#include <juce_events/juce_events.h>

namespace x38200_ui
{
enum RightPanePage
{
    RightPageFavorites = 0,
    RightPageWeb = 1,
    RightPageInformation = 2
};

class RightPanePageModelObserver
{
public:
    virtual ~RightPanePageModelObserver() = default;
    virtual void rightPanePageChanged() = 0;
};

// Which page the right pane shows; the favorites page at every start.
class RightPanePageModel : public Notifier<RightPanePageModel, &RightPanePageModelObserver::rightPanePageChanged>
{
public:
    int getPage() const noexcept { return page; }
    // A change notifies the observers on a later turn; the same page posts nothing.
    void changePage (int newPage) { setAndNotify (page, newPage); }

private:
    int page = RightPageFavorites;
};
} // namespace x38200_ui
