/*
 * Runs the PIN authorization as a chain of three network tasks that this dialog listens to. The
 * request-token task starts from the constructor, and its success shows the authorization link and
 * waits for the code. OK then sends the typed PIN with the access-token task, and that task's
 * success saves the token and starts the account task. taskSucceeded tells the tasks apart by
 * their addresses, so each owned task must stay the same object for the dialog's life. The chain
 * ends by storing the account, starting a search and closing the dialog with 1, or earlier on an
 * error text if the token cannot be written.
 */
#include "ui/twitter/TwitterAuthorizeComponent.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"

namespace x38200_ui
{
TwitterAuthorizeComponent::TwitterAuthorizeComponent()
    : AccountCodeDialog (MaxPinLength, { 192, 128, 150, 24 }),
      requestTokenTask (std::make_unique<twitter::TwitterGetRequestTokenTask>()),
      accessTokenTask (std::make_unique<twitter::TwitterGetAccessTokenTask>()),
      accountTask (std::make_unique<twitter::TwitterAccountVerifyTask>())
{
    // The dialog listens to every task before the first one runs, so a quick success of the
    // request-token task still reaches taskSucceeded.
    requestTokenTask->addChangeListener (this);
    accessTokenTask->addChangeListener (this);
    accountTask->addChangeListener (this);
    doGetRequestToken();
}

TwitterAuthorizeComponent::~TwitterAuthorizeComponent()
{
    // Requests still under way are handed to the processor, which ends them without holding us.
    twitter::handOverTask (requestTokenTask, this);
    twitter::handOverTask (accessTokenTask, this);
    twitter::handOverTask (accountTask, this);
}

void TwitterAuthorizeComponent::doGetRequestToken()
{
    showBusy (getLocalizedString ("TwitterAccessingToServer"));
    // The busy text stays up until the task's success replaces it with the link and the code
    // entry.
    twitter::TwitterTaskProcessor::instance().executeTask (requestTokenTask.get());
}

void TwitterAuthorizeComponent::okPressed()
{
    doGetAccessToken();
}

void TwitterAuthorizeComponent::doGetAccessToken()
{
    // A pasted PIN often brings white space along.
    const auto pin = input.getText().trim();
    // An empty or all-blank PIN shows the error text and sends nothing, leaving the entry open for
    // another try.
    if (pin.isEmpty())
    {
        description.setText (twitter::getTwitterErrorString (twitter::TwitterResultErrorPinIsEmpty), false);
        return;
    }
    // A PIN of MaxPinLength characters or more sends nothing and shows nothing: with a limit of
    // 30, 29 characters go on and 30 stop here.
    if (pin.length() >= MaxPinLength)
        return;

    showBusy (getLocalizedString ("TwitterAccessingToServer"));
    // The PIN must be on the task before it is handed to the processor, which runs it.
    accessTokenTask->setPin (pin);
    twitter::TwitterTaskProcessor::instance().executeTask (accessTokenTask.get());
}

void TwitterAuthorizeComponent::saveAccessTokenAndFinish()
{
    // Only a token that was stored moves on to the account step; a failed write ends the flow on
    // that error.
    if (twitter::TwitterClient::instance().setAndSaveAccessToken (accessTokenTask->getAccessTokenKey(),
                                                                  accessTokenTask->getAccessTokenSecret()))
        doGetAccountInformation();
    else
        showFinished (twitter::getTwitterErrorString (twitter::TwitterResultFailedToWriteTokenFile));
}

void TwitterAuthorizeComponent::doGetAccountInformation()
{
    status.setText (getLocalizedString ("TwitterGettingAccountInformation"), false);
    twitter::TwitterTaskProcessor::instance().executeTask (accountTask.get());
}

void TwitterAuthorizeComponent::saveAccountInformation()
{
    using namespace x38200_preferences;
    // The name, id and enabled flag are written and saved before the search starts and the dialog
    // closes.
    auto& preferences = PreferencesData::instance();
    preferences.setValue (PreferencesTwitterUserName, accountTask->getScreenName());
    preferences.setValue (PreferencesTwitterUserID, accountTask->getUserId());
    preferences.setValue (PreferencesTwitterEnable, true);
    preferences.save();
    x38200_twitter::TweetSearcher::instance().executeSearch();
    closeDialog (1);
}

void TwitterAuthorizeComponent::taskSucceeded (twitter::TwitterTaskBase& task)
{
    // Each success is matched to its task by address; a task that is none of the three owned ones
    // is ignored.
    if (&task == requestTokenTask.get())
        showWaitingForCode (requestTokenTask->getAuthorizeUrl(), getLocalizedString ("TwitterAuthorizeDescription1"),
                            getLocalizedString ("TwitterAuthorizeDescription2"));
    else if (&task == accessTokenTask.get())
        saveAccessTokenAndFinish();
    else if (&task == accountTask.get())
        saveAccountInformation();
}
} // namespace x38200_ui
