/*
 * Tasks that talk to a Mastodon server. Each execute clears its result fields, checks its inputs,
 * builds a form or a path, and then calls performMastodonRequest. That method picks the server and
 * the bearer token, waits out the shared rate limit, sends through the shared request object,
 * writes the limit headers back to the client and parses the JSON answer. The MastodonClient
 * singleton holds the state the tasks share: server, access token, the registered app per server,
 * the rate-limited-until time and the post limits. The token exchange and the revocation need the
 * app that MastodonPrepareAuthorizationTask registered for the same server, and they fail with a
 * register-app or revoke error without it.
 */
#include "twitter/MastodonTask.h"

#include "common/DocumentStructure.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonStatus.h"
#include "twitter/OAuth.h"

namespace twitter
{
namespace
{
// Round-trips through std::string into the OAuth encoder and back from UTF-8. Every form key and
// value and every id or tag put into a path goes through here, so a "/" or "?" in them cannot
// change the path or the query.
juce::String urlEncode (const juce::String& text)
{
    return juce::String::fromUTF8 (oAuth::urlencode (text.toStdString()).c_str());
}

// Yields an empty var for anything that is not an object, so chained lookups such as configuration
// then statuses give an empty var when any level is absent, instead of failing.
juce::var getMember (const juce::var& object, const char* name)
{
    const auto* dynamicObject = object.getDynamicObject();
    return dynamicObject != nullptr ? dynamicObject->getProperty (name) : juce::var();
}
} // namespace

// For an OAuth answer with both "error" and "error_description", the description wins. A body that
// yields neither member, such as an HTML error page, gives "HTTP 502" for status 502.
juce::String getMastodonErrorText (int httpStatus, const juce::String& body)
{
    const auto json = data::parseCheckedJson (body);
    const auto description = getJsonMemberText (json, "error_description");
    if (description.isNotEmpty())
        return description;
    const auto error = getJsonMemberText (json, "error");
    if (error.isNotEmpty())
        return error;
    return "HTTP " + juce::String (httpStatus);
}

// An unreadable or empty header gives the default Time, whose milliseconds are 0. Callers test
// toMilliseconds() > 0 to tell that case from a real reset.
juce::Time parseRateLimitReset (const juce::String& headerValue)
{
    const auto date = convertIsoTimeToServiceDate (headerValue);
    if (date.isEmpty())
        return {};
    return Tweet::convertUTCtoTime (date);
}

//==============================================================================
MastodonTaskBase::MastodonTaskBase (int type, const juce::String& name, const juce::String& messageKey)
    : TwitterTaskBase (type, name, messageKey)
{
}

// A server set on the task wins over the connected account's, which lets the authorization tasks
// address a server before any account is kept.
juce::String MastodonTaskBase::getServer() const
{
    return server.isNotEmpty() ? server : MastodonClient::instance().getServer();
}

// Joins the pairs in the array's order as key=value with "&". A form with grant_type and code
// gives "grant_type=authorization_code&code=…", and an empty form gives an empty body.
juce::String MastodonTaskBase::encodeForm (const juce::StringPairArray& form)
{
    juce::String text;
    for (int i = 0; i < form.size(); ++i)
        text << (i > 0 ? "&" : "") << urlEncode (form.getAllKeys()[i]) << "=" << urlEncode (form.getAllValues()[i]);
    return text;
}

// Polls every 20 ms so that an exit request ends the wait quickly. A reset at 12:00:00.000 waits
// until 12:00:00.250. False means the thread was asked to exit.
bool MastodonTaskBase::waitUntil (juce::Time time)
{
    // A little past the reset: the server's clock counts whole seconds.
    const auto end = time + juce::RelativeTime::milliseconds (250);
    while (juce::Time::getCurrentTime() < end)
    {
        if (shouldExit())
            return false;
        juce::Thread::sleep (20);
    }
    return true;
}

bool MastodonTaskBase::performMastodonRequest (int failureCode, const juce::String& method, const juce::String& path,
                                               const juce::StringPairArray& form, bool withToken, juce::var& answer,
                                               const juce::StringArray& extraHeaders)
{
    // Cleared first so that a failed request never leaves an earlier answer in the caller's
    // variable.
    answer = juce::var();
    auto& client = MastodonClient::instance();
    const auto base = getServer();
    // A token set on the task, one not yet kept or one being revoked, takes precedence over the
    // stored one.
    const auto token = bearerToken.isNotEmpty() ? bearerToken : client.getAccessToken();
    // withToken is false for app registration and the code exchange, which run before any token
    // exists. An empty server reports the server-address error even when the token is also
    // missing.
    if (base.isEmpty() || (withToken && token.isEmpty()))
    {
        resultText = "No Mastodon account is connected.";
        resultCode = base.isEmpty() ? MastodonResultErrorServerAddress : TwitterResultErrorNoAccessToken;
        return false;
    }

    // The empty "Expect:" line keeps libcurl from sending "Expect: 100-continue" with POST bodies.
    std::vector<std::string> headers { "Accept: application/json", "Expect:" };
    // Without the token no authorization goes at all (an empty line keeps libcurl from adding its own).
    headers.push_back (withToken ? ("Authorization: Bearer " + token).toStdString() : std::string ("Authorization:"));
    for (const auto& line : extraHeaders)
        headers.push_back (line.toStdString());

    const auto url = (base + "/" + path).toStdString();
    // Only POST carries the encoded form. GET and DELETE send no body, and their parameters travel
    // in the path's query.
    const auto body = method == "POST" ? encodeForm (form).toStdString() : std::string();
    auto& request = getTwitCurl();

    // At most two passes: only a 429 on the first attempt with a near reset continues, and every
    // other branch returns.
    for (int attempt = 0;; ++attempt)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto limitedUntil = client.getRateLimitedUntil();
        // The limit is kept by the client, not the task, so one task's 429 or exhausted quota also
        // holds back the tasks that follow.
        if (limitedUntil > now)
        {
            // With a reset 90 s away the request fails at once with 429, and with one 30 s away it
            // sleeps until then.
            if ((limitedUntil - now).inSeconds() > LongestRateLimitWaitSeconds)
            {
                resultText = client.getRateLimitText();
                errorCode = 429;
                resultCode = MastodonResultErrorRateLimited;
                return false;
            }
            waitedForRateLimit = true;
            client.announceRateLimitWait (limitedUntil);
            // A false from waitUntil means the thread is stopping, so the request ends as an
            // internal error without sending.
            if (!waitUntil (limitedUntil))
            {
                resultCode = TwitterResultErrorInternal;
                return false;
            }
        }

        if (!request.performPlainRequest (method.toStdString(), url, body, headers))
        {
            setTransferFailure();
            return false;
        }

        const auto status = (int) request.getLastHttpStatus();
        const auto text = getLastBody (request);
        const auto reset =
            parseRateLimitReset (juce::String::fromUTF8 (request.getLastHeader ("X-RateLimit-Reset").c_str()));
        const auto remaining = juce::String::fromUTF8 (request.getLastHeader ("X-RateLimit-Remaining").c_str()).trim();

        // Without a reset header the limit is set 61 s ahead, which is more than the 60 s wait, so
        // the request fails now. Later tasks fail too until the remaining time drops to 60 s or
        // less, and then they wait. With a reset 10 s away on the first attempt, the loop's top
        // waits it out and resends once.
        if (status == 429)
        {
            // Without a reset time the server is asked again after a minute at the earliest.
            const auto until =
                reset.toMilliseconds() > 0
                    ? reset
                    : juce::Time::getCurrentTime() + juce::RelativeTime::seconds (LongestRateLimitWaitSeconds + 1);
            client.setRateLimitedUntil (until);
            if (attempt == 0 && (until - juce::Time::getCurrentTime()).inSeconds() <= LongestRateLimitWaitSeconds)
                continue;
            resultText = getMastodonErrorText (status, text) + " " + client.getRateLimitText();
            errorCode = status;
            resultCode = MastodonResultErrorRateLimited;
            return false;
        }

        // The last request the server allows before its reset: the next one waits.
        if (remaining == "0" && reset.toMilliseconds() > 0)
            client.setRateLimitedUntil (reset);

        // The caller's failureCode and the server's words describe the failure, and errorCode
        // keeps the HTTP status for checks such as isStatusGone.
        if (status < 200 || status > 299)
        {
            resultText = getMastodonErrorText (status, text);
            errorCode = status;
            resultCode = failureCode;
            return false;
        }

        // A 2xx answer that is neither an object nor an array, such as an empty body, still fails
        // with failureCode.
        answer = data::parseCheckedJson (text);
        if (!answer.isObject() && !answer.isArray())
        {
            resultText = "The server's answer could not be read.";
            errorCode = status;
            resultCode = failureCode;
            return false;
        }
        return true;
    }
}

