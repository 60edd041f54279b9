#include "ui/twitter/TwitterPageComponent.h"

#include "twitter/SharingAccount.h"
#include "ui/twitter/TwitterBeforeAuthorizeComponent.h"
#include "ui/twitter/TwitterContentsComponent.h"

namespace x38200_ui
{
TwitterPageComponent::TwitterPageComponent (juce::ApplicationCommandManager* commandManager, int authorizeCommandId,
                                            int mastodonCommandId)
    : commands (commandManager), commandId (authorizeCommandId), mastodonCommand (mastodonCommandId)
{
    setSize (600, 400);
    updateComponent();
    twitter::TwitterClient::instance().addListener (this);
    twitter::MastodonClient::instance().addListener (this);
    RightPanePageModel::instance().addListener (this);
}

TwitterPageComponent::~TwitterPageComponent()
{
    if (twitter::TwitterClient::exists())
        twitter::TwitterClient::instance().removeListener (this);
    if (twitter::MastodonClient::exists())
        twitter::MastodonClient::instance().removeListener (this);
    if (RightPanePageModel::exists())
        RightPanePageModel::instance().removeListener (this);
}

TwitterPageComponent::Kind TwitterPageComponent::kindForClient()
{
    return twitter::hasSharingAccount() ? Contents : BeforeAuthorize;
}

namespace
{
// The page that is replaced, kept hidden until it is deleted.
struct RetiredPage : public juce::Component
{
    explicit RetiredPage (std::unique_ptr<juce::Component> oldPage) : page (std::move (oldPage))
    {
        ++TwitterPageComponent::pagesBeingDeleted();
    }
    ~RetiredPage() override
    {
        page.reset();
        --TwitterPageComponent::pagesBeingDeleted();
    }
    std::unique_ptr<juce::Component> page;
};
} // namespace

int TwitterPageComponent::getNumPagesBeingDeleted()
{
    return pagesBeingDeleted();
}

int& TwitterPageComponent::pagesBeingDeleted()
{
    static int count = 0;
    return count;
}

void TwitterPageComponent::updateComponent()
{
    // The framework's embedded window (the browser's view) answers a resize with a message that
    // refers to itself; deleting the view while such a message waits would let it run on a
    // deleted object. The replaced page leaves at once and is deleted two turns later, after
    // the messages already queued for it.
    if (content != nullptr)
    {
        removeChildComponent (content.get());
        content->setVisible (false);
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager != nullptr && manager->isThisTheMessageThread())
        {
            auto retired = std::make_shared<RetiredPage> (std::move (content));
            juce::MessageManager::callAsync ([retired] { juce::MessageManager::callAsync ([retired] {}); });
        }
        content.reset();
    }
    kind = kindForClient();
    if (kind == Contents)
        content = std::make_unique<TwitterContentsComponent>();
    else
        content = std::make_unique<TwitterBeforeAuthorizeComponent> (commands, commandId, mastodonCommand);
    addAndMakeVisible (*content);
    content->setBounds (getLocalBounds());
}

void TwitterPageComponent::twitterStatusChanged (bool authorized)
{
    if (RightPanePageModel::instance().getPage() == RightPageWeb || !authorized)
        updateComponent();
}

void TwitterPageComponent::mastodonStatusChanged (bool connected)
{
    // The page's texts follow the service, so a page already showing posts is made again.
    if (RightPanePageModel::instance().getPage() == RightPageWeb || !connected || kind == Contents)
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
