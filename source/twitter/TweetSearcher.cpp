/*
 * Runs the librarian hashtag search as a chain of asynchronous page requests on one of two
 * services. executeSearch picks Mastodon when an account is connected, and otherwise the Twitter
 * search when an access token exists. Each task reports through changeListenerCallback:
 * takeOutcome records success or failure, takeOverPage merges the page into TweetStocker, and the
 * next older page is requested with the last tweet's id as maxId until a short page or the limit
 * ends the chain. state moves from Searching through FetchingFurtherPage to Finished, or back to
 * Idle on failure or cancel, and triggerAsyncUpdate tells listeners that the search has ended.
 */
#include "twitter/TweetSearcher.h"

#include "common/PreferencesData.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonTask.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetAnalyzer.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"

namespace x38200_twitter
{
TweetSearcher::TweetSearcher()
    : task (std::make_unique<twitter::TwitterSearchTask>()),
      mastodonTask (std::make_unique<twitter::MastodonSearchTask>())
{
    task->addChangeListener (this);
    mastodonTask->addChangeListener (this);
}

TweetSearcher::~TweetSearcher()
{
    twitter::handOverTask (task, this);
    twitter::handOverTask (mastodonTask, this);
}

void TweetSearcher::executeSearch()
{
    // A running search is not restarted; Idle and Finished both allow a new one.
    if (state == Searching || state == FetchingFurtherPage)
        return;
    if (twitter::MastodonClient::instance().hasAccount())
    {
        state = Searching;
        searchingMastodon = true;
        // The counters restart for each search; postsFetched bounds the Mastodon reads by
        // MaxPosts.
        pagesFetched = 0;
        postsFetched = 0;
        startMastodonTask ({});
        return;
    }
    if (!twitter::TwitterClient::instance().hasAccessToken())
        return;
    searchingMastodon = false;
    state = Searching;
    pagesFetched = 0;
    startTask ({});
}

void TweetSearcher::searchAgain (const juce::String& maxId)
{
    // Mastodon paging is driven from mastodonPageArrived, so calls from outside are ignored during
    // such a search.
    if (searchingMastodon)
        return;
    // pagesFetched counts further pages only, so with MaxFurtherPages at 6 a search reads the
    // first page plus six more, 700 tweets at most.
    if (state == Searching || state == FetchingFurtherPage || pagesFetched >= MaxFurtherPages)
        return;
    state = FetchingFurtherPage;
    ++pagesFetched;
    startTask (maxId);
}

void TweetSearcher::startTask (const juce::String& maxId)
{
    // Every page uses the same query and count; only maxId changes, and it is empty for the first
    // page.
    task->setQuery ("#" + TarnOmbiLibrarianHashTag);
    task->setCount (PageSize);
    task->setMaxId (maxId);
    twitter::TwitterTaskProcessor::instance().executeTask (task.get());
}

void TweetSearcher::cancel()
{
    if (state != Searching && state != FetchingFurtherPage)
        return;
    if (searchingMastodon)
    {
        // The running task is handed over and replaced, so a later broadcast from it fails the
        // source check in changeListenerCallback.
        twitter::handOverTask (mastodonTask, this);
        mastodonTask = std::make_unique<twitter::MastodonSearchTask>();
        mastodonTask->addChangeListener (this);
        state = Idle;
        return;
    }
    twitter::handOverTask (task, this);
    task = std::make_unique<twitter::TwitterSearchTask>();
    task->addChangeListener (this);
    state = Idle;
}

void TweetSearcher::startMastodonTask (const juce::String& maxId)
{
    // The limit never passes what is left of MaxPosts: after 17 full pages of 40, 680 posts are
    // in, and the last request asks for 20.
    mastodonTask->setLimit (juce::jmin (twitter::MastodonSearchTask::PageSize, MaxPosts - postsFetched));
    mastodonTask->setMaxId (maxId);
    twitter::TwitterTaskProcessor::instance().executeTask (mastodonTask.get());
}

void TweetSearcher::mastodonPageArrived()
{
    if (!takeOutcome (mastodonTask->getResultCode(), mastodonTask->getErrorCode(), mastodonTask->getResultText()))
        return;
    const auto& page = mastodonTask->getTweets();
    takeOverPage (page);
    postsFetched += page.size();
    state = Finished;

    // A full page may have older posts behind it, until the log's share is read.
    const int asked = juce::jmin (twitter::MastodonSearchTask::PageSize, MaxPosts - (postsFetched - page.size()));
    // asked recomputes the limit this page was requested with, from the count before it; with 680
    // before, asked is 20, and a page of 20 brings postsFetched to 700, which ends the chain.
    if (page.size() == asked && postsFetched < MaxPosts)
    {
        state = FetchingFurtherPage;
        ++pagesFetched;
        startMastodonTask (page.getLast().id);
    }
    else
        triggerAsyncUpdate();
}

bool TweetSearcher::takeOutcome (int resultCode, int taskErrorCode, const juce::String& resultText)
{
    // A zero resultCode is success and clears the previous error; any other value keeps the task's
    // error code and text for getLastErrorCode and getLastErrorText.
    failed = resultCode != 0;
    errorCode = failed ? taskErrorCode : 0;
    errorText = failed ? resultText : juce::String();
    if (!failed)
        return true;
    state = Idle;
    triggerAsyncUpdate();
    return false;
}

void TweetSearcher::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Mastodon answers are taken only while a Mastodon search is running; anything else falls
    // through to the Twitter check below and is ignored there.
    if (source == mastodonTask.get() && searchingMastodon && (state == Searching || state == FetchingFurtherPage))
    {
        mastodonPageArrived();
        return;
    }
    if (source != task.get() || (state != Searching && state != FetchingFurtherPage))
        return;

