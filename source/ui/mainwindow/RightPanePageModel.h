#pragma once

#include "common/Singleton.h"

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
class RightPanePageModel : public Singleton<RightPanePageModel>,
                           public ListenerHolder<RightPanePageModelObserver>,
                           public juce::AsyncUpdater,
                           public juce::DeletedAtShutdown
{
public:
    RightPanePageModel() = default;
    ~RightPanePageModel() override { cancelPendingUpdate(); }

    int getPage() const noexcept { return page; }
    // A change notifies the observers on a later turn; the same page posts nothing.
    void changePage (int newPage);

    void handleAsyncUpdate() override;

private:
    int page = RightPageFavorites;
};
} // namespace x38200_ui
