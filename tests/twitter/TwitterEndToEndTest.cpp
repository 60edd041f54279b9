// The client's tasks against the local stand-in of the service, over real HTTP.

#include "common/CPXRResource.h"
#include "support/TestSupport.h"
#include "support/TwitterServiceProcess.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace twitter;
using tarnombi::test::TwitterServiceProcess;

// Records when a task tells its owner that it has finished, and on which thread.
struct TaskOwner : public juce::ChangeListener
{
    // Each finished task, in the order its change message came, cast back from the broadcaster.
    std::vector<TwitterTaskBase*> finished;
    // Stays true only while every callback has come on the message thread; one callback from
    // another thread turns it false for good.
    bool allOnMessageThread = true;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        finished.push_back (dynamic_cast<TwitterTaskBase*> (source));
    }
};

// Fixture that runs tasks through the TwitterTaskProcessor singleton against a service process
// started per test, with the shared TwitterClient pointed at that process.
class TwitterEndToEnd : public ::testing::Test
{
protected:
    // Tasks leave the processor when they are destroyed; the service process is stopped by
    // its id when the fixture goes.

    // Starts the service with the given switches and points the client at it.
    void startService (const juce::StringArray& switches = {},
                       const juce::String& consumerSecret = TwitterServiceProcess::ConsumerSecret)
    {
        // Assigning the new process destroys one from an earlier call, so a test may call
        // startService several times; a failed ASSERT returns from this helper only, and the test
        // fails later.
        service = std::make_unique<TwitterServiceProcess> (switches);
        ASSERT_TRUE (service->isRunning());

        auto& request = client.getTwitCurl();
        // The twitCurl request gets the service's host and plain HTTP, and initialize gets a new
        // token folder, so no saved token carries over from an earlier call.
        request.setTwitterApiHost (service->getHost().toStdString());
        request.setTwitterProcotolType (twitCurlTypes::eTwitCurlProtocolHttp);
        client.initialize (tarnombi::test::makeTemporaryFolder ("e2e-" + juce::String (++counter)),
                           TwitterServiceProcess::ConsumerKey, consumerSecret);
        // Clears the verified state of the shared TwitterAuthorizer, so the first authenticated
        // task after this verifies the account again.
        TwitterAuthorizer::instance().setVerified (false);
    }

    // Saves the access token pair the service accepts; a failed ASSERT here ends only this helper,
    // not the calling test.
    void authorize()
    {
        ASSERT_TRUE (client.setAndSaveAccessToken (TwitterServiceProcess::AccessTokenKey,
                                                   TwitterServiceProcess::AccessTokenSecret));
    }

    // Hands the task to the processor and runs the message loop until its owner hears of it.
    [[nodiscard]] bool run (TwitterTaskBase& task, int timeoutMs = 20000)
    {
        // Counting from the current size lets one owner serve several runs of the same task.
        const auto before = owner.finished.size();
        task.addChangeListener (&owner);
        processor.executeTask (&task);
        // done is false when no finish message comes within timeoutMs.
        const bool done =
            tarnombi::test::runMessageLoopUntil ([&] { return owner.finished.size() > before; }, timeoutMs);
        // The owner is removed again, so the task keeps no pointer to it after the run.
        task.removeChangeListener (&owner);
        return done;
    }

    // An http address on the service's host, compared with addresses the tasks return.
    juce::String url (const juce::String& path) const { return "http://" + service->getHost() + "/" + path; }

    // Numbers the token folders so each startService gets a new one.
    static int counter;
    TwitterClient& client = TwitterClient::instance();
    TwitterTaskProcessor& processor = TwitterTaskProcessor::instance();
    std::unique_ptr<TwitterServiceProcess> service;
    TaskOwner owner;
};

int TwitterEndToEnd::counter = 0;

