#pragma once

#include "common/Notifier.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace twitter
{
class MastodonClientListener
{
public:
    virtual ~MastodonClientListener() = default;
    virtual void mastodonStatusChanged (bool connected) = 0;
};

// The connected Mastodon account: the server's address and the access token, each kept in a
// small file of the preferences folder readable by the user only, and the applications the
// librarian registered, one per server, kept in "MastodonApps.xml". Requests go over the
// Twitter client's request object and task processor. It also keeps what the server said
// about its limits: when requests may go again, and the length of a post. Changes of the
// connection reach the listeners on the message thread; a wait for the server's request
// limit is told as a change message (from the worker thread).
class MastodonClient : public Notifier<MastodonClient, &MastodonClientListener::mastodonStatusChanged>,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr const char* ServerFileName = "MastodonServer.txt";
    static constexpr const char* TokenFileName = "MastodonToken.txt";
    static constexpr const char* AppsFileName = "MastodonApps.xml";

    static constexpr const char* ClientName = "TarnOMBI Sound Librarian";
    static constexpr const char* RedirectUri = "urn:ietf:wg:oauth:2.0:oob";
    static constexpr const char* Scopes = "read write";
    static constexpr const char* HashTag = "TarnOmbiLibrarian";

    static constexpr int DefaultMaxCharacters = 500;
    static constexpr int DefaultCharactersPerUrl = 23;

    MastodonClient() = default;

    // Reads the account files of the folder; the listeners then hear whether an account is
    // connected.
    void initialize (const juce::File& preferencesFolder);

    // The address the user typed as the server's: "mastodon.social", "https://example.social/",
    // "http://127.0.0.1:8089". Gives "https://host[:port]" (http only for a loopback host);
    // false for anything else (another scheme, a path, a user, spaces).
    static bool normalizeServerAddress (const juce::String& typed, juce::String& address);

    bool hasAccount() const;
    juce::String getServer() const;
    juce::String getAccessToken() const;
    // Writes both files (the server's address first), each replaced in one step; false, with
    // nothing connected, when a file cannot be written.
    bool setAndSaveAccount (const juce::String& server, const juce::String& token);
    // Forgets the account and removes its files.
    void deleteAccount();
    bool loadAccountFiles();

    // The account's name as the server reported it ("acct", display name), kept for the run.
    void setAccountName (const juce::String& acct, const juce::String& displayName);
    juce::String getAccountAcct() const;
    // "@user@host" for the connected account; empty while its name is unknown.
    juce::String getAccountHandle() const;

    // The application registered on a server: false when there is none yet.
    bool getRegisteredApp (const juce::String& server, juce::String& clientId, juce::String& clientSecret) const;
    bool saveRegisteredApp (const juce::String& server, const juce::String& clientId, const juce::String& clientSecret);
    // Whether the application file could not be read when last asked; it was then set aside
    // as "MastodonApps.xml.unreadable" and the registrations are made again.
    bool wasAppsFileSetAside() const;

    // The time before which the server takes no further requests (past when there is none).
    juce::Time getRateLimitedUntil() const;
    void setRateLimitedUntil (juce::Time time);
    // Tells the listeners of the change messages that a request waits for the limit.
    void announceRateLimitWait (juce::Time until);
    juce::String getRateLimitText() const;

    int getMaxCharacters() const { return maxCharacters.load(); }
    int getCharactersPerUrl() const { return charactersPerUrl.load(); }
    void setPostLimits (int newMaxCharacters, int newCharactersPerUrl);

    const juce::File& getServerFile() const { return serverFile; }
    const juce::File& getTokenFile() const { return tokenFile; }
    juce::File getAppsFile() const;

private:
    bool getNotifiedValue() const override { return hasAccount(); }
    std::unique_ptr<juce::XmlElement> readAppsFile() const;

    juce::CriticalSection lock;
    juce::File folder, serverFile, tokenFile;
    juce::String server, token, acct, displayName;
    juce::Time rateLimitedUntil;
    mutable bool appsFileSetAside = false;
    std::atomic<int> maxCharacters { DefaultMaxCharacters };
    std::atomic<int> charactersPerUrl { DefaultCharactersPerUrl };

    JUCE_DECLARE_NON_COPYABLE (MastodonClient)
};
} // namespace twitter
