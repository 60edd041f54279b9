#pragma once

#include "twitter/MastodonClient.h"
#include "twitter/TwitterClient.h"
#include "ui/mainwindow/RightPanePageModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x38200_ui
{
// The right pane's Twitter page: the tweets of the current program while an account is
// connected, otherwise the invitation to connect one.
class TwitterPageComponent : public juce::Component,
                             public twitter::TwitterClientListener,
                             public twitter::MastodonClientListener,
                             public RightPanePageModelObserver
{
public:
    enum Kind
    {
        None,
        BeforeAuthorize,
        Contents
    };

    // The invitation's buttons run these commands through this command manager (a button
    // whose command is 0 is not shown).
    explicit TwitterPageComponent (juce::ApplicationCommandManager* commandManager = nullptr,
                                   int authorizeCommandId = 0, int mastodonCommandId = 0);
    ~TwitterPageComponent() override;

    void updateComponent();
    void twitterStatusChanged (bool authorized) override;
    void mastodonStatusChanged (bool connected) override;
    void rightPanePageChanged() override;
    void resized() override;

    Kind getKind() const noexcept { return kind; }
    // Replaced pages not yet deleted (see updateComponent).
    static int getNumPagesBeingDeleted();
    static int& pagesBeingDeleted();
    juce::Component* getContent() const noexcept { return content.get(); }

private:
    static Kind kindForClient();

    juce::ApplicationCommandManager* commands;
    int commandId;
    int mastodonCommand = 0;
    std::unique_ptr<juce::Component> content;
    Kind kind = None;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwitterPageComponent)
};
} // namespace x38200_ui
