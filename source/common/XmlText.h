#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading and writing the XML documents of files, containers and settings.
namespace x38200_data
{
// A document as the librarian writes it: declaration, UTF-8, lines wrapped at 60.
juce::String createXmlDocumentText (const juce::XmlElement& element);
// The UTF-8 bytes of a text, without a terminator.
juce::MemoryBlock toUtf8Block (const juce::String& text);
// Parses UTF-8 bytes (a zero byte ends the text); nullptr when they are not a document or
// are refused by the structure check (nested too deeply, or not plain enough to check).
std::unique_ptr<juce::XmlElement> parseXmlBlock (const juce::MemoryBlock& block);
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file);
} // namespace x38200_data
