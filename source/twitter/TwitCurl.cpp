/*
 * Implements the request object declared in the header. Each endpoint method builds its address
 * from the scheme, the host, an endpoint path and the format suffix, then hands it to performGet,
 * performPost or performDelete. Those sign the request through oAuthObject and pass it to
 * performRequest, which configures the shared libcurl handle and runs it through
 * performWithReplyLimit. The body arrives in callbackData through curlCallback, and libcurl's
 * error text lands in errorBuffer; prepareStandardParams resets both before every transfer, so
 * they only ever describe the last request. Plain requests follow the same route but add their own
 * header lines and record the status and answer headers.
 */
#include "twitter/TwitCurl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

using namespace twitCurlDefaults;

namespace
{
// libcurl wants curl_global_init before the first handle; doing it once here keeps the
// start-up order of the application free of it.
struct CurlGlobal
{
    // Runs only once, when the function-local static in ensureCurlGlobalInit is first constructed;
    // C++ makes that construction happen once even when several threads get there together.
    CurlGlobal() { curl_global_init (CURL_GLOBAL_DEFAULT); }
};

void ensureCurlGlobalInit()
{
    static CurlGlobal global;
}
} // namespace

const char* const twitCurl::ReplyTooLargeText = "The answer from the server was too large (more than 16 MiB).";

