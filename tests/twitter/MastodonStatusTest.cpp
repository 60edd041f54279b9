/*
 * Tests the Mastodon status readers. convertStatusHtmlToText turns a status's HTML into plain text
 * and collects the addresses of its web links. readMastodonStatus fills a twitter::Tweet from one
 * parsed JSON status, readMastodonTimeline fills a list from an array, and
 * convertIsoTimeToServiceDate rewrites ISO 8601 times into the date form a Tweet carries. The
 * tweet read from a status is then passed to TweetAnalyzer and through the XML log round trip, so
 * the code after the reader handles a status the same way it handles a tweet.
 */
#include "twitter/MastodonStatus.h"
#include "twitter/TweetAnalyzer.h"

#include <gtest/gtest.h>

namespace
{
using twitter::convertStatusHtmlToText;

// Builds a juce::String from UTF-8 bytes. A plain const char* is not taken as UTF-8 by
// juce::String, so every multi-byte case goes through here.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

TEST (MastodonStatusHtml, BecomesPlainTextThatIsNeverMarkup)
{
    // Each row gives the HTML, the text expected back, and the link addresses expected in the
    // out-parameter. Hashtag links, mention links and links without a web address add nothing to
    // that list.
    const struct
    {
        const char* what;
        juce::String html;
        juce::String text;
        juce::StringArray links;
    } cases[] = {
        { "paragraphs", "<p>One</p><p>Two</p>", "One\n\nTwo", {} },
        { "line breaks", "<p>a<br>b<br/><br />c</p>", "a\nb\n\nc", {} },
        { "blocks", "<div>a</div><div>b</div><ul><li>c</li><li>d</li></ul>e", "a\nb\n\nc\nd\n\ne", {} },
        { "source line breaks are spaces", "<p>a\nb\t c</p>", "a b c", {} },
        { "a link is its address",
          R"(<p>See <a href="https://example.com/x?a=1&amp;b=2" rel="nofollow"><span class="invisible">https://</span><span class="ellipsis">example.com/x</span></a> now</p>)",
          "See https://example.com/x?a=1&b=2 now",
          { "https://example.com/x?a=1&b=2" } },
        { "a link's words never stand for another address",
          R"(<a href="https://evil.example/">https://bank.example/</a>)",
          "https://evil.example/",
          { "https://evil.example/" } },
        { "no web address: the words", R"x(<a href="javascript:alert(1)">click</a>)x", "click", {} },
        { "hashtag and mention links are their words",
          R"(<p><a href="https://m.example/tags/TarnOmbiLibrarian" class="mention hashtag" rel="tag">#<span>TarnOmbiLibrarian</span></a> )"
          R"(<span class="h-card"><a href="https://m.example/@ann" class="u-url mention">@<span>ann</span></a></span></p>)",
          "#TarnOmbiLibrarian @ann",
          {} },
        { "entities",
          "<p>&lt;b&gt; &amp;amp; &quot;x&quot; &#39;y&#39; &#x1F3B9; &unknown; & a&b</p>",
          utf8 ("<b> &amp; \"x\" 'y' \xf0\x9f\x8e\xb9 &unknown; & a&b"),
          {} },
        { "invalid numeric references",
          "&#0;&#xD800;&#99999999999;",
          utf8 ("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"),
          {} },
        { "script and style are dropped with their contents",
          "<p>a<script>alert('x')</script>b<STYLE>p{}</STYLE>c</p><script>never closed",
          "abc",
          {} },
        { "pictures are dropped", R"x(<p>x<img src="https://e/p.png" onerror="alert(1)">y</p>)x", "xy", {} },
        { "a < that starts no tag stays", "<p>1 < 2 and 3 <> 4 <</p>", "1 < 2 and 3 <> 4 <", {} },
        { "quoted > inside a tag", R"(<p title="a>b">t</p>)", "t", {} },
        { "comments", "a<!-- <b>hidden</b> -->b", "ab", {} },
        { "control characters", juce::String ("a") + juce::String::charToString (7) + "b", "ab", {} },
        { "Japanese",
          utf8 ("<p>\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf<br>\xe9\x9f\xb3\xe8\x89\xb2 "
                "[TOFP:012]</p>"),
          utf8 ("\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\n\xe9\x9f\xb3\xe8\x89\xb2 [TOFP:012]"),
          {} },
        { "empty", "", "", {} },
        { "unclosed link", R"(<a href="https://e/">rest <a><a>)", "https://e/", { "https://e/" } },
    };

    for (const auto& c : cases)
    {
        // The list is declared inside the loop, so each row starts from an empty list and no links
        // carry over from earlier rows.
        juce::StringArray links;
        EXPECT_EQ (convertStatusHtmlToText (c.html, &links), c.text) << c.what;
        EXPECT_EQ (links, c.links) << c.what;
    }

    // A long status, and one built to nest deeply, come back whole and without recursion.
    juce::String longHtml ("<p>");
    juce::String longText;
    // Each pass adds one three-byte UTF-8 character, "&12345" and a space: 8 characters. So 2500
    // passes make the 20000 checked below, while the HTML side writes the ampersand as &amp;.
    for (int i = 0; i < 2500; ++i)
    {
        longHtml << utf8 ("\xe9\x9f\xb3&amp;12345 ");
        longText << utf8 ("\xe9\x9f\xb3&12345 ");
    }
    longHtml << "</p>";
    // The converter leaves off the trailing space, hence trimEnd on the expected text.
    EXPECT_EQ (convertStatusHtmlToText (longHtml), longText.trimEnd());
    EXPECT_EQ (longText.length(), 20000);

    juce::String nested;
    // These are 20000 unclosed <a> tags without an href, so none adds a link and only the x
    // remains as text.
    for (int i = 0; i < 20000; ++i)
        nested << "<a>";
    EXPECT_EQ (convertStatusHtmlToText (nested + "x"), "x");
}

juce::var parse (const juce::String& text)
{
    return juce::JSON::parse (text);
}

// A status as the service sends it: entities escaped in content, a hashtag link, both avatar and
// avatar_static, and a null reblog.
const char* const statusJson = R"({"id":"109876543210","created_at":"2024-05-01T21:34:56.000+09:00",
    "content":"<p>[TarnOMBI&#39;s &quot;Deep Wash&quot; sound] nice [TOFP:012] <a href=\"https://m.example/tags/TarnOmbiLibrarian\" class=\"mention hashtag\">#<span>TarnOmbiLibrarian</span></a></p>",
    "account":{"id":"42","username":"ann","acct":"ann@m.example","display_name":"Ann","avatar":"https://m.example/a.gif","avatar_static":"https://m.example/a.png"},
    "tags":[{"name":"tarnombilibrarian"}],"application":{"name":"TarnOMBI Sound Librarian"},"reblog":null})";

TEST (MastodonStatusModel, AStatusIsATweetOfTheLibrarian)
{
    twitter::Tweet tweet;
    ASSERT_TRUE (twitter::readMastodonStatus (parse (statusJson), tweet));
    EXPECT_EQ (tweet.id, "109876543210");
    EXPECT_EQ (tweet.text, "[TarnOMBI's \"Deep Wash\" sound] nice [TOFP:012] #TarnOmbiLibrarian");
    // created_at is 21:34:56 at +09:00, which is 12:34:56 in UTC. The fraction of a second is
    // dropped.
    EXPECT_EQ (tweet.date, "Wed May 01 12:34:56 +0000 2024");
    // juce::Time counts months from zero, so 4 is May. The final false asks for UTC, not local
    // time.
    EXPECT_EQ (twitter::Tweet::convertUTCtoTime (tweet.date), juce::Time (2024, 4, 1, 12, 34, 56, 0, false));
    EXPECT_EQ (tweet.fromUser.userId, "42");
    EXPECT_EQ (tweet.fromUser.name, "Ann");
    // screenName takes acct, not username, and profileImageUrl takes avatar_static rather than
    // avatar.
    EXPECT_EQ (tweet.fromUser.screenName, "ann@m.example");
    EXPECT_EQ (tweet.fromUser.profileImageUrl, "https://m.example/a.png");
    // Hashtags come from the tags array in its lowercase form, not from the mixed-case link text
    // in content.
    EXPECT_EQ (tweet.hashtags, juce::StringArray ("tarnombilibrarian"));
    EXPECT_EQ (tweet.source, "TarnOMBI Sound Librarian");

    // The preset relation reads the text as it reads a tweet's.
    x38200_twitter::TweetAnalyzer analyzer (tweet);
    EXPECT_TRUE (analyzer.isLibrarianTweet());
    // The [TOFP:012] in the text comes back as program index 11.
    EXPECT_EQ (analyzer.getProgramIndex(), 11);

    // The log keeps it as any other tweet.
    std::unique_ptr<juce::XmlElement> xml (tweet.createXmlElement());
    twitter::Tweet read;
    ASSERT_TRUE (read.readFromXmlElement (xml.get()));
    EXPECT_EQ (read.text, tweet.text);
    EXPECT_EQ (read.fromUser.screenName, tweet.fromUser.screenName);
}

TEST (MastodonStatusModel, ABoostShowsTheOriginalPost)
{
    // The boost's own id, account and empty content give way to those of the status inside reblog,
    // as the checks below show.
    const auto boost = R"({"id":"900","created_at":"2024-06-01T00:00:00Z","content":"",
        "account":{"id":"7","acct":"booster","display_name":"B"},"reblog":)" +
                       juce::String (statusJson) + "}";
    twitter::Tweet tweet;
    ASSERT_TRUE (twitter::readMastodonStatus (parse (boost), tweet));
    EXPECT_EQ (tweet.id, "109876543210");
    EXPECT_EQ (tweet.fromUser.screenName, "ann@m.example");
    EXPECT_TRUE (tweet.text.contains ("[TOFP:012]"));
}

