/*
 * Keeps the OAuth access token pair of the Twitter client in memory and in two files in the
 * preferences folder, and checks it against the service. initialize points the client at its
 * folder and consumer credentials, loads both token files and schedules a notification.
 * setAndSaveAccessToken writes each token to a private temporary file and renames both over the
 * targets; deleteAccessToken clears memory and files and marks the authorizer unverified. The
 * in-memory pair is only read or written under tokenLock. TwitterAuthorizer::execute copies the
 * pair into the client's shared request object, calls the verify-credentials endpoint and caches a
 * success in verified.
 */
#include "twitter/TwitterClient.h"

#include "common/Utf8Text.h"

#include "twitter/TwitterConfiguration.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTask.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twitter
{
// Writes a token into a new file beside the target, readable by the user only: the token's
// UTF-8 bytes and one zero byte. The file is created exclusively under a unique name
// (mkstemp: never an existing file, never through a link someone placed there). Returns the
// file, or an empty File on failure (nothing is left behind).
juce::File writeTokenTemporaryFile (const juce::File& target, const juce::String& token)
{
    // mkstemp replaces the six trailing X characters in place, which is why the mutable data()
    // buffer of the std::string is passed.
    auto path = (target.getFullPathName() + ".XXXXXX").toStdString();
    const int fd = ::mkstemp (path.data());
    if (fd < 0)
        return {};
    const juce::File temporary (juce::String::fromUTF8 (path.c_str()));

    bool ok = ::fchmod (fd, S_IRUSR | S_IWUSR) == 0;

    const auto bytes = token.toStdString();
    const char* data = bytes.c_str();
    // The count includes the terminating zero that c_str() guarantees, which readTokenFile uses to
    // find the token's end.
    size_t remaining = bytes.size() + 1;
    while (ok && remaining > 0)
    {
        // write may store fewer bytes than asked, so the loop moves the pointer on by what was
        // written until nothing remains.
        const auto written = ::write (fd, data, remaining);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        data += written;
        remaining -= (size_t) written;
    }

    // fsync and close run even after a write failure, so the descriptor is always closed; each
    // result is folded into ok.
    ok = (::fsync (fd) == 0) && ok;
    ok = (::close (fd) == 0) && ok;
    if (!ok)
    {
        ::unlink (path.c_str());
        return {};
    }
    return temporary;
}

// Replaces the target in one step.
bool renameOver (const juce::File& source, const juce::File& target)
{
    // The temporary file sits in the target's folder, so on POSIX the rename stays on one file
    // system and replaces the target in a single step.
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

TwitterClient::TwitterClient()
{
    if (auto* handle = request.getCurlHandle())
    {
        // Stops libcurl from using signals for its timeouts, which matters when transfers run on
        // threads other than the main one.
        curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
        // The whole transfer, connection included, is limited to five seconds.
        curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, 5000L);
    }
    request.setTwitterProcotolType (TwitterServiceConfiguration::getProtocolType());
    request.setTwitterApiType (twitCurlTypes::eTwitCurlApiFormatJson);
    request.setTwitterApiHost (TwitterServiceConfiguration::getApiHost().toStdString());
}

void TwitterClient::initialize (const juce::File& preferencesFolder, const juce::String& key,
                                const juce::String& secret)
{
    folder = preferencesFolder;
    tokenKeyFile = folder.getChildFile (TokenFileName);
    tokenSecretFile = folder.getChildFile (TokenSecretFileName);

    consumerKey = key;
    consumerSecret = secret;
    request.getOAuth().setConsumerKey (consumerKey.toStdString());
    request.getOAuth().setConsumerSecret (consumerSecret.toStdString());

    loadAccessTokenFile();
    triggerAsyncUpdate();
}

bool TwitterClient::readTokenFile (const juce::File& file, juce::String& token)
{
    token.clear();
    if (file == juce::File() || !file.existsAsFile())
        return false;

    juce::FileInputStream stream (file);
    if (!stream.openedOk())
        return false;

    juce::MemoryBlock data;
    // A token is a few dozen bytes; anything much larger is not a token file.
    stream.readIntoMemoryBlock (data, 64 * 1024);

    const auto* bytes = static_cast<const char*> (data.getData());
    size_t length = 0;
    // The token ends at the first zero byte; if there is none, every byte read (at most 64 KiB) is
    // used.
    while (length < data.getSize() && bytes[length] != 0)
        ++length;

    token = data::stringFromUtf8 (bytes, length);
    return true;
}

bool TwitterClient::loadAccessTokenFile()
{
    juce::String key, secret;
    // The secret is read only if the key was read. A partial pair is discarded on the next lines,
    // so the client never keeps a key without its secret.
    const bool ok = readTokenFile (tokenKeyFile, key) && readTokenFile (tokenSecretFile, secret);

    const juce::ScopedLock sl (tokenLock);
    accessTokenKey = ok ? key : juce::String();
    accessTokenSecret = ok ? secret : juce::String();
    return ok;
}

bool TwitterClient::hasAccessToken() const
{
    const juce::ScopedLock sl (tokenLock);
    return accessTokenKey.isNotEmpty() && accessTokenSecret.isNotEmpty();
}

juce::String TwitterClient::getAccessTokenKey() const
{
    const juce::ScopedLock sl (tokenLock);
    return accessTokenKey;
}

juce::String TwitterClient::getAccessTokenSecret() const
{
    const juce::ScopedLock sl (tokenLock);
    return accessTokenSecret;
}

bool TwitterClient::setAndSaveAccessToken (const juce::String& key, const juce::String& secret)
{
    {
        const juce::ScopedLock sl (tokenLock);
        accessTokenKey = key;
        accessTokenSecret = secret;
    }

    // Both tokens go to temporary files first, so that a failed save leaves the earlier
    // pair intact instead of a new key beside an old secret.
    bool ok = folder != juce::File() && folder.createDirectory().wasOk();
    juce::File keyTemp, secretTemp;
    if (ok)
        keyTemp = writeTokenTemporaryFile (tokenKeyFile, key);
    // The secret's temporary file is only attempted once the key's has been created.
    if (keyTemp != juce::File())
        secretTemp = writeTokenTemporaryFile (tokenSecretFile, secret);

    ok = ok && keyTemp != juce::File() && secretTemp != juce::File();
    ok = ok && renameOver (keyTemp, tokenKeyFile) && renameOver (secretTemp, tokenSecretFile);

    if (!ok)
    {
        // Removes whichever temporary files were created, so a failed save leaves nothing beside
        // the targets.
        if (keyTemp != juce::File())
            keyTemp.deleteFile();
        if (secretTemp != juce::File())
            secretTemp.deleteFile();

        const juce::ScopedLock sl (tokenLock);
        accessTokenKey.clear();
        accessTokenSecret.clear();
        return false;
    }

    triggerAsyncUpdate();
    return true;
}

void TwitterClient::deleteAccessToken()
{
    {
        const juce::ScopedLock sl (tokenLock);
        accessTokenKey.clear();
        accessTokenSecret.clear();
    }

    if (tokenKeyFile.existsAsFile())
        tokenKeyFile.deleteFile();
    if (tokenSecretFile.existsAsFile())
        tokenSecretFile.deleteFile();

    // Makes the next execute() check the account again instead of returning the cached success.
    TwitterAuthorizer::instance().setVerified (false);
    triggerAsyncUpdate();
}

//==============================================================================
int TwitterAuthorizer::execute()
{
    // Once verified, no request is made until deleteAccessToken resets the flag.
    if (verified)
        return TwitterResultNoError;

    resultText.clear();
    errorCode = 0;

    auto& client = TwitterClient::instance();
    if (!client.hasAccessToken())
    {
        resultText = "No access token to verify account.";
        return TwitterResultErrorNoAccessToken;
    }

    auto& request = client.getTwitCurl();
    request.getOAuth().setOAuthTokenKey (client.getAccessTokenKey().toStdString());
    request.getOAuth().setOAuthTokenSecret (client.getAccessTokenSecret().toStdString());

    // A transport failure reports libcurl's error text. For an oversized answer this is
    // ReplyTooLargeText.
    if (!request.accountVerifyCredGet())
    {
        std::string error;
        request.getLastCurlError (error);
        resultText = juce::String::fromUTF8 (error.c_str());
        return TwitterResultErrorFailedToVerifyAccount;
    }

    std::string body;
    request.getLastWebResponse (body);
    const auto text = data::stringFromUtf8 (body.data(), body.size());

    // A completed transfer can still carry an error reply. The analyzer decides, and on failure
    // its code and message become the result.
    TwitterReplyAnalyzer analyzer (text);
    if (analyzer.isSucceeded())
    {
        resultText = text;
        verified = true;
        return TwitterResultNoError;
    }

    errorCode = analyzer.getErrorCode();
    resultText = analyzer.getErrorMessage();
    return TwitterResultErrorFailedToVerifyAccount;
}
} // namespace twitter