void restrictToHttp (CURL* handle)
{
    // The first option covers the address the request is sent to; the second covers every address
    // a redirect leads to.
    curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

twitCurl::twitCurl()
{
    ensureCurlGlobalInit();
    // curl_easy_init can fail and return null. Every request path then stops early through
    // isCurlInit() and returns false.
    curlHandle = curl_easy_init();
    if (curlHandle != nullptr)
        restrictToHttp (curlHandle);
}

twitCurl::~twitCurl()
{
    if (curlHandle != nullptr)
        curl_easy_cleanup (curlHandle);
}

void twitCurl::setTwitterApiType (twitCurlTypes::_eTwitCurlApiFormatType type)
{
    // The value is used as an index into TWITCURL_EXTENSIONFORMATS, which has two entries, so
    // anything out of range falls back to XML rather than reading past the array.
    twitterApiType = (type >= twitCurlTypes::eTwitCurlApiFormatXml && type < twitCurlTypes::eTwitCurlApiFormatMax)
                         ? type
                         : twitCurlTypes::eTwitCurlApiFormatXml;
}

void twitCurl::setTwitterProcotolType (twitCurlTypes::_eTwitCurlProtocolType type)
{
    // The value indexes TWITCURL_PROTOCOLS. An out-of-range value becomes plain http, which keeps
    // that index inside the array.
    twitterProtocolType = (type >= twitCurlTypes::eTwitCurlProtocolHttp && type < twitCurlTypes::eTwitCurlProtocolMax)
                              ? type
                              : twitCurlTypes::eTwitCurlProtocolHttp;
}

std::string twitCurl::getApiUrl (const std::string& path) const
{
    return std::string (TWITCURL_PROTOCOLS[twitterProtocolType]) + apiHost + "/" + path;
}

std::string twitCurl::getFormatSuffix() const
{
    return TWITCURL_EXTENSIONFORMATS[twitterApiType];
}

//==============================================================================
bool twitCurl::search (const std::string& query, const std::string& count,
                       twitCurlTypes::_eTwitCurlResultType resultType)
{
    // An empty maxId makes the full overload leave out the max_id parameter.
    return search (query, count, {}, resultType);
}

bool twitCurl::search (const std::string& query, const std::string& count, const std::string& maxId,
                       twitCurlTypes::_eTwitCurlResultType resultType)
{
    // The value indexes TWITCURL_SEARCHRESULTTYPES, which has three entries. An out-of-range value
    // becomes "mixed".
    if (resultType < twitCurlTypes::eTwitCurlResultTypeMixed || resultType >= twitCurlTypes::eTwitCurlResultTypeMax)
        resultType = twitCurlTypes::eTwitCurlResultTypeMixed;

    // The search always answers in JSON, whatever format the other endpoints use.
    auto url = getApiUrl (TWITCURL_SEARCH_URL) + TWITCURL_EXTENSIONFORMATS[twitCurlTypes::eTwitCurlApiFormatJson] +
               TWITCURL_URL_SEP_QUES + TWITCURL_SEARCHQUERYSTRING + oAuth::urlencode (query) + TWITCURL_URL_SEP_AMP +
               TWITCURL_RESULTTYPE + TWITCURL_SEARCHRESULTTYPES[resultType] + TWITCURL_URL_SEP_AMP + TWITCURL_COUNT +
               count;
    // For example, query "abc", count "100" and maxId "42" over https give
    // ".../1.1/search/tweets.json?q=abc&result_type=mixed&count=100&max_id=42&include_entities=true".
    if (!maxId.empty())
        url += std::string (TWITCURL_URL_SEP_AMP) + TWITCURL_MAXID + maxId;
    url += std::string (TWITCURL_URL_SEP_AMP) + TWITCURL_INCLUDEENTITIES;

    return performGet (url);
}

bool twitCurl::statusUpdate (const std::string& newStatus)
{
    if (newStatus.empty())
        return false;

    // The body is "status=" followed by the encoded text. performPost signs the address together
    // with this body.
    return performPost (getApiUrl (TWITCURL_STATUSUPDATE_URL) + getFormatSuffix(),
                        std::string (TWITCURL_STATUSSTRING) + oAuth::urlencode (newStatus));
}

bool twitCurl::statusDestroyById (const std::string& statusId)
{
    if (statusId.empty())
        return false;

    // The id goes between the path and the suffix, as in ".../1.1/statuses/destroy/123.json". No
    // body is sent.
    return performDelete (getApiUrl (TWITCURL_STATUDESTROY_URL) + statusId + getFormatSuffix());
}

bool twitCurl::retweetById (const std::string& statusId)
{
    if (statusId.empty())
        return false;

    // performRequest only sets post fields when the data is not empty, so this fixed body makes
    // the signed POST carry one.
    return performPost (getApiUrl (TWITCURL_RETWEET_URL) + statusId + getFormatSuffix(),
                        std::string (TWITCURL_TEXTSTRING) + oAuth::urlencode ("dummy"));
}

bool twitCurl::accountVerifyCredGet()
{
    return performGet (getApiUrl (TWITCURL_ACCOUNTVERIFYCRED_URL) + getFormatSuffix());
}

bool twitCurl::getConfiguration()
{
    return performGet (getApiUrl (TWITCURL_GETCONFIGURATION_URL) + getFormatSuffix());
}

bool twitCurl::oAuthRequestToken (std::string& authorizeUrl)
{
    authorizeUrl.clear();
    if (!isCurlInit())
        return false;

    const auto url = getApiUrl (OAUTHLIB_TWITTER_REQUEST_TOKEN_URL);
    std::string header;
    // The header is signed here and passed to the two-argument performGet, which does not sign
    // again. A signing failure ends the call before any transfer.
    if (!oAuthObject.getOAuthHeader (eOAuthHttpGet, url, {}, header))
        return false;

    if (!performGet (url, header))
        return false;

    // The authorization page is only worth opening for a token the service really gave.
    if (oAuthObject.extractOAuthTokenKeySecret (callbackData) && !oAuthObject.getOAuthTokenKey().empty())
        authorizeUrl = getApiUrl (OAUTHLIB_TWITTER_AUTHORIZE_URL) + oAuthObject.getOAuthTokenKey();

    // A completed transfer counts as success even when no token was extracted; in that case
    // authorizeUrl stays empty.
    return true;
}

bool twitCurl::oAuthAccessToken()
{
    if (!isCurlInit())
        return false;

    const auto url = getApiUrl (OAUTHLIB_TWITTER_ACCESS_TOKEN_URL);
    std::string header;
    if (!oAuthObject.getOAuthHeader (eOAuthHttpGet, url, {}, header, true))
        return false;

    if (!performGet (url, header))
        return false;

    // The extraction result is not checked, so a completed transfer returns true whatever the body
    // held.
    oAuthObject.extractOAuthTokenKeySecret (callbackData);
    return true;
}

void twitCurl::getLastWebResponse (std::string& outWebResp) const
{
    outWebResp = callbackData;
}

void twitCurl::getLastCurlError (std::string& outErrResp) const
{
    char text[sizeof (errorBuffer)];
    // The copy is made on a local buffer whose last byte is forced to zero. That way the text is
    // always terminated, even if the stored one filled all 1024 bytes.
    std::memcpy (text, errorBuffer, sizeof (text));
    text[sizeof (text) - 1] = 0;
    outErrResp = text;
}

//==============================================================================
size_t twitCurl::curlCallback (char* data, size_t size, size_t nmemb, twitCurl* pTwitCurlObj)
{
    // Returning fewer bytes than were offered makes libcurl end the transfer with a write error.
    if (data == nullptr || pTwitCurlObj == nullptr || size == 0 || nmemb == 0)
        return 0;

    const auto length = size * nmemb;
    // The check subtracts instead of adding so that it cannot overflow. For example, with 16 MiB
    // minus 10 bytes already stored, a 20-byte chunk exceeds the 10 bytes left and is refused.
    if (length > MaximumReplyBytes || pTwitCurlObj->callbackData.size() > MaximumReplyBytes - length)
    {
        pTwitCurlObj->replyTooLarge = true;
        return 0;
    }
    pTwitCurlObj->callbackData.append (data, length);
    return length;
}

int twitCurl::progressCallback (void* object, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* self = static_cast<twitCurl*> (object);
    // A non-zero return makes libcurl abort the transfer, which then fails with a callback-aborted
    // code.
    return (self != nullptr && self->abortCheck && self->abortCheck()) ? 1 : 0;
}

void twitCurl::prepareStandardParams()
{
    // Clears any "DELETE" left over from an earlier request, so that the verb chosen in
    // performRequest takes effect. The empty encoding asks libcurl to accept and decode every
    // compression it supports.
    curl_easy_setopt (curlHandle, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt (curlHandle, CURLOPT_ENCODING, "");
    callbackData.clear();
    replyTooLarge = false;
    std::memset (errorBuffer, 0, sizeof (errorBuffer));

    // Proxy, callbacks and login are set on the handle once, at the first request, and the handle
    // keeps them for every later one.
    if (!curlProxyParamsSet)
    {
        prepareCurlProxy();
        curlProxyParamsSet = true;
    }
    if (!curlCallbackParamsSet)
    {
        prepareCurlCallback();
        curlCallbackParamsSet = true;
    }
    if (!curlLoginParamsSet)
    {
        prepareCurlUserPass();
        curlLoginParamsSet = true;
    }
}

void twitCurl::prepareCurlProxy()
{
    // Both options are cleared first, so that no earlier proxy or credentials remain when the new
    // ones are empty.
    curl_easy_setopt (curlHandle, CURLOPT_PROXY, nullptr);
    curl_easy_setopt (curlHandle, CURLOPT_PROXYUSERPWD, nullptr);
    curl_easy_setopt (curlHandle, CURLOPT_PROXYAUTH, (long) CURLAUTH_ANY);

    // An empty proxy text tells libcurl to use none, whatever the environment says.
    const auto proxy = proxyServerIp.empty() ? std::string() : proxyServerIp + ":" + proxyServerPort;
    curl_easy_setopt (curlHandle, CURLOPT_PROXY, proxy.c_str());

    // Proxy credentials are only set when both the name and the password are present.
    if (!proxyUserName.empty() && !proxyPassword.empty())
    {
        const auto userPass = proxyUserName + ":" + proxyPassword;
        curl_easy_setopt (curlHandle, CURLOPT_PROXYUSERPWD, userPass.c_str());
    }
}

void twitCurl::prepareCurlCallback()
{
    // libcurl writes its failure text into errorBuffer, which getLastCurlError reads and
    // performWithReplyLimit may overwrite.
    curl_easy_setopt (curlHandle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt (curlHandle, CURLOPT_WRITEFUNCTION, curlCallback);
    curl_easy_setopt (curlHandle, CURLOPT_WRITEDATA, this);
    // Lets a task that is being removed abandon its transfer instead of waiting for it.
    curl_easy_setopt (curlHandle, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt (curlHandle, CURLOPT_XFERINFODATA, this);
    // Progress callbacks only run when progress is switched on. Without this, abortCheck would
    // never be consulted.
    curl_easy_setopt (curlHandle, CURLOPT_NOPROGRESS, 0L);
}

void twitCurl::prepareCurlUserPass()
{
    const auto userPass = twitterUsername.empty() ? std::string() : twitterUsername + ":" + twitterPassword;
    // An empty text is passed when there is no user name, which leaves no basic credentials on the
    // handle.
    curl_easy_setopt (curlHandle, CURLOPT_USERPWD, userPass.c_str());
}

bool twitCurl::performGet (const std::string& getUrl)
{
    if (!isCurlInit())
        return false;

    std::string header;
    // Whether signing succeeded is not checked here. The request goes out with whatever header was
    // produced, and an empty header adds no header list.
    oAuthObject.getOAuthHeader (eOAuthHttpGet, getUrl, {}, header);
    return performRequest (eOAuthHttpGet, getUrl, {}, header);
}

bool twitCurl::performGet (const std::string& getUrl, const std::string& oAuthHttpHeader)
{
    return performRequest (eOAuthHttpGet, getUrl, {}, oAuthHttpHeader);
}

bool twitCurl::performPost (const std::string& postUrl, const std::string& dataStr)
{
    if (!isCurlInit())
        return false;

    std::string header;
    oAuthObject.getOAuthHeader (eOAuthHttpPost, postUrl, dataStr, header);
    return performRequest (eOAuthHttpPost, postUrl, dataStr, header);
}

bool twitCurl::performDelete (const std::string& deleteUrl)
{
    if (!isCurlInit())
        return false;

    std::string header;
    oAuthObject.getOAuthHeader (eOAuthHttpDelete, deleteUrl, {}, header);
    return performRequest (eOAuthHttpDelete, deleteUrl, {}, header);
}

bool twitCurl::performRequest (_eOAuthHttpRequestType type, const std::string& url, const std::string& data,
                               const std::string& oAuthHttpHeader)
{
    if (!isCurlInit())
        return false;

    prepareStandardParams();

    curl_slist* headerList = nullptr;
    if (!oAuthHttpHeader.empty())
        headerList = curl_slist_append (nullptr, oAuthHttpHeader.c_str());
    curl_easy_setopt (curlHandle, CURLOPT_HTTPHEADER, headerList);

    switch (type)
    {
        case eOAuthHttpGet:
            curl_easy_setopt (curlHandle, CURLOPT_HTTPGET, 1L);
            break;
        case eOAuthHttpPost:
            curl_easy_setopt (curlHandle, CURLOPT_POST, 1L);
            break;
        case eOAuthHttpDelete:
            curl_easy_setopt (curlHandle, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case eOAuthHttpInvalid:
        default:
            break;
    }

    curl_easy_setopt (curlHandle, CURLOPT_URL, url.c_str());

    // COPYPOSTFIELDS makes libcurl keep its own copy of the body, so the string may be destroyed
    // after this call.
    if ((type == eOAuthHttpPost && !data.empty()) || type == eOAuthHttpDelete)
        curl_easy_setopt (curlHandle, CURLOPT_COPYPOSTFIELDS, data.c_str());

    const auto result = performWithReplyLimit();

    // The list must not outlive this request, and the handle must not keep pointing at it.
    curl_easy_setopt (curlHandle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all (headerList);

    // Only the transport result is reported; an HTTP error status still counts as true.
    return result == CURLE_OK;
}

//==============================================================================
size_t twitCurl::headerCallback (char* data, size_t size, size_t nmemb, void* object)
{
    auto* self = static_cast<twitCurl*> (object);
    const auto length = size * nmemb;
    // The full length is returned even when nothing can be stored, because returning any other
    // count would abort the transfer.
    if (self == nullptr || data == nullptr)
        return length;

    std::string line (data, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();

    // A new status line starts the headers of another answer (after a redirect or a
    // "100 Continue"): only the last answer's headers count.
    if (line.rfind ("HTTP/", 0) == 0)
    {
        self->lastHeaders.clear();
        return length;
    }

    const auto colon = line.find (':');
    // A hostile server cannot grow the list without bound.
    if (colon == std::string::npos || self->lastHeaders.size() >= 200)
        return length;
    auto name = line.substr (0, colon);
    std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    auto value = line.substr (colon + 1);
    value.erase (0, value.find_first_not_of (" \t"));
    // Values lose their leading spaces and tabs and are cut to 1024 characters; names are lower
    // case, so getLastHeader can compare them directly.
    self->lastHeaders.emplace_back (name, value.substr (0, 1024));
    return length;
}

std::string twitCurl::getLastHeader (const std::string& name) const
{
    std::string wanted = name;
    std::transform (wanted.begin(), wanted.end(), wanted.begin(),
                    [] (unsigned char c) { return (char) std::tolower (c); });
    // The first matching entry wins, so for a repeated header the earliest line of the final
    // answer is returned.
    for (const auto& [headerName, value] : lastHeaders)
        if (headerName == wanted)
            return value;
    return {};
}

bool twitCurl::performPlainRequest (const std::string& method, const std::string& url, const std::string& formBody,
                                    const std::vector<std::string>& headerLines)
{
    // Both are reset before the handle check, so a request that fails at once reports status 0 and
    // no headers.
    lastHttpStatus = 0;
    lastHeaders.clear();
    if (!isCurlInit())
        return false;

    prepareStandardParams();

    curl_slist* headerList = nullptr;
    for (const auto& line : headerLines)
        headerList = curl_slist_append (headerList, line.c_str());
    curl_easy_setopt (curlHandle, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt (curlHandle, CURLOPT_HEADERFUNCTION, headerCallback);
    curl_easy_setopt (curlHandle, CURLOPT_HEADERDATA, this);

    if (method == "POST")
    {
        curl_easy_setopt (curlHandle, CURLOPT_POST, 1L);
        curl_easy_setopt (curlHandle, CURLOPT_COPYPOSTFIELDS, formBody.c_str());
    }
    else if (method == "DELETE")
    {
        curl_easy_setopt (curlHandle, CURLOPT_CUSTOMREQUEST, "DELETE");
        // DELETE is given an empty copied body.
        curl_easy_setopt (curlHandle, CURLOPT_COPYPOSTFIELDS, "");
    }
    else
        curl_easy_setopt (curlHandle, CURLOPT_HTTPGET, 1L);

    curl_easy_setopt (curlHandle, CURLOPT_URL, url.c_str());
    const auto result = performWithReplyLimit();
    if (result == CURLE_OK)
        curl_easy_getinfo (curlHandle, CURLINFO_RESPONSE_CODE, &lastHttpStatus);

    // The signed requests that follow on this handle must not see these settings.
    curl_easy_setopt (curlHandle, CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt (curlHandle, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt (curlHandle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all (headerList);

    return result == CURLE_OK;
}

CURLcode twitCurl::performWithReplyLimit()
{
    // An answer that declares a size over the limit is refused before it arrives.
    curl_easy_setopt (curlHandle, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) MaximumReplyBytes);
    // Returns the libcurl result unchanged. The size flag and the buffer are adjusted afterwards.
    const auto result = curl_easy_perform (curlHandle);
    // The limit can be hit in two ways: the write callback refused the bytes, or libcurl rejected
    // a declared size. Both set the flag, so wasLastReplyTooLarge reports either case.
    if (replyTooLarge || result == CURLE_FILESIZE_EXCEEDED)
    {
        replyTooLarge = true;
        // Nothing of a refused answer is kept.
        std::string().swap (callbackData);
        std::snprintf (errorBuffer, sizeof (errorBuffer), "%s", ReplyTooLargeText);
    }
    return result;
}
