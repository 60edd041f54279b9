/*
 * Converts between XML elements and UTF-8 bytes. Writing goes through createXmlDocumentText and
 * then toUtf8Block. Reading loads a file or block, cuts it at the first zero byte, replaces
 * invalid UTF-8 and hands the text to the structure check.
 */
#include "common/XmlText.h"

#include "common/DocumentStructure.h"
#include "common/Utf8Text.h"

#include <cstring>

namespace x38200_data
{
juce::String createXmlDocumentText (const juce::XmlElement& element)
{
    // The default format: declaration, "UTF-8", lines wrapped at 60, no DTD.
    return element.toString (juce::XmlElement::TextFormat());
}

juce::MemoryBlock toUtf8Block (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    juce::MemoryBlock block;
    if (!file.loadFileAsData (block))
        return nullptr;
    return parseXmlBlock (block);
}

std::unique_ptr<juce::XmlElement> parseXmlBlock (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    // strnlen stops at the block's size. A null, empty or zero-led block gives 0 and so nullptr.
    const auto length = strnlen (bytes == nullptr ? "" : bytes, block.getSize());
    if (length == 0)
        return nullptr;
    return data::parseCheckedXml (data::stringFromUtf8 (bytes, length));
}
} // namespace x38200_data
