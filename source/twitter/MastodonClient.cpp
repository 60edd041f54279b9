/*
 * Keeps the connected Mastodon account in memory and in the preferences folder, and keeps the
 * client registrations per server in an XML file there. Every field of the account is read and
 * written under one critical section. Methods that touch the account files copy the paths under
 * the lock and do the file work outside it; the registration file is instead read, changed and
 * written while the lock is held. Changes of the account call triggerAsyncUpdate, after which the
 * listeners hear hasAccount(), while a wait for the request limit goes out as a change message.
 * Call initialize first: before it the paths are empty Files.
 */
#include "twitter/MastodonClient.h"

#include "common/CPXRResource.h"
#include "common/SafeFileReplacement.h"
#include "twitter/TwitterClient.h"

#include <sys/stat.h>

namespace twitter
{
namespace
{
// This computer by name or address: "localhost", "[::1]" or an IPv4 address 127.x.x.x (not a
// name that merely starts with "127.").
bool isLoopbackHost (const juce::String& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;
    juce::StringArray parts;
    parts.addTokens (host, ".", {});
    if (parts.size() != 4 || parts[0] != "127")
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || !part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;
    return true;
}
} // namespace

void MastodonClient::initialize (const juce::File& preferencesFolder)
{
    {
        // The paths are set under the lock because the other methods copy them under it.
        const juce::ScopedLock sl (lock);
        folder = preferencesFolder;
        serverFile = folder.getChildFile (ServerFileName);
        tokenFile = folder.getChildFile (TokenFileName);
    }
    // Called outside the lock block: it copies the paths under the lock itself and reads the files
    // unlocked.
    loadAccountFiles();
    triggerAsyncUpdate();
}

bool MastodonClient::normalizeServerAddress (const juce::String& typed, juce::String& address)
{
    // Cleared first, so a false result leaves the address empty.
    address.clear();
    auto text = typed.trim();
    juce::String scheme = "https";
    if (text.startsWithIgnoreCase ("https://"))
        text = text.substring (8);
    else if (text.startsWithIgnoreCase ("http://"))
    {
        scheme = "http";
        text = text.substring (7);
    }
    else if (text.contains ("://"))
        return false;

    // Only a host and a port: one closing "/" at most.
    if (text.endsWithChar ('/'))
        text = text.dropLastCharacters (1);
    // Lowered before the checks, so the host's allowed characters need only lower-case letters,
    // and "Mastodon.Social" becomes "mastodon.social".
    text = text.toLowerCase();
    // Rejects paths, queries, fragments, a user part, quotes, backslashes, angle brackets and any
    // white space left inside.
    if (text.isEmpty() || text.containsAnyOf ("/?#@ \t\r\n\\\"'<>"))
        return false;

    auto host = text;
    auto port = juce::String();
    const auto colon = text.lastIndexOfChar (':');
    // The last colon splits off a port unless the text ends with "]". In "[::1]" the colons belong
    // to the address; in "[::1]:8080" the last one starts the port. A colon at index 0 is not
    // split.
    if (colon > 0 && !text.endsWithChar (']'))
    {
        host = text.substring (0, colon);
        port = text.substring (colon + 1);
        // At most five digits reach the range check, so a long run of digits cannot overflow
        // getIntValue; "0" and "65536" fail.
        if (port.isEmpty() || !port.containsOnly ("0123456789") || port.length() > 5 || port.getIntValue() < 1 ||
            port.getIntValue() > 65535)
            return false;
    }
    // A host may not start with "." or "-"; the brackets and colons let an IPv6 literal through.
    if (host.isEmpty() || !host.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789.-[]:") ||
        host.startsWithChar ('.') || host.startsWithChar ('-'))
        return false;

    // Tokens travel only over https, except to this computer (the test service).
    if (scheme == "http" && !isLoopbackHost (host))
        return false;

    address = scheme + "://" + host + (port.isNotEmpty() ? ":" + port : juce::String());
    return true;
}

bool MastodonClient::hasAccount() const
{
    const juce::ScopedLock sl (lock);
    // An account counts only when both the address and the token are known.
    return server.isNotEmpty() && token.isNotEmpty();
}

juce::String MastodonClient::getServer() const
{
    const juce::ScopedLock sl (lock);
    return server;
}

juce::String MastodonClient::getAccessToken() const
{
    const juce::ScopedLock sl (lock);
    return token;
}

bool MastodonClient::loadAccountFiles()
{
    juce::File serverPath, tokenPath;
    {
        const juce::ScopedLock sl (lock);
        serverPath = serverFile;
        tokenPath = tokenFile;
    }
    juce::String readServer, readToken, normalized;
    // The stored address must still normalize and the token must be non-blank. The server is kept
    // in its normalized form and the token is trimmed.
    const bool ok = TwitterClient::readTokenFile (serverPath, readServer) &&
                    TwitterClient::readTokenFile (tokenPath, readToken) &&
                    normalizeServerAddress (readServer, normalized) && readToken.trim().isNotEmpty();

    const juce::ScopedLock sl (lock);
    // On any failure both are cleared, so a half-read account is never kept.
    server = ok ? normalized : juce::String();
    token = ok ? readToken.trim() : juce::String();
    return ok;
}

bool MastodonClient::setAndSaveAccount (const juce::String& newServer, const juce::String& newToken)
{
    juce::File folderPath, serverPath, tokenPath;
    {
        const juce::ScopedLock sl (lock);
        folderPath = folder;
        serverPath = serverFile;
        tokenPath = tokenFile;
    }

    // Both go to temporary files first, so that a failed save never leaves a new token
    // beside the address of another server.
    bool ok = folderPath != juce::File() && folderPath.createDirectory().wasOk() && newServer.isNotEmpty() &&
              newToken.isNotEmpty();
    juce::File serverTemp, tokenTemp;
    if (ok)
        serverTemp = writeTokenTemporaryFile (serverPath, newServer);
    // The token's temporary file is written only after the server's was. An empty File marks a
    // write that failed.
    if (serverTemp != juce::File())
        tokenTemp = writeTokenTemporaryFile (tokenPath, newToken);
    ok = ok && serverTemp != juce::File() && tokenTemp != juce::File();
    // The server's file is renamed into place before the token's, and the token's rename is not
    // tried when the server's fails.
    ok = ok && renameOver (serverTemp, serverPath) && renameOver (tokenTemp, tokenPath);

    if (!ok)
    {
        // Whatever temporary files were made are deleted and the account in memory is forgotten,
        // so a failed save leaves nothing connected.
        if (serverTemp != juce::File())
            serverTemp.deleteFile();
        if (tokenTemp != juce::File())
            tokenTemp.deleteFile();
        const juce::ScopedLock sl (lock);
        server.clear();
        token.clear();
        return false;
    }

    {
        const juce::ScopedLock sl (lock);
        // The values are kept as passed, without normalizing.
        server = newServer;
        token = newToken;
    }
    triggerAsyncUpdate();
    return true;
}

void MastodonClient::deleteAccount()
{
    juce::File serverPath, tokenPath;
    {
        const juce::ScopedLock sl (lock);
        server.clear();
        token.clear();
        acct.clear();
        displayName.clear();
        serverPath = serverFile;
        tokenPath = tokenFile;
    }
    // The files are removed outside the lock, the token's first.
    if (tokenPath.existsAsFile())
        tokenPath.deleteFile();
    if (serverPath.existsAsFile())
        serverPath.deleteFile();
    triggerAsyncUpdate();
}

void MastodonClient::setAccountName (const juce::String& newAcct, const juce::String& newDisplayName)
{
    {
        const juce::ScopedLock sl (lock);
        acct = newAcct;
        displayName = newDisplayName;
    }
    // The listeners are asked to update as for any other change of the account.
    triggerAsyncUpdate();
}

juce::String MastodonClient::getAccountAcct() const
{
    const juce::ScopedLock sl (lock);
    return acct;
}

juce::String MastodonClient::getAccountHandle() const
{
    const juce::ScopedLock sl (lock);
    if (acct.isEmpty())
        return {};
    // A local account's acct has no host: the server's own host completes it.
    if (acct.containsChar ('@'))
        return "@" + acct;
    const auto host = server.fromFirstOccurrenceOf ("://", false, false);
    return "@" + acct + "@" + host;
}

//==============================================================================
juce::File MastodonClient::getAppsFile() const
{
    const juce::ScopedLock sl (lock);
    // Empty until initialize has set the folder.
    return folder == juce::File() ? juce::File() : folder.getChildFile (AppsFileName);
}

std::unique_ptr<juce::XmlElement> MastodonClient::readAppsFile() const
{
    const auto file = getAppsFile();
    if (!file.existsAsFile())
        return {};
    auto xml = juce::XmlDocument::parse (file);
    // A root with another tag name counts as unreadable, like a parse failure.
    if (xml == nullptr || !xml->hasTagName ("MastodonApps"))
    {
        // A file that does not read is kept aside, not overwritten: the registrations are
        // simply made again.
        file.moveFileTo (file.getSiblingFile (juce::String (AppsFileName) + ".unreadable"));
        // Set whether or not the move succeeded; once set, it stays set for the run.
        appsFileSetAside = true;
        return {};
    }
    return xml;
}

bool MastodonClient::getRegisteredApp (const juce::String& forServer, juce::String& clientId,
                                       juce::String& clientSecret) const
{
    // The lock is held over the file read. The critical section is re-entrant, so getAppsFile may
    // take it again inside readAppsFile.
    const juce::ScopedLock sl (lock);
    clientId.clear();
    clientSecret.clear();
    const auto xml = readAppsFile();
    if (xml == nullptr)
        return false;
    // The first App entry for the server decides. With an empty id or secret the answer is false,
    // though the outputs keep what was read.
    for (const auto* app : xml->getChildWithTagNameIterator ("App"))
        if (app->getStringAttribute ("server") == forServer)
        {
            clientId = app->getStringAttribute ("client_id");
            clientSecret = app->getStringAttribute ("client_secret");
            return clientId.isNotEmpty() && clientSecret.isNotEmpty();
        }
    return false;
}

bool MastodonClient::saveRegisteredApp (const juce::String& forServer, const juce::String& clientId,
                                        const juce::String& clientSecret)
{
    // The lock covers the whole read, change and write, so two saves cannot lose each other's
    // entry.
    const juce::ScopedLock sl (lock);
    auto xml = readAppsFile();
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> ("MastodonApps");

    juce::XmlElement* app = nullptr;
    // There is no break: with several entries for one server, the last one is updated and the
    // others stay.
    for (auto* existing : xml->getChildWithTagNameIterator ("App"))
        if (existing->getStringAttribute ("server") == forServer)
            app = existing;
    if (app == nullptr)
        app = xml->createNewChildElement ("App");
    app->setAttribute ("server", forServer);
    app->setAttribute ("client_id", clientId);
    app->setAttribute ("client_secret", clientSecret);

    const auto file = getAppsFile();
    // The change is only in memory until here. Without a folder, or when it cannot be made,
    // nothing is written.
    if (file == juce::File() || !file.getParentDirectory().createDirectory().wasOk())
        return false;
    const auto text = xml->toString();
    juce::MemoryBlock data (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The whole document is written through replaceFileSafely; any result other than SafeWriteOk
    // is reported as false.
    if (file::replaceFileSafely (file, data) != file::SafeWriteOk)
        return false;
    // The client secret is the application's own: readable by the user only.
    ::chmod (file.getFullPathName().toRawUTF8(), 0600);
    return true;
}

bool MastodonClient::wasAppsFileSetAside() const
{
    const juce::ScopedLock sl (lock);
    return appsFileSetAside;
}

//==============================================================================
juce::Time MastodonClient::getRateLimitedUntil() const
{
    const juce::ScopedLock sl (lock);
    return rateLimitedUntil;
}

void MastodonClient::setRateLimitedUntil (juce::Time time)
{
    const juce::ScopedLock sl (lock);
    rateLimitedUntil = time;
}

void MastodonClient::announceRateLimitWait (juce::Time until)
{
    setRateLimitedUntil (until);
    // Only the time is stored under the lock; ChangeBroadcaster delivers the message later on the
    // message thread.
    sendChangeMessage();
}

juce::String MastodonClient::getRateLimitText() const
{
    const auto until = getRateLimitedUntil();
    // A limit that is now or past gives no text. Otherwise "<time>" in the localized string
    // becomes the limit's hours, minutes and seconds.
    if (until <= juce::Time::getCurrentTime())
        return {};
    return getLocalizedString ("MastodonRateLimitWaiting").replace ("<time>", until.formatted ("%H:%M:%S"));
}

void MastodonClient::setPostLimits (int newMaxCharacters, int newCharactersPerUrl)
{
    // A zero or negative value from the server falls back to the default, so (0, 30) gives 500 and
    // 30. The atomics let these be read without the lock.
    maxCharacters = newMaxCharacters > 0 ? newMaxCharacters : DefaultMaxCharacters;
    charactersPerUrl = newCharactersPerUrl > 0 ? newCharactersPerUrl : DefaultCharactersPerUrl;
}
} // namespace twitter
