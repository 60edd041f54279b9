/*
 * Moves tweets between three forms: Tweet and TwitterUser values, the "tweet" XML elements of the
 * tweet log, and the JSON status objects of the service's search answers. createXmlElement writes
 * every field as a child element, and readFromXmlElement reads them back by the same tag
 * constants, so a tweet keeps all its fields through a write and a read. TweetJsonAnalyzer fills
 * one Tweet from a status object, and TwitterSearchResultAnalyzer runs it over each entry of
 * "statuses". Both analyzers do their whole work in the constructor and report through
 * isSucceeded. convertUTCtoTime turns the kept date text into a time value.
 */
#include "twitter/Tweet.h"

namespace twitter
{
// Empties all four fields; Tweet::initialize calls this for both users before a tweet is read from
// XML.
void TwitterUser::initialize()
{
    userId.clear();
    name.clear();
    screenName.clear();
    profileImageUrl.clear();
}

void TwitterUser::assign (const TwitterUser& other)
{
    userId = other.userId;
    name = other.name;
    screenName = other.screenName;
    profileImageUrl = other.profileImageUrl;
}

//==============================================================================
const Tweet Tweet::null;
// The value convertUTCtoTime returns for every text it cannot read.
const juce::Time Tweet::InvalidTime (1980, 0, 1, 0, 0, 0, 0, true);

// readFromXmlElement finds children by exactly these texts, so renaming one makes older log files
// read with that field empty, or, for the tweet and id tags, not read at all.
const juce::String Tweet::TweetTag ("tweet");
const juce::String Tweet::TweetIdTag ("id");
const juce::String Tweet::TextTag ("text");
const juce::String Tweet::SourceTag ("source");
const juce::String Tweet::DateTag ("date");
const juce::String Tweet::FromUserTag ("from_user");
const juce::String Tweet::ToUserTag ("to_user");
const juce::String Tweet::UserIdTag ("user_id");
const juce::String Tweet::UserNameTag ("name");
const juce::String Tweet::UserScreenNameTag ("screen_name");
const juce::String Tweet::ProfileImageUrlTag ("profile_image_url");
const juce::String Tweet::HashTagsTag ("hashtags");
const juce::String Tweet::UrlsTag ("urls");
const juce::String Tweet::ShortUrlsTag ("short_urls");
const juce::String Tweet::ItemTag ("item");

// Only the id is set; a tweet built from an empty text is not enabled.
Tweet::Tweet (const juce::String& tweetId) : id (tweetId) {}

// Resets every field, users and lists included; readFromXmlElement relies on this because the list
// readers append rather than replace.
void Tweet::initialize()
{
    text.clear();
    id.clear();
    source.clear();
    date.clear();
    fromUser.initialize();
    toUser.initialize();
    hashtags.clear();
    urls.clear();
    shortUrls.clear();
}

void Tweet::assign (const Tweet& other)
{
    text = other.text;
    id = other.id;
    source = other.source;
    date = other.date;
    fromUser.assign (other.fromUser);
    toUser.assign (other.toUser);
    hashtags = other.hashtags;
    urls = other.urls;
    shortUrls = other.shortUrls;
}

namespace
{
// The child is made even for an empty value, so every field always has its element; an empty
// element reads back as the empty text.
void addTextChild (juce::XmlElement& parent, const juce::String& tag, const juce::String& value)
{
    auto* child = parent.createNewChildElement (tag);
    if (value.isNotEmpty())
        child->addTextElement (value);
}

// A user becomes one element with four text children, all present even when empty.
void addUserChild (juce::XmlElement& parent, const juce::String& tag, const TwitterUser& user)
{
    auto* child = parent.createNewChildElement (tag);
    addTextChild (*child, Tweet::UserIdTag, user.userId);
    addTextChild (*child, Tweet::UserNameTag, user.name);
    addTextChild (*child, Tweet::UserScreenNameTag, user.screenName);
    addTextChild (*child, Tweet::ProfileImageUrlTag, user.profileImageUrl);
}

// One "item" child per entry, in array order; empty entries still get an item, so the count and
// order survive a read.
void addListChild (juce::XmlElement& parent, const juce::String& tag, const juce::StringArray& items)
{
    auto* child = parent.createNewChildElement (tag);
    for (const auto& item : items)
        addTextChild (*child, Tweet::ItemTag, item);
}

// Appends to items without clearing it; a missing list element leaves items as it was.
void readListChild (const juce::XmlElement& element, const juce::String& tag, juce::StringArray& items)
{
    if (const auto* list = element.getChildByName (tag))
        for (const auto* item : list->getChildWithTagNameIterator (Tweet::ItemTag))
            items.add (item->getAllSubText());
}
} // namespace

// The caller owns the returned element; TweetStocker adds it to a parent element, which then owns
// it.
juce::XmlElement* Tweet::createXmlElement() const
{
    auto* element = new juce::XmlElement (TweetTag);
    addTextChild (*element, TweetIdTag, id);
    addTextChild (*element, TextTag, text);
    addTextChild (*element, SourceTag, source);
    addTextChild (*element, DateTag, date);
    addUserChild (*element, FromUserTag, fromUser);
    addUserChild (*element, ToUserTag, toUser);
    addListChild (*element, HashTagsTag, hashtags);
    addListChild (*element, UrlsTag, urls);
    addListChild (*element, ShortUrlsTag, shortUrls);
    return element;
}

// The whole text under the first child with the tag, or the empty text when there is no such
// child.
juce::String Tweet::getElementString (const juce::XmlElement& element, const juce::String& tag)
{
    if (const auto* child = element.getChildByName (tag))
        return child->getAllSubText();
    return {};
}

// A missing child leaves the matching field empty, because getElementString then gives the empty
// text.
void Tweet::analyzeUserElement (const juce::XmlElement& element, TwitterUser& user)
{
    user.userId = getElementString (element, UserIdTag);
    user.name = getElementString (element, UserNameTag);
    user.screenName = getElementString (element, UserScreenNameTag);
    user.profileImageUrl = getElementString (element, ProfileImageUrlTag);
}

// A null element or a foreign tag returns before initialize, so this tweet is left unchanged.
bool Tweet::readFromXmlElement (const juce::XmlElement* element)
{
    if (element == nullptr || !element->hasTagName (TweetTag))
        return false;

    // From here on, a failure leaves a cleared tweet: an element without an id returns false with
    // every field empty.
    initialize();

    id = getElementString (*element, TweetIdTag);
    if (id.isEmpty())
        return false;

    text = getElementString (*element, TextTag);
    source = getElementString (*element, SourceTag);
    date = getElementString (*element, DateTag);

    // A missing user element keeps the user cleared by initialize.
    if (const auto* from = element->getChildByName (FromUserTag))
        analyzeUserElement (*from, fromUser);
    if (const auto* to = element->getChildByName (ToUserTag))
        analyzeUserElement (*to, toUser);

    readListChild (*element, HashTagsTag, hashtags);
    readListChild (*element, UrlsTag, urls);
    readListChild (*element, ShortUrlsTag, shortUrls);
    return true;
}

juce::Time Tweet::convertUTCtoTime (const juce::String& dateText)
{
    if (dateText.isEmpty())
        return InvalidTime;

    juce::StringArray tokens;
    // Splits on white space, so "Wed Aug 27 13:08:45 +0000 2008" gives the weekday, "Aug", "27",
    // "13:08:45", "+0000" and "2008"; the weekday is never checked.
    tokens.addTokens (dateText, true);
    if (tokens.size() < 6)
        return InvalidTime;

    static const char* const monthNames[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // The month is 0-based as juce::Time expects, so "Aug" gives 7; a name not in the table leaves
    // 0.
    int month = 0;
    for (int i = 0; i < 12; ++i)
    {
        if (tokens[1].equalsIgnoreCase (monthNames[i]))
        {
            month = i;
            break;
        }
    }

    const int day = tokens[2].getIntValue();
    const int year = tokens[5].getIntValue();

    juce::StringArray timeParts;
    // The clock token needs three colon-separated parts; "13:08:45" gives 13, 8 and 45.
    timeParts.addTokens (tokens[3], ":", {});
    if (timeParts.size() < 3)
        return InvalidTime;

    // Built as UTC, since the last argument is false, with no milliseconds.
    juce::Time time (year, month, day, timeParts[0].getIntValue(), timeParts[1].getIntValue(),
                     timeParts[2].getIntValue(), 0, false);

    // The zone: a sign, two hour digits and two minute digits.
    const auto zone = tokens[4];
    // The first character is taken as the sign: "+0530" gives digits "0530" and 5 * 60 + 30 = 330
    // minutes, added for "+" and subtracted for any other first character.
    const auto digits = zone.substring (1);
    const double offsetMinutes = digits.substring (0, 2).getIntValue() * 60.0 + digits.substring (2, 4).getIntValue();
    if (zone.startsWith ("+"))
        time += juce::RelativeTime::minutes (offsetMinutes);
    else
        time -= juce::RelativeTime::minutes (offsetMinutes);

    return time;
}

//==============================================================================
bool isJsonObject (const juce::var& value)
{
    // True only for a var holding a DynamicObject; arrays, strings, numbers and void all give
    // false.
    return value.getDynamicObject() != nullptr;
}

juce::String getJsonMemberText (const juce::var& object, const juce::Identifier& name)
{
    const auto* dynamicObject = object.getDynamicObject();
    if (dynamicObject == nullptr || !dynamicObject->hasProperty (name))
        return {};

    const auto& member = dynamicObject->getProperty (name);
    if (member.isString() || member.isInt() || member.isInt64() || member.isDouble() || member.isBool())
        return member.toString();
    return {};
}

//==============================================================================
TweetJsonAnalyzer::TweetJsonAnalyzer (const juce::var& value) : json (value)
{
    // All work happens during construction; the outcome is read later through isSucceeded.
    success = analyze();
}

// Fills a local Tweet and assigns it to tweet only at the very end, so after any failure getTweet
// returns the default tweet with an empty id.
bool TweetJsonAnalyzer::analyze()
{
    if (json.isVoid() || !isJsonObject (json))
        return false;

    const auto* object = json.getDynamicObject();
    // An id_str that is present but not a scalar reads as empty and is then rejected by the
    // isEnable check.
    if (!object->hasProperty ("id_str"))
        return false;

    Tweet result (getJsonMemberText (json, "id_str"));
    // A status without a usable id cannot be told apart from "no tweet".
    if (!result.isEnable())
        return false;

    result.text = getJsonMemberText (json, "text");
    result.source = getJsonMemberText (json, "source");
    result.date = getJsonMemberText (json, "created_at");

    // The author goes into fromUser; toUser stays empty for tweets read from JSON.
    const auto user = object->getProperty ("user");
    if (!isJsonObject (user))
        return false;
    result.fromUser.userId = getJsonMemberText (user, "id_str");
    result.fromUser.name = getJsonMemberText (user, "name");
    result.fromUser.screenName = getJsonMemberText (user, "screen_name");
    result.fromUser.profileImageUrl = getJsonMemberText (user, "profile_image_url");

    const auto entities = object->getProperty ("entities");
    // Both "urls" and "hashtags" must be arrays inside "entities"; an empty array is accepted,
    // while a missing one fails the whole status.
    if (!isJsonObject (entities))
        return false;

    const auto* urls = entities.getDynamicObject()->getProperty ("urls").getArray();
    if (urls == nullptr)
        return false;
    for (const auto& url : *urls)
    {
        if (!isJsonObject (url))
            return false;
        // Added in pairs, so urls[i] and shortUrls[i] describe the same link; a missing member
        // adds an empty text and keeps the pairing.
        result.urls.add (getJsonMemberText (url, "expanded_url"));
        result.shortUrls.add (getJsonMemberText (url, "url"));
    }

    const auto* hashtags = entities.getDynamicObject()->getProperty ("hashtags").getArray();
    if (hashtags == nullptr)
        return false;
    for (const auto& hashtag : *hashtags)
    {
        // A single non-object entry fails the whole status.
        if (!isJsonObject (hashtag))
            return false;
        result.hashtags.add (getJsonMemberText (hashtag, "text"));
    }

    tweet = result;
    return true;
}

//==============================================================================
TwitterSearchResultAnalyzer::TwitterSearchResultAnalyzer (const juce::var& value) : json (value)
{
    success = analyze();
}

// One failing status fails the whole answer, yet the tweets from the statuses before it stay in
// tweets even though isSucceeded is false.
bool TwitterSearchResultAnalyzer::analyze()
{
    if (json.isVoid() || !isJsonObject (json))
        return false;

    const auto* statuses = json.getDynamicObject()->getProperty ("statuses").getArray();
    if (statuses == nullptr)
        return false;

    // Tweets keep answer order; an empty "statuses" array succeeds with no tweets.
    for (const auto& status : *statuses)
    {
        TweetJsonAnalyzer analyzer (status);
        if (!analyzer.isSucceeded())
            return false;
        tweets.add (analyzer.getTweet());
    }
    return true;
}
} // namespace twitter
