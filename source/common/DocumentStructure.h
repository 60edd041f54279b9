#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace data
{
// JUCE's XML and JSON parsers descend recursively, so a document nested thousands of
// levels deep exhausts the stack. Every document from outside passes this check first.
//
// The XML check follows the document's real structure the way JUCE's parser reads it
// (elements, end tags, comments, CDATA, processing instructions, quoted attribute values,
// entities) and accepts only the plain subset of XML that our documents use: a document
// type declaration, an unknown entity or a tag that is not well formed is refused, since
// JUCE's parser goes on after such faults in ways a simple count cannot follow. For JSON
// the check counts brackets and braces outside strings.
enum class DocumentStructure
{
    withinLimit,
    tooDeep,
    notSupported,
};

// Our own documents are a few levels deep; the limit leaves room and stays far from the stack's end.
constexpr int MaximumDocumentDepth = 200;

DocumentStructure checkXmlStructure (const juce::String& text, int maximumDepth = MaximumDocumentDepth);
DocumentStructure checkJsonStructure (const juce::String& text, int maximumDepth = MaximumDocumentDepth);

// The parsers behind the check: nullptr (or a void var) when the check refuses the text
// or the parser does not accept it.
std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text);
juce::var parseCheckedJson (const juce::String& text);
} // namespace data
