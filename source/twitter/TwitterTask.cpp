/*
 * Implements the Twitter network tasks, each a thread-pool job that runs on the task processor's
 * worker over the client's one shared request object. runJob installs an abort check and calls the
 * subclass's execute up to retryCount + 1 times, pausing after each failure. It then announces the
 * end through a change message. Signed requests go through performAuthenticatedRequest, which
 * first has the authorizer confirm the stored token, then sends the request and reads the
 * service's error list with TwitterReplyAnalyzer. Profile pictures take a separate path: their own
 * curl handle, a byte cap and a check of the declared picture size before decoding.
 */
#include "twitter/TwitterTask.h"

#include "common/DocumentStructure.h"
#include "common/Utf8Text.h"

#include "common/CPXRResource.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterTaskProcessor.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace twitter
{
//==============================================================================
TwitterReplyAnalyzer::TwitterReplyAnalyzer (const juce::String& replyText) : text (replyText)
{
    // The reply is analyzed at once, so the getters hold their final values as soon as the object
    // exists.
    analyze();
}

void TwitterReplyAnalyzer::analyze()
{
    // A reply that does not parse to a JSON object returns here without touching success, code or
    // message, so they keep their initial values.
    const auto json = data::parseCheckedJson (text);
    const auto* object = json.getDynamicObject();
    if (object == nullptr)
        return;

    // Any reply object without an "errors" member counts as success, whatever else it holds.
    if (!object->hasProperty ("errors"))
    {
        success = true;
        errorCode = 0;
        errorMessage.clear();
        return;
    }

    const auto& errors = object->getProperty ("errors");
    // A plain-text error sets code -2 and the text as message, and leaves success as it was.
    if (errors.isString())
    {
        errorMessage = errors.toString();
        errorCode = -2;
        return;
    }

    // Anything else counts as a list; the last error object decides code and message.
    if (const auto* list = errors.getArray())
    {
        // Items are read in order until the first that is not an object, and success is never set
        // here. For [{code:32,message:"a"},{code:89,message:"b"}] the result is 89 with "b". An
        // item without a code keeps the previous code but still replaces the message.
        for (const auto& item : *list)
        {
            if (!isJsonObject (item))
                break;

            const auto code = getJsonMemberText (item, "code");
            if (code.isNotEmpty())
                errorCode = code.getIntValue();
            errorMessage = getJsonMemberText (item, "message");
        }
    }
}

//==============================================================================
TwitterTaskBase::TwitterTaskBase (int type, const juce::String& name, const juce::String& messageKey)
    : juce::ThreadPoolJob (name), taskType (type), taskMessage (getLocalizedString (messageKey))
{
}

TwitterTaskBase::~TwitterTaskBase()
{
    // Owners remove their tasks from the processor first; this is the safety net.
    if (TwitterTaskProcessor::exists())
        TwitterTaskProcessor::instance().removeTask (this);
}

twitCurl& TwitterTaskBase::getTwitCurl()
{
    return TwitterClient::instance().getTwitCurl();
}

juce::ThreadPoolJob::JobStatus TwitterTaskBase::runJob()
{
    // Lets the shared request object ask whether this job has been told to stop while a transfer
    // is under way.
    auto& request = getTwitCurl();
    request.setAbortCheck ([this] { return shouldExit(); });

    // At most retryCount + 1 attempts. Each attempt starts with cleared codes, so a failure from
    // an earlier attempt cannot linger after a later success. With retryInterval 25 the pause
    // sleeps 10, 10 and 5 ms, checking shouldExit between slices.
    for (int attempt = 0; attempt <= retryCount; ++attempt)
    {
        resultCode = TwitterResultNoError;
        errorCode = 0;
        if (execute())
            break;

        // Wait before the next attempt (and after the last one), but not when told to stop.
        for (int waited = 0; waited < retryInterval && !shouldExit(); waited += 10)
            juce::Thread::sleep (juce::jmin (10, retryInterval - waited));
        if (shouldExit())
            break;
    }

    // Removed again because the request object outlives this job and the check captures this.
    request.setAbortCheck (nullptr);
    // runEnded is set before the change message, which JUCE delivers later on the message thread,
    // so a listener reacting to it already sees the run as over.
    runEnded = true;
    sendChangeMessage();
    return jobHasFinished;
}

juce::String TwitterTaskBase::getLastBody (const twitCurl& request)
{
    std::string body;
    request.getLastWebResponse (body);
    return data::stringFromUtf8 (body.data(), body.size());
}

void TwitterTaskBase::setTransferFailure()
{
    std::string error;
    // errorCode stays as the attempt reset it; only the curl error text and the network-error code
    // report the failure.
    getTwitCurl().getLastCurlError (error);
    resultText = juce::String::fromUTF8 (error.c_str());
    resultCode = TwitterResultNetworkError;
}

bool TwitterTaskBase::performAuthenticatedRequest (int failureCode, const std::function<bool (twitCurl&)>& request,
                                                   juce::String& body, bool emptyBodyIsSuccess)
{
    // The authorizer runs first on every signed request. If it fails, its code, error number and
    // text are copied into this task and the request is never sent.
    auto& authorizer = TwitterAuthorizer::instance();
    const int authorizerCode = authorizer.execute();
    if (authorizerCode != TwitterResultNoError)
    {
        resultText = authorizer.getResultText();
        errorCode = authorizer.getErrorCode();
        resultCode = authorizerCode;
        return false;
    }

    auto& twit = getTwitCurl();
    if (!request (twit))
    {
        setTransferFailure();
        return false;
    }

    body = getLastBody (twit);
    // Only callers that pass emptyBodyIsSuccess, as the search does, accept an empty reply; for
    // the others an empty body goes through the analyzer like any reply.
    if (emptyBodyIsSuccess && body.isEmpty())
        return true;

    TwitterReplyAnalyzer analyzer (body);
    // The service's own error number goes to errorCode, while resultCode gets the caller's failure
    // code, e.g. TwitterResultErrorFailedToPostTweet for a rejected post.
    if (!analyzer.isSucceeded())
    {
        errorCode = analyzer.getErrorCode();
        resultText = analyzer.getErrorMessage();
        resultCode = failureCode;
        return false;
    }
    return true;
}

//==============================================================================
TwitterAccountVerifyTask::TwitterAccountVerifyTask()
    : TwitterTaskBase (1, "TwitterAccountVerify", "TwitterTaskAccountVerify")
{
}

bool TwitterAccountVerifyTask::execute()
{
    resultText.clear();
    userName.clear();
    screenName.clear();
    userId.clear();

    auto& authorizer = TwitterAuthorizer::instance();
    // The flag is cleared before execute. After a successful check, the authorizer's result text
    // is taken as the account reply.
    authorizer.setVerified (false);
    const int code = authorizer.execute();
    if (code != TwitterResultNoError)
    {
        resultText = authorizer.getResultText();
        errorCode = authorizer.getErrorCode();
        resultCode = code;
        return false;
    }

    const auto body = authorizer.getResultText();
    // A successful check with no reply text gives EmptyAccountInformation. A reply that is not a
    // JSON object still succeeds, with the names left empty and the raw body as resultText.
    if (body.isEmpty())
    {
        resultCode = TwitterResultErrorEmptyAccountInformation;
        return false;
    }

    const auto json = data::parseCheckedJson (body);
    if (isJsonObject (json))
    {
        userName = getJsonMemberText (json, "name");
        screenName = getJsonMemberText (json, "screen_name");
        userId = getJsonMemberText (json, "id_str");
    }
    resultText = body;
    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
TwitterGetRequestTokenTask::TwitterGetRequestTokenTask()
    : TwitterTaskBase (2, "TwitterGetRequestToken", "TwitterTaskGetRequestToken")
{
}

bool TwitterGetRequestTokenTask::execute()
{
    resultText.clear();
    authorizeUrl.clear();

    auto& request = getTwitCurl();
    // The user token is cleared so that the request-token step is signed with the consumer pair
    // alone, not with a token left from an earlier account.
    request.getOAuth().setOAuthTokenKey ({});
    request.getOAuth().setOAuthTokenSecret ({});

    std::string url;
    if (!request.oAuthRequestToken (url))
    {
        setTransferFailure();
        return false;
    }

    // A transfer that succeeded but gave no authorization address still fails, with a fixed text
    // and errorCode 0.
    if (url.empty())
    {
        resultText = "Failed to get request token.";
        errorCode = 0;
        resultCode = TwitterResultErrorGetRequestToken;
        return false;
    }

    authorizeUrl = juce::String::fromUTF8 (url.c_str());
    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
TwitterGetAccessTokenTask::TwitterGetAccessTokenTask()
    : TwitterTaskBase (3, "TwitterGetAccessToken", "TwitterTaskGetAccessToken")
{
}

bool TwitterGetAccessTokenTask::execute()
{
    resultText.clear();
    accessTokenKey.clear();
    accessTokenSecret.clear();

    // Checked before any network use; the PIN is then set on the shared request object for the
    // access-token exchange.
    if (pin.isEmpty())
    {
        resultCode = TwitterResultErrorPinIsEmpty;
        return false;
    }

    auto& request = getTwitCurl();
    request.getOAuth().setOAuthPin (pin.toStdString());
    if (!request.oAuthAccessToken())
    {
        setTransferFailure();
        return false;
    }

    std::string body;
    request.getLastWebResponse (body);

    const auto fail = [this] (int code)
    {
        resultText = "Failed to get access token.";
        errorCode = code;
        resultCode = TwitterResultErrorGetAccessToken;
        return false;
    };

    // Two bytes or fewer cannot hold a token pair, so they fail without parsing.
    if (body.size() <= 2)
        return fail (0);

    // An XML document is an error page, not a token; one nested too deeply counts as one too.
    const auto bodyText = data::stringFromUtf8 (body.data(), body.size());
    // errorCode 1 marks an XML reply, or one too deeply nested to check; errorCode 0 marks any
    // other unusable reply. Any other structure result goes on to token extraction.
    const auto structure = data::checkXmlStructure (bodyText);
    if (structure == data::DocumentStructure::tooDeep ||
        (structure == data::DocumentStructure::withinLimit && juce::XmlDocument::parse (bodyText) != nullptr))
        return fail (1);

    // Only a pair that this answer really holds is an access token: a refused answer
    // leaves the request token in the signing state, which must not pass for one.
    oAuth answer;
    if (!answer.extractOAuthTokenKeySecret (body))
        return fail (0);

    accessTokenKey = juce::String::fromUTF8 (answer.getOAuthTokenKey().c_str());
    accessTokenSecret = juce::String::fromUTF8 (answer.getOAuthTokenSecret().c_str());
    // Half a pair is discarded whole, so callers never see a key without its secret.
    if (accessTokenKey.isEmpty() || accessTokenSecret.isEmpty())
    {
        accessTokenKey.clear();
        accessTokenSecret.clear();
        return fail (0);
    }

    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
TwitterPostTweetTask::TwitterPostTweetTask() : TwitterTaskBase (4, "TwitterPostTweet", "TwitterTaskPostTweet") {}

bool TwitterPostTweetTask::execute()
{
    resultText.clear();
    postedTweet.initialize();

    // An empty text is refused before the authorizer or the network is touched.
    if (tweetText.isEmpty())
    {
        resultCode = TwitterResultErrorTweetIsEmpty;
        return false;
    }

    const auto text = tweetText.toStdString();
    juce::String body;
    if (!performAuthenticatedRequest (
            TwitterResultErrorFailedToPostTweet, [&text] (twitCurl& request) { return request.statusUpdate (text); },
            body))
        return false;

    TweetJsonAnalyzer analyzer (data::parseCheckedJson (body));
    // A reply that cannot be read as a tweet still counts as posted; postedTweet then stays in its
    // initialized state.
    if (analyzer.isSucceeded())
        postedTweet = analyzer.getTweet();

    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
TwitterSearchTask::TwitterSearchTask() : TwitterTaskBase (5, "TwitterSearch", "TwitterTaskSearch") {}

bool TwitterSearchTask::execute()
{
    tweets.clear();
    resultText.clear();

    if (query.isEmpty())
    {
        resultCode = TwitterResultErrorSearchWordIsEmpty;
        return false;
    }

    const auto queryText = query.toStdString();
    // count goes as decimal text. An empty maxId selects the two-argument search; a set one is
    // passed as the third argument.
    const auto countText = juce::String (count).toStdString();
    const auto maxIdText = maxId.toStdString();

    juce::String body;
    // Passes emptyBodyIsSuccess, so an empty reply counts as a search with no results and leaves
    // tweets empty.
    if (!performAuthenticatedRequest (
            TwitterResultErrorFailedToSearch,
            [&] (twitCurl& request)
            {
                return maxIdText.empty() ? request.search (queryText, countText)
                                         : request.search (queryText, countText, maxIdText);
            },
            body, true))
        return false;

    // resultText keeps the raw reply on success and is overwritten with a fixed text if analysis
    // fails.
    resultText = body;
    if (body.isNotEmpty())
    {
        TwitterSearchResultAnalyzer analyzer (data::parseCheckedJson (body));
        if (!analyzer.isSucceeded())
        {
            resultText = "Failed to analyze search result.";
            resultCode = TwitterResultErrorFailedToAnalyzeSearchResult;
            return false;
        }
        tweets = analyzer.getTweets();
    }

    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
TwitterGetProfileImageTask::TwitterGetProfileImageTask()
    : TwitterTaskBase (6, "TwitterGetProfileImage", "TwitterTaskGetProfileImage")
{
}

TwitterGetProfileImageTask::TwitterGetProfileImageTask (const juce::String& newUserId, const juce::String& newImageUrl)
    : TwitterGetProfileImageTask()
{
    userId = newUserId;
    imageUrl = newImageUrl;
}

namespace
{
// Holds the downloaded bytes for curl's callbacks; job lets the progress callback see whether the
// task was told to stop.
struct Download
{
    juce::MemoryBlock data;
    bool tooLarge = false;
    const juce::ThreadPoolJob* job = nullptr;

    static size_t write (char* bytes, size_t size, size_t count, void* object)
    {
        auto* self = static_cast<Download*> (object);
        const auto length = size * count;
        // Returning a count other than size * count makes curl stop with a write error. The
        // transfer therefore ends at the first chunk that would pass MaxImageBytes, and tooLarge
        // records why.
        if (self->data.getSize() + length > TwitterGetProfileImageTask::MaxImageBytes)
        {
            self->tooLarge = true;
            return 0;
        }
        self->data.append (bytes, length);
        return length;
    }

    static int progress (void* object, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<Download*> (object);
        // A non-zero return makes curl abort the transfer, so a stopping job does not wait out the
        // timeout.
        return self->job->shouldExit() ? 1 : 0;
    }
};
} // namespace

bool TwitterGetProfileImageTask::execute()
{
    resultText.clear();
    if (userId.isEmpty())
    {
        resultCode = TwitterResultErrorUserIdIsEmpty;
        return false;
    }

    // The picture comes over its own handle (HTTPS included, certificates verified), not
    // over the request object of the signed requests. A failed download leaves the result
    // code at 0: the picture is simply missing.
    auto* handle = curl_easy_init();
    // Without a handle the task fails quietly, with resultCode still 0 from the attempt's reset.
    if (handle == nullptr)
        return false;

    Download download;
    download.job = this;
    const auto url = imageUrl.toStdString();
    curl_easy_setopt (handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt (handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    // 5000 ms bounds the whole transfer, redirects included; at most 5 redirects are followed.
    curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, 5000L);
    restrictToHttp (handle);
    curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (handle, CURLOPT_MAXREDIRS, 5L);
    // With FAILONERROR an HTTP status of 400 or above counts as a failed transfer, so an error
    // page is never decoded as a picture.
    curl_easy_setopt (handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, Download::write);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt (handle, CURLOPT_XFERINFOFUNCTION, Download::progress);
    curl_easy_setopt (handle, CURLOPT_XFERINFODATA, &download);
    // Without this, curl never calls the progress callback and the stop check above would not run.
    curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 0L);

    const auto result = curl_easy_perform (handle);
    curl_easy_cleanup (handle);

    // A failed, oversize or empty download returns false, so runJob retries after its pause, while
    // resultCode stays 0.
    if (result != CURLE_OK || download.tooLarge || download.data.isEmpty())
        return false;

    const auto image = decodeProfileImage (download.data.getData(), download.data.getSize());
    if (!image.isValid())
        return false;

    // Only a decoded picture enters the cache. Listeners of the task hear of the end through
    // runJob's change message whether or not a picture was stored.
    TwitterProfileImageCache::instance().addImage (userId, image);
    resultCode = TwitterResultNoError;
    return true;
}

namespace
{
int bigEndian16 (const juce::uint8* p)
{
    return (p[0] << 8) | p[1];
}
int littleEndian16 (const juce::uint8* p)
{
    return p[0] | (p[1] << 8);
}

bool readPngSize (const juce::uint8* p, size_t size, int& width, int& height)
{
    static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    // Checks the 8-byte signature and that the first chunk is IHDR; width and height are the
    // big-endian words at offsets 16 and 20.
    if (size < 24 || std::memcmp (p, signature, 8) != 0 || std::memcmp (p + 12, "IHDR", 4) != 0)
        return false;
    const auto w = juce::ByteOrder::bigEndianInt (p + 16);
    const auto h = juce::ByteOrder::bigEndianInt (p + 20);
    // Values above the int range are clamped rather than turning negative, so decodeProfileImage
    // rejects them by size.
    width = (int) juce::jmin<juce::uint32> (w, 0x7fffffff);
    height = (int) juce::jmin<juce::uint32> (h, 0x7fffffff);
    return true;
}

bool readJpegSize (const juce::uint8* p, size_t size, int& width, int& height)
{
    // Walks the segments from the start-of-image marker until a frame header gives the size. Each
    // segment is 0xff and a marker byte, followed for most markers by a big-endian length that
    // counts itself.
    if (size < 4 || p[0] != 0xff || p[1] != 0xd8)
        return false;
    size_t at = 2;
    while (at + 4 <= size)
    {
        if (p[at] != 0xff)
            return false;
        const auto marker = p[at + 1];
        // Extra 0xff fill bytes before a marker are skipped one at a time.
        if (marker == 0xff)
        {
            ++at;
            continue;
        }
        // Standalone markers have no length field and take only their two bytes.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            at += 2;
            continue;
        }
        const auto length = (size_t) bigEndian16 (p + at + 2);
        // Start-of-frame markers are 0xc0 to 0xcf except 0xc4, 0xc8 and 0xcc. Their header holds
        // the precision at at+4, then the height and the width.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
        {
            if (at + 9 > size)
                return false;
            height = bigEndian16 (p + at + 5);
            width = bigEndian16 (p + at + 7);
            return true;
        }
        // Reaching end of image or start of scan without a frame gives up, and a length below 2
        // would not move at forward. For example, with at = 2 and a 16-byte segment, the next
        // marker is read at 20.
        if (marker == 0xd9 || marker == 0xda || length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

bool readGifSize (const juce::uint8* p, size_t size, int& width, int& height)
{
    if (size < 13 || (std::memcmp (p, "GIF87a", 6) != 0 && std::memcmp (p, "GIF89a", 6) != 0))
        return false;
    width = littleEndian16 (p + 6);
    height = littleEndian16 (p + 8);
    size_t at = 13;
    // A global colour table follows the 13-byte header when bit 7 of the packed byte is set. Its
    // size is 3 * 2^(n+1) bytes, e.g. 768 when the low three bits are 7.
    if ((p[10] & 0x80) != 0)
        at += 3u * (1u << ((p[10] & 7) + 1));
    // The first frame's own size counts as well: the decoder makes its picture that large.
    while (at < size)
    {
        if (p[at] == 0x21)
        {
            // An extension skips its introducer and label, then sub-blocks of one length byte plus
            // data until a zero length.
            at += 2;
            while (at < size && p[at] != 0)
                at += 1u + p[at];
            ++at;
        }
        else if (p[at] == 0x2c)
        {
            if (at + 9 > size)
                return false;
            // The image descriptor holds left and top at +1 and +3, the width at +5 and the height
            // at +7; the larger of screen size and frame size is kept.
            width = juce::jmax (width, littleEndian16 (p + at + 5));
            height = juce::jmax (height, littleEndian16 (p + at + 7));
            return true;
        }
        else
            break;
    }
    return true;
}
} // namespace

bool TwitterGetProfileImageTask::readDeclaredSize (const void* data, size_t size, int& width, int& height)
{
    const auto* p = static_cast<const juce::uint8*> (data);
    // Only PNG, JPEG and GIF are recognised, tried in that order; anything else has no declared
    // size and is refused.
    return p != nullptr && (readPngSize (p, size, width, height) || readJpegSize (p, size, width, height) ||
                            readGifSize (p, size, width, height));
}

juce::Image TwitterGetProfileImageTask::decodeProfileImage (const void* data, size_t size)
{
    int width = 0, height = 0;
    // The declared size is checked before decoding, so a file claiming a huge picture is refused
    // before the decoder allocates for it.
    if (!readDeclaredSize (data, size, width, height) || width <= 0 || height <= 0 || width > MaxDeclaredSide ||
        height > MaxDeclaredSide)
        return {};

    auto image = juce::ImageFileFormat::loadFrom (data, size);
    if (!image.isValid())
        return {};
    // The decoded size is checked again, since it can differ from what the header scan read.
    if (image.getWidth() > MaxDeclaredSide || image.getHeight() > MaxDeclaredSide)
        return {};

    if (image.getWidth() > MaxStoredSide || image.getHeight() > MaxStoredSide)
    {
        // One scale for both sides keeps the shape. Were MaxStoredSide 48, a 96 by 30 picture
        // would get min(0.5, 1.6) = 0.5 and become 48 by 15; jlimit keeps each side at least 1.
        const auto scale =
            juce::jmin ((double) MaxStoredSide / image.getWidth(), (double) MaxStoredSide / image.getHeight());
        const auto w = juce::jlimit (1, MaxStoredSide, juce::roundToInt (image.getWidth() * scale));
        const auto h = juce::jlimit (1, MaxStoredSide, juce::roundToInt (image.getHeight() * scale));
        image = image.rescaled (w, h, juce::Graphics::highResamplingQuality);
    }
    // A picture of its own, not a view into a decoder's larger buffer.
    image.duplicateIfShared();
    return image;
}

//==============================================================================
TwitterRetweetTask::TwitterRetweetTask() : TwitterTaskBase (7, "TwitterRetweet", "TwitterTaskRetweet") {}

TwitterRetweetTask::TwitterRetweetTask (const juce::String& newTweetId) : TwitterRetweetTask()
{
    tweetId = newTweetId;
}

bool TwitterRetweetTask::execute()
{
    resultText.clear();
    // An empty id gives the internal-error code without any request; the delete task follows the
    // same rule.
    if (tweetId.isEmpty())
    {
        resultCode = TwitterResultErrorInternal;
        return false;
    }

    const auto id = tweetId.toStdString();
    juce::String body;
    if (!performAuthenticatedRequest (
            TwitterResultErrorFailedToRetweet, [&id] (twitCurl& request) { return request.retweetById (id); }, body))
        return false;

    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
TwitterDeleteTweetTask::TwitterDeleteTweetTask() : TwitterTaskBase (8, "TwitterDeleteTweet", "TwitterTaskDeleteTweet")
{
}

TwitterDeleteTweetTask::TwitterDeleteTweetTask (const juce::String& newTweetId) : TwitterDeleteTweetTask()
{
    tweetId = newTweetId;
}

bool TwitterDeleteTweetTask::execute()
{
    resultText.clear();
    if (tweetId.isEmpty())
    {
        resultCode = TwitterResultErrorInternal;
        return false;
    }

    const auto id = tweetId.toStdString();
    juce::String body;
    if (!performAuthenticatedRequest (
            TwitterResultErrorFailedToDeleteTweet, [&id] (twitCurl& request) { return request.statusDestroyById (id); },
            body))
        return false;

    resultCode = TwitterResultNoError;
    return true;
}

bool TwitterDeleteTweetTask::isTweetGone (int resultCode, int errorCode)
{
    // A failed delete whose service error is NoSuchTweetError also counts as gone, so a tweet
    // already deleted on the service can be treated as deleted here.
    return resultCode == TwitterResultNoError ||
           (resultCode == TwitterResultErrorFailedToDeleteTweet && errorCode == NoSuchTweetError);
}

//==============================================================================
TwitterGetConfigurationTask::TwitterGetConfigurationTask()
    : TwitterTaskBase (9, "TwitterGetConfiguration", "TwitterTaskGetConfiguration")
{
}

bool TwitterGetConfigurationTask::execute()
{
    resultText.clear();

    juce::String body;
    if (!performAuthenticatedRequest (
            TwitterResultErrorFailedToGetConfiguration, [] (twitCurl& request) { return request.getConfiguration(); },
            body))
        return false;

    const auto json = data::parseCheckedJson (body);
    // A reply that is not a JSON object fails. A missing member reads as empty text and so gives
    // 0.
    if (!isJsonObject (json))
    {
        resultCode = TwitterResultErrorFailedToGetConfiguration;
        return false;
    }

    shortUrlLength = getJsonMemberText (json, "short_url_length").getIntValue();
    shortUrlLengthHttps = getJsonMemberText (json, "short_url_length_https").getIntValue();
    resultCode = TwitterResultNoError;
    return true;
}
} // namespace twitter
