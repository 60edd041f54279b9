/*
 * Carries out the account and posting commands for Twitter and Mastodon. It keeps at most one of
 * the two accounts, and the shared client, searcher and log singletons hold the state. Each dialog
 * command first takes the modal dialog lock and returns -1 without showing anything when another
 * dialog holds it. Switching accounts connects the new account before disconnecting the old one,
 * so a cancelled or failed connection changes nothing. Every disconnect stops the requests under
 * way first, then forgets the credentials, then empties the log. searchTweets then starts the
 * requests for whichever account is left.
 */
#include "application/TwitterCommands.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "common/Singleton.h"
#include "data/DataCenter.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonTask.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/SharingAccount.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterFileWriter.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/twitter/MastodonConnectComponent.h"
#include "ui/twitter/PostMovieTweetComponent.h"
#include "ui/twitter/TweetListRefresher.h"
#include "ui/twitter/TwitterAuthorizeComponent.h"
#include "ui/twitter/TwitterProcessComponent.h"

namespace x38200_application
{
namespace
{
// Modal, white, Escape closes with 0, not resizable; centred over the front window.
int runTwitterDialog (const juce::String& title, juce::Component& content)
{
    // When no window is active, for example while the application is in the background, the first
    // top-level window is used so the dialog still has something to centre over; the parent is
    // null only when there are no windows at all.
    auto* front = juce::TopLevelWindow::getActiveTopLevelWindow();
    if (front == nullptr && juce::TopLevelWindow::getNumTopLevelWindows() > 0)
        front = juce::TopLevelWindow::getTopLevelWindow (0);
    // content is the caller's local object and stays alive for the whole modal loop, because this
    // call returns only when the dialog has closed.
    return juce::DialogWindow::showModalDialog (title, &content, front, juce::Colours::white, true, false, false);
}

bool isTwitterAuthorized()
{
    return twitter::TwitterClient::instance().hasAccessToken();
}

bool isMastodonConnected()
{
    return twitter::MastodonClient::instance().hasAccount();
}

// Forgets every post the log and the relations hold, for the account that leaves.
void clearTweetsOfAccount()
{
    // The relations are cleared first, then the log is emptied and saved, so the saved log never
    // refers to relations that are gone.
    x38200_twitter::PresetTweetRelationHolder::instance().clearAll();
    auto& log = x38200_twitter::TweetStocker::instance();
    log.clear();
    log.save();
    x38200_twitter::NewPresetTweetHolder::instance().clear();
    // Returns only once the file writer reports that its writes are finished, so the next
    // account's work starts from the emptied files.
    x38200_twitter::TwitterFileWriter::instance().waitUntilWritten();
}

// Asks the server for the connected account's name (which tells the account's own posts
// from the others) and its post limits; the tasks keep both in the client.
class MastodonAccountAsker : public Singleton<MastodonAccountAsker>,
                             public juce::ChangeListener,
                             public juce::DeletedAtShutdown
{
public:
    // Both task pointers go through handOverTask before the unique_ptrs are destroyed, the same
    // way ask treats an earlier pair.
    ~MastodonAccountAsker() override
    {
        twitter::handOverTask (verify, this);
        twitter::handOverTask (limits, this);
    }

    void ask()
    {
        // A repeated ask hands over the previous pair first, so at most one verify task and one
        // limits task belong to the asker at a time.
        twitter::handOverTask (verify, this);
        twitter::handOverTask (limits, this);
        verify = std::make_unique<twitter::MastodonAccountVerifyTask>();
        limits = std::make_unique<twitter::MastodonGetInstanceTask>();
        // The listeners are attached before the processor runs the tasks, so a task that finishes
        // quickly still reaches changeListenerCallback.
        verify->addChangeListener (this);
        limits->addChangeListener (this);
        auto& processor = twitter::TwitterTaskProcessor::instance();
        processor.executeTask (verify.get());
        processor.executeTask (limits.get());
    }

    // Only a verify task with result code 0 triggers the refresh; the limits task's result is not
    // checked here.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        // The account's own posts now show their delete button.
        if (source == verify.get() && verify->getResultCode() == 0)
            x38200_ui::TweetListRefresher::instance().refresh();
    }

private:
    std::unique_ptr<twitter::MastodonAccountVerifyTask> verify;
    std::unique_ptr<twitter::MastodonGetInstanceTask> limits;
};

void askMastodonAccountAndLimits()
{
    MastodonAccountAsker::instance().ask();
}
} // namespace

int showPostTweetDialog (int presetIndex, int programIndex)
{
    ui::ScopedModalDialogStateLock lock;
    // Another modal dialog holds the lock, so no dialog is built and -1 tells the caller it was
    // not opened.
    if (lock.wasAlreadyLocked())
        return -1;

    x38200_ui::PostMovieTweetComponent content (presetIndex, programIndex);
    return runTwitterDialog (twitter::getSharingString ("MovieTweetDialogTitle"), content);
}

