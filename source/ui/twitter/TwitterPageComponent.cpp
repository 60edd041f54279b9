#include "ui/twitter/TwitterPageComponent.h"

#include "ui/twitter/TwitterBeforeAuthorizeComponent.h"
#include "ui/twitter/TwitterContentsComponent.h"

namespace x38200_ui
{
TwitterPageComponent::TwitterPageComponent (juce::ApplicationCommandManager* commandManager, int authorizeCommandId)
    : commands (commandManager), commandId (authorizeCommandId)
{
    setSize (600, 400);
    updateComponent();
    twitter::TwitterClient::instance().addListener (this);
    RightPanePageModel::instance().addListener (this);
}

TwitterPageComponent::~TwitterPageComponent()
{
    if (twitter::TwitterClient::exists())
        twitter::TwitterClient::instance().removeListener (this);
    if (RightPanePageModel::exists())
        RightPanePageModel::instance().removeListener (this);
}

TwitterPageComponent::Kind TwitterPageComponent::kindForClient()
{
    return twitter::TwitterClient::instance().hasAccessToken() ? Contents : BeforeAuthorize;
}

void TwitterPageComponent::updateComponent()
{
    content.reset();
    kind = kindForClient();
    if (kind == Contents)
        content = std::make_unique<TwitterContentsComponent>();
    else
        content = std::make_unique<TwitterBeforeAuthorizeComponent> (commands, commandId);
    addAndMakeVisible (*content);
    content->setBounds (getLocalBounds());
}

void TwitterPageComponent::twitterStatusChanged (bool authorized)
{
    if (RightPanePageModel::instance().getPage() == RightPageWeb || !authorized)
        updateComponent();
}

void TwitterPageComponent::rightPanePageChanged()
{
    if (RightPanePageModel::instance().getPage() == RightPageWeb && kind != kindForClient())
        updateComponent();
}

void TwitterPageComponent::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());
}
} // namespace x38200_ui
