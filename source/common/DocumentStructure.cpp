/*
 * Pre-checks XML and JSON text before JUCE's parsers see it. The checks accept a limited subset
 * and count nesting against a depth limit. The XML scanner makes one pass that tracks its
 * position, the number of open elements and whether the document element has closed. It refuses
 * document types, entities other than the predefined ones and character references, and non-space
 * text outside the root. The JSON check counts brackets outside quoted strings. parseCheckedXml
 * and parseCheckedJson parse only text that comes back withinLimit.
 */
#include "common/DocumentStructure.h"

#include <cstring>

namespace data
{
namespace
{
bool isSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The ASCII characters of JUCE's XML names; other characters in markup are refused.
bool isNameCharacter (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

bool isHexDigit (char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Each scan starts at position 0, depth 0; the depth limit is checked each time a start tag is
// closed with '>'.
class XmlStructureScanner
{
public:
    XmlStructureScanner (const char* textToScan, size_t textLength, int depthLimit)
        : text (textToScan), length (textLength), limit (depthLimit)
    {
    }

    DocumentStructure scan()
    {
        while (pos < length)
        {
            const auto c = text[pos];
            if (c == '<')
            {
                const auto result = markup();
                // Scanning stops as soon as the document element closes, so nothing after it is
                // examined: "<a/>junk" comes back withinLimit.
                if (result != DocumentStructure::withinLimit || rootDone)
                    return result;
            }
            else if (depth == 0)
            {
                // Before the document element only white space, comments and processing
                // instructions may stand.
                if (!isSpace (c))
                    return DocumentStructure::notSupported;
                // Text before the root may only be white space, skipped one character at a time.
                ++pos;
            }
            else if (c == '&')
            {
                if (!entity())
                    return DocumentStructure::notSupported;
            }
            else
            {
                // Ordinary text inside elements is passed over character by character; only '<'
                // and '&' are looked at.
                ++pos;
            }
        }
        // The text ended inside an element, or held no element at all.
        return DocumentStructure::notSupported;
    }

private:
    bool startsWith (size_t at, const char* literal) const noexcept
    {
        const auto n = std::strlen (literal);
        // The bounds check comes first, so memcmp never reads past length.
        return at + n <= length && std::memcmp (text + at, literal, n) == 0;
    }

    // Moves past the first occurrence of the terminator at or after `from`.
    bool skipPast (size_t from, const char* terminator)
    {
        const auto n = std::strlen (terminator);
        // The loop stops while a whole terminator still fits; when none is found pos stays where
        // it was.
        for (auto i = from; i + n <= length; ++i)
        {
            if (std::memcmp (text + i, terminator, n) == 0)
            {
                pos = i + n;
                return true;
            }
        }
        return false;
    }

    // The predefined entities and character references; anything else could expand to
    // markup or make the parser skip past a quote.
    bool entity()
    {
        ++pos; // '&'
        // Only the five predefined entity names pass; "&nbsp;" falls through to the '#' test and
        // is refused.
        for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (pos, name))
            {
                pos += std::strlen (name);
                return true;
            }
        }
        if (pos >= length || text[pos] != '#')
            return false;
        ++pos;
        const bool hex = pos < length && (text[pos] == 'x' || text[pos] == 'X');
        if (hex)
            ++pos;
        // Only the number of digits is capped, not the value. "&#x1F600;" has 5 hex digits and
        // passes, while a 13-digit decimal reference is refused.
        const auto maxDigits = hex ? 8 : 12;
        int digits = 0;
        while (pos < length && (hex ? isHexDigit (text[pos]) : isDigit (text[pos])))
        {
            ++pos;
            if (++digits > maxDigits)
                return false;
        }
        // At least one digit and a closing ';' are required, so "&#;" and a reference cut off at
        // the end of the text are refused.
        if (digits == 0 || pos >= length || text[pos] != ';')
            return false;
        ++pos;
        return true;
    }

    void skipSpace()
    {
        while (pos < length && isSpace (text[pos]))
            ++pos;
    }

    bool name()
    {
        const auto start = pos;
        while (pos < length && isNameCharacter (text[pos]))
            ++pos;
        // True only when at least one name character was consumed.
        return pos != start;
    }

    DocumentStructure markup()
    {
        if (startsWith (pos, "<!--"))
            return skipPast (pos + 4, "-->") ? DocumentStructure::withinLimit : DocumentStructure::notSupported;
        if (startsWith (pos, "<?"))
            return skipPast (pos + 2, "?>") ? DocumentStructure::withinLimit : DocumentStructure::notSupported;
        if (startsWith (pos, "<![CDATA["))
        {
            // CDATA is allowed only inside an element, since text before the root must be white
            // space.
            if (depth == 0)
                return DocumentStructure::notSupported;
            return skipPast (pos + 9, "]]>") ? DocumentStructure::withinLimit : DocumentStructure::notSupported;
        }
        if (startsWith (pos, "<!"))
            return DocumentStructure::notSupported; // document types bring entities that expand to markup
        if (startsWith (pos, "</"))
        {
            // The parser closes the open element at the next '>', whatever the name says.
            if (depth == 0 || !skipPast (pos, ">"))
                return DocumentStructure::notSupported;
            // Closing the outermost element marks the root as done, which ends the scan in scan().
            if (--depth == 0)
                rootDone = true;
            return DocumentStructure::withinLimit;
        }
        return startTag();
    }

    DocumentStructure startTag()
    {
        ++pos; // '<'
        skipSpace();
        if (!name())
            return DocumentStructure::notSupported;

        for (;;)
        {
            skipSpace();
            if (pos >= length)
                return DocumentStructure::notSupported;
            if (startsWith (pos, "/>"))
            {
                pos += 2;
                // A self-closing tag at depth 0 is the whole document element; inside an element
                // rootDone stays false.
                rootDone = depth == 0;
                return DocumentStructure::withinLimit;
            }
            if (text[pos] == '>')
            {
                ++pos;
                // With a limit of 2, "<a><b><c>" fails at the third '>', because depth becomes 3.
                return ++depth > limit ? DocumentStructure::tooDeep : DocumentStructure::withinLimit;
            }
            // An attribute: name, '=', a quoted value.
            if (!name())
                return DocumentStructure::notSupported;
            skipSpace();
            if (pos >= length || text[pos] != '=')
                return DocumentStructure::notSupported;
            ++pos;
            skipSpace();
            if (pos >= length || (text[pos] != '"' && text[pos] != '\''))
                return DocumentStructure::notSupported;
            // The opening quote is remembered, so the other quote character may appear freely
            // inside the value.
            const auto quote = text[pos++];
            for (;;)
            {
                if (pos >= length)
                    return DocumentStructure::notSupported;
                if (text[pos] == quote)
                {
                    ++pos;
                    break;
                }
                // Entities in attribute values get the same checks as entities in text.
                if (text[pos] == '&')
                {
                    if (!entity())
                        return DocumentStructure::notSupported;
                }
                else
                {
                    ++pos;
                }
            }
        }
    }

    const char* text;
    size_t length;
    int limit;
    size_t pos = 0;
    int depth = 0;
    bool rootDone = false;
};
} // namespace

DocumentStructure checkXmlStructure (const juce::String& text, int maximumDepth)
{
    // The parser reads the same characters: ASCII stays ASCII in UTF-8, and every
    // structural character is ASCII.
    const auto* utf8 = text.toRawUTF8();
    // The length is measured with strlen, so the scan ends at the first zero byte.
    return XmlStructureScanner (utf8, std::strlen (utf8), maximumDepth).scan();
}

DocumentStructure checkJsonStructure (const juce::String& text, int maximumDepth)
{
    const auto* p = text.toRawUTF8();
    int depth = 0;
    // Only the bracket depth is tracked; the kind of bracket and everything else is left to
    // JSON::parse.
    for (; *p != 0; ++p)
    {
        const auto c = *p;
        if (c == '"' || c == '\'')
        {
            // JUCE's parser takes strings in either quote; a backslash escapes the next character.
            for (++p;; ++p)
            {
                // A string still open at the end of the text is refused.
                if (*p == 0)
                    return DocumentStructure::notSupported;
                if (*p == '\\')
                {
                    // A backslash is the last character, so there is nothing left to escape.
                    if (*++p == 0)
                        return DocumentStructure::notSupported;
                }
                else if (*p == c)
                {
                    break;
                }
            }
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maximumDepth)
                return DocumentStructure::tooDeep;
        }
        else if (c == ']' || c == '}')
        {
            // A closing bracket with no open one is refused at once.
            if (--depth < 0)
                return DocumentStructure::notSupported;
        }
    }
    // Brackets still open at the end pass here; JSON::parse decides on them.
    return DocumentStructure::withinLimit;
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text)
{
    // Any result other than withinLimit, whether tooDeep or notSupported, gives null without
    // parsing.
    if (checkXmlStructure (text) != DocumentStructure::withinLimit)
        return nullptr;
    return juce::XmlDocument::parse (text);
}

juce::var parseCheckedJson (const juce::String& text)
{
    // Both a refused structure and a failed parse give a void var.
    if (checkJsonStructure (text) != DocumentStructure::withinLimit)
        return {};
    juce::var result;
    if (juce::JSON::parse (text, result).failed())
        return {};
    return result;
}
} // namespace data