TEST_F (TwitterEndToEnd, AuthorizationByPin)
{
    startService();

    // The request-token task returns the authorize address with the service's request token as
    // oauth_token.
    TwitterGetRequestTokenTask requestToken;
    ASSERT_TRUE (run (requestToken));
    EXPECT_EQ (requestToken.getResultCode(), 0) << requestToken.getResultText();
    EXPECT_EQ (requestToken.getAuthorizeUrl(), url ("oauth/authorize?oauth_token=RequestToken1"));

    TwitterGetAccessTokenTask accessToken;
    ASSERT_TRUE (run (accessToken));
    // Code 4 is TwitterResultErrorPinIsEmpty in the table of result keys.
    EXPECT_EQ (accessToken.getResultCode(), 4) << "no PIN";

    // A wrong PIN is refused by the service; the request token must not pass for an access token.
    accessToken.setPin ("0000000");
    ASSERT_TRUE (run (accessToken));
    // Code 10 is the access-token failure, shown with its English text.
    EXPECT_EQ (accessToken.getResultCode(), 10);
    EXPECT_EQ (accessToken.getResultText(), "Failed to get access token.");
    EXPECT_TRUE (accessToken.getAccessTokenKey().isEmpty());

    accessToken.setPin (TwitterServiceProcess::Pin);
    ASSERT_TRUE (run (accessToken));
    EXPECT_EQ (accessToken.getResultCode(), 0) << accessToken.getResultText();
    EXPECT_EQ (accessToken.getAccessTokenKey(), TwitterServiceProcess::AccessTokenKey);
    EXPECT_EQ (accessToken.getAccessTokenSecret(), TwitterServiceProcess::AccessTokenSecret);
    // The token must be saved in the client before the verify task can act for the user.
    ASSERT_TRUE (client.setAndSaveAccessToken (accessToken.getAccessTokenKey(), accessToken.getAccessTokenSecret()));

    TwitterAccountVerifyTask verify;
    ASSERT_TRUE (run (verify));
    EXPECT_EQ (verify.getResultCode(), 0) << verify.getResultText();
    // Name, screen name and id come from the service's verify answer.
    EXPECT_EQ (verify.getUserName(), "Tarn User");
    EXPECT_EQ (verify.getScreenName(), "tarn_user");
    EXPECT_EQ (verify.getUserId(), "12345");
    EXPECT_TRUE (owner.allOnMessageThread);

    // Only the wrong-PIN request is refused, so the signatures of all other requests were
    // accepted.
    EXPECT_EQ (service->countLogLines ("refused="), 1)
        << "the wrong PIN, nothing else: " << service->getLog().joinIntoString ("\n");
}

TEST_F (TwitterEndToEnd, AuthenticatedRequestsAreAcceptedAndVerifiedOnce)
{
    startService();
    authorize();

    // Search, without and with a maximum id, for a text that needs encoding.
    const auto query = juce::String::fromUTF8 ("Tarn \xc3\xa9 & +1");
    TwitterSearchTask search;
    search.setQuery (query);
    ASSERT_TRUE (run (search));
    EXPECT_EQ (search.getResultCode(), 0) << search.getResultText();
    // The service answers this search with three tweets, id 300 first.
    ASSERT_EQ (search.getTweets().size(), 3);
    EXPECT_EQ (search.getTweets()[0].id, "300");
    EXPECT_EQ (search.getTweets()[0].text, query + " #300") << "the query reached the service intact";
    EXPECT_EQ (search.getTweets()[0].fromUser.screenName, "other_user");

    search.setQuery ("x");
    // With max id 200 the answer starts at 200 and holds two tweets.
    search.setMaxId ("200");
    ASSERT_TRUE (run (search));
    EXPECT_EQ (search.getResultCode(), 0);
    ASSERT_EQ (search.getTweets().size(), 2);
    EXPECT_EQ (search.getTweets()[0].id, "200");
    // The logged request shows the parameter order: q, result_type, count 150, then max_id only
    // when set, then include_entities.
    EXPECT_EQ (service->countLogLines (
                   "GET 1.1/search/tweets.json?q=x&result_type=mixed&count=150&max_id=200&include_entities=true"),
               1);

    // An empty max id drops the max_id parameter again.
    search.setMaxId ({});
    ASSERT_TRUE (run (search));
    EXPECT_EQ (
        service->countLogLines ("GET 1.1/search/tweets.json?q=x&result_type=mixed&count=150&include_entities=true"), 1);

    // Posting twice (a body with non-ASCII text and reserved characters), retweet, delete, configuration.
    const auto text = juce::String::fromUTF8 ("Preset \xe3\x82\xbf\xe3\x83\xb3 #1 a+b=c&d!");
    TwitterPostTweetTask post;
    post.setTweetText (text);
    ASSERT_TRUE (run (post));
    EXPECT_EQ (post.getResultCode(), 0) << post.getResultText();
    EXPECT_EQ (post.getPostedTweet().id, "9001");
    EXPECT_EQ (post.getPostedTweet().text, text);
    // The same task object runs a second time and succeeds again.
    ASSERT_TRUE (run (post));
    EXPECT_EQ (post.getResultCode(), 0);

    // Retweets the id the search returned first.
    TwitterRetweetTask retweet ("300");
    ASSERT_TRUE (run (retweet));
    EXPECT_EQ (retweet.getResultCode(), 0) << retweet.getResultText();

    TwitterDeleteTweetTask destroy ("9001");
    ASSERT_TRUE (run (destroy));
    EXPECT_EQ (destroy.getResultCode(), 0) << destroy.getResultText();

    TwitterGetConfigurationTask configuration;
    // Before it runs the task reports 22 and 23; the service's answer changes them to 23 and 24.
    EXPECT_EQ (configuration.getShortUrlLength(), 22);
    EXPECT_EQ (configuration.getShortUrlLengthHttps(), 23);
    ASSERT_TRUE (run (configuration));
    EXPECT_EQ (configuration.getResultCode(), 0) << configuration.getResultText();
    EXPECT_EQ (configuration.getShortUrlLength(), 23);
    EXPECT_EQ (configuration.getShortUrlLengthHttps(), 24);

    EXPECT_EQ (service->countLogLines ("refused="), 0) << service->getLog().joinIntoString ("\n");
    // The retweet goes out as a POST whose body and signature the service accepts.
    EXPECT_EQ (service->countLogLines ("POST 1.1/statuses/retweet/300.json? body=text=dummy signature=ok"), 1);
    EXPECT_EQ (service->countLogLines ("DELETE 1.1/statuses/destroy/9001.json?"), 1);
    EXPECT_EQ (service->countLogLines ("1.1/account/verify_credentials.json"), 1) << "verified once per run";
    EXPECT_TRUE (owner.allOnMessageThread);
}