TEST (MastodonStatusModel, RefusesWhatIsNoStatusAndKeepsTheEarlierList)
{
    const struct
    {
        const char* what;
        const char* json;
    } cases[] = {
        { "no array", R"({"error":"Record not found"})" },
        { "no id", R"([{"content":"x","account":{"id":"1"}}])" },
        { "no account", R"([{"id":"1","content":"x"}])" },
        { "account without id", R"([{"id":"1","content":"x","account":{"acct":"a"}}])" },
        { "not an object", R"([1])" },
    };
    for (const auto& c : cases)
    {
        // The list starts with one tweet so the checks can see that a refused timeline leaves it
        // untouched. A single bad element refuses the whole array.
        juce::Array<twitter::Tweet> tweets { twitter::Tweet ("kept") };
        EXPECT_FALSE (twitter::readMastodonTimeline (parse (c.json), tweets)) << c.what;
        ASSERT_EQ (tweets.size(), 1) << c.what;
        EXPECT_EQ (tweets[0].id, "kept") << c.what;
    }

    // An empty expected date means the text is refused. For example, 00:30 at -01:30 is 02:00 UTC,
    // and the microseconds are dropped. A date without a time, month 13, and text after the offset
    // are all refused.
    const struct
    {
        const char* iso;
        const char* date;
    } times[] = {
        { "2024-01-01T00:30:00-01:30", "Mon Jan 01 02:00:00 +0000 2024" },
        { "2023-12-31T23:59:59.123456Z", "Sun Dec 31 23:59:59 +0000 2023" },
        { "2024-01-01", "" },
        { "2024-13-01T00:00:00Z", "" },
        { "2024-01-01T00:00:00+0900x", "" },
    };
    for (const auto& t : times)
        EXPECT_EQ (twitter::convertIsoTimeToServiceDate (t.iso), t.date) << t.iso;
}
} // namespace
