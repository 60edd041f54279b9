/*
 * Stores typed binary items on the text-only system clipboard as the type name, a colon and the
 * Base64 of the bytes. encode and decode do the conversion, and decode refuses other types, bad
 * Base64 and items that are too large.
 */
#include "common/CPXRClipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::String prefixOf (const juce::String& format)
{
    return format + ":";
}
} // namespace

juce::String CPXRClipboard::encode (const juce::String& format, const juce::MemoryBlock& data)
{
    return prefixOf (format) + juce::Base64::toBase64 (data.getData(), data.getSize());
}

bool CPXRClipboard::decode (const juce::String& format, const juce::String& text, juce::MemoryBlock& data)
{
    const auto prefix = prefixOf (format);
    // An empty format is refused, because its prefix ":" alone would match unrelated clipboard
    // text.
    if (format.isEmpty() || !text.startsWith (prefix))
        return false;

    // The text is trimmed, then its length is capped first. With the 1048576-byte limit the cap is
    // (349525 + 1) × 4 = 1398104 characters, which stops oversized text before any decoding.
    const auto encoded = text.substring (prefix.length()).trim();
    // Four characters of Base64 carry three bytes.
    if (encoded.isEmpty() || (size_t) encoded.length() > (MaximumItemSize / 3 + 1) * 4)
        return false;

    juce::MemoryOutputStream decoded;
    // The decoded size is checked again because the character cap allows up to 1048578 bytes, two
    // more than the limit.
    if (!juce::Base64::convertFromBase64 (decoded, encoded) || decoded.getDataSize() > MaximumItemSize)
        return false;

    data = decoded.getMemoryBlock();
    return true;
}

bool CPXRClipboard::exist (const juce::String& format) const
{
    return juce::SystemClipboard::getTextFromClipboard().startsWith (prefixOf (format));
}

bool CPXRClipboard::setData (const juce::String& format, const juce::MemoryBlock& data)
{
    juce::SystemClipboard::copyTextToClipboard (encode (format, data));
    return true;
}

bool CPXRClipboard::getData (const juce::String& format, juce::MemoryBlock& data) const
{
    return decode (format, juce::SystemClipboard::getTextFromClipboard(), data);
}