TEST_F (TwitterEndToEnd, SignaturesOfEveryMethodWithQueryAndBodyAreAccepted)
{
    startService();

    // A signer set up by hand with the key pairs the service knows, for requests sent outside the
    // client's tasks.
    oAuth signer;
    signer.setConsumerKey (TwitterServiceProcess::ConsumerKey);
    signer.setConsumerSecret (TwitterServiceProcess::ConsumerSecret);
    signer.setOAuthTokenKey (TwitterServiceProcess::AccessTokenKey);
    signer.setOAuthTokenSecret (TwitterServiceProcess::AccessTokenSecret);

    // Percent-encoded UTF-8 text, including a four-byte character, and reserved punctuation, for
    // use in queries and bodies.
    const auto nonAscii = oAuth::urlencode ("\xc3\xa9\xe3\x82\xbf \xf0\x9f\x8e\xb9");
    const auto reserved = oAuth::urlencode ("a+b=c&d/e?f!*'()");

    struct Case
    {
        _eOAuthHttpRequestType type;
        const char* method;
        std::string query;
        std::string body;
    };
    // Each case gives the method, the query if any and the form body if any. Parameters out of
    // alphabetical order, a shared name prefix and an empty value must still give a signature the
    // service accepts.
    const Case cases[] = {
        { eOAuthHttpGet, "GET", "q=" + nonAscii + "&count=5", "" },
        { eOAuthHttpGet, "GET", "b=" + reserved + "&a=" + nonAscii + "&a2=", "" },
        { eOAuthHttpPost, "POST", "", "status=" + nonAscii },
        { eOAuthHttpPost, "POST", "x=" + reserved, "status=" + nonAscii + "&text=" + reserved },
        { eOAuthHttpDelete, "DELETE", "", "" },
        { eOAuthHttpDelete, "DELETE", "id=" + nonAscii + "&z=1", "" },
    };

    // One curl handle serves all cases and is cleaned up after the loop.
    auto* handle = curl_easy_init();
    ASSERT_NE (handle, nullptr);
    for (const auto& c : cases)
    {
        const auto base = "http://" + service->getHost().toStdString() + "/check/signature";
        const auto address = c.query.empty() ? base : base + "?" + c.query;
        SCOPED_TRACE (std::string (c.method) + " " + address + " " + c.body);

        std::string header;
        // getOAuthHeader fills header with the OAuth header line for this method, address and
        // body.
        ASSERT_TRUE (signer.getOAuthHeader (c.type, address, c.body, header));

        auto* headers = curl_slist_append (nullptr, header.c_str());
        // curl_easy_reset clears the options of the previous case, such as a DELETE method or a
        // body.
        curl_easy_reset (handle);
        curl_easy_setopt (handle, CURLOPT_URL, address.c_str());
        curl_easy_setopt (handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, 5000L);
        // The unary plus turns the lambda, which captures nothing, into the plain function pointer
        // curl needs; it takes every byte and throws the answer away.
        curl_easy_setopt (
            handle, CURLOPT_WRITEFUNCTION, +[] (char*, size_t size, size_t count, void*) { return size * count; });
        if (c.type != eOAuthHttpGet)
            curl_easy_setopt (handle, CURLOPT_COPYPOSTFIELDS, c.body.c_str());
        if (c.type == eOAuthHttpDelete)
            curl_easy_setopt (handle, CURLOPT_CUSTOMREQUEST, "DELETE");
        EXPECT_EQ (curl_easy_perform (handle), CURLE_OK);
        curl_slist_free_all (headers);
    }
    curl_easy_cleanup (handle);

    const auto log = service->getLog();
    // The service logs one line per request in arrival order, so line i belongs to case i.
    ASSERT_EQ (log.size(), (int) std::size (cases));
    for (int i = 0; i < log.size(); ++i)
    {
        EXPECT_TRUE (log[i].startsWith (cases[i].method)) << log[i];
        EXPECT_TRUE (log[i].endsWith ("signature=ok")) << log[i];
    }
}

