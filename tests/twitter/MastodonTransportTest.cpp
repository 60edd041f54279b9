// The Mastodon client's tasks against the local test service, over real HTTP.

#include "support/TestSupport.h"
#include "support/TwitterServiceProcess.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonTask.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTaskProcessor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace
{
using namespace twitter;
using tarnombi::test::TwitterServiceProcess;

// The code that the test service's authorization page shows and accepts, and the access token the
// service hands out for it.
constexpr const char* Code = "7654321";
constexpr const char* AccessToken = "MastodonAccessToken0001";

// Counts change broadcasts. run waits for the first one from a task, and the rate-limit test waits
// for one from the client.
struct Finished : public juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// A fixture over the shared MastodonClient and TwitterTaskProcessor singletons, so state set in
// one test is seen by the next unless it is reset.
class MastodonTransport : public ::testing::Test
{
protected:
    // The client's rate limit outlives a test. Clearing it before and after keeps a limit set by
    // WaitsForTheRequestLimitAndSaysSo from refusing requests in other tests.
    void SetUp() override { client.setRateLimitedUntil ({}); }
    void TearDown() override { client.setRateLimitedUntil ({}); }

    // Starts the local service with the given switches. It then points the client at a fresh
    // temporary folder, named from counter, so saved registration and token files from an earlier
    // test or case are never read back.
    void startService (const juce::StringArray& switches = {})
    {
        service = std::make_unique<TwitterServiceProcess> (switches);
        ASSERT_TRUE (service->isRunning());
        folder = tarnombi::test::makeTemporaryFolder ("mastodon-" + juce::String (++counter));
        client.initialize (folder);
        server = "http://" + service->getHost();
    }

    // Stores a registration and an account directly, so tasks can run without going through the
    // prepare step and the code exchange.
    void connect()
    {
        ASSERT_TRUE (client.saveRegisteredApp (server, "MastodonClientId0001", "MastodonClientSecret0001"));
        ASSERT_TRUE (client.setAndSaveAccount (server, AccessToken));
    }

    // Hands the task to the processor and pumps the message loop until the task broadcasts a
    // change, with 20000 passed as the limit. It returns false when the limit passes first. The
    // listener is removed either way, because finished goes out of scope.
    [[nodiscard]] bool run (TwitterTaskBase& task)
    {
        Finished finished;
        task.addChangeListener (&finished);
        processor.executeTask (&task);
        const bool done = tarnombi::test::runMessageLoopUntil ([&] { return finished.count > 0; }, 20000);
        task.removeChangeListener (&finished);
        return done;
    }

    // Returns the lines of the service's request log that contain the given text. The tests count
    // these to see how many requests of a kind were sent.
    juce::StringArray logLines (const juce::String& containing) const
    {
        juce::StringArray lines;
        for (const auto& line : service->getLog())
            if (line.contains (containing))
                lines.add (line);
        return lines;
    }

    static int counter;
    MastodonClient& client = MastodonClient::instance();
    TwitterTaskProcessor& processor = TwitterTaskProcessor::instance();
    std::unique_ptr<TwitterServiceProcess> service;
    juce::File folder;
    juce::String server;
};

int MastodonTransport::counter = 0;

// normalizeServerAddress returns true and writes the address only for accepted input. Per the
// cases: https is added to a bare host, case, surrounding spaces and a trailing slash are dropped,
// and plain http is allowed only for loopback hosts. Any path, user part, query, inner space or
// out-of-range port is refused.
TEST (MastodonServerAddress, OnlyAServerOverHttpsOrThisComputer)
{
    const struct
    {
        const char* typed;
        const char* address; // empty: refused
    } cases[] = {
        { "mastodon.social", "https://mastodon.social" },
        { "  Mastodon.Social/ ", "https://mastodon.social" },
        { "https://example.social", "https://example.social" },
        { "https://example.social:8443/", "https://example.social:8443" },
        { "http://127.0.0.1:8089", "http://127.0.0.1:8089" },
        { "http://localhost:3000", "http://localhost:3000" },
        { "http://[::1]:3000", "http://[::1]:3000" },
        { "http://example.social", "" },
        { "http://127.0.0.1.example.social", "" },
        { "ftp://example.social", "" },
        { "https://example.social/@me", "" },
        { "https://user@example.social", "" },
        { "example.social?x=1", "" },
        { "exa mple.social", "" },
        { "example.social:99999", "" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        juce::String address;
        EXPECT_EQ (MastodonClient::normalizeServerAddress (c.typed, address), juce::String (c.address).isNotEmpty())
            << c.typed;
        EXPECT_EQ (address, c.address) << c.typed;
    }
}

TEST_F (MastodonTransport, ConnectsByCodeKeepsTheAccountAndRevokesIt)
{
    startService();

    // Registers the app on the server and builds the authorize address from the client id the
    // server returned.
    MastodonPrepareAuthorizationTask prepare;
    prepare.setServer (server);
    ASSERT_TRUE (run (prepare));
    ASSERT_EQ (prepare.getResultCode(), 0) << prepare.getResultText();
    EXPECT_TRUE (prepare.hasRegistered());
    EXPECT_EQ (prepare.getAuthorizeUrl(), server +
                                              "/oauth/authorize?response_type=code&client_id=MastodonClientId0001"
                                              "&redirect_uri=urn%3Aietf%3Awg%3Aoauth%3A2.0%3Aoob&scope=read%20write");
    // Exactly one registration request is made, form-encoded with the name, the out-of-band
    // redirect and the scopes.
    const auto registration = logLines ("POST api/v1/apps");
    ASSERT_EQ (registration.size(), 1);
    EXPECT_TRUE (registration[0].contains ("client_name=TarnOMBI%20Sound%20Librarian")) << registration[0];
    EXPECT_TRUE (registration[0].contains ("redirect_uris=urn%3Aietf%3Awg%3Aoauth%3A2.0%3Aoob")) << registration[0];
    EXPECT_TRUE (registration[0].contains ("scopes=read%20write")) << registration[0];

    // The registration is kept per server: a second authorization does not register again.
    ASSERT_TRUE (run (prepare));
    EXPECT_FALSE (prepare.hasRegistered());
    EXPECT_EQ (logLines ("POST api/v1/apps").size(), 1);
    juce::String id, secret;
    ASSERT_TRUE (client.getRegisteredApp (server, id, secret));
    EXPECT_EQ (secret, "MastodonClientSecret0001");

    // The code page the browser would show.
    juce::URL page (prepare.getAuthorizeUrl());
    EXPECT_TRUE (page.readEntireTextStream().contains ("The code is 7654321"));

    // The code is trimmed before use. A blank code gives MastodonResultErrorCodeIsEmpty. A wrong
    // code returns the server's error text and leaves no token. The right code, with spaces and a
    // newline around it, succeeds.
    const struct
    {
        const char* code;
        int result;
        const char* text;
    } codes[] = {
        { "  ", MastodonResultErrorCodeIsEmpty, "" },
        { "1111111", MastodonResultErrorGetAccessToken,
          "The provided authorization grant is invalid, expired, revoked, does not match the redirection URI used in "
          "the authorization request, or was issued to another client." },
        { " 7654321 \n", 0, "" },
    };
    MastodonGetAccessTokenTask token;
    token.setServer (server);
    for (const auto& c : codes)
    {
        token.setCode (c.code);
        ASSERT_TRUE (run (token));
        EXPECT_EQ (token.getResultCode(), c.result) << c.code;
        // The correct code is the last row, so the token and acct checked after the loop come from
        // it.
        if (c.result != 0)
        {
            EXPECT_EQ (token.getResultText(), c.text) << c.code;
            EXPECT_TRUE (token.getAccessToken().isEmpty());
        }
    }
    EXPECT_EQ (token.getAccessToken(), AccessToken);
    EXPECT_EQ (token.getAcct(), "tarn_user");
    // The form body carries the trimmed code followed by further parameters.
    EXPECT_TRUE (logLines ("POST oauth/token").joinIntoString ("\n").contains ("code=7654321&"));

    // Kept like the Twitter token: two files readable by the user only, read again at start-up.
    ASSERT_TRUE (client.setAndSaveAccount (server, token.getAccessToken()));
    // Masking with 0777 keeps only the permission bits, and 0600 is read and write for the owner
    // with nothing for group or others.
    for (const auto& file : { client.getServerFile(), client.getTokenFile() })
    {
        struct stat info
        {
        };
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0600u) << file.getFileName();
    }
    // Initializing again from the same folder reads both files back, as at start-up.
    client.initialize (folder);
    ASSERT_TRUE (client.hasAccount());
    EXPECT_EQ (client.getServer(), server);
    EXPECT_EQ (client.getAccessToken(), AccessToken);

    MastodonAccountVerifyTask verify;
    ASSERT_TRUE (run (verify));
    EXPECT_EQ (verify.getResultCode(), 0) << verify.getResultText();
    // The handle joins the verified acct with the test server's host.
    EXPECT_EQ (client.getAccountHandle(), "@tarn_user@" + service->getHost());

    // Disconnecting revokes the token on the server; it opens nothing afterwards.
    MastodonRevokeTask revoke;
    revoke.setToken (client.getAccessToken());
    ASSERT_TRUE (run (revoke));
    EXPECT_EQ (revoke.getResultCode(), 0) << revoke.getResultText();
    EXPECT_EQ (logLines ("POST oauth/revoke").size(), 1);
    // After revocation the same verify task fails with HTTP 401 and the server's message.
    ASSERT_TRUE (run (verify));
    EXPECT_EQ (verify.getResultCode(), TwitterResultErrorFailedToVerifyAccount);
    EXPECT_EQ (verify.getErrorCode(), 401);
    EXPECT_EQ (verify.getResultText(), "The access token is invalid");
    // deleteAccount removes both the token file and the server file.
    client.deleteAccount();
    EXPECT_FALSE (client.getTokenFile().exists());
    EXPECT_FALSE (client.getServerFile().exists());

    // Every request but the registration and the token carries the bearer token.
    for (const auto& line : service->getLog())
    {
        // The code page and the authorize address were read directly in this test, not sent by a
        // task, so they are left out of the bearer check.
        if (line.contains (" page") || line.contains ("oauth/authorize"))
            continue;
        // Only the registration and the token exchange may go out without a bearer token; every
        // other logged request must carry one.
        const bool open = line.startsWith ("POST api/v1/apps") || line.startsWith ("POST oauth/token");
        EXPECT_EQ (line.contains ("bearer=none"), open) << line;
    }
}

TEST_F (MastodonTransport, SearchesTheTagTimelinePageByPage)
{
    // The service generates 100 statuses, so pages of 40 come back as 40, 40, 20 and then an empty
    // page.
    startService ({ "--generate", "100" });
    connect();

    MastodonSearchTask search;
    juce::StringArray ids;
    const int expectedSizes[] = { 40, 40, 20, 0 };
    for (const auto expected : expectedSizes)
    {
        // The first request has no max_id. Each later one passes the last id of the page before,
        // so the next page continues below it.
        search.setMaxId (ids.isEmpty() ? juce::String() : ids[ids.size() - 1]);
        ASSERT_TRUE (run (search));
        ASSERT_EQ (search.getResultCode(), 0) << search.getResultText();
        ASSERT_EQ (search.getTweets().size(), expected);
        for (const auto& tweet : search.getTweets())
        {
            // Ids are compared with juce::String::compare. Each id must sort below the one before
            // it, newest first.
            EXPECT_TRUE (ids.isEmpty() || tweet.id.compare (ids[ids.size() - 1]) < 0) << "newest first, no repeats";
            ids.add (tweet.id);
            EXPECT_TRUE (tweet.text.contains ("[TOFP:")) << tweet.text;
            EXPECT_TRUE (tweet.text.contains ("] #TarnOmbiLibrarian")) << tweet.text;
            // Each avatar address points at the test service's host and the user's id.
            EXPECT_EQ (tweet.fromUser.profileImageUrl,
                       "http://" + service->getHost() + "/profile/" + tweet.fromUser.userId + ".png");
            EXPECT_TRUE (tweet.date.endsWith ("+0000 2023")) << tweet.date;
        }
    }
    // Four requests were made with limit=40. The second carries ids[39], the last id of the first
    // page.
    const auto requests = logLines ("GET api/v1/timelines/tag/TarnOmbiLibrarian?limit=40");
    ASSERT_EQ (requests.size(), 4);
    EXPECT_FALSE (requests[0].contains ("max_id"));
    EXPECT_TRUE (requests[1].contains ("&max_id=" + ids[39] + " ")) << requests[1];

    // A broken answer is an error, and the page before stays as it was read.
    service.reset();
    startService ({ "--fault", "api/v1/timelines/tag/TarnOmbiLibrarian=empty" });
    connect();
    ASSERT_TRUE (run (search));
    EXPECT_EQ (search.getResultCode(), TwitterResultErrorFailedToSearch);
    EXPECT_TRUE (search.getTweets().isEmpty());
}

TEST_F (MastodonTransport, PostsOnceBoostsAndDeletes)
{
    // With --store the service keeps what is posted, so the later search, boost and deletion find
    // the post.
    startService ({ "--store" });
    connect();

    // The text holds quotes, multi-byte characters, an ampersand and angle brackets. It must come
    // back unchanged in both the post's answer and the search.
    const auto text = juce::String::fromUTF8 ("[TarnOMBI's \"Deep Wash\" sound] \xe6\x9a\x96\xe3\x81\x8b\xe3\x81\x84 & "
                                              "<soft> [TOFP:012] #TarnOmbiLibrarian");
    MastodonPostStatusTask post;
    post.setStatusText (text);
    // The key depends on the text set before running, so running again with the same text reuses
    // it.
    const auto key = post.getIdempotencyKey();
    ASSERT_TRUE (run (post));
    ASSERT_EQ (post.getResultCode(), 0) << post.getResultText();
    EXPECT_EQ (post.getPostedTweet().text, text);
    EXPECT_EQ (post.getPostedTweet().fromUser.screenName, "tarn_user");

    // The same request again (a lost answer) posts nothing new.
    ASSERT_TRUE (run (post));
    EXPECT_EQ (post.getIdempotencyKey(), key);
    // The repeat's answer is status 9001, the same id that the boost and deletions below use.
    EXPECT_EQ (post.getPostedTweet().id, "9001");
    // Both requests reached the server with the same key and public visibility. Yet the search
    // below finds one status, so the server dropped the duplicate.
    const auto posts = logLines ("POST api/v1/statuses?");
    ASSERT_EQ (posts.size(), 2);
    for (const auto& line : posts)
    {
        EXPECT_TRUE (line.contains ("idempotency=" + key)) << line;
        EXPECT_TRUE (line.contains ("visibility=public")) << line;
    }

    MastodonSearchTask search;
    ASSERT_TRUE (run (search));
    ASSERT_EQ (search.getTweets().size(), 1);
    EXPECT_EQ (search.getTweets()[0].text, text);

    // Another text is another post.
    post.setStatusText (text + " 2");
    EXPECT_NE (post.getIdempotencyKey(), key);

    // Boosting the stored status succeeds. Boosting an unknown id fails with the server's 404 and
    // its message text.
    const struct
    {
        const char* id;
        int result;
        int error;
        const char* text;
    } boosts[] = { { "9001", 0, 0, "" }, { "123", TwitterResultErrorFailedToRetweet, 404, "Record not found" } };
    for (const auto& b : boosts)
    {
        MastodonBoostTask boost (b.id);
        ASSERT_TRUE (run (boost));
        EXPECT_EQ (boost.getResultCode(), b.result) << b.id;
        EXPECT_EQ (boost.getErrorCode(), b.error) << b.id;
        EXPECT_EQ (boost.getResultText(), b.text) << b.id;
    }

    // Deleting: done, then unknown (gone all the same for the log).
    for (const int expectedError : { 0, 404 })
    {
        MastodonDeleteStatusTask remove ("9001");
        ASSERT_TRUE (run (remove));
        EXPECT_EQ (remove.getErrorCode(), expectedError);
        // isStatusGone counts both the deletion and the later 404 as gone, while a 500 or a
        // network error is not.
        EXPECT_TRUE (MastodonDeleteStatusTask::isStatusGone (remove.getResultCode(), remove.getErrorCode()));
    }
    EXPECT_FALSE (MastodonDeleteStatusTask::isStatusGone (TwitterResultErrorFailedToDeleteTweet, 500));
    EXPECT_FALSE (MastodonDeleteStatusTask::isStatusGone (TwitterResultNetworkError, 0));
}

TEST_F (MastodonTransport, WaitsForTheRequestLimitAndSaysSo)
{
    // Faults make verify_credentials and api/v2/instance answer with rate limits. The test treats
    // the first as short enough to wait for and the second as too far ahead.
    startService (
        { "--fault", "api/v1/accounts/verify_credentials=ratelimit-2@1", "--fault", "api/v2/instance=ratelimit-600" });
    connect();

    Finished announced;
    client.addChangeListener (&announced);

    MastodonAccountVerifyTask verify;
    // The task waits out the short limit and retries. That gives two verify requests in the log, a
    // success, and hasWaitedForRateLimit set.
    ASSERT_TRUE (run (verify));
    EXPECT_EQ (verify.getResultCode(), 0) << verify.getResultText();
    EXPECT_TRUE (verify.hasWaitedForRateLimit());
    EXPECT_EQ (logLines ("GET api/v1/accounts/verify_credentials").size(), 2);
    // The client also broadcasts a change, which the announced listener catches.
    ASSERT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return announced.count > 0; }));

    // A limit far ahead is not waited for: the request fails with the server's words and
    // the time, and the next request is not sent before it.
    MastodonGetInstanceTask instance;
    ASSERT_TRUE (run (instance));
    EXPECT_EQ (instance.getResultCode(), MastodonResultErrorRateLimited);
    EXPECT_EQ (instance.getErrorCode(), 429);
    EXPECT_TRUE (instance.getResultText().startsWith ("Too many requests ")) << instance.getResultText();
    // The error text names the time the limit ends, as kept by the client. Since the instance
    // answer was never read, the character maximum stays at its default.
    EXPECT_TRUE (instance.getResultText().contains (client.getRateLimitedUntil().formatted ("%H:%M:%S")));
    EXPECT_EQ (client.getMaxCharacters(), MastodonClient::DefaultMaxCharacters);

    // Verify now fails at once with the rate-limit result, and no third request reaches the log.
    ASSERT_TRUE (run (verify));
    EXPECT_EQ (verify.getResultCode(), MastodonResultErrorRateLimited);
    EXPECT_EQ (logLines ("GET api/v1/accounts/verify_credentials").size(), 2);
    client.removeChangeListener (&announced);
}

TEST_F (MastodonTransport, TakesThePostLengthFromTheServer)
{
    const struct
    {
        juce::StringArray switches;
        int maxCharacters;
    } cases[] = {
        { { "--max-characters", "640" }, 640 },
        { { "--fault", "api/v2/instance=status500" }, 500 },
    };
    for (const auto& c : cases)
    {
        startService (c.switches);
        connect();
        // Setting both limits to 1 first shows that the values checked below come from the
        // instance task. A failed instance request leaves 500, and 23 characters per link holds in
        // both cases.
        client.setPostLimits (1, 1);
        MastodonGetInstanceTask instance;
        ASSERT_TRUE (run (instance));
        EXPECT_EQ (client.getMaxCharacters(), c.maxCharacters);
        EXPECT_EQ (client.getCharactersPerUrl(), 23);
        // Stopping the service lets the next case start its own service in a fresh folder.
        service.reset();
    }
}
} // namespace
