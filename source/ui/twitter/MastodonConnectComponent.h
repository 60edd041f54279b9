#pragma once

#include "ui/twitter/AccountCodeDialog.h"

#include <memory>

namespace twitter
{
class MastodonPrepareAuthorizationTask;
class MastodonGetAccessTokenTask;
} // namespace twitter

namespace x38200_ui
{
// The dialog that connects the librarian to a Mastodon account: the user types the server's
// address, the librarian registers itself there when it has to and opens the server's
// authorization page in the web browser (the link stays in the dialog), then exchanges the
// code the page shows for an access token, keeps the account and starts a search. It is the
// PIN dialog of the Twitter account with a first step for the server.
class MastodonConnectComponent : public AccountCodeDialog
{
public:
    // The longest address or code the editor takes.
    static constexpr int MaxAddressLength = 200;

    MastodonConnectComponent();
    ~MastodonConnectComponent() override;

    // For tests and the screenshots.
    juce::TextEditor& getDescription() { return description; }
    juce::TextEditor& getInputEditor() { return input; }
    bool isWaitingForCode() const { return waitingForCode; }

private:
    void okPressed() override;
    void taskSucceeded (twitter::TwitterTaskBase& task) override;
    juce::String getUnreachableText() const override;

    void doPrepare();
    void doGetAccessToken();
    void saveAccountAndFinish();

    std::unique_ptr<twitter::MastodonPrepareAuthorizationTask> prepareTask;
    std::unique_ptr<twitter::MastodonGetAccessTokenTask> accessTokenTask;
    juce::String server;
    bool waitingForCode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MastodonConnectComponent)
};
} // namespace x38200_ui