int executeTweetForProgram (const x38200_data::ProgramData& program)
{
    // found is false when the program does not come from a loaded preset; that case returns -1
    // without a dialog.
    const x38200_data::ProgramPresetConnector connector (program);
    if (!connector.found)
        return -1;
    return showPostTweetDialog (connector.presetIndex, connector.programNumber);
}

void executeTwitterAccountCommand()
{
    // An authorized account turns the command into a disconnect, and executeDisconnectTwitter asks
    // for confirmation before doing anything.
    if (isTwitterAuthorized())
    {
        executeDisconnectTwitter();
        return;
    }
    // replacing is taken before authorization, because a successful authorization alone does not
    // change the Mastodon state checked here.
    const bool replacing = isMastodonConnected();
    if (replacing && !AlertDialog::showOkCancelDialog (getLocalizedString ("DeleteTwitterAccountConfirmDialogTitle"),
                                                       getLocalizedString ("SwitchMastodonToTwitterConfirm")))
        return;
    // The Mastodon account stays until the Twitter one is in place: a cancelled or failed
    // authorization leaves it connected.
    if (executeAuthorizeTwitter() == 1 && replacing)
    {
        // This runs only when the dialog returned 1 and a Mastodon account was there. It clears
        // the Mastodon posts, and searchTweets then finds Twitter authorized and runs the search
        // and the configuration request.
        disconnectMastodonAccount();
        searchTweets();
    }
}

void executeMastodonAccountCommand()
{
    if (isMastodonConnected())
    {
        executeDisconnectMastodon();
        return;
    }
    const bool replacing = isTwitterAuthorized();
    if (replacing && !AlertDialog::showOkCancelDialog (getLocalizedString ("DeleteTwitterAccountConfirmDialogTitle"),
                                                       getLocalizedString ("SwitchTwitterToMastodonConfirm")))
        return;
    // The Twitter account stays until the Mastodon one is in place.
    if (executeConnectMastodon() != 1)
        return;
    // Either branch empties the log. disconnectTwitterAccount does it itself, and a fresh
    // connection needs clearTweetsOfAccount so no earlier posts remain.
    if (replacing)
        disconnectTwitterAccount();
    else
        clearTweetsOfAccount();
    // Mastodon is now connected, so searchTweets asks for the account and its limits as well as
    // running the search.
    searchTweets();
}

int executeConnectMastodon()
{
    ui::ScopedModalDialogStateLock lock;
    if (lock.wasAlreadyLocked())
        return -1;

    x38200_ui::MastodonConnectComponent content;
    return runTwitterDialog (getLocalizedString ("MastodonConnectDialogTitle"), content);
}

bool executeDisconnectMastodon()
{
    if (!AlertDialog::showOkCancelDialog (getLocalizedString ("DeleteTwitterAccountConfirmDialogTitle"),
                                          getLocalizedString ("DeleteMastodonAccountConfirm")))
        return false;
    disconnectMastodonAccount();
    return true;
}

void disconnectMastodonAccount()
{
    auto& client = twitter::MastodonClient::instance();
    // Without an account there is nothing to revoke, so no dialog is shown and nothing is cleared.
    if (!client.hasAccount())
        return;

    // A search under way must not bring anything back.
    x38200_twitter::TweetSearcher::instance().cancel();

    // The server and token are copied into the task before deleteAccount below erases them from
    // the client.
    auto revoke = std::make_unique<twitter::MastodonRevokeTask>();
    revoke->setServer (client.getServer());
    revoke->setToken (client.getAccessToken());
    // The revoke task runs in its own modal progress dialog; the account is only deleted once this
    // call has returned.
    x38200_ui::TwitterProcessComponent::showModal (getLocalizedString ("MastodonTaskRevoke"), std::move (revoke));

    // The account is forgotten even when the server could not be told: the user asked to
    // disconnect, and the dialog has said what the server answered.
    client.deleteAccount();
    clearTweetsOfAccount();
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
    // Both requests are cancelled before the token is deleted, so neither can deliver results for
    // the account that is leaving.
    x38200_twitter::TwitterGetConfigurationProcessor::instance().cancel();

    twitter::TwitterClient::instance().deleteAccessToken();

    using namespace x38200_preferences;
    auto& preferences = PreferencesData::instance();
    // The stored name and ID are emptied and Twitter is disabled, and the preferences are saved at
    // once so a restart does not bring the account back.
    preferences.setValue (PreferencesTwitterUserName, juce::String());
    preferences.setValue (PreferencesTwitterUserID, juce::String());
    preferences.setValue (PreferencesTwitterEnable, false);
    preferences.save();

    clearTweetsOfAccount();
}

void searchTweets()
{
    // Mastodon is checked first. Its path asks for the account name and post limits alongside the
    // search and sends no configuration request.
    if (isMastodonConnected())
    {
        askMastodonAccountAndLimits();
        x38200_twitter::TweetSearcher::instance().executeSearch();
        return;
    }
    if (!isTwitterAuthorized())
        return;
    // Only an authorized Twitter account reaches here; the search and then the configuration
    // request start in that order.
    x38200_twitter::TweetSearcher::instance().executeSearch();
    x38200_twitter::TwitterGetConfigurationProcessor::instance().execute();
}
} // namespace x38200_application
