/*
 * Runs the Mastodon connection in two steps through the base dialog: OK first normalizes the typed
 * server address and starts the prepare task, whose success shows the authorization link and opens
 * it; the next OK sends the trimmed code, with the same server, to the access-token task.
 * waitingForCode, set when the prepare task succeeds, picks which step OK runs. Success of the
 * token task saves the account and closes the dialog with result 1, while a failed save ends in
 * the finished step with only Close left.
 */
#include "ui/twitter/MastodonConnectComponent.h"

#include "common/CPXRResource.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonTask.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTaskProcessor.h"

namespace x38200_ui
{
MastodonConnectComponent::MastodonConnectComponent()
    : AccountCodeDialog (MaxAddressLength, { 120, 128, 280, 24 }),
      prepareTask (std::make_unique<twitter::MastodonPrepareAuthorizationTask>()),
      accessTokenTask (std::make_unique<twitter::MastodonGetAccessTokenTask>())
{
    setName ("MastodonConnectComponent");
    prepareTask->addChangeListener (this);
    accessTokenTask->addChangeListener (this);
    status.setText (getLocalizedString ("MastodonServerDescription"), false);
    // The first step asks only for the server's address, so it starts in the short layout.
    useShortLayout (true);
}

MastodonConnectComponent::~MastodonConnectComponent()
{
    // Requests still under way are handed to the processor, which ends them without holding us.
    twitter::handOverTask (prepareTask, this);
    twitter::handOverTask (accessTokenTask, this);
}

void MastodonConnectComponent::okPressed()
{
    if (waitingForCode)
        doGetAccessToken();
    else
        doPrepare();
}

void MastodonConnectComponent::doPrepare()
{
    juce::String address;
    // An address that does not normalize leaves the step as it is, with the error in the
    // description, so the user can correct it and press OK again.
    if (!twitter::MastodonClient::normalizeServerAddress (input.getText(), address))
    {
        description.setText (twitter::getTwitterErrorString (twitter::MastodonResultErrorServerAddress), false);
        return;
    }
    // Kept for the token request and for the unreachable text.
    server = address;
    showBusy (getLocalizedString ("MastodonAccessingToServer"));
    prepareTask->setServer (server);
    twitter::TwitterTaskProcessor::instance().executeTask (prepareTask.get());
}

void MastodonConnectComponent::doGetAccessToken()
{
    // A pasted code often brings white space along.
    const auto code = input.getText().trim();
    // An empty code never starts a request; the input stays for another try.
    if (code.isEmpty())
    {
        description.setText (twitter::getTwitterErrorString (twitter::MastodonResultErrorCodeIsEmpty), false);
        return;
    }

    showBusy (getLocalizedString ("MastodonAccessingToServer"));
    accessTokenTask->setServer (server);
    accessTokenTask->setCode (code);
    twitter::TwitterTaskProcessor::instance().executeTask (accessTokenTask.get());
}

void MastodonConnectComponent::saveAccountAndFinish()
{
    auto& client = twitter::MastodonClient::instance();
    // The account name is set only after the account was saved; a failed save shows the write
    // error in the finished step.
    if (!client.setAndSaveAccount (server, accessTokenTask->getAccessToken()))
    {
        showFinished (twitter::getTwitterErrorString (twitter::TwitterResultFailedToWriteTokenFile));
        return;
    }
    client.setAccountName (accessTokenTask->getAcct(), accessTokenTask->getDisplayName());
    closeDialog (1);
}

juce::String MastodonConnectComponent::getUnreachableText() const
{
    // Without a readable domain the generic text is used; otherwise the domain replaces %s.
    const auto domain = juce::URL (server).getDomain();
    return domain.isEmpty() ? getLocalizedString ("SharingServiceUnreachable")
                            : getLocalizedString ("MastodonServerUnreachable").replace ("%s", domain);
}

void MastodonConnectComponent::taskSucceeded (twitter::TwitterTaskBase& task)
{
    if (&task == prepareTask.get())
    {
        // Set before the page is opened, so the next OK asks for the token even when opening
        // fails; the link in the dialog stays as the way to the page.
        waitingForCode = true;
        const auto address = prepareTask->getAuthorizeUrl();
        showWaitingForCode (address, getLocalizedString ("MastodonAuthorizeDescription1"),
                            getLocalizedString ("MastodonAuthorizeDescription2"));
        openAuthorizationPage (address);
    }
    else if (&task == accessTokenTask.get())
        saveAccountAndFinish();
}
} // namespace x38200_ui
