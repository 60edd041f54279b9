#pragma once

#include "twitter/Tweet.h"
#include "twitter/TwitterTask.h"

#include <juce_core/juce_core.h>

namespace twitter
{
// The error text of a Mastodon answer: the server's own words ("error_description" where
// the server gives one, as its OAuth answers do, else "error"); for an answer without
// either, "HTTP " and the status.
juce::String getMastodonErrorText (int httpStatus, const juce::String& body);

// A time of the X-RateLimit-Reset header (ISO 8601); an invalid time (0) when it is none.
juce::Time parseRateLimitReset (const juce::String& headerValue);

// A task that speaks to a Mastodon server. It runs on the task processor like the Twitter
// tasks, over the same request object; its error code is the HTTP status of a refused
// request. The server is the connected account's unless one is set.
class MastodonTaskBase : public TwitterTaskBase
{
public:
    // A limit that resets later than this is not waited for: the request fails and says
    // until when the server refuses.
    static constexpr int LongestRateLimitWaitSeconds = 60;

    MastodonTaskBase (int type, const juce::String& name, const juce::String& messageKey);

    void setServer (const juce::String& newServer) { server = newServer; }
    juce::String getServer() const;

    // Whether the last run waited for the server's request limit.
    bool hasWaitedForRateLimit() const { return waitedForRateLimit; }

protected:
    // Sends one request: "GET", "POST" or "DELETE", a path under the server ("api/v1/..."), a
    // form body, with the account's bearer token unless withToken is false, and further
    // header lines. Waits first while the server's request limit holds (a 429 is waited out
    // once when its reset is near). True with the parsed answer for a 2xx status; otherwise
    // the result fields hold the failure: failureCode with the server's error text.
    bool performMastodonRequest (int failureCode, const juce::String& method, const juce::String& path,
                                 const juce::StringPairArray& form, bool withToken, juce::var& answer,
                                 const juce::StringArray& extraHeaders = {});
    static juce::String encodeForm (const juce::StringPairArray& form);

    juce::String server;
    // Sent instead of the account's token while set (a token not kept yet, or one revoked).
    juce::String bearerToken;
    bool waitedForRateLimit = false;

private:
    bool waitUntil (juce::Time time);
};

// Registers the librarian on the server when it has no application there yet, and makes
// the address of the server's authorization page.
class MastodonPrepareAuthorizationTask : public MastodonTaskBase
{
public:
    MastodonPrepareAuthorizationTask();
    bool execute() override;

    const juce::String& getAuthorizeUrl() const { return authorizeUrl; }
    bool hasRegistered() const { return registered; }

private:
    juce::String authorizeUrl;
    bool registered = false;
};

// Exchanges the code the user copied for an access token, and names the account it opens.
class MastodonGetAccessTokenTask : public MastodonTaskBase
{
public:
    MastodonGetAccessTokenTask();
    bool execute() override;

    // The code as typed; spaces around it do not count.
    void setCode (const juce::String& newCode) { code = newCode; }
    const juce::String& getAccessToken() const { return accessToken; }
    const juce::String& getAcct() const { return acct; }
    const juce::String& getDisplayName() const { return displayName; }

private:
    juce::String code, accessToken, acct, displayName;
};

class MastodonAccountVerifyTask : public MastodonTaskBase
{
public:
    MastodonAccountVerifyTask();
    bool execute() override;

    const juce::String& getAcct() const { return acct; }
    const juce::String& getDisplayName() const { return displayName; }
    const juce::String& getUserId() const { return userId; }

private:
    juce::String acct, displayName, userId;
};

// One page of the public tag timeline, newest first.
class MastodonSearchTask : public MastodonTaskBase
{
public:
    static constexpr int PageSize = 40;

    MastodonSearchTask();
    bool execute() override;

    void setHashTag (const juce::String& tag) { hashTag = tag; }
    void setLimit (int newLimit) { limit = newLimit; }
    // Only posts older than this one (empty: the newest).
    void setMaxId (const juce::String& newMaxId) { maxId = newMaxId; }
    const juce::Array<Tweet>& getTweets() const { return tweets; }

private:
    juce::String hashTag;
    int limit = PageSize;
    juce::String maxId;
    juce::Array<Tweet> tweets;
};

// Posts a public status. Each text set gets a new idempotency key, kept across the runs of
// the task until the next text, so that a request repeated after a lost answer never posts
// twice.
class MastodonPostStatusTask : public MastodonTaskBase
{
public:
    MastodonPostStatusTask();
    bool execute() override;

    void setStatusText (const juce::String& newText);
    const juce::String& getStatusText() const { return statusText; }
    const juce::String& getIdempotencyKey() const { return idempotencyKey; }
    const Tweet& getPostedTweet() const { return postedTweet; }

private:
    juce::String statusText, idempotencyKey;
    Tweet postedTweet;
};

class MastodonBoostTask : public MastodonTaskBase
{
public:
    explicit MastodonBoostTask (const juce::String& statusId = {});
    bool execute() override;

    void setStatusId (const juce::String& newId) { statusId = newId; }
    const juce::String& getStatusId() const { return statusId; }

private:
    juce::String statusId;
};

class MastodonDeleteStatusTask : public MastodonTaskBase
{
public:
    explicit MastodonDeleteStatusTask (const juce::String& statusId = {});
    bool execute() override;

    // Whether a deletion that ended with these codes leaves the post gone: deleted now, or
    // unknown to the server (404), which ends the same way for the log.
    static bool isStatusGone (int resultCode, int errorCode);

    void setStatusId (const juce::String& newId) { statusId = newId; }
    const juce::String& getStatusId() const { return statusId; }

private:
    juce::String statusId;
};

// The server's post length limits; the client keeps them (500 and 23 when the server
// names none).
class MastodonGetInstanceTask : public MastodonTaskBase
{
public:
    MastodonGetInstanceTask();
    bool execute() override;

    int getMaxCharacters() const { return maxCharacters; }
    int getCharactersPerUrl() const { return charactersPerUrl; }

private:
    int maxCharacters = 0, charactersPerUrl = 0;
};

// Withdraws the access token on the server (the account's disconnection).
class MastodonRevokeTask : public MastodonTaskBase
{
public:
    MastodonRevokeTask();
    bool execute() override;

    void setToken (const juce::String& newToken) { token = newToken; }

private:
    juce::String token;
};
} // namespace twitter