//==============================================================================
MastodonPrepareAuthorizationTask::MastodonPrepareAuthorizationTask()
    : MastodonTaskBase (20, "MastodonPrepareAuthorization", "MastodonTaskRegisterApp")
{
}

// Registration is reused per server: registered becomes true only when this run created and saved
// a new app. If saving fails, the run stops before making an address.
bool MastodonPrepareAuthorizationTask::execute()
{
    resultText.clear();
    authorizeUrl.clear();
    registered = false;

    const auto base = getServer();
    if (base.isEmpty())
    {
        resultCode = MastodonResultErrorServerAddress;
        return false;
    }

    auto& client = MastodonClient::instance();
    juce::String clientId, clientSecret;
    if (!client.getRegisteredApp (base, clientId, clientSecret))
    {
        juce::StringPairArray form;
        form.set ("client_name", MastodonClient::ClientName);
        form.set ("redirect_uris", MastodonClient::RedirectUri);
        form.set ("scopes", MastodonClient::Scopes);
        juce::var answer;
        if (!performMastodonRequest (MastodonResultErrorRegisterApp, "POST", "api/v1/apps", form, false, answer))
            return false;

        clientId = getJsonMemberText (answer, "client_id");
        clientSecret = getJsonMemberText (answer, "client_secret");
        if (clientId.isEmpty() || clientSecret.isEmpty())
        {
            resultText = "The server gave no client id.";
            resultCode = MastodonResultErrorRegisterApp;
            return false;
        }
        if (!client.saveRegisteredApp (base, clientId, clientSecret))
        {
            resultCode = TwitterResultFailedToWriteTokenFile;
            return false;
        }
        registered = true;
    }

    // Each query value is encoded, so scopes separated by spaces survive in the address.
    authorizeUrl = base + "/oauth/authorize?response_type=code&client_id=" + urlEncode (clientId) +
                   "&redirect_uri=" + urlEncode (MastodonClient::RedirectUri) +
                   "&scope=" + urlEncode (MastodonClient::Scopes);
    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
MastodonGetAccessTokenTask::MastodonGetAccessTokenTask()
    : MastodonTaskBase (21, "MastodonGetAccessToken", "TwitterTaskGetAccessToken")
{
}

// Every output field and the temporary bearer token are cleared first, so a failed run exposes
// nothing from an earlier one.
bool MastodonGetAccessTokenTask::execute()
{
    resultText.clear();
    accessToken.clear();
    acct.clear();
    displayName.clear();
    bearerToken.clear();

    const auto typed = code.trim();
    if (typed.isEmpty())
    {
        resultCode = MastodonResultErrorCodeIsEmpty;
        return false;
    }

    const auto base = getServer();
    juce::String clientId, clientSecret;
    if (!MastodonClient::instance().getRegisteredApp (base, clientId, clientSecret))
    {
        resultText = "The librarian is not registered on this server.";
        resultCode = MastodonResultErrorRegisterApp;
        return false;
    }

    juce::StringPairArray form;
    form.set ("grant_type", "authorization_code");
    form.set ("code", typed);
    form.set ("client_id", clientId);
    form.set ("client_secret", clientSecret);
    form.set ("redirect_uri", MastodonClient::RedirectUri);
    form.set ("scope", MastodonClient::Scopes);
    juce::var answer;
    if (!performMastodonRequest (MastodonResultErrorGetAccessToken, "POST", "oauth/token", form, false, answer))
        return false;

    const auto token = getJsonMemberText (answer, "access_token");
    // A token with CR or LF is refused because it is placed into an Authorization header line,
    // where a line break would start a new header.
    if (token.isEmpty() || token.containsAnyOf ("\r\n"))
    {
        resultText = "The server gave no access token.";
        resultCode = MastodonResultErrorGetAccessToken;
        return false;
    }

    // The token counts only once the server names the account it opens.
    bearerToken = token;
    // Setting bearerToken makes the request carry the new token instead of the stored one. It is
    // cleared straight after, whatever the result, and accessToken is filled only when the
    // verification succeeds.
    const bool named = performMastodonRequest (TwitterResultErrorFailedToVerifyAccount, "GET",
                                               "api/v1/accounts/verify_credentials", {}, true, answer);
    bearerToken.clear();
    if (!named)
        return false;

    accessToken = token;
    acct = getJsonMemberText (answer, "acct");
    displayName = getJsonMemberText (answer, "display_name");
    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
MastodonAccountVerifyTask::MastodonAccountVerifyTask()
    : MastodonTaskBase (22, "MastodonAccountVerify", "TwitterTaskAccountVerify")
{
}

// Only an empty acct fails. An empty id or display name is still accepted, and the names are
// pushed into the client.
bool MastodonAccountVerifyTask::execute()
{
    resultText.clear();
    acct.clear();
    displayName.clear();
    userId.clear();

    juce::var answer;
    if (!performMastodonRequest (TwitterResultErrorFailedToVerifyAccount, "GET", "api/v1/accounts/verify_credentials",
                                 {}, true, answer))
        return false;

    acct = getJsonMemberText (answer, "acct");
    displayName = getJsonMemberText (answer, "display_name");
    userId = getJsonMemberText (answer, "id");
    if (acct.isEmpty())
    {
        resultCode = TwitterResultErrorEmptyAccountInformation;
        return false;
    }
    MastodonClient::instance().setAccountName (acct, displayName);
    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
MastodonSearchTask::MastodonSearchTask()
    : MastodonTaskBase (23, "MastodonSearch", "MastodonTaskSearch"), hashTag (MastodonClient::HashTag)
{
}

// The limit is clamped into 1…40: setLimit(100) asks for 40 and setLimit(0) asks for 1. maxId
// pages toward older posts.
bool MastodonSearchTask::execute()
{
    tweets.clear();
    resultText.clear();
    if (hashTag.isEmpty())
    {
        resultCode = TwitterResultErrorSearchWordIsEmpty;
        return false;
    }

    auto path = "api/v1/timelines/tag/" + urlEncode (hashTag) + "?limit=" + juce::String (juce::jlimit (1, 40, limit));
    if (maxId.isNotEmpty())
        path << "&max_id=" << urlEncode (maxId);

    juce::var answer;
    if (!performMastodonRequest (TwitterResultErrorFailedToSearch, "GET", path, {}, true, answer))
        return false;

    if (!readMastodonTimeline (answer, tweets))
    {
        // Cleared so that a timeline that fails to read never leaves a partial page behind.
        tweets.clear();
        resultText = "Failed to analyze search result.";
        resultCode = TwitterResultErrorFailedToAnalyzeSearchResult;
        return false;
    }
    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
MastodonPostStatusTask::MastodonPostStatusTask() : MastodonTaskBase (24, "MastodonPostStatus", "MastodonTaskPostStatus")
{
}

// A new key only comes with a new text, so rerunning execute for the same text resends the same
// Idempotency-Key.
void MastodonPostStatusTask::setStatusText (const juce::String& newText)
{
    statusText = newText;
    idempotencyKey = juce::Uuid().toDashedString();
}

// Success depends on the server's 2xx only. If the answer does not read as a status, postedTweet
// stays freshly initialized.
bool MastodonPostStatusTask::execute()
{
    resultText.clear();
    postedTweet.initialize();
    if (statusText.isEmpty())
    {
        resultCode = TwitterResultErrorTweetIsEmpty;
        return false;
    }

    juce::StringPairArray form;
    form.set ("status", statusText);
    form.set ("visibility", "public");
    juce::var answer;
    if (!performMastodonRequest (TwitterResultErrorFailedToPostTweet, "POST", "api/v1/statuses", form, true, answer,
                                 { "Idempotency-Key: " + idempotencyKey }))
        return false;

    readMastodonStatus (answer, postedTweet);
    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
MastodonBoostTask::MastodonBoostTask (const juce::String& id)
    : MastodonTaskBase (25, "MastodonBoost", "MastodonTaskBoost"), statusId (id)
{
}

// The id is encoded into the path, and an empty id fails before any request is made.
bool MastodonBoostTask::execute()
{
    resultText.clear();
    if (statusId.isEmpty())
    {
        resultCode = TwitterResultErrorInternal;
        return false;
    }
    juce::var answer;
    if (!performMastodonRequest (TwitterResultErrorFailedToRetweet, "POST",
                                 "api/v1/statuses/" + urlEncode (statusId) + "/reblog", {}, true, answer))
        return false;
    resultCode = TwitterResultNoError;
    return true;
}

//==============================================================================
MastodonDeleteStatusTask::MastodonDeleteStatusTask (const juce::String& id)
    : MastodonTaskBase (26, "MastodonDeleteStatus", "MastodonTaskDeleteStatus"), statusId (id)
{
}

// The answer is not read. Only the 2xx status decides success, and a refusal's HTTP status stays
// in errorCode.
bool MastodonDeleteStatusTask::execute()
{
    resultText.clear();
    if (statusId.isEmpty())
    {
        resultCode = TwitterResultErrorInternal;
        return false;
    }
    juce::var answer;
    if (!performMastodonRequest (TwitterResultErrorFailedToDeleteTweet, "DELETE",
                                 "api/v1/statuses/" + urlEncode (statusId), {}, true, answer))
        return false;
    resultCode = TwitterResultNoError;
    return true;
}

// (FailedToDeleteTweet, 404) is true. (FailedToDeleteTweet, 500) is false, and so is a 429, which
// ends with the rate-limited result code.
bool MastodonDeleteStatusTask::isStatusGone (int resultCode, int errorCode)
{
    return resultCode == TwitterResultNoError ||
           (resultCode == TwitterResultErrorFailedToDeleteTweet && errorCode == 404);
}

//==============================================================================
MastodonGetInstanceTask::MastodonGetInstanceTask()
    : MastodonTaskBase (27, "MastodonGetInstance", "MastodonTaskGetInstance")
{
}

// Defaults are set first, so a failed request still hands the client the default limits while the
// task returns false with the request's error.
bool MastodonGetInstanceTask::execute()
{
    resultText.clear();
    maxCharacters = MastodonClient::DefaultMaxCharacters;
    charactersPerUrl = MastodonClient::DefaultCharactersPerUrl;

    juce::var answer;
    const bool ok =
        performMastodonRequest (TwitterResultErrorFailedToGetConfiguration, "GET", "api/v2/instance", {}, true, answer);
    if (ok)
    {
        // Missing levels give empty values, which read as 0 and are then rejected by the range
        // checks.
        const auto statuses = getMember (getMember (answer, "configuration"), "statuses");
        const auto readMax = getJsonMemberText (statuses, "max_characters").getIntValue();
        const auto readPerUrl = getJsonMemberText (statuses, "characters_reserved_per_url").getIntValue();
        // A server that names no limits, or nonsense ones, gets the usual ones.
        if (readMax > 0 && readMax <= 100000)
            maxCharacters = readMax;
        // This is checked against the possibly updated maxCharacters. A maximum of 5000 with 23
        // per URL keeps both, while 30 per URL on a server that names no maximum still passes
        // against the default.
        if (readPerUrl > 0 && readPerUrl < maxCharacters)
            charactersPerUrl = readPerUrl;
        resultCode = TwitterResultNoError;
    }
    MastodonClient::instance().setPostLimits (maxCharacters, charactersPerUrl);
    return ok;
}

//==============================================================================
MastodonRevokeTask::MastodonRevokeTask() : MastodonTaskBase (28, "MastodonRevoke", "MastodonTaskRevoke") {}

// The token to withdraw is sent as the form's token and as the bearer, and the app registered for
// this server must exist. bearerToken is cleared whatever the request's result.
bool MastodonRevokeTask::execute()
{
    resultText.clear();
    const auto base = getServer();
    juce::String clientId, clientSecret;
    if (token.isEmpty() || !MastodonClient::instance().getRegisteredApp (base, clientId, clientSecret))
    {
        resultCode = MastodonResultErrorFailedToRevoke;
        return false;
    }

    juce::StringPairArray form;
    form.set ("client_id", clientId);
    form.set ("client_secret", clientSecret);
    form.set ("token", token);
    bearerToken = token;
    juce::var answer;
    const bool ok =
        performMastodonRequest (MastodonResultErrorFailedToRevoke, "POST", "oauth/revoke", form, true, answer);
    bearerToken.clear();
    if (ok)
        resultCode = TwitterResultNoError;
    return ok;
}
} // namespace twitter
