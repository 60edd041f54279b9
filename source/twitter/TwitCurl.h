#pragma once

#include "twitter/OAuth.h"

#include <curl/curl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace twitCurlTypes
{
enum _eTwitCurlProtocolType
{
    eTwitCurlProtocolHttp = 0,
    eTwitCurlProtocolHttps = 1,
    eTwitCurlProtocolMax = 2
};

enum _eTwitCurlApiFormatType
{
    eTwitCurlApiFormatXml = 0,
    eTwitCurlApiFormatJson = 1,
    eTwitCurlApiFormatMax = 2
};

enum _eTwitCurlResultType
{
    eTwitCurlResultTypeMixed = 0,
    eTwitCurlResultTypeRecent = 1,
    eTwitCurlResultTypePopular = 2,
    eTwitCurlResultTypeMax = 3
};
} // namespace twitCurlTypes

namespace twitCurlDefaults
{
inline constexpr const char* TWITCURL_PROTOCOLS[] = { "http://", "https://" };
inline constexpr const char* TWITCURL_EXTENSIONFORMATS[] = { ".xml", ".json" };
inline constexpr const char* TWITCURL_SEARCHRESULTTYPES[] = { "mixed", "recent", "popular" };

inline constexpr const char* TWITCURL_SEARCHQUERYSTRING = "q=";
inline constexpr const char* TWITCURL_RESULTTYPE = "result_type=";
inline constexpr const char* TWITCURL_COUNT = "count=";
inline constexpr const char* TWITCURL_MAXID = "max_id=";
inline constexpr const char* TWITCURL_INCLUDEENTITIES = "include_entities=true";
inline constexpr const char* TWITCURL_STATUSSTRING = "status=";
inline constexpr const char* TWITCURL_TEXTSTRING = "text=";
inline constexpr const char* TWITCURL_URL_SEP_QUES = "?";
inline constexpr const char* TWITCURL_URL_SEP_AMP = "&";
inline constexpr const char* TWITCURL_EQUAL = "=";

inline constexpr const char* OAUTHLIB_TWITTER_REQUEST_TOKEN_URL = "oauth/request_token";
inline constexpr const char* OAUTHLIB_TWITTER_AUTHORIZE_URL = "oauth/authorize?oauth_token=";
inline constexpr const char* OAUTHLIB_TWITTER_ACCESS_TOKEN_URL = "oauth/access_token";
inline constexpr const char* TWITCURL_SEARCH_URL = "1.1/search/tweets";
inline constexpr const char* TWITCURL_STATUSUPDATE_URL = "1.1/statuses/update";
inline constexpr const char* TWITCURL_STATUDESTROY_URL = "1.1/statuses/destroy/";
inline constexpr const char* TWITCURL_RETWEET_URL = "1.1/statuses/retweet/";
inline constexpr const char* TWITCURL_ACCOUNTVERIFYCRED_URL = "1.1/account/verify_credentials";
inline constexpr const char* TWITCURL_GETCONFIGURATION_URL = "1.1/help/configuration";

inline constexpr const char* TWITCURL_DEFAULT_API_HOST = "api.twitter.com";
} // namespace twitCurlDefaults

// Limits a libcurl handle, and the redirects it follows, to http and https: addresses from
// replies must not reach files or other protocols.
void restrictToHttp (CURL* handle);

// The one request object of the Twitter feature: builds the addresses of the service's
// endpoints, signs each request with OAuth, performs it over libcurl and keeps the body of
// the answer. Every request operation returns true when the transfer completed; the HTTP
// status is left to the caller, who judges the body. Used from one thread at a time.
class twitCurl
{
public:
    twitCurl();
    virtual ~twitCurl();

    twitCurl (const twitCurl&) = delete;
    twitCurl& operator= (const twitCurl&) = delete;

    // Endpoints.
    bool search (const std::string& query, const std::string& count,
                 twitCurlTypes::_eTwitCurlResultType resultType = twitCurlTypes::eTwitCurlResultTypeMixed);
    bool search (const std::string& query, const std::string& count, const std::string& maxId,
                 twitCurlTypes::_eTwitCurlResultType resultType = twitCurlTypes::eTwitCurlResultTypeMixed);
    bool statusUpdate (const std::string& newStatus);
    bool statusDestroyById (const std::string& statusId);
    bool retweetById (const std::string& statusId);
    bool accountVerifyCredGet();
    bool getConfiguration();
    bool oAuthRequestToken (std::string& authorizeUrl);
    bool oAuthAccessToken();