TEST_F (TwitterEndToEnd, InputChecksSendNothing)
{
    startService();

    // Without an access token nothing that speaks for the user is sent.
    TwitterSearchTask search;
    search.setQuery ("x");
    ASSERT_TRUE (run (search));
    // Code 5 is the result for a missing access token.
    EXPECT_EQ (search.getResultCode(), 5);
    EXPECT_EQ (search.getResultText(), "No access token to verify account.");

    authorize();
    struct Case
    {
        // make builds a new task lacking the input it needs; code is the result it must end with.
        std::function<std::unique_ptr<TwitterTaskBase>()> make;
        int code;
    };
    // 15 is the empty search word, 13 the empty tweet, 1 the internal error for a retweet or
    // delete without an id, and 21 the empty user id of a picture, by the table of result keys.
    const Case cases[] = {
        { [] { return std::make_unique<TwitterSearchTask>(); }, 15 },
        { [] { return std::make_unique<TwitterPostTweetTask>(); }, 13 },
        { [] { return std::make_unique<TwitterRetweetTask>(); }, 1 },
        { [] { return std::make_unique<TwitterDeleteTweetTask>(); }, 1 },
        { [] { return std::make_unique<TwitterGetProfileImageTask>(); }, 21 },
    };
    for (const auto& c : cases)
    {
        auto task = c.make();
        ASSERT_TRUE (run (*task));
        EXPECT_EQ (task->getResultCode(), c.code) << task->getTaskMessage();
        // The task leaves the processor before the unique pointer destroys it at the end of the
        // iteration.
        processor.removeTask (task.get());
    }

    // No request reached the service during the whole test, the unauthorized search included.
    EXPECT_EQ (service->getLog().size(), 0) << service->getLog().joinIntoString ("\n");
}

