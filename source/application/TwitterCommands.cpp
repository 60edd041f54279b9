#include "application/TwitterCommands.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterFileWriter.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/twitter/PostMovieTweetComponent.h"
#include "ui/twitter/TwitterAuthorizeComponent.h"

namespace x38200_application
{
namespace
{
// Modal, white, Escape closes with 0, not resizable; centred over the front window.
int runTwitterDialog (const juce::String& title, juce::Component& content)
{
    auto* front = juce::TopLevelWindow::getActiveTopLevelWindow();
    if (front == nullptr && juce::TopLevelWindow::getNumTopLevelWindows() > 0)
        front = juce::TopLevelWindow::getTopLevelWindow (0);
    return juce::DialogWindow::showModalDialog (title, &content, front, juce::Colours::white, true, false, false);
}
} // namespace

int showPostTweetDialog (int presetIndex, int programIndex)
{
    ui::ScopedModalDialogStateLock lock;
    if (lock.wasAlreadyLocked())
        return -1;

    x38200_ui::PostMovieTweetComponent content (presetIndex, programIndex);
    return runTwitterDialog (getLocalizedString ("MovieTweetDialogTitle"), content);
}

int executeTweetForProgram (const x38200_data::ProgramData& program)
{
    const x38200_data::ProgramPresetConnector connector (program);
    if (!connector.found)
        return -1;
    return showPostTweetDialog (connector.presetIndex, connector.programNumber);
}

void executeTwitterAccountCommand()
{
    if (twitter::TwitterClient::instance().hasAccessToken())
        executeDisconnectTwitter();
    else
        executeAuthorizeTwitter();
}

int executeAuthorizeTwitter()
{
    ui::ScopedModalDialogStateLock lock;
    if (lock.wasAlreadyLocked())
        return -1;

    x38200_ui::TwitterAuthorizeComponent content;
    return runTwitterDialog (getLocalizedString ("TwitterAuthorizeDialogTitle"), content);
}

bool executeDisconnectTwitter()
{
    if (!AlertDialog::showOkCancelDialog (getLocalizedString ("DeleteTwitterAccountConfirmDialogTitle"),
                                          getLocalizedString ("DeleteTwitterAccountConfirm")))
        return false;
    disconnectTwitterAccount();
    return true;
}

void disconnectTwitterAccount()
{
    // A search or configuration request under way must not bring anything back.
    x38200_twitter::TweetSearcher::instance().cancel();
    x38200_twitter::TwitterGetConfigurationProcessor::instance().cancel();

    twitter::TwitterClient::instance().deleteAccessToken();

    using namespace x38200_preferences;
    auto& preferences = PreferencesData::instance();
    preferences.setValue (PreferencesTwitterUserName, juce::String());
    preferences.setValue (PreferencesTwitterUserID, juce::String());
    preferences.setValue (PreferencesTwitterEnable, false);
    preferences.save();

    x38200_twitter::PresetTweetRelationHolder::instance().clearAll();
    auto& log = x38200_twitter::TweetStocker::instance();
    log.clear();
    log.save();
    x38200_twitter::NewPresetTweetHolder::instance().clear();
    x38200_twitter::TwitterFileWriter::instance().waitUntilWritten();
}

void searchTweets()
{
    if (!twitter::TwitterClient::instance().hasAccessToken())
        return;
    x38200_twitter::TweetSearcher::instance().executeSearch();
    x38200_twitter::TwitterGetConfigurationProcessor::instance().execute();
}
} // namespace x38200_application
