#include "ui/twitter/TwitterAuthorizeComponent.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/display/WebLinkLauncher.h"
#include "ui/twitter/TwitterDialogStyle.h"

namespace x38200_ui
{
namespace
{
std::function<bool (const juce::String&)>& linkOpener()
{
    static std::function<bool (const juce::String&)> opener;
    return opener;
}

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

void TwitterAuthorizeComponent::setLinkOpener (std::function<bool (const juce::String&)> opener)
{
    linkOpener() = std::move (opener);
}

bool TwitterAuthorizeComponent::openAuthorizationPage (const juce::String& address)
{
    if (linkOpener())
        return linkOpener() (address);
    return x38200_display::openWebLink (address);
}

void TwitterAuthorizeComponent::Link::clicked()
{
    openAuthorizationPage (getURL().toString (true));
}

TwitterAuthorizeComponent::TwitterAuthorizeComponent()
    : requestTokenTask (std::make_unique<twitter::TwitterGetRequestTokenTask>()),
      accessTokenTask (std::make_unique<twitter::TwitterGetAccessTokenTask>()),
      accountTask (std::make_unique<twitter::TwitterAccountVerifyTask>())
{
    requestTokenTask->addChangeListener (this);
    accessTokenTask->addChangeListener (this);
    accountTask->addChangeListener (this);

    addAndMakeVisible (link);
    link.setBounds (16, 56, 488, 24);

    addAndMakeVisible (pinDescription);
    makeMessageView (pinDescription);
    pinDescription.setBounds (16, 96, 480, 24);

    addAndMakeVisible (pinEditor);
    pinEditor.setMultiLine (false);
    pinEditor.setScrollbarsShown (true);
    pinEditor.setCaretVisible (true);
    pinEditor.setPopupMenuEnabled (true);
    pinEditor.setInputFilter (&pinFilter, false);
    styleInputEditor (pinEditor);
    pinEditor.setBounds (192, 128, 150, 24);

    addDialogButton (*this, okButton, getLocalizedString ("CommonOK"), { 400, 176, 94, 24 }, this);
    addDialogButton (*this, cancelButton, getLocalizedString ("CommonCancel"), { 296, 176, 94, 24 }, this);

    addAndMakeVisible (status);
    makeMessageView (status);
    status.setBounds (16, 16, 488, 40);

    setSize (520, 215);
    doGetRequestToken();
}

TwitterAuthorizeComponent::~TwitterAuthorizeComponent()
{
    // Requests still under way are handed to the processor, which ends them without holding us.
    twitter::handOverTask (requestTokenTask, this);
    twitter::handOverTask (accessTokenTask, this);
    twitter::handOverTask (accountTask, this);
    pinEditor.setInputFilter (nullptr, false);
}

void TwitterAuthorizeComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void TwitterAuthorizeComponent::showBusy (const juce::String& text)
{
    status.setText (text, false);
    link.setVisible (false);
    pinDescription.setVisible (false);
    pinEditor.setVisible (false);
    okButton.setEnabled (false);
    cancelButton.setEnabled (false);
}

void TwitterAuthorizeComponent::doGetRequestToken()
{
    showBusy (getLocalizedString ("TwitterAccessingToServer"));
    twitter::TwitterTaskProcessor::instance().executeTask (requestTokenTask.get());
}

void TwitterAuthorizeComponent::doShowUrlAndWaitPIN (const juce::String& address)
{
    link.setVisible (true);
    pinDescription.setVisible (true);
    pinEditor.setVisible (true);
    okButton.setEnabled (true);
    cancelButton.setEnabled (true);
    status.setText (getLocalizedString ("TwitterAuthorizeDescription1"), false);
    pinDescription.setText (getLocalizedString ("TwitterAuthorizeDescription2"), false);
    link.setURL (juce::URL (address));
    link.setButtonText (address);
    pinEditor.grabKeyboardFocus();
}

void TwitterAuthorizeComponent::doGetAccessToken()
{
    // A pasted PIN often brings white space along.
    const auto pin = pinEditor.getText().trim();
    if (pin.isEmpty())
    {
        pinDescription.setText (twitter::getTwitterErrorString (twitter::TwitterResultErrorPinIsEmpty), false);
        return;
    }
    if (pin.length() >= MaxPinLength)
        return;

    showBusy (getLocalizedString ("TwitterAccessingToServer"));
    accessTokenTask->setPin (pin);
    twitter::TwitterTaskProcessor::instance().executeTask (accessTokenTask.get());
}

void TwitterAuthorizeComponent::saveAccessTokenAndFinish()
{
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
    auto& preferences = PreferencesData::instance();
    preferences.setValue (PreferencesTwitterUserName, accountTask->getScreenName());
    preferences.setValue (PreferencesTwitterUserID, accountTask->getUserId());
    preferences.setValue (PreferencesTwitterEnable, true);
    preferences.save();
    x38200_twitter::TweetSearcher::instance().executeSearch();
    closeDialog (1);
}

void TwitterAuthorizeComponent::showFinished (const juce::String& text)
{
    status.setText (text, false);
    link.setVisible (false);
    okButton.setButtonText (getLocalizedString ("CommonClose"));
    okButton.setEnabled (true);
    cancelButton.setVisible (false);
    finished = true;
}

void TwitterAuthorizeComponent::showError (const twitter::TwitterTaskBase& task)
{
    const auto code = task.getResultCode();
    status.setBounds (16, 16, 488, 96);
    showFinished (twitter::getTwitterErrorString (code) + "\n\n(" + juce::String (code) + ") " + task.getResultText());
}

void TwitterAuthorizeComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        if (finished)
            closeDialog (0);
        else
            doGetAccessToken();
    }
    else if (button == &cancelButton)
        closeDialog (0);
}

void TwitterAuthorizeComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* task = dynamic_cast<twitter::TwitterTaskBase*> (source);
    if (task == nullptr)
        return;
    if (task->getResultCode() != 0)
    {
        showError (*task);
        return;
    }

    if (task == requestTokenTask.get())
        doShowUrlAndWaitPIN (requestTokenTask->getAuthorizeUrl());
    else if (task == accessTokenTask.get())
        saveAccessTokenAndFinish();
    else if (task == accountTask.get())
        saveAccountInformation();
}

void TwitterAuthorizeComponent::closeDialog (int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}
} // namespace x38200_ui
