#pragma once

#include "ui/twitter/AccountCodeDialog.h"

#include <memory>

namespace twitter
{
class TwitterGetRequestTokenTask;
class TwitterGetAccessTokenTask;
class TwitterAccountVerifyTask;
} // namespace twitter

namespace x38200_ui
{
// The dialog that connects the librarian to a Twitter account by the PIN flow: it fetches
// a request token, shows the service's authorization page as a link, exchanges the PIN the
// page shows for an access token, saves it, reads the account's names and starts a search.
class TwitterAuthorizeComponent : public AccountCodeDialog
{
public:
    static constexpr int MaxPinLength = 30;

    TwitterAuthorizeComponent();
    ~TwitterAuthorizeComponent() override;

    // For tests and the screenshots.
    juce::TextEditor& getPinDescription() { return description; }
    juce::TextEditor& getPinEditor() { return input; }

private:
    void okPressed() override;
    void taskSucceeded (twitter::TwitterTaskBase& task) override;

    void doGetRequestToken();
    void doGetAccessToken();
    void saveAccessTokenAndFinish();
    void doGetAccountInformation();
    void saveAccountInformation();

    std::unique_ptr<twitter::TwitterGetRequestTokenTask> requestTokenTask;
    std::unique_ptr<twitter::TwitterGetAccessTokenTask> accessTokenTask;
    std::unique_ptr<twitter::TwitterAccountVerifyTask> accountTask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwitterAuthorizeComponent)
};
} // namespace x38200_ui