    // A request that is not signed with OAuth (the Mastodon client's, which carries its own
    // authorization header): method "GET", "POST" or "DELETE", the full address, a form body
    // for POST, and further header lines ("Name: value"). Unlike the signed requests it keeps
    // the HTTP status and the header lines of the answer. True when the transfer completed.
    bool performPlainRequest (const std::string& method, const std::string& url, const std::string& formBody,
                              const std::vector<std::string>& headerLines);
    // The HTTP status of the last plain request (0 when it got no answer).
    long getLastHttpStatus() const { return lastHttpStatus; }
    // A header of the last plain request's final answer, by name in any letter case; empty when absent.
    std::string getLastHeader (const std::string& name) const;

    void getLastWebResponse (std::string& outWebResp) const;
    void getLastCurlError (std::string& outErrResp) const;

    oAuth& getOAuth() { return oAuthObject; }

    void setTwitterApiType (twitCurlTypes::_eTwitCurlApiFormatType type);
    void setTwitterProcotolType (twitCurlTypes::_eTwitCurlProtocolType type);
    // The service's host name, with ":port" when it is not the scheme's usual one.
    void setTwitterApiHost (const std::string& host) { apiHost = host; }
    const std::string& getTwitterApiHost() const { return apiHost; }

    // The address of an endpoint path under the current scheme and host.
    std::string getApiUrl (const std::string& path) const;

    // The libcurl handle, for settings that stay for every request; null if it could not be made.
    CURL* getCurlHandle() const { return curlHandle; }

    // Asked now and then during a transfer; a true answer abandons it.
    void setAbortCheck (std::function<bool()> check) { abortCheck = std::move (check); }

    // An answer larger than this (after decompression) ends the request as a transport
    // failure whose text says so: a broken or hostile service cannot fill the memory. A full
    // search page is far below it.
    static constexpr size_t MaximumReplyBytes = 16 * 1024 * 1024;
    static const char* const ReplyTooLargeText;

    // Whether the last request ended because its answer passed MaximumReplyBytes.
    bool wasLastReplyTooLarge() const { return replyTooLarge; }

    // Appends received bytes to the response buffer (libcurl's write callback); refuses the
    // bytes that would take it past MaximumReplyBytes, which ends the transfer.
    static size_t curlCallback (char* data, size_t size, size_t nmemb, twitCurl* pTwitCurlObj);

private:
    bool isCurlInit() const { return curlHandle != nullptr; }
    void prepareStandardParams();
    void prepareCurlProxy();
    void prepareCurlCallback();
    void prepareCurlUserPass();
    bool performGet (const std::string& getUrl);
    bool performGet (const std::string& getUrl, const std::string& oAuthHttpHeader);
    bool performPost (const std::string& postUrl, const std::string& dataStr);
    bool performDelete (const std::string& deleteUrl);
    bool performRequest (_eOAuthHttpRequestType type, const std::string& url, const std::string& data,
                         const std::string& oAuthHttpHeader);
    std::string getFormatSuffix() const;
    static int progressCallback (void* object, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static size_t headerCallback (char* data, size_t size, size_t nmemb, void* object);

    CURL* curlHandle = nullptr;
    char errorBuffer[1024] = {};
    std::string callbackData;
    // Performs the request set up on the handle, refusing an answer over the size limit (nothing
    // of it is kept).
    CURLcode performWithReplyLimit();
    bool replyTooLarge = false;
    long lastHttpStatus = 0;
    std::vector<std::pair<std::string, std::string>> lastHeaders; // names in lower case

    bool curlProxyParamsSet = false;
    bool curlLoginParamsSet = false;
    bool curlCallbackParamsSet = false;

    std::string proxyServerIp;
    std::string proxyServerPort;
    std::string proxyUserName;
    std::string proxyPassword;
    std::string twitterUsername;
    std::string twitterPassword;

    twitCurlTypes::_eTwitCurlApiFormatType twitterApiType = twitCurlTypes::eTwitCurlApiFormatXml;
    twitCurlTypes::_eTwitCurlProtocolType twitterProtocolType = twitCurlTypes::eTwitCurlProtocolHttp;
    std::string apiHost = twitCurlDefaults::TWITCURL_DEFAULT_API_HOST;

    oAuth oAuthObject;
    std::function<bool()> abortCheck;
};
