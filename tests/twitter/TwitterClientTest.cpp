/*
 * Tests the TwitterClient singleton's token files and listener calls, the reading of error members
 * in service replies, the mapping of result codes to text keys, and the configuration taken from
 * the environment. TwitterClient::instance is shared by every test, so the fixture gives each test
 * its own temporary folder before calling initialize, which reads any token files there and tells
 * listeners the authorization state through the message loop. setAndSaveAccessToken writes the key
 * and secret files, loadAccessTokenFile reads them and deleteAccessToken removes them. The tests
 * use POSIX stat, chmod, setenv and symbolic links.
 */
#include "twitter/TwitterClient.h"
#include "common/CPXRResource.h"
#include "support/TestSupport.h"
#include "twitter/TwitterConfiguration.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterStartup.h"
#include "twitter/TwitterTask.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

namespace
{
using namespace twitter;
using tarnombi::test::makeTemporaryFolder;
using tarnombi::test::runMessageLoopUntil;

// Keeps the flag of every twitterStatusChanged call in order, so a test can check how many
// notifications came and what the newest one said.
struct StatusRecorder : public TwitterClientListener
{
    std::vector<bool> calls;
    void twitterStatusChanged (bool authorized) override { calls.push_back (authorized); }
};

class TwitterClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter gives each test a new folder, so token files from an earlier test never
        // reach the shared client.
        folder = makeTemporaryFolder ("client-" + juce::String (++counter));
        client.addListener (&recorder);
    }

    void TearDown() override
    {
        // Runs the message loop briefly before the recorder is removed, giving notifications still
        // queued from the test a chance to be handled while it is registered.
        tarnombi::test::runMessageLoopFor (20);
        client.removeListener (&recorder);
    }

    // "ck" and "cs" become the consumer key and secret, read back below through the OAuth object.
    void initialize() { client.initialize (folder, "ck", "cs"); }

    // Runs the message loop for up to 2000 ms until at least count notifications have come;
    // returns false on time-out, and nodiscard makes callers check it.
    [[nodiscard]] bool waitForNotification (size_t count)
    {
        return runMessageLoopUntil ([&] { return recorder.calls.size() >= count; }, 2000);
    }

    static int counter;
    TwitterClient& client = TwitterClient::instance();
    StatusRecorder recorder;
    juce::File folder;
};

int TwitterClientTest::counter = 0;

int modeOf (const juce::File& file)
{
    // Zero-initialized, so a failed stat leaves st_mode at 0 and the result 0, which fails any
    // comparison with 0600.
    struct stat info
    {
    };
    stat (file.getFullPathName().toRawUTF8(), &info);
    // Masks the mode down to the nine permission bits, where 0600 means read and write for the
    // owner alone.
    return (int) (info.st_mode & 0777);
}

TEST_F (TwitterClientTest, WithoutTokenFilesTheClientIsNotAuthorized)
{
    initialize();
    // With no token files in the new folder the client starts unauthorized, and its one
    // notification says false.
    EXPECT_FALSE (client.hasAccessToken());
    ASSERT_TRUE (waitForNotification (1));
    EXPECT_EQ (recorder.calls, std::vector<bool> { false });
    EXPECT_EQ (client.getTwitCurl().getOAuth().getConsumerKey(), "ck");
    EXPECT_EQ (client.getTwitCurl().getOAuth().getConsumerSecret(), "cs");
}