    if (!takeOutcome (task->getResultCode(), task->getErrorCode(), task->getResultText()))
        return;
    takeOverPage (task->getTweets());
    // Set to Finished before searchAgain, because searchAgain refuses to start while a request is
    // marked as running.
    state = Finished;

    const auto& page = task->getTweets();
    // Only a full page of 100 may have older tweets behind it.
    if (page.size() == PageSize && pagesFetched < MaxFurtherPages)
        searchAgain (page.getLast().id);
    else
        triggerAsyncUpdate();
}

void TweetSearcher::takeOverPage (const juce::Array<twitter::Tweet>& page)
{
    auto& log = TweetStocker::instance();
    auto& counts = NewPresetTweetHolder::instance();
    // Walks the page from its last entry to its first; tweets already in the log are skipped, so
    // each tweet is counted as a new preset tweet at most once.
    for (int i = page.size(); --i >= 0;)
    {
        const auto& tweet = page.getReference (i);
        if (!log.addWithIdCheck (tweet))
            continue;
        const TweetAnalyzer analyzer (tweet);
        if (analyzer.isLibrarianTweet())
            counts.add (analyzer.getPresetPrefix(), analyzer.getProgramIndex());
    }
    // cleanup sorts and trims the log, which moves positions, so the relations, which are kept by
    // log position, are rebuilt after it.
    log.cleanup();
    log.updatePresetTweetRelations();
}

//==============================================================================
TwitterGetConfigurationProcessor::TwitterGetConfigurationProcessor()
    : task (std::make_unique<twitter::TwitterGetConfigurationTask>())
{
    task->addChangeListener (this);
}

TwitterGetConfigurationProcessor::~TwitterGetConfigurationProcessor()
{
    twitter::handOverTask (task, this);
}

void TwitterGetConfigurationProcessor::execute()
{
    // One request at a time, and none without an access token.
    if (running || !twitter::TwitterClient::instance().hasAccessToken())
        return;
    running = true;
    twitter::TwitterTaskProcessor::instance().executeTask (task.get());
}

void TwitterGetConfigurationProcessor::cancel()
{
    if (!running)
        return;
    twitter::handOverTask (task, this);
    task = std::make_unique<twitter::TwitterGetConfigurationTask>();
    task->addChangeListener (this);
    running = false;
}

void TwitterGetConfigurationProcessor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != task.get() || !running)
        return;
    // running is cleared before the result check, so after a failed fetch execute can start again.
    running = false;
    if (task->getResultCode() != 0)
        return;

    auto& preferences = x38200_preferences::PreferencesData::instance();
    preferences.setValue (x38200_preferences::PreferencesTwitterUrlLength, task->getShortUrlLength());
    preferences.setValue (x38200_preferences::PreferencesTwitterUrlLengthHttps, task->getShortUrlLengthHttps());
}
} // namespace x38200_twitter
