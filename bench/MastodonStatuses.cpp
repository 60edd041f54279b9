// The cost of reading Mastodon statuses as the librarian's tweets, against its targets:
// - converting the HTML of 1 000 statuses shaped like a server's (a paragraph, a line
//   break, a link shown as its address, hashtag and mention links, entities, Japanese),
//   about 600 characters each (target: under 20 ms);
// - reading a 40-status timeline page (JSON parsing and the statuses as tweets) on a worker
//   thread (target: under 10 ms).

#include "common/DocumentStructure.h"
#include "twitter/MastodonStatus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void report (const char* what, std::vector<double> values, const char* target)
{
    std::sort (values.begin(), values.end());
    std::printf ("%s: median %.2f ms, max %.2f ms over %zu runs (target: %s)\n", what, values[values.size() / 2],
                 values.back(), values.size(), target);
}

juce::String statusHtml (int i)
{
    return juce::String::fromUTF8 (
               "<p>[TarnOMBI&#39;s &quot;Deep Wash&quot; sound] \xe6\x9a\x96\xe3\x81\x8b\xe3\x81\x84\xe3\x83\x91"
               "\xe3\x83\x83\xe3\x83\x89\xe3\x81\xa7\xe3\x81\x99 &amp; soft <br>listen ") +
           juce::String (i) +
           " <a href=\"https://example.social/@ann/109876543210\" rel=\"nofollow noopener\" target=\"_blank\">"
           "<span class=\"invisible\">https://</span><span class=\"ellipsis\">example.social/@ann/10987</span>"
           "<span class=\"invisible\">6543210</span></a> [TOFP:012] "
           "<span class=\"h-card\"><a href=\"https://example.social/@bob\" class=\"u-url mention\">@<span>bob</span>"
           "</a></span> <a href=\"https://example.social/tags/TarnOmbiLibrarian\" class=\"mention hashtag\" "
           "rel=\"tag\">#<span>TarnOmbiLibrarian</span></a></p>";
}
} // namespace

int main()
{
    std::vector<juce::String> statuses;
    for (int i = 0; i < 1000; ++i)
        statuses.push_back (statusHtml (i));

    std::vector<double> conversions;
    size_t characters = 0;
    for (int run = 0; run < 20; ++run)
    {
        const auto start = Clock::now();
        for (const auto& html : statuses)
            characters += (size_t) twitter::convertStatusHtmlToText (html).length();
        conversions.push_back (millisecondsSince (start));
    }
    report ("converting 1 000 statuses' HTML", conversions, "under 20 ms");

    juce::String page ("[");
    for (int i = 0; i < 40; ++i)
        page << (i > 0 ? "," : "") << "{\"id\":\"" << (109876543210 - i)
             << "\",\"created_at\":\"2024-05-01T12:34:56.000Z\","
             << "\"content\":" << juce::JSON::toString (statusHtml (i)) << ",\"account\":{\"id\":\"" << (i % 7)
             << "\",\"acct\":\"ann\",\"display_name\":\"Ann\",\"avatar_static\":\"https://example.social/a.png\"},"
             << "\"tags\":[{\"name\":\"tarnombilibrarian\"}],\"reblog\":null}";
    page << "]";

    std::vector<double> pages;
    for (int run = 0; run < 50; ++run)
    {
        const auto start = Clock::now();
        juce::Array<twitter::Tweet> tweets;
        twitter::readMastodonTimeline (data::parseCheckedJson (page), tweets);
        pages.push_back (millisecondsSince (start));
        characters += (size_t) tweets.size();
    }
    report ("reading a 40-status timeline page", pages, "under 10 ms");
    return characters > 0 ? 0 : 1;
}