TEST_F (TwitterClientTest, TokenFilesRoundTripReadableByTheUserOnly)
{
    initialize();
    // The secret holds é, so the files must carry UTF-8 text both ways.
    ASSERT_TRUE (client.setAndSaveAccessToken ("abc", juce::String::fromUTF8 ("s\xc3\xa9")));

    const auto keyFile = folder.getChildFile ("TwitterTokenKey.txt");
    const auto secretFile = folder.getChildFile ("TwitterTokenSecret.txt");

    // The token's bytes and one zero byte, nothing else.
    juce::MemoryBlock bytes;
    bytes.reset();
    ASSERT_TRUE (keyFile.loadFileAsData (bytes));
    // Four bytes: "abc" and the literal's terminating zero.
    EXPECT_EQ (bytes, juce::MemoryBlock ("abc", 4));
    EXPECT_EQ (modeOf (keyFile), 0600);
    EXPECT_EQ (modeOf (secretFile), 0600);

    // A new start reads the same pair back, and listeners hear that the account is authorized.
    client.initialize (folder, "ck", "cs");
    EXPECT_TRUE (client.hasAccessToken());
    EXPECT_EQ (client.getAccessTokenKey(), "abc");
    EXPECT_EQ (client.getAccessTokenSecret(), juce::String::fromUTF8 ("s\xc3\xa9"));
    ASSERT_TRUE (waitForNotification (1));
    // back() is read after the wait, so this checks the newest authorization state.
    EXPECT_TRUE (recorder.calls.back());

    // Saving over the files leaves only the new tokens; a file with wider permissions is narrowed.
    chmod (keyFile.getFullPathName().toRawUTF8(), 0644);
    ASSERT_TRUE (client.setAndSaveAccessToken ("x", "y"));
    bytes.reset();
    ASSERT_TRUE (keyFile.loadFileAsData (bytes));
    // Two bytes, "x" and its zero; any leftover of the longer "abc" content would make this fail.
    EXPECT_EQ (bytes, juce::MemoryBlock ("x", 2));
    bytes.reset();
    ASSERT_TRUE (secretFile.loadFileAsData (bytes));
    EXPECT_EQ (bytes, juce::MemoryBlock ("y", 2));
    EXPECT_EQ (modeOf (keyFile), 0600);

    // Deleting removes both files and tells the listeners.
    recorder.calls.clear();
    client.deleteAccessToken();
    EXPECT_FALSE (client.hasAccessToken());
    EXPECT_FALSE (keyFile.exists());
    EXPECT_FALSE (secretFile.exists());
    ASSERT_TRUE (waitForNotification (1));
    EXPECT_FALSE (recorder.calls.back());
}

TEST_F (TwitterClientTest, OneMissingTokenFileMeansNoToken)
{
    client.initialize (folder, "ck", "cs");
    ASSERT_TRUE (client.setAndSaveAccessToken ("key", "secret"));
    // Only the secret file is removed; the key file stays on disk.
    ASSERT_TRUE (folder.getChildFile ("TwitterTokenSecret.txt").deleteFile());

    // One file alone is not enough: loading fails and clears both the key and the secret that the
    // save had set.
    EXPECT_FALSE (client.loadAccessTokenFile());
    EXPECT_FALSE (client.hasAccessToken());
    EXPECT_TRUE (client.getAccessTokenKey().isEmpty());
    EXPECT_TRUE (client.getAccessTokenSecret().isEmpty());

    // A file without the zero byte still gives its whole text.
    folder.getChildFile ("TwitterTokenSecret.txt").replaceWithText ("plain");
    // replaceWithText writes the text with no zero byte after it.
    EXPECT_TRUE (client.loadAccessTokenFile());
    EXPECT_EQ (client.getAccessTokenSecret(), "plain");
}

TEST_F (TwitterClientTest, AFailedSaveKeepsTheEarlierFilesAndDropsTheToken)
{
    initialize();
    ASSERT_TRUE (client.setAndSaveAccessToken ("old", "pair"));
    // Lets the notification from this first save be delivered before the calls are cleared, so it
    // is not counted below.
    tarnombi::test::runMessageLoopFor (50);
    recorder.calls.clear();

    // The key's place is taken by a folder that holds a file, so the new key cannot replace it.
    const auto secretFile = folder.getChildFile ("TwitterTokenSecret.txt");
    const auto blocker = folder.getChildFile ("TwitterTokenKey.txt");
    ASSERT_TRUE (blocker.deleteFile());
    // File::create builds missing parent folders, so this leaves a folder named
    // TwitterTokenKey.txt that holds one file.
    ASSERT_TRUE (blocker.getChildFile ("inside").create().wasOk());

    EXPECT_FALSE (client.setAndSaveAccessToken ("new", "pair2"));
    // The client drops the token in memory, even though the earlier files stay.
    EXPECT_FALSE (client.hasAccessToken());
    EXPECT_EQ (secretFile.loadFileAsString(), juce::String ("pair"));
    // The uniquely named temporary files are gone again.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    tarnombi::test::runMessageLoopFor (50);
    EXPECT_TRUE (recorder.calls.empty()) << "a failed save does not notify";
    blocker.deleteRecursively();
}

