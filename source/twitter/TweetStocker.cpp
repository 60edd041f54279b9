/*
 * Keeps the tweet log: a vector of tweets plus idIndex, which maps each id to its position in the
 * vector. The log is read from an XML file in the preferences' Twitter folder on construction, and
 * is written through TwitterFileWriter on destruction, after a trim and after a deletion. Any
 * change that moves tweets in the vector must be followed by remapTweetId, since the index holds
 * positions. The log size is capped by a preferences value read once, at construction.
 */
#include "twitter/TweetStocker.h"

#include "common/PreferencesData.h"
#include "common/XmlText.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetAnalyzer.h"
#include "twitter/TwitterFileWriter.h"

#include <algorithm>

namespace x38200_twitter
{
const juce::String TweetStocker::TwitterFolderName ("Twitter");
const juce::String TweetStocker::TweetFileName ("TweetLogs.xml");
const juce::String TweetStocker::XmlRootTagName ("TweetLog");

TweetStocker::TweetStocker()
    : maximum (clampMaxLogSize (x38200_preferences::PreferencesData::instance().getIntValue (
          x38200_preferences::PreferencesTwitterMaxNumLogs, DefaultMaxLogSize)))
{
    load();
}

TweetStocker::~TweetStocker()
{
    save();
    if (TwitterFileWriter::exists())
        TwitterFileWriter::instance().waitUntilWritten();
}

// Zero or a negative value gives DefaultMaxLogSize, anything above LargestMaxLogSize is cut to it,
// and values in between stay.
int TweetStocker::clampMaxLogSize (int value)
{
    if (value < 1)
        return DefaultMaxLogSize;
    return juce::jmin (value, LargestMaxLogSize);
}

juce::File TweetStocker::getTwitterFolder()
{
    auto folder =
        x38200_preferences::PreferencesData::instance().getPreferencesFolder().getChildFile (TwitterFolderName);
    // Created on every call, so a first save finds the folder.
    folder.createDirectory();
    return folder;
}

juce::File TweetStocker::getTargetFile() const
{
    return getTwitterFolder().getChildFile (TweetFileName);
}

bool TweetStocker::load()
{
    const auto file = getTargetFile();
    // A missing file is not an error, and the current log is kept.
    if (!file.existsAsFile())
        return true;

    tweets.clear();
    idIndex.clear();

    const auto root = x38200_data::parseXmlFile (file);
    // A parse failure returns false after the log was cleared, so the log is left empty.
    if (root == nullptr || !root->hasTagName (XmlRootTagName))
        return false;

    for (const auto* element : root->getChildIterator())
    {
        twitter::Tweet tweet;
        // Elements that are not tweets, or that have no id, are skipped.
        if (tweet.readFromXmlElement (element))
            addWithoutIdCheck (tweet);
    }
    return true;
}

namespace
{
// Characters that XML 1.0 cannot hold, not even as references; a tweet that brings one
// must not make the whole log unreadable.
juce::String withoutForbiddenCharacters (const juce::String& text)
{
    // A first pass checks whether anything must go, so a clean text is returned as it is, without
    // building a copy.
    bool clean = true;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;

    juce::String result;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Other control characters are dropped: "a", 0x01, "b" becomes "ab".
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            result << juce::String::charToString (c);
    }
    return result;
}

// Recurses through the whole tree and rewrites every text node.
void cleanElement (juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            child->setText (withoutForbiddenCharacters (child->getText()));
        else
            cleanElement (*child);
    }
}
} // namespace

juce::String TweetStocker::createDocumentText() const
{
    return createDocumentText (tweets);
}

juce::String TweetStocker::createDocumentText (const std::vector<twitter::Tweet>& tweets)
{
    juce::XmlElement root (XmlRootTagName);
    for (const auto& tweet : tweets)
        root.addChildElement (tweet.createXmlElement());
    cleanElement (root);
    return x38200_data::createXmlDocumentText (root);
}

// The document text is built from the copy, so later changes to the log do not reach a save that
// was already handed over.
void TweetStocker::save()
{
    // The copy shares the tweets' texts, so it is quick; the document is built by the writer.
    TwitterFileWriter::writeFile (getTargetFile(), [copy = tweets] { return createDocumentText (copy); });
}

const twitter::Tweet& TweetStocker::getTweet (int position) const
{
    // Out-of-range positions give Tweet::null, whose id is empty.
    if (!juce::isPositiveAndBelow (position, (int) tweets.size()))
        return twitter::Tweet::null;
    return tweets[(size_t) position];
}

const twitter::Tweet& TweetStocker::getTweet (const juce::String& tweetId) const
{
    const auto found = idIndex.find (tweetId);
    return found != idIndex.end() ? tweets[(size_t) found->second] : twitter::Tweet::null;
}

bool TweetStocker::addWithIdCheck (const twitter::Tweet& tweet)
{
    // Rejects tweets without an id and ids already logged; returns true only when the tweet was
    // appended.
    if (!tweet.isEnable() || idIndex.count (tweet.id) > 0)
        return false;
    addWithoutIdCheck (tweet);
    return true;
}

void TweetStocker::addWithoutIdCheck (const twitter::Tweet& tweet)
{
    if (!tweet.isEnable())
        return;
    tweets.push_back (tweet);
    idIndex.emplace (tweet.id, (int) tweets.size() - 1);
}

void TweetStocker::sortByTweetId()
{
    // compareTweetIds orders by numeric value, so "99" comes before "100"; stable_sort keeps equal
    // ids in their current order.
    std::stable_sort (tweets.begin(), tweets.end(),
                      [] (const twitter::Tweet& a, const twitter::Tweet& b)
                      { return compareTweetIds (a.id, b.id) < 0; });
    remapTweetId();
}

void TweetStocker::remapTweetId()
{
    idIndex.clear();
    idIndex.reserve (tweets.size());
    for (size_t i = 0; i < tweets.size(); ++i)
        idIndex.emplace (tweets[i].id, (int) i);
}

void TweetStocker::cleanup()
{
    sortByTweetId();
    // A log at exactly maximum still goes through the trim, which erases nothing but saves.
    if ((int) tweets.size() < maximum)
        return;

    // Keeps the last maximum tweets, which are the largest ids after sorting: with maximum 500 and
    // 520 tweets, the first 20 go.
    tweets.erase (tweets.begin(), tweets.end() - maximum);
    remapTweetId();
    save();
}

void TweetStocker::clear()
{
    tweets.clear();
    idIndex.clear();
}

bool TweetStocker::deleteTweet (const juce::String& tweetId)
{
    const auto found = idIndex.find (tweetId);
    if (found == idIndex.end())
        return false;
    tweets.erase (tweets.begin() + found->second);
    // Every position after the erased one has shifted down, so the index is rebuilt before saving.
    remapTweetId();
    save();
    return true;
}

void TweetStocker::updatePresetTweetRelations() const
{
    auto& relations = PresetTweetRelationHolder::instance();
    // Rebuilt from scratch; the stored indices are log positions, valid until the next sort, trim
    // or deletion.
    relations.clearAll();
    for (size_t i = 0; i < tweets.size(); ++i)
    {
        const TweetAnalyzer analyzer (tweets[i]);
        if (analyzer.isLibrarianTweet())
            relations.addTweetIndexForPreset (analyzer.getPresetPrefix(), analyzer.getProgramIndex(), (int) i);
    }
}
} // namespace x38200_twitter