TEST_F (TwitterEndToEnd, ProfilePicture)
{
    startService();

    // The task takes a user id and a picture address; a loaded picture goes into the shared
    // TwitterProfileImageCache under that id.
    TwitterGetProfileImageTask picture ("777", url ("profile/777.png"));
    ASSERT_TRUE (run (picture));
    EXPECT_EQ (picture.getResultCode(), 0);
    ASSERT_TRUE (TwitterProfileImageCache::instance().hasImage ("777"));
    // The service's picture is one pixel wide.
    EXPECT_EQ (TwitterProfileImageCache::instance().getImage ("777").getWidth(), 1);

    // A missing picture leaves the code at 0 and the cache without it.
    TwitterGetProfileImageTask missing ("778", url ("profile/778.gif"));
    ASSERT_TRUE (run (missing));
    EXPECT_EQ (missing.getResultCode(), 0);
    EXPECT_FALSE (TwitterProfileImageCache::instance().hasImage ("778"));
    // For an id that is not cached, getImage gives a null image.
    EXPECT_TRUE (TwitterProfileImageCache::instance().getImage ("778").isNull());

    // Only http and https are fetched: a picture named by a file address is not read.
    const auto folder = tarnombi::test::makeTemporaryFolder ("picture");
    const auto local = folder.getChildFile ("779.png");
    {
        juce::Image image (juce::Image::RGB, 1, 1, true);
        juce::FileOutputStream out (local);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
    TwitterGetProfileImageTask fileAddress ("779", "file://" + local.getFullPathName());
    ASSERT_TRUE (run (fileAddress));
    EXPECT_FALSE (TwitterProfileImageCache::instance().hasImage ("779"));
}

TEST_F (TwitterEndToEnd, RefusedSignature)
{
    // The client signs with another consumer secret than the service knows.
    startService ({}, "WrongSecret0000000000000000000000000000000");

    TwitterGetRequestTokenTask requestToken;
    ASSERT_TRUE (run (requestToken));
    // Code 9: the request-token step fails once its signature is refused.
    EXPECT_EQ (requestToken.getResultCode(), 9);
    EXPECT_EQ (requestToken.getResultText(), "Failed to get request token.");
    EXPECT_TRUE (requestToken.getAuthorizeUrl().isEmpty());

    authorize();
    TwitterPostTweetTask post;
    post.setTweetText ("hello");
    ASSERT_TRUE (run (post));
    EXPECT_EQ (post.getResultCode(), 11) << "the verification before the post is refused";
    // The service's own error code and message reach the task through getErrorCode and
    // getResultText.
    EXPECT_EQ (post.getErrorCode(), 32);
    EXPECT_EQ (post.getResultText(), "Could not authenticate you.");
    EXPECT_EQ (getTwitterErrorString (post.getResultCode()),
               getLocalizedString ("TwitterResultErrorFailedToVerifyAccount"));
    // No update request was sent: the refused verification stops the post before it leaves.
    EXPECT_EQ (service->countLogLines ("1.1/statuses/update.json"), 0);
}

TEST_F (TwitterEndToEnd, ServiceErrorsGiveEachTaskItsCode)
{
    struct Case
    {
        // fault goes to the service as a --fault switch of the form path=kind; code, errorCode and
        // text are what the task must report.
        const char* fault;
        std::function<std::unique_ptr<TwitterTaskBase>()> make;
        int code;
        int errorCode;
        const char* text;
    };

    // These helpers make tasks with valid input, so the fault is the only reason left to fail.
    const auto post = []
    {
        auto task = std::make_unique<TwitterPostTweetTask>();
        task->setTweetText ("hello");
        return std::unique_ptr<TwitterTaskBase> (std::move (task));
    };
    const auto search = []
    {
        auto task = std::make_unique<TwitterSearchTask>();
        task->setQuery ("x");
        return std::unique_ptr<TwitterTaskBase> (std::move (task));
    };

    // A string errors member gives error code -2, as in the reply analysis test; a status of 500
    // or an empty answer gives -1 and no text.
    const Case cases[] = {
        { "1.1/account/verify_credentials.json=errors", [] { return std::make_unique<TwitterAccountVerifyTask>(); }, 11,
          89, "Invalid or expired token." },
        { "1.1/statuses/update.json=errors", post, 14, 89, "Invalid or expired token." },
        { "1.1/search/tweets.json=errors-string", search, 16, -2, "Something is wrong." },
        { "1.1/statuses/retweet/5.json=status500", [] { return std::make_unique<TwitterRetweetTask> ("5"); }, 18, -1,
          "" },
        { "1.1/statuses/destroy/5.json=errors", [] { return std::make_unique<TwitterDeleteTweetTask> ("5"); }, 19, 89,
          "Invalid or expired token." },
        { "1.1/help/configuration.json=status500", [] { return std::make_unique<TwitterGetConfigurationTask>(); }, 20,
          -1, "" },
        { "1.1/account/verify_credentials.json=empty", [] { return std::make_unique<TwitterAccountVerifyTask>(); }, 11,
          -1, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        // Each case starts its own service, so one case's fault does not reach the next.
        startService ({ "--fault", c.fault });
        authorize();

        auto task = c.make();
        ASSERT_TRUE (run (*task));
        EXPECT_EQ (task->getResultCode(), c.code);
        EXPECT_EQ (task->getErrorCode(), c.errorCode);
        EXPECT_EQ (task->getResultText(), c.text);

        processor.removeTask (task.get());
        // Stops this case's service before the next case starts another.
        service.reset();
    }
}

TEST_F (TwitterEndToEnd, UnusualAnswerBodies)
{
    // These files become answer bodies: the --body switch makes the service send a file's content
    // for the given path.
    const auto folder = tarnombi::test::makeTemporaryFolder ("bodies");
    const auto xml = folder.getChildFile ("access.xml");
    xml.replaceWithText (
        R"(<?xml version="1.0" encoding="UTF-8"?><hash><error>Invalid oauth_verifier parameter</error></hash>)");
    const auto broken = folder.getChildFile ("broken.json");
    broken.replaceWithText (R"({"statuses":[{"id_str":"1","user":{}}]})");
    const auto noLength = folder.getChildFile ("configuration.json");
    noLength.replaceWithText (R"({"photo_size_limit":3145728})");

    // An access-token answer that is an XML document.
    startService ({ "--body", "oauth/access_token=" + xml.getFullPathName() });
    // Sets a request token directly on the OAuth object, so the access-token step can run without
    // the request-token task.
    client.getTwitCurl().getOAuth().setOAuthTokenKey ("RequestToken1");
    client.getTwitCurl().getOAuth().setOAuthTokenSecret ("RequestSecret1");
    TwitterGetAccessTokenTask accessToken;
    accessToken.setPin (TwitterServiceProcess::Pin);
    ASSERT_TRUE (run (accessToken));
    EXPECT_EQ (accessToken.getResultCode(), 10);
    // An XML answer gives code 10 with error code 1.
    EXPECT_EQ (accessToken.getErrorCode(), 1);

    // A search answer whose status lacks its entities.
    startService ({ "--body", "1.1/search/tweets.json=" + broken.getFullPathName(), "--body",
                    "1.1/help/configuration.json=" + noLength.getFullPathName() });
    // startService has just made a new token folder, so the token pair is saved again.
    authorize();
    TwitterSearchTask search;
    search.setQuery ("x");
    ASSERT_TRUE (run (search));
    EXPECT_EQ (search.getResultCode(), 17);
    EXPECT_EQ (search.getResultText(), "Failed to analyze search result.");
    // The failed analysis leaves no tweets behind.
    EXPECT_TRUE (search.getTweets().isEmpty());

    // A configuration without the lengths sets them to 0.
    TwitterGetConfigurationTask configuration;
    ASSERT_TRUE (run (configuration));
    EXPECT_EQ (configuration.getResultCode(), 0);
    // Each missing length becomes 0.
    EXPECT_EQ (configuration.getShortUrlLength(), 0);
    EXPECT_EQ (configuration.getShortUrlLengthHttps(), 0);

    // Replies nested far too deeply are refused before parsing: the task fails with its code.
    const auto deepSearch = folder.getChildFile ("deep.json");
    // 100000 brackets opened and closed inside statuses.
    deepSearch.replaceWithText ("{\"statuses\":" + juce::String::repeatedString ("[", 100000) +
                                juce::String::repeatedString ("]", 100000) + "}");
    // 100000 "/>" pieces and then 100000 "<a>" tags inside an unclosed hash element.
    const auto deepAccess = folder.getChildFile ("deep.xml");
    deepAccess.replaceWithText ("<hash><error>" + juce::String::repeatedString ("/>", 100000) +
                                juce::String::repeatedString ("<a>", 100000));
    startService ({ "--body", "1.1/search/tweets.json=" + deepSearch.getFullPathName(), "--body",
                    "oauth/access_token=" + deepAccess.getFullPathName() });
    client.getTwitCurl().getOAuth().setOAuthTokenKey ("RequestToken1");
    client.getTwitCurl().getOAuth().setOAuthTokenSecret ("RequestSecret1");
    TwitterGetAccessTokenTask deepToken;
    deepToken.setPin (TwitterServiceProcess::Pin);
    ASSERT_TRUE (run (deepToken));
    EXPECT_EQ (deepToken.getResultCode(), 10);
    EXPECT_EQ (deepToken.getErrorCode(), 1);
    // The search needs the saved access token pair again.
    authorize();
    // The same search task runs again, now against the service with the deep answer.
    ASSERT_TRUE (run (search));
    // Any failing code is enough here, not one in particular.
    EXPECT_NE (search.getResultCode(), 0);
    EXPECT_TRUE (search.getTweets().isEmpty());

    // An empty search answer is an empty list.
    startService ({ "--fault", "1.1/search/tweets.json=empty" });
    authorize();
    ASSERT_TRUE (run (search));
    // An empty body for a search counts as success with no tweets, while an empty verify answer
    // fails with 11.
    EXPECT_EQ (search.getResultCode(), 0);
    EXPECT_TRUE (search.getTweets().isEmpty());
}

TEST_F (TwitterEndToEnd, AnswersOverSixteenMebibytesEndTheTransfer)
{
    // A configuration answer of exactly the limit still arrives; one byte more ends the
    // transfer as a network failure that says why, and nothing of it is kept.
    const auto folder = tarnombi::test::makeTemporaryFolder ("big-bodies");
    // Exactly the limit must succeed with 0; one byte more must give 3, the network error.
    const auto limit = (int) twitCurl::MaximumReplyBytes;
    struct Case
    {
        int size;
        int result;
    };
    for (const auto& c : { Case { limit, 0 }, Case { limit + 1, 3 } })
    {
        SCOPED_TRACE (c.size);
        // The head is ASCII, so its length in characters equals its length in bytes.
        const juce::String head = R"({"short_url_length":23,"short_url_length_https":24,"pad":")";
        const auto body = folder.getChildFile ("configuration-" + juce::String (c.size) + ".json");
        {
            juce::FileOutputStream out (body);
            ASSERT_TRUE (out.openedOk());
            out.writeText (head, false, false, nullptr);
            // Pads the file to exactly c.size bytes: the size minus the head minus the two closing
            // bytes "\"}".
            out.writeRepeatedByte ('x', (size_t) (c.size - head.length() - 2));
            out.writeText ("\"}", false, false, nullptr);
        }
        ASSERT_EQ (body.getSize(), (juce::int64) c.size);

        startService ({ "--body", "1.1/help/configuration.json=" + body.getFullPathName() });
        authorize();
        TwitterGetConfigurationTask configuration;
        ASSERT_TRUE (run (configuration));
        EXPECT_EQ (configuration.getResultCode(), c.result) << configuration.getResultText();
        if (c.result == 3)
        {
            EXPECT_EQ (configuration.getResultText(), twitCurl::ReplyTooLargeText);
            std::string kept;
            client.getTwitCurl().getLastWebResponse (kept);
            // getLastWebResponse gives nothing back after the oversized reply.
            EXPECT_TRUE (kept.empty());
        }
        else
        {
            // An answer of exactly the limit is read whole, and its head still gives the https
            // length 24.
            EXPECT_EQ (configuration.getShortUrlLengthHttps(), 24);
        }
    }
}

TEST (TwitCurlAnswers, TheWriteCallbackStopsAtTheLimit)
{
    // Answers that declare no size, or arrive compressed, meet the limit as they are written.
    twitCurl request;
    // One mebibyte of 'x' per call.
    std::vector<char> chunk (1024 * 1024, 'x');
    // Each call must return the count it took; the loop relies on the limit being a whole number
    // of chunks, so it ends with exactly the limit written and no overflow flagged.
    for (size_t written = 0; written < twitCurl::MaximumReplyBytes; written += chunk.size())
        ASSERT_EQ (twitCurl::curlCallback (chunk.data(), 1, chunk.size(), &request), chunk.size());
    EXPECT_FALSE (request.wasLastReplyTooLarge());
    char one = 'y';
    // Returning 0, fewer bytes than offered, makes curl stop the transfer, and the request records
    // why.
    EXPECT_EQ (twitCurl::curlCallback (&one, 1, 1, &request), 0u);
    EXPECT_TRUE (request.wasLastReplyTooLarge());
    // A size so large that counting it would wrap is refused as well.
    twitCurl other;
    // A new request refuses a first call of 2 times half of SIZE_MAX bytes outright.
    EXPECT_EQ (twitCurl::curlCallback (&one, 2, ~(size_t) 0 / 2, &other), 0u);
    EXPECT_TRUE (other.wasLastReplyTooLarge());
}

TEST_F (TwitterEndToEnd, StalledAnswerTimesOutWithoutBlockingTheMessageThread)
{
    startService ({ "--fault", "1.1/search/tweets.json=stall" });
    authorize();

    TwitterSearchTask search;
    search.setQuery ("x");
    search.addChangeListener (&owner);

    // getMillisecondCounter bounds the loop to 20 seconds.
    const auto start = juce::Time::getMillisecondCounter();
    processor.executeTask (&search);

    // While the worker waits for the service, the message thread goes on handling messages.
    int ticks = 0;
    // Each round posts a message and waits for it; a delivered message counts as a tick, showing
    // the loop kept running while the search waited.
    while (owner.finished.empty() && juce::Time::getMillisecondCounter() - start < 20000)
    {
        bool delivered = false;
        juce::MessageManager::callAsync ([&] { delivered = true; });
        // Fails if neither the message nor the finish comes within 1000 ms, which would mean the
        // message thread was held up.
        ASSERT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return delivered || !owner.finished.empty(); }, 1000));
        if (delivered)
            ++ticks;
        tarnombi::test::runMessageLoopFor (50);
    }
    search.removeChangeListener (&owner);

    // The message thread kept going the whole time (no measured duration: the time-out's own
    // text below tells that it was the time-out that ended the request).
    ASSERT_EQ (owner.finished.size(), 1u);
    // More than five ticks means several rounds of messages were handled during the stall.
    EXPECT_GT (ticks, 5);
    // The time-out ends in code 3, the network error, whose localized key is checked below.
    EXPECT_EQ (search.getResultCode(), 3);
    EXPECT_TRUE (search.getResultText().containsIgnoreCase ("timed out")) << search.getResultText();
    EXPECT_EQ (getTwitterErrorString (3), getLocalizedString ("TwitterResultNetworkError"));
}

