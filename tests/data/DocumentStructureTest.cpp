// The structure check in front of every XML and JSON parse: crafted documents that try to
// hide their depth from it, our own documents, and a fuzz loop of structured noise.

#include "common/DocumentStructure.h"
#include "data/InformationXml.h"

#include <gtest/gtest.h>

#include <functional>

using data::checkJsonStructure;
using data::checkXmlStructure;
using data::DocumentStructure;

namespace
{
// Builds the large inputs most cases need.
juce::String repeated (const juce::String& text, int times)
{
    return juce::String::repeatedString (text, times);
}

juce::String nested (int depth)
{
    // nested (3) gives "<a><a><a></a></a></a>", a balanced document of depth 3.
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

// The depth of a parsed tree, without recursion.
int depthOf (const juce::XmlElement& root)
{
    int deepest = 0;
    // The root counts as level 1 and each child as one more; an explicit stack keeps a very deep
    // tree from exhausting the call stack.
    std::vector<std::pair<const juce::XmlElement*, int>> stack { { &root, 1 } };
    while (!stack.empty())
    {
        const auto [element, depth] = stack.back();
        stack.pop_back();
        deepest = std::max (deepest, depth);
        for (auto* child : element->getChildIterator())
            stack.push_back ({ child, depth + 1 });
    }
    return deepest;
}
} // namespace

TEST (DocumentStructure, CraftedXmlDocuments)
{
    // 100 000 opening tags with no ends; each case that appends this must be reported tooDeep
    // unless something hides the depth from the check.
    const auto deep = repeated ("<a>", 100000);
    struct Case
    {
        const char* what;
        juce::String text;
        DocumentStructure expected;
    };
    // The cases come in three groups. The first is text that must not lower the count, the second
    // is markup where no elements can be, and the third is constructs the check refuses outright.
    // In "'/>' as text" the count must not treat each "/>" as closing an element, or the deep tail
    // that follows would be offset and pass.
    const std::vector<Case> cases {
        // Text that looks like end tags must not pay for real elements.
        { "'/>' as text, then nesting", "<TarnOMBI_ProgramInformation><Programmer>" + repeated ("/>", 200000) + deep,
          DocumentStructure::tooDeep },
        { "'>' and '/' as text, then nesting", "<r>" + repeated ("a > / b", 5000) + deep, DocumentStructure::tooDeep },
        { "end tags inside a comment", "<r><!--" + repeated ("</a>", 5000) + "-->" + deep, DocumentStructure::tooDeep },
        { "end tags inside CDATA", "<r><![CDATA[" + repeated ("</a>", 5000) + "]]>" + deep,
          DocumentStructure::tooDeep },
        { "end tags inside a processing instruction", "<r><?x " + repeated ("</a>", 5000) + "?>" + deep,
          DocumentStructure::tooDeep },
        { "'/>' in attribute values", "<r" + repeated (" a='/>' b=\"/>\"", 2000) + ">" + deep,
          DocumentStructure::tooDeep },
        { "10 000 nested elements", nested (10000), DocumentStructure::tooDeep },
        { "one level past the limit", nested (data::MaximumDocumentDepth + 1), DocumentStructure::tooDeep },
        // Markup-like text in the places that hold no elements is no element.
        { "at the limit", nested (data::MaximumDocumentDepth), DocumentStructure::withinLimit },
        { "elements inside a comment", "<r><!--" + repeated ("<a>", 5000) + "--></r>", DocumentStructure::withinLimit },
        { "elements inside CDATA", "<r><![CDATA[" + repeated ("<a>", 5000) + "]]></r>",
          DocumentStructure::withinLimit },
        { "elements in attribute values", "<r x='" + repeated ("<a>", 5000) + "'/>", DocumentStructure::withinLimit },
        { "declaration, comment, entities",
          "<?xml version=\"1.0\"?>\n<!-- c --><r a=\"&amp;&#60;&#x3c;\">&lt;x&gt; &quot;&apos;</r>trailing",
          DocumentStructure::withinLimit },
        // What the parser reads in ways a count cannot follow is refused.
        { "document type with an entity", "<!DOCTYPE r [<!ENTITY e \"" + repeated ("<a>", 300) + "\">]><r>&e;</r>",
          DocumentStructure::notSupported },
        { "unknown entity", "<r>&e;</r>", DocumentStructure::notSupported },
        { "entity that runs past a quote", "<r x=\"&#x\"><a></r>", DocumentStructure::notSupported },
        { "unquoted attribute value", "<r x=1'/>" + deep, DocumentStructure::notSupported },
        { "character that ends the name early", juce::String::fromUTF8 ("<r\xc2\xa0 x='/>") + deep,
          DocumentStructure::notSupported },
        { "unterminated comment", "<r><!-- ", DocumentStructure::notSupported },
        { "end tag before any element", "</a>" + deep, DocumentStructure::notSupported },
        { "unbalanced: more ends than starts", "<r></a></b>",
          DocumentStructure::withinLimit }, // the parser stops at the root's end
        { "truncated inside an element", "<r><a>", DocumentStructure::notSupported },
        { "text before the root", "x<r/>", DocumentStructure::notSupported },
        { "empty text", "", DocumentStructure::notSupported },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (checkXmlStructure (c.text), c.expected) << c.what;
        if (c.expected != DocumentStructure::withinLimit)
        {
            // For every refused case the checked parse must also give nothing, so the check and
            // the parse never disagree.
            EXPECT_EQ (data::parseCheckedXml (c.text), nullptr) << c.what;
        }
    }
}

TEST (DocumentStructure, OurOwnDocumentsPass)
{
    x38200_data::ProgramData program;
    // The programmer text mixes non-ASCII characters with characters XML must escape. The comment
    // holds a control character and markup-like sequences. The writer's escaping must keep all of
    // these as text, so the check passes and the round trip restores them.
    program.information.programmer = juce::String::fromUTF8 ("\xe3\x82\xbf\xe3\x83\xbc\xe3\x83\xb3 <&> \"'");
    program.information.comment = "line\nnext\ttab\x01 /> </a> <!-- ]]>";
    const auto element = x38200_data::ProgramInformationXmlReaderWriter().createXml (program);
    const auto text = x38200_data::createXmlDocumentText (*element);
    // Our own saved output must pass, since parseCheckedXml refuses anything the check does not
    // call withinLimit.
    ASSERT_EQ (checkXmlStructure (text), DocumentStructure::withinLimit) << text;

    const auto parsed = data::parseCheckedXml (text);
    ASSERT_NE (parsed, nullptr);
    x38200_data::ProgramData read;
    // Reading the parsed tree back proves the escaped text survives the checked parse unchanged.
    ASSERT_TRUE (x38200_data::ProgramInformationXmlReaderWriter().readFromXml (read, *parsed));
    EXPECT_EQ (read.information.programmer, program.information.programmer);
    EXPECT_EQ (read.information.comment, program.information.comment);
}

TEST (DocumentStructure, CraftedJsonDocuments)
{
    struct Case
    {
        const char* what;
        juce::String text;
        DocumentStructure expected;
    };
    // Brackets inside strings must not count, for double- or single-quoted strings alike. In
    // "nesting behind an escaped backslash" the string is one escaped backslash followed by its
    // closing quote. A check that took that quote as escaped would stay inside the string and
    // never see the 1000 brackets after it.
    const std::vector<Case> cases {
        { "100 000 nested arrays in a search reply",
          "{\"statuses\":" + repeated ("[", 100000) + repeated ("]", 100000) + "}", DocumentStructure::tooDeep },
        { "nesting behind an escaped backslash", "[\"\\\\\"" + repeated ("[", 1000), DocumentStructure::tooDeep },
        { "closing brackets inside strings", "[\"" + repeated ("]", 1000) + "\"," + repeated ("[", 1000),
          DocumentStructure::tooDeep },
        { "brackets inside strings", "{\"a\":\"" + repeated ("[{", 5000) + "\",'b':'" + repeated ("[", 5000) + "'}",
          DocumentStructure::withinLimit },
        { "escaped quotes", "[\"\\\"[[[[\",\"\\u005b\"]", DocumentStructure::withinLimit },
        { "at the limit", repeated ("[", data::MaximumDocumentDepth) + repeated ("]", data::MaximumDocumentDepth),
          DocumentStructure::withinLimit },
        { "one past the limit", repeated ("[", data::MaximumDocumentDepth + 1), DocumentStructure::tooDeep },
        { "unterminated string", "[\"abc", DocumentStructure::notSupported },
        { "more ends than starts", "[]]", DocumentStructure::notSupported },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (checkJsonStructure (c.text), c.expected) << c.what;
        if (c.expected != DocumentStructure::withinLimit)
        {
            // Refused JSON parses to a void var rather than a partial value.
            EXPECT_TRUE (data::parseCheckedJson (c.text).isVoid()) << c.what;
        }
    }
    // A "]" inside a string does not close the array, so the nested value comes out intact.
    EXPECT_EQ (data::parseCheckedJson ("{\"a\":[1,{\"b\":\"]\"}]}")["a"][1]["b"], juce::var ("]"));
}

// Documents put together from pieces that confuse a count (markup in text, comments, CDATA,
// attribute values, stray ends and starts), around a real nesting deeper than the limit:
// whatever the check lets through, the parser builds no deeper than the limit.
TEST (DocumentStructure, FuzzedDocumentsNeverPassDeeperThanTheLimit)
{
    // Pieces that open or close a comment, CDATA section, processing instruction, quote, entity or
    // tag partway. Mixed at random, they can leave the check and the parser disagreeing about what
    // is markup.
    const juce::StringArray xmlPieces { "<a>",
                                        "</a>",
                                        "<a/>",
                                        "/>",
                                        "</",
                                        "<!-- </a> -->",
                                        "<!--",
                                        "-->",
                                        "<![CDATA[</a>]]>",
                                        "<![CDATA[",
                                        "]]>",
                                        "<?p </a>?>",
                                        "<?",
                                        "?>",
                                        " x='/>'",
                                        "\"",
                                        "'",
                                        "&amp;",
                                        "&e;",
                                        "&#x",
                                        "<b c=\"</a>\">",
                                        "text",
                                        ">",
                                        "<",
                                        "=",
                                        " ",
                                        "<!DOCTYPE",
                                        juce::String::fromUTF8 ("\xc2\xa0") };
    // The JSON counterpart: brackets inside strings, lone quotes of both kinds, escapes and
    // separators.
    const juce::StringArray jsonPieces { "[",      "]",    "{",    "}", "\"", "'", "\\",
                                         "\"]]\"", "'[['", "\\\"", ",", ":",  "1", "\"a\":" };

    // A fixed seed makes every run build the same 400 documents, so a failure repeats at the same
    // round number.
    juce::Random random (20260612);
    int refused = 0;
    for (int round = 0; round < 400; ++round)
    {
        // Real nesting between 150 and 1 500 levels, noise before, between and after.
        const auto depth = 150 + random.nextInt (1350);
        // Returns count pieces picked at random, with repeats allowed.
        const auto noise = [&] (const juce::StringArray& pieces, int count)
        {
            juce::String text;
            for (int i = 0; i < count; ++i)
                text << pieces[random.nextInt (pieces.size())];
            return text;
        };

        juce::String xml = random.nextBool() ? "<?xml version=\"1.0\"?>" : "";
        for (int level = 0; level < depth; ++level)
            xml << (random.nextInt (8) == 0 ? noise (xmlPieces, 1 + random.nextInt (3)) : juce::String()) << "<e>";
        // Closes a random number of levels, from none to all of them, so most documents stay
        // unbalanced.
        xml << noise (xmlPieces, random.nextInt (20)) << repeated ("</e>", random.nextInt (depth + 1));

        const auto structure = checkXmlStructure (xml);
        // The property under test: a refusal is always acceptable, but whenever the checked parse
        // gives a tree, the check must have said withinLimit and the tree must be no deeper than
        // the limit.
        if (auto parsed = data::parseCheckedXml (xml))
        {
            EXPECT_EQ (structure, DocumentStructure::withinLimit);
            EXPECT_LE (depthOf (*parsed), data::MaximumDocumentDepth) << "round " << round;
        }
        // Counts tooDeep results, so the last check can show the noise did not hide every deep
        // document.
        refused += structure == DocumentStructure::tooDeep ? 1 : 0;

        juce::String json;
        for (int level = 0; level < depth; ++level)
            json << (random.nextInt (8) == 0 ? noise (jsonPieces, 1 + random.nextInt (3)) : juce::String()) << "[";
        json << noise (jsonPieces, random.nextInt (20)) << repeated ("]", random.nextInt (depth + 1));
        const auto parsedJson = data::parseCheckedJson (json);
        // Depth is measured only when the check lets the document through.
        if (checkJsonStructure (json) == DocumentStructure::withinLimit)
        {
            // Count the parsed depth without recursion.
            int deepest = 0;
            // The outer value is level 0 and each array's items go one level deeper.
            std::vector<std::pair<juce::var, int>> stack { { parsedJson, 0 } };
            while (!stack.empty())
            {
                auto [value, level] = stack.back();
                stack.pop_back();
                deepest = std::max (deepest, level);
                if (auto* array = value.getArray())
                    for (const auto& item : *array)
                        stack.push_back ({ item, level + 1 });
            }
            EXPECT_LE (deepest, data::MaximumDocumentDepth) << "round " << round;
        }
    }
    EXPECT_GT (refused, 0); // the noise does not hide every deep document
}
