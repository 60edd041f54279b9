/*
 * Turns Mastodon's JSON answers into Tweet objects. A status's HTML content becomes plain text
 * with its link addresses collected, and its ISO 8601 creation time becomes the fixed UTC form
 * "Www Mmm DD HH:MM:SS +0000 YYYY". The HTML is handled as UTF-32 text so that each index is one
 * code point. readTag and getAttribute parse tags, decodeReference decodes character references,
 * and HtmlToText walks the text once, dropping script-like elements and turning blocks into line
 * breaks and links into their address or words. readMastodonStatus fills one Tweet from a status
 * or the post it boosts, and readMastodonTimeline reads an array of them that fails as a whole.
 */
#include "twitter/MastodonStatus.h"

#include <ctime>
#include <string>

namespace twitter
{
namespace
{
using Text = std::u32string;

bool isAsciiLetter (char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace (char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char32_t toLower (char32_t c)
{
    // Only ASCII letters change; tag and attribute names are compared in this lower case.
    return (c >= U'A' && c <= U'Z') ? (char32_t) (c + 32) : c;
}

// A character reference at text[at] ("&amp;", "&#39;", "&#x1F3B9;"): its character and
// length, or 0 when it is none (the "&" is then shown as it is).
size_t decodeReference (const Text& text, size_t at, char32_t& result)
{
    // The closing ";" is looked for within 32 characters of the "&", so a stray "&" in long text
    // costs little.
    const size_t limit = std::min (text.size(), at + 32);
    size_t end = at + 1;
    while (end < limit && text[end] != ';' && text[end] != '&' && text[end] != '<' && !isSpace (text[end]))
        ++end;
    // A missing ";" before a "&", a "<", white space or the limit means no reference. So does an
    // empty name, as in "&;".
    if (end >= limit || text[end] != ';' || end == at + 1)
        return 0;

    const Text name = text.substr (at + 1, end - at - 1);
    if (name[0] == '#')
    {
        // "&#39;" is decimal and "&#x1F3B9;" hexadecimal; "&#x;" and "&#;" have no digits and are
        // no reference.
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const size_t first = hex ? 2 : 1;
        if (first >= name.size())
            return 0;
        unsigned long value = 0;
        for (size_t i = first; i < name.size(); ++i)
        {
            const auto c = name[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = (int) (c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = (int) (c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = (int) (c - 'A' + 10);
            // One wrong digit, as in "&#12a;", makes the whole text no reference.
            if (digit < 0)
                return 0;
            value = value * (hex ? 16 : 10) + (unsigned long) digit;
            if (value > 0x10ffff)
                value = 0x110000; // stays out of range however many digits follow
        }
        // Zero, surrogates and numbers past Unicode are no characters.
        const bool valid = value != 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
        // An invalid number still counts as a reference, shown as U+FFFD. The length returned runs
        // from "&" through ";", so "&amp;" gives 5.
        result = valid ? (char32_t) value : U'\uFFFD';
        return end - at + 1;
    }

    // These are the only names known here. "nbsp" becomes a plain space, which shown text then
    // collapses like any other.
    static const struct
    {
        const char32_t* name;
        char32_t character;
    } named[] = { { U"amp", '&' },      { U"lt", '<' },    { U"gt", '>' },        { U"quot", '"' },
                  { U"apos", '\'' },    { U"nbsp", ' ' },  { U"hellip", 0x2026 }, { U"mdash", 0x2014 },
                  { U"ndash", 0x2013 }, { U"copy", 0xa9 }, { U"laquo", 0xab },    { U"raquo", 0xbb } };
    // Names compare case-sensitively, so "&AMP;" stays as it is.
    for (const auto& entry : named)
        if (name == entry.name)
        {
            result = entry.character;
            return end - at + 1;
        }
    return 0;
}

Text decodeReferences (const Text& text)
{
    Text out;
    out.reserve (text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = 0;
        if (text[i] == '&')
            if (const auto length = decodeReference (text, i, c))
            {
                out += (char32_t) c;
                // Skips the rest of the reference; the loop's own step then moves past its last
                // character.
                i += length - 1;
                continue;
            }
        out += text[i];
    }
    return out;
}

// One tag as readTag found it. Callers make a fresh Tag for each read, so a comment or declaration
// leaves the name empty.
struct Tag
{
    Text name; // lower case
    bool closing = false;
    Text attributes; // the raw text after the name
};

// Reads the tag that starts at html[at] (a "<"); returns the index after its ">", or 0 when
// the "<" starts no tag. Comments and declarations come back with an empty name.
size_t readTag (const Text& html, size_t at, Tag& tag)
{
    size_t i = at + 1;
    if (i >= html.size())
        return 0;

    // "<!" and "<?" start a comment or a declaration, which is skipped whole; when it is
    // unterminated, everything to the end is skipped.
    if (html[i] == '!' || html[i] == '?')
    {
        if (html.compare (i, 3, U"!--") == 0)
        {
            const auto end = html.find (U"-->", i + 3);
            return end == Text::npos ? html.size() : end + 3;
        }
        const auto end = html.find ('>', i);
        return end == Text::npos ? html.size() : end + 1;
    }

    tag.closing = html[i] == '/';
    if (tag.closing)
        ++i;
    // A "<" not followed by a letter (after an optional "/"), as in "a < b", is text and is shown.
    if (i >= html.size() || !isAsciiLetter (html[i]))
        return 0;

    const auto nameStart = i;
    // The name ends at white space, ">" or "/", so "<br/>" gives "br".
    while (i < html.size() && !isSpace (html[i]) && html[i] != '>' && html[i] != '/')
        ++i;
    tag.name.clear();
    for (auto k = nameStart; k < i; ++k)
        tag.name += (char32_t) toLower (html[k]);

    // Attribute values may hold ">" inside quotes.
    const auto attributesStart = i;
    char32_t quote = 0;
    for (; i < html.size(); ++i)
    {
        const auto c = html[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            break;
    }
    tag.attributes = html.substr (attributesStart, i - attributesStart);
    // An unclosed tag consumes the rest of the text.
    return i < html.size() ? i + 1 : html.size();
}

// The value of an attribute in the raw attribute text, references decoded; empty when absent.
Text getAttribute (const Text& attributes, const Text& wanted)
{
    // Attributes are read in turn: a name, then an optional "=" and a value that is quoted or runs
    // to the next space. The first attribute with the wanted name wins.
    size_t i = 0;
    const auto n = attributes.size();
    while (i < n)
    {
        while (i < n && (isSpace (attributes[i]) || attributes[i] == '/'))
            ++i;
        const auto nameStart = i;
        while (i < n && !isSpace (attributes[i]) && attributes[i] != '=' && attributes[i] != '/')
            ++i;
        Text name;
        for (auto k = nameStart; k < i; ++k)
            name += (char32_t) toLower (attributes[k]);
        while (i < n && isSpace (attributes[i]))
            ++i;
        Text value;
        if (i < n && attributes[i] == '=')
        {
            ++i;
            while (i < n && isSpace (attributes[i]))
                ++i;
            if (i < n && (attributes[i] == '"' || attributes[i] == '\''))
            {
                const auto quote = attributes[i++];
                const auto end = attributes.find (quote, i);
                // An unclosed quote takes the rest of the text as the value.
                value = attributes.substr (i, end == Text::npos ? Text::npos : end - i);
                i = end == Text::npos ? n : end + 1;
            }
            else
            {
                const auto start = i;
                while (i < n && !isSpace (attributes[i]))
                    ++i;
                value = attributes.substr (start, i - start);
            }
        }
        // Names were lowered, so callers pass the wanted name in lower case. For example,
        // href="a?x=1&amp;y=2" gives "a?x=1&y=2".
        if (name == wanted)
            return decodeReferences (value);
        // A pass that read nothing moves on by one, so the loop cannot stall.
        if (i == nameStart)
            ++i;
    }
    return {};
}

bool isWebAddress (const Text& address)
{
    auto startsWith = [&address] (const char32_t* prefix)
    {
        const Text p (prefix);
        if (address.size() <= p.size())
            return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (toLower (address[i]) != p[i])
                return false;
        return true;
    };
    return startsWith (U"https://") || startsWith (U"http://");
}

juce::String toJuceString (const Text& text)
{
    if (text.empty())
        return {};
    // The UTF-32 buffer is read directly as JUCE UTF-32 characters, with its length given.
    return juce::String (
        juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (text.data())),
        text.size());
}

Text toText (const juce::String& text)
{
    Text out;
    out.reserve ((size_t) text.length());
    // Each step gives one code point of the JUCE string.
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        out += (char32_t) p.getAndAdvance();
    return out;
}

// Builds out in one pass over html. Line breaks asked for by blocks wait in pendingBreaks until
// the next shown character, and a link's contents are converted by a nested instance marked
// insideLink.
class HtmlToText
{
public:
    HtmlToText (const Text& source, juce::StringArray* linkList, bool inLink = false)
        : html (source), links (linkList), insideLink (inLink)
    {
        out.reserve (html.size());
    }

    Text run()
    {
        size_t i = 0;
        while (i < html.size())
        {
            const auto c = html[i];
            // A "<" that starts no tag, and a "&" that starts no reference, fall through and are
            // shown as they are.
            if (c == '<')
            {
                Tag tag;
                if (const auto next = readTag (html, i, tag))
                {
                    i = handleTag (tag, next);
                    continue;
                }
            }

            if (c == '&')
            {
                char32_t decoded = 0;
                if (const auto length = decodeReference (html, i, decoded))
                {
                    addCharacter (decoded);
                    i += length;
                    continue;
                }
            }

            // Every white-space character counts as a space, and addCharacter collapses runs, so
            // "a \n\t b" shows as "a b".
            addCharacter (isSpace (c) ? ' ' : c);
            ++i;
        }

        // No break before the text or after it.
        const auto first = out.find_first_not_of (U"\n ");
        if (first == Text::npos)
            return {};
        const auto last = out.find_last_not_of (U"\n ");
        return out.substr (first, last - first + 1);
    }

private:
    size_t handleTag (const Tag& tag, size_t next)
    {
        const auto& name = tag.name;
        // The contents of these elements are never shown.
        if (name == U"script" || name == U"style" || name == U"template" || name == U"iframe" || name == U"object")
        {
            // Dropped with everything inside, up to the matching closing tag (or the end).
            if (tag.closing)
                return next;
            const Text closing = U"</" + name;
            for (auto at = next; at < html.size(); ++at)
            {
                // The closing tag is found case-insensitively by its "</name" start, and the
                // element ends at the next ">". Without one, the rest of the text is dropped.
                if (html[at] != '<' || html.size() - at < closing.size())
                    continue;
                bool same = true;
                for (size_t k = 0; k < closing.size() && same; ++k)
                    same = toLower (html[at + k]) == closing[k];
                if (same)
                {
                    const auto end = html.find ('>', at);
                    return end == Text::npos ? html.size() : end + 1;
                }
            }
            return html.size();
        }

        // A closing tag counts as its opening one here: "</p>" asks for a blank line as "<p>"
        // does, and since the larger count is kept, "</p><p>" still gives one blank line. Other
        // tags, such as span, are dropped and their text is kept.
        if (name == U"br")
            addLineBreak();
        else if (name == U"p" || name == U"blockquote" || name == U"pre" || name == U"ul" || name == U"ol")
            pendingBreaks = std::max (pendingBreaks, 2);
        else if (name == U"li" || name == U"div" ||
                 (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6'))
            pendingBreaks = std::max (pendingBreaks, 1);
        else if (name == U"a" && !insideLink)
            return handleLink (tag, next);
        return next;
    }

    // A link shows its address, unless it is a hashtag or a mention (its words then) or its
    // address is no web address.
    size_t handleLink (const Tag& tag, size_t next)
    {
        // A "</a>" met on its own is dropped; one that matches an opening tag is consumed below.
        if (tag.closing)
            return next;

        // The link's own contents, up to its closing tag.
        size_t end = next;
        size_t after = html.size();
        // Whole tags are stepped over, so a ">" inside an inner tag's quoted attribute is not
        // taken as text. The scan stops at the first closing "a" tag; with none, the link runs to
        // the end of the text.
        for (; end < html.size(); ++end)
        {
            Tag inner;
            if (html[end] == '<')
                if (const auto innerNext = readTag (html, end, inner))
                {
                    if (inner.closing && inner.name == U"a")
                    {
                        after = innerNext;
                        break;
                    }
                    end = innerNext - 1;
                }
        }

        const auto href = getAttribute (tag.attributes, U"href");
        const auto classes = getAttribute (tag.attributes, U"class");
        // Inside a link, further link tags are ignored: no nesting, however the HTML is made.
        const auto contents = html.substr (next, end - next);
        // links is null here, so nothing inside the link is collected.
        const auto words = HtmlToText (contents, nullptr, true).run();
        // A class containing "mention" or "hashtag" (a substring test), or words beginning with
        // "#" or "@", make the link show its words: "#<span>synth</span>" shows "#synth".
        const bool named = classes.find (U"mention") != Text::npos || classes.find (U"hashtag") != Text::npos ||
                           (!words.empty() && (words[0] == '#' || words[0] == '@'));

        // Otherwise the href is shown in place of the words, and it is added to links when a list
        // was given.
        if (named || !isWebAddress (href))
            for (const auto c : words)
                addCharacter (c == '\n' ? ' ' : c);
        else
        {
            for (const auto c : href)
                addCharacter (isSpace (c) ? ' ' : c);
            if (links != nullptr)
                links->add (toJuceString (href));
        }
        return after;
    }

    void addCharacter (char32_t c)
    {
        // Control characters other than line breaks have no place in a shown text.
        if (c < 0x20 && c != '\n')
            return;
        if (c == 0x7f)
            return;
        // Breaks are placed only before a character and only after some text, so blocks at the
        // start add no empty lines.
        if (pendingBreaks > 0 && !out.empty())
        {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            // Existing newlines count toward the breaks wanted, so "a<br><p>b" gives "a\n\nb" with
            // two newlines, not three.
            size_t existing = 0;
            for (auto it = out.rbegin(); it != out.rend() && *it == '\n'; ++it)
                ++existing;
            for (auto k = existing; k < (size_t) pendingBreaks; ++k)
                out += U'\n';
        }
        pendingBreaks = 0;
        // A space at the start, or after a space or newline, is dropped, even one that only
        // brought in pending breaks.
        if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n'))
            return;
        out += (char32_t) c;
    }

    // A <br> always adds a line, even after another one; blocks only make sure of a break.
    void addLineBreak()
    {
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        // At the start of the text a "<br>" adds nothing.
        if (!out.empty())
            out += U'\n';
    }

    // A reference: the text given to the constructor must outlive the converter.
    const Text& html;
    juce::StringArray* links;
    const bool insideLink;
    Text out;
    // The newlines wanted before the next character: 1 for a line break, 2 for a blank line.
    int pendingBreaks = 0;
};

// Gives the value of count decimal digits from start, or -1 when the text is too short or holds
// another character: "07" gives 7.
int readDigits (const juce::String& text, int start, int count)
{
    if (text.length() < start + count)
        return -1;
    int value = 0;
    for (int i = start; i < start + count; ++i)
    {
        const auto c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (int) (c - '0');
    }
    return value;
}
} // namespace

juce::String convertStatusHtmlToText (const juce::String& html, juce::StringArray* links)
{
    const auto source = toText (html);
    HtmlToText converter (source, links);
    return toJuceString (converter.run());
}

juce::String convertIsoTimeToServiceDate (const juce::String& isoTime)
{
    const auto text = isoTime.trim();
    // Fields sit at the fixed positions of "YYYY-MM-DDTHH:MM:SS". Any field missing or out of
    // range, or a wrong separator, gives an empty string; the separator between date and time may
    // be "T", "t" or a space.
    const int year = readDigits (text, 0, 4);
    const int month = readDigits (text, 5, 2);
    const int day = readDigits (text, 8, 2);
    const int hours = readDigits (text, 11, 2);
    const int minutes = readDigits (text, 14, 2);
    const int seconds = readDigits (text, 17, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hours < 0 || hours > 23 || minutes < 0 ||
        minutes > 59 || seconds < 0 || seconds > 60 || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
        return {};

    // A fraction of a second after the seconds is skipped, whatever its length.
    int at = 19;
    if (text[at] == '.')
        for (++at; text[at] >= '0' && text[at] <= '9'; ++at)
        {
        }

    int offsetMinutes = 0;
    const auto zone = text.substring (at);
    // The zone must be "Z", "+HH:MM" or "+HHMM" (or the same with "-"); a time without a zone
    // gives an empty string.
    if (zone == "Z" || zone == "z")
        offsetMinutes = 0;
    else if ((zone.length() == 6 || zone.length() == 5) && (zone[0] == '+' || zone[0] == '-'))
    {
        const int zoneHours = readDigits (zone, 1, 2);
        const int zoneMinutes = readDigits (zone, zone.length() == 6 ? 4 : 3, 2);
        if (zoneHours < 0 || zoneHours > 23 || zoneMinutes < 0 || zoneMinutes > 59 ||
            (zone.length() == 6 && zone[3] != ':'))
            return {};
        // "+02:00" gives 120 minutes and "-0530" gives -330.
        offsetMinutes = (zoneHours * 60 + zoneMinutes) * (zone[0] == '-' ? -1 : 1);
    }
    else
        return {};

    // The time is built as UTC from the fields as written, then moved back by the offset, so a
    // time written at "+02:00" is two hours earlier in UTC.
    auto time = juce::Time (year, month - 1, day, hours, minutes, seconds, 0, false);
    time -= juce::RelativeTime::minutes (offsetMinutes);

    static const char* const dayNames[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const monthNames[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // The UTC fields of the time, without the local zone.
    const auto utc = (std::time_t) (time.toMilliseconds() / 1000);
    // gmtime_r reads the UTC fields, so the computer's local zone never enters the result.
    std::tm fields {};
    gmtime_r (&utc, &fields);
    return juce::String (dayNames[fields.tm_wday]) + " " + monthNames[fields.tm_mon] + " " +
           juce::String (fields.tm_mday).paddedLeft ('0', 2) + " " + juce::String (fields.tm_hour).paddedLeft ('0', 2) +
           ":" + juce::String (fields.tm_min).paddedLeft ('0', 2) + ":" +
           juce::String (fields.tm_sec).paddedLeft ('0', 2) + " +0000 " + juce::String (fields.tm_year + 1900);
}

bool readMastodonStatus (const juce::var& status, Tweet& tweet)
{
    if (!isJsonObject (status))
        return false;

    // A boost shows the post it boosts.
    const auto reblog = status.getDynamicObject()->getProperty ("reblog");
    // For a boost, every field below comes from the boosted post and its account.
    const auto& post = isJsonObject (reblog) ? reblog : status;

    // A status whose id gives a Tweet that is not enabled is rejected.
    Tweet result (getJsonMemberText (post, "id"));
    if (!result.isEnable())
        return false;

    const auto account = post.getDynamicObject()->getProperty ("account");
    if (!isJsonObject (account))
        return false;
    result.fromUser.userId = getJsonMemberText (account, "id");
    result.fromUser.screenName = getJsonMemberText (account, "acct");
    result.fromUser.name = getJsonMemberText (account, "display_name");
    // An empty display name falls back to the user name, and the static avatar is preferred to the
    // other one.
    if (result.fromUser.name.isEmpty())
        result.fromUser.name = getJsonMemberText (account, "username");
    result.fromUser.profileImageUrl = getJsonMemberText (account, "avatar_static");
    if (result.fromUser.profileImageUrl.isEmpty())
        result.fromUser.profileImageUrl = getJsonMemberText (account, "avatar");
    if (result.fromUser.userId.isEmpty())
        return false;

    // The date is empty when created_at does not parse, but the status is still read.
    result.date = convertIsoTimeToServiceDate (getJsonMemberText (post, "created_at"));

    juce::StringArray links;
    result.text = convertStatusHtmlToText (getJsonMemberText (post, "content"), &links);
    // The addresses are in the text as they are: each is its own link.
    result.urls = links;
    // The full addresses are shown in the text, so each one serves as both its url and its short
    // url.
    result.shortUrls = links;

    // The application and the tags are optional: a status without them is still read.
    if (const auto application = post.getDynamicObject()->getProperty ("application"); isJsonObject (application))
        result.source = getJsonMemberText (application, "name");

    if (const auto* tags = post.getDynamicObject()->getProperty ("tags").getArray())
        for (const auto& tag : *tags)
            if (isJsonObject (tag))
                result.hashtags.add (getJsonMemberText (tag, "name"));

    // tweet changes only here, so a failed read leaves it as it was.
    tweet = std::move (result);
    return true;
}

bool readMastodonTimeline (const juce::var& answer, juce::Array<Tweet>& tweets)
{
    // An answer that is not an array fails.
    const auto* statuses = answer.getArray();
    if (statuses == nullptr)
        return false;

    juce::Array<Tweet> read;
    read.ensureStorageAllocated (statuses->size());
    for (const auto& status : *statuses)
    {
        Tweet tweet;
        // One unreadable status fails the whole timeline, and tweets keeps its earlier contents.
        if (!readMastodonStatus (status, tweet))
            return false;
        read.add (std::move (tweet));
    }
    tweets = std::move (read);
    return true;
}
} // namespace twitter