TEST_F (TwitterEndToEnd, DroppedConnection)
{
    startService ({ "--fault", "1.1/statuses/update.json=drop" });
    authorize();

    TwitterPostTweetTask post;
    post.setTweetText ("hello");
    ASSERT_TRUE (run (post));
    // A dropped connection is also code 3, with some text from the transfer.
    EXPECT_EQ (post.getResultCode(), 3);
    EXPECT_TRUE (post.getResultText().isNotEmpty());
    // The service logs the drop once, so the post was sent once.
    EXPECT_EQ (service->countLogLines ("dropped"), 1);
}

TEST_F (TwitterEndToEnd, TasksRunInSubmissionOrderAndCanBeRemoved)
{
    // Only the configuration path stalls; the searches and the retweet run normally.
    startService ({ "--fault", "1.1/help/configuration.json=stall" });
    authorize();

    // Three tasks handed in at once finish in the order they were handed in.
    TwitterSearchTask first, second;
    first.setQuery ("first");
    second.setQuery ("second");
    TwitterRetweetTask third ("7");
    // All three are handed in before the message loop runs, so they wait in the processor's queue
    // together.
    for (auto* task : std::initializer_list<TwitterTaskBase*> { &first, &second, &third })
    {
        task->addChangeListener (&owner);
        processor.executeTask (task);
    }
    ASSERT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return owner.finished.size() == 3; }, 20000));
    // The finish messages came in submission order.
    EXPECT_EQ (owner.finished, (std::vector<TwitterTaskBase*> { &first, &second, &third }));

    EXPECT_FALSE (processor.isBusy());

    // The processor stays busy while a task handed in is still queued or running.
    TwitterSearchTask before;
    before.setQuery ("before");
    before.addChangeListener (&owner);
    // stalled has no listener; it only occupies the worker once before is done.
    TwitterGetConfigurationTask stalled;
    processor.executeTask (&before);
    processor.executeTask (&stalled);
    // The fourth finish is before's, so stalled is still queued or running and the processor busy;
    // the wait after this lets the service receive its request, so the task is inside its transfer
    // when removed.
    ASSERT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return owner.finished.size() == 4; }, 20000));
    EXPECT_TRUE (processor.isBusy());

    // A task stuck on a slow answer stops when it is removed, well before its time-out.
    ASSERT_TRUE (
        tarnombi::test::runMessageLoopUntil ([&] { return service->countLogLines ("help/configuration") > 0; }, 5000));
    // The stall would end only with the time-out; the removed task was abandoned before it.
    processor.removeTask (&stalled);
    EXPECT_FALSE (stalled.getResultText().containsIgnoreCase ("timed out")) << stalled.getResultText();
    // Removing the only remaining task leaves the processor idle at once.
    EXPECT_FALSE (processor.isBusy());

    for (auto* task : std::initializer_list<TwitterTaskBase*> { &first, &second, &third, &before })
        task->removeChangeListener (&owner);
}

