#include "ui/twitter/MastodonConnectComponent.h"

#include "common/CPXRResource.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonTask.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/twitter/TwitterAuthorizeComponent.h"
#include "ui/twitter/TwitterDialogStyle.h"

namespace x38200_ui
{
namespace
{
void makeMessageView (juce::TextEditor& editor)
{
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setScrollbarsShown (true);
    editor.setCaretVisible (false);
    editor.setPopupMenuEnabled (false);
    styleMessageView (editor);
}
} // namespace

void MastodonConnectComponent::Link::clicked()
{
    TwitterAuthorizeComponent::openAuthorizationPage (getURL().toString (true));
}

MastodonConnectComponent::MastodonConnectComponent()
    : prepareTask (std::make_unique<twitter::MastodonPrepareAuthorizationTask>()),
      accessTokenTask (std::make_unique<twitter::MastodonGetAccessTokenTask>())
{
    setName ("MastodonConnectComponent");
    prepareTask->addChangeListener (this);
    accessTokenTask->addChangeListener (this);

    addChildComponent (link);
    link.setBounds (16, 56, 488, 24);

    addAndMakeVisible (description);
    makeMessageView (description);
    description.setBounds (16, 96, 480, 24);

    addAndMakeVisible (input);
    input.setMultiLine (false);
    input.setScrollbarsShown (true);
    input.setCaretVisible (true);
    input.setPopupMenuEnabled (true);
    input.setInputFilter (&addressFilter, false);
    styleInputEditor (input);
    input.setBounds (120, 128, 280, 24);

    addDialogButton (*this, okButton, getLocalizedString ("CommonOK"), { 400, 176, 94, 24 }, this);
    addDialogButton (*this, cancelButton, getLocalizedString ("CommonCancel"), { 296, 176, 94, 24 }, this);

    addAndMakeVisible (status);
    makeMessageView (status);
    status.setBounds (16, 16, 488, 40);

    status.setText (getLocalizedString ("MastodonServerDescription"), false);
    input.onReturnKey = [this] { buttonClicked (&okButton); };
    setSize (520, 215);
}

MastodonConnectComponent::~MastodonConnectComponent()
{
    // Requests still under way are handed to the processor, which ends them without holding us.
    twitter::handOverTask (prepareTask, this);
    twitter::handOverTask (accessTokenTask, this);
    input.setInputFilter (nullptr, false);
}

void MastodonConnectComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void MastodonConnectComponent::showBusy (const juce::String& text)
{
    status.setText (text, false);
    link.setVisible (false);
    description.setVisible (false);
    input.setVisible (false);
    okButton.setEnabled (false);
    cancelButton.setEnabled (false);
}

void MastodonConnectComponent::doPrepare()
{
    juce::String address;
    if (!twitter::MastodonClient::normalizeServerAddress (input.getText(), address))
    {
        description.setText (twitter::getTwitterErrorString (twitter::MastodonResultErrorServerAddress), false);
        return;
    }
    server = address;
    showBusy (getLocalizedString ("MastodonAccessingToServer"));
    prepareTask->setServer (server);
    twitter::TwitterTaskProcessor::instance().executeTask (prepareTask.get());
}

void MastodonConnectComponent::doShowUrlAndWaitCode (const juce::String& address)
{
    waitingForCode = true;
    link.setVisible (true);
    description.setVisible (true);
    input.setVisible (true);
    okButton.setEnabled (true);
    cancelButton.setEnabled (true);
    status.setText (getLocalizedString ("MastodonAuthorizeDescription1"), false);
    description.setText (getLocalizedString ("MastodonAuthorizeDescription2"), false);
    link.setURL (juce::URL (address));
    link.setButtonText (address);
    input.setText ({}, false);
    input.grabKeyboardFocus();
    TwitterAuthorizeComponent::openAuthorizationPage (address);
}

void MastodonConnectComponent::doGetAccessToken()
{
    // A pasted code often brings white space along.
    const auto code = input.getText().trim();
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
    if (!client.setAndSaveAccount (server, accessTokenTask->getAccessToken()))
    {
        showFinished (twitter::getTwitterErrorString (twitter::TwitterResultFailedToWriteTokenFile));
        return;
    }
    client.setAccountName (accessTokenTask->getAcct(), accessTokenTask->getDisplayName());
    closeDialog (1);
}

void MastodonConnectComponent::showFinished (const juce::String& text)
{
    status.setText (text, false);
    link.setVisible (false);
    description.setVisible (false);
    input.setVisible (false);
    okButton.setButtonText (getLocalizedString ("CommonClose"));
    okButton.setEnabled (true);
    cancelButton.setVisible (false);
    finished = true;
}

void MastodonConnectComponent::showError (const twitter::TwitterTaskBase& task)
{
    const auto code = task.getResultCode();
    status.setBounds (16, 16, 488, 96);
    showFinished (twitter::getTwitterErrorString (code) + "\n\n(" + juce::String (code) + ") " + task.getResultText());
}

void MastodonConnectComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        if (finished)
            closeDialog (0);
        else if (waitingForCode)
            doGetAccessToken();
        else
            doPrepare();
    }
    else if (button == &cancelButton)
        closeDialog (0);
}

void MastodonConnectComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* task = dynamic_cast<twitter::TwitterTaskBase*> (source);
    if (task == nullptr)
        return;
    if (task->getResultCode() != 0)
    {
        showError (*task);
        return;
    }

    if (task == prepareTask.get())
        doShowUrlAndWaitCode (prepareTask->getAuthorizeUrl());
    else if (task == accessTokenTask.get())
        saveAccountAndFinish();
}

void MastodonConnectComponent::closeDialog (int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}
} // namespace x38200_ui
