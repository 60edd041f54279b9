#include "twitter/TweetSearcher.h"

#include "common/PreferencesData.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetAnalyzer.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"

namespace x38200_twitter
{
TweetSearcher::TweetSearcher() : task (std::make_unique<twitter::TwitterSearchTask>())
{
    task->addChangeListener (this);
}

TweetSearcher::~TweetSearcher()
{
    twitter::handOverTask (task, this);
}

void TweetSearcher::executeSearch()
{
    if (!twitter::TwitterClient::instance().hasAccessToken() || state == Searching || state == FetchingFurtherPage)
        return;
    state = Searching;
    pagesFetched = 0;
    startTask ({});
}

void TweetSearcher::searchAgain (const juce::String& maxId)
{
    if (state == Searching || state == FetchingFurtherPage || pagesFetched >= MaxFurtherPages)
        return;
    state = FetchingFurtherPage;
    ++pagesFetched;
    startTask (maxId);
}

void TweetSearcher::startTask (const juce::String& maxId)
{
    task->setQuery ("#" + TarnOmbiLibrarianHashTag);
    task->setCount (PageSize);
    task->setMaxId (maxId);
    twitter::TwitterTaskProcessor::instance().executeTask (task.get());
}

void TweetSearcher::cancel()
{
    if (state != Searching && state != FetchingFurtherPage)
        return;
    twitter::handOverTask (task, this);
    task = std::make_unique<twitter::TwitterSearchTask>();
    task->addChangeListener (this);
    state = Idle;
}

void TweetSearcher::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != task.get() || (state != Searching && state != FetchingFurtherPage))
        return;

    if (task->getResultCode() != 0)
    {
        failed = true;
        errorCode = task->getErrorCode();
        errorText = task->getResultText();
        state = Idle;
        triggerAsyncUpdate();
        return;
    }

    failed = false;
    errorCode = 0;
    errorText = {};
    takeOverPage();
    state = Finished;

    const auto& page = task->getTweets();
    if (page.size() == PageSize && pagesFetched < MaxFurtherPages)
        searchAgain (page.getLast().id);
    else
        triggerAsyncUpdate();
}

void TweetSearcher::takeOverPage()
{
    auto& log = TweetStocker::instance();
    auto& counts = NewPresetTweetHolder::instance();
    const auto& page = task->getTweets();
    for (int i = page.size(); --i >= 0;)
    {
        const auto& tweet = page.getReference (i);
        if (!log.addWithIdCheck (tweet))
            continue;
        const TweetAnalyzer analyzer (tweet);
        if (analyzer.isLibrarianTweet())
            counts.add (analyzer.getPresetPrefix(), analyzer.getProgramIndex());
    }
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
    running = false;
    if (task->getResultCode() != 0)
        return;

    auto& preferences = x38200_preferences::PreferencesData::instance();
    preferences.setValue (x38200_preferences::PreferencesTwitterUrlLength, task->getShortUrlLength());
    preferences.setValue (x38200_preferences::PreferencesTwitterUrlLengthHttps, task->getShortUrlLengthHttps());
}
} // namespace x38200_twitter