// A task whose runs end at once: handed in again from its own finish message, it meets the
// worker that is still letting go of it as often as that can happen.
struct InstantTask : public TwitterTaskBase
{
    // The base class gets 5, "instant" and "TwitterTaskSearch" as they stand; execute succeeds
    // without any network.
    InstantTask() : TwitterTaskBase (5, "instant", "TwitterTaskSearch") {}
    bool execute() override { return true; }
};

struct RepeatingOwner : public juce::ChangeListener
{
    RepeatingOwner (TwitterTaskBase& t, int wanted) : task (t), runsWanted (wanted) {}
    // runs counts every finish message, and the task is handed in again until runsWanted messages
    // have come.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (++runs < runsWanted)
            TwitterTaskProcessor::instance().executeTask (&task);
    }
    TwitterTaskBase& task;
    int runsWanted;
    int runs = 0;
};

TEST_F (TwitterEndToEnd, ATaskHandedInAgainFromItsFinishMessageRunsAgain)
{
    InstantTask task;
    // 2000 runs, each one handed in from the previous run's finish message.
    RepeatingOwner repeater (task, 2000);
    task.addChangeListener (&repeater);
    processor.executeTask (&task);
    // All 2000 runs must finish within 60 seconds, so not one resubmission may be lost.
    EXPECT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return repeater.runs == repeater.runsWanted; }, 60000))
        << repeater.runs;
    // After the last run the processor must become idle again.
    EXPECT_TRUE (tarnombi::test::runMessageLoopUntil ([&] { return !processor.isBusy(); }, 5000));
    task.removeChangeListener (&repeater);
}
} // namespace