TEST_F (TwitterClientTest, TokenFilesAreNeverWrittenThroughALink)
{
    initialize();
    // A link placed where a temporary file might go, and one in the token's own place: the
    // files they point at stay untouched, the link in the token's place is replaced.
    const auto victim = folder.getChildFile ("victim.txt");
    victim.replaceWithText ("keep");
    const auto keyFile = folder.getChildFile ("TwitterTokenKey.txt");
    // Makes keyFile a link to victim; true replaces whatever is already there.
    ASSERT_TRUE (victim.createSymbolicLink (keyFile, true));
    // A second link to victim under the .new name next to the key file.
    ASSERT_TRUE (victim.createSymbolicLink (folder.getChildFile ("TwitterTokenKey.txt.new"), true));

    ASSERT_TRUE (client.setAndSaveAccessToken ("abc", "def"));
    EXPECT_EQ (victim.loadFileAsString(), juce::String ("keep"));
    EXPECT_FALSE (keyFile.isSymbolicLink());
    EXPECT_EQ (modeOf (keyFile), 0600);
    client.initialize (folder, "ck", "cs");
    // The client, started again, reads "abc" from the regular file that took the link's place.
    EXPECT_EQ (client.getAccessTokenKey(), "abc");
}

TEST (TwitterReplyAnalysis, ErrorMembers)
{
    struct Case
    {
        const char* body;
        bool success;
        int code;
        const char* message;
    };
    // Each case gives a reply body, whether it counts as success, and the error code and message
    // expected. A body without errors succeeds with code 0; with several error objects the last
    // decides, but reading stops at the first item that is not an object. A missing code gives -1
    // while the message is still taken, a code written as text becomes its number, and an errors
    // string gives -2 with the string as message. An errors object, an empty errors array, a JSON
    // array, text that is not JSON and an empty body all fail with -1 and no message.
    const Case cases[] = {
        { R"({"id_str":"1"})", true, 0, "" },
        { R"({"errors":[{"code":89,"message":"Invalid or expired token."}]})", false, 89, "Invalid or expired token." },
        { R"({"errors":[{"code":1,"message":"a"},{"code":2,"message":"b"}]})", false, 2, "b" }, // the last one decides
        { R"({"errors":[{"code":1,"message":"a"},"x",{"code":2,"message":"b"}]})", false, 1,
          "a" }, // stops at a non-object
        { R"({"errors":[{"message":"no code"}]})", false, -1, "no code" },
        { R"({"errors":[{"code":"34"}]})", false, 34, "" },
        { R"({"errors":"Something is wrong."})", false, -2, "Something is wrong." },
        { R"({"errors":{"code":5}})", false, -1, "" },
        { R"({"errors":[]})", false, -1, "" },
        { "[1]", false, -1, "" },
        { "Error processing your OAuth request", false, -1, "" },
        { "", false, -1, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        TwitterReplyAnalyzer analyzer (c.body);
        EXPECT_EQ (analyzer.isSucceeded(), c.success);
        EXPECT_EQ (analyzer.getErrorCode(), c.code);
        EXPECT_EQ (analyzer.getErrorMessage(), c.message);
    }
}

TEST (TwitterResultTexts, EveryCodeHasItsKey)
{
    // The key of every result code, indexed by the code itself.
    const char* const keys[] = { "TwitterResultNoError",
                                 "TwitterResultErrorInternal",
                                 "TwitterResultTimeout",
                                 "TwitterResultNetworkError",
                                 "TwitterResultErrorPinIsEmpty",
                                 "TwitterResultErrorNoAccessToken",
                                 "TwitterResultErrorAccountIsNotAuthorized",
                                 "TwitterResultFailedToOpenTokenFile",
                                 "TwitterResultFailedToWriteTokenFile",
                                 "TwitterResultErrorGetRequestToken",
                                 "TwitterResultErrorGetAccessToken",
                                 "TwitterResultErrorFailedToVerifyAccount",
                                 "TwitterResultErrorEmptyAccountInformation",
                                 "TwitterResultErrorTweetIsEmpty",
                                 "TwitterResultErrorFailedToPostTweet",
                                 "TwitterResultErrorSearchWordIsEmpty",
                                 "TwitterResultErrorFailedToSearch",
                                 "TwitterResultErrorFailedToAnalyzeSearchResult",
                                 "TwitterResultErrorFailedToRetweet",
                                 "TwitterResultErrorFailedToDeleteTweet",
                                 "TwitterResultErrorFailedToGetConfiguration",
                                 "TwitterResultErrorUserIdIsEmpty",
                                 "MastodonResultErrorServerAddress",
                                 "MastodonResultErrorRegisterApp",
                                 "MastodonResultErrorCodeIsEmpty",
                                 "MastodonResultErrorGetAccessToken",
                                 "MastodonResultErrorRateLimited",
                                 "MastodonResultErrorFailedToRevoke" };

    for (int code = 0; code < NumTwitterResultCodes; ++code)
    {
        // Each code in range gives its key, and getTwitterErrorString gives that key's localized
        // text.
        EXPECT_EQ (getTwitterErrorKey (code), keys[code]);
        EXPECT_EQ (getTwitterErrorString (code), getLocalizedString (keys[code]));
    }
    // -1, and NumTwitterResultCodes, one past the last code, both fall back to the internal error
    // key.
    EXPECT_EQ (getTwitterErrorKey (-1), "TwitterResultErrorInternal");
    EXPECT_EQ (getTwitterErrorKey (NumTwitterResultCodes), "TwitterResultErrorInternal");
}

TEST (TwitterConfiguration, EnvironmentOverridesTheDefaults)
{
    // The variables are cleared first, since the process may already have them set and the
    // defaults would then not show.
    for (const auto* name : { "TARNOMBI_TWITTER_API_HOST", "TARNOMBI_TWITTER_API_SCHEME",
                              "TARNOMBI_TWITTER_CONSUMER_KEY", "TARNOMBI_TWITTER_CONSUMER_SECRET" })
        unsetenv (name);

    EXPECT_EQ (TwitterServiceConfiguration::getApiHost(), "api.twitter.com");
    EXPECT_EQ (TwitterServiceConfiguration::getProtocolType(), twitCurlTypes::eTwitCurlProtocolHttps);
    const auto key = TwitterServiceConfiguration::getConsumerKey();
    const auto secret = TwitterServiceConfiguration::getConsumerSecret();
    // The built-in consumer key and secret are only checked for their length and their
    // alphanumeric alphabet.
    EXPECT_EQ (key.length(), 22);
    EXPECT_EQ (secret.length(), 42);
    EXPECT_TRUE (key.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
    EXPECT_TRUE (secret.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));

    // The last argument 1 makes setenv overwrite any value already set.
    setenv ("TARNOMBI_TWITTER_API_HOST", "127.0.0.1:8089", 1);
    setenv ("TARNOMBI_TWITTER_API_SCHEME", "http", 1);
    setenv ("TARNOMBI_TWITTER_CONSUMER_KEY", "k", 1);
    setenv ("TARNOMBI_TWITTER_CONSUMER_SECRET", "s", 1);
    EXPECT_EQ (TwitterServiceConfiguration::getApiHost(), "127.0.0.1:8089");
    // The scheme "http" selects plain HTTP instead of the HTTPS default.
    EXPECT_EQ (TwitterServiceConfiguration::getProtocolType(), twitCurlTypes::eTwitCurlProtocolHttp);
    EXPECT_EQ (TwitterServiceConfiguration::getConsumerKey(), "k");
    EXPECT_EQ (TwitterServiceConfiguration::getConsumerSecret(), "s");

    // The start-up step hands the configured pair to the client, tokens in the preferences folder.
    const auto folder = makeTemporaryFolder ("startup");
    x38200_application::initializeTwitter (folder);
    EXPECT_EQ (TwitterClient::instance().getConsumerKey(), "k");
    EXPECT_EQ (TwitterClient::instance().getTwitCurl().getOAuth().getConsumerSecret(), "s");
    // initializeTwitter places the token key file in the folder it is given.
    EXPECT_EQ (TwitterClient::instance().getTokenKeyFile(), folder.getChildFile ("TwitterTokenKey.txt"));

    // Cleared again so later tests in the same process see the defaults.
    for (const auto* name : { "TARNOMBI_TWITTER_API_HOST", "TARNOMBI_TWITTER_API_SCHEME",
                              "TARNOMBI_TWITTER_CONSUMER_KEY", "TARNOMBI_TWITTER_CONSUMER_SECRET" })
        unsetenv (name);
}
} // namespace
