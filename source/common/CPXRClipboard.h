#pragma once

#include "common/Singleton.h"

#include <juce_core/juce_core.h>

// The system clipboard with typed items. The clipboard carries text only, so an item is kept
// as its type name, a colon and the Base64 of its bytes ("x38200_ProgramData:AAEC..."), which
// other programs see as plain text. Each clipboard command makes a short-lived instance.
class CPXRClipboard : public Singleton<CPXRClipboard>
{
public:
    // Items larger than this are not taken from the clipboard.
    static constexpr size_t MaximumItemSize = 1024 * 1024;

    CPXRClipboard() = default;
    ~CPXRClipboard() override = default;

    // Whether the clipboard holds an item of the type.
    bool exist (const juce::String& format) const;
    // Puts the bytes on the clipboard as the one item of the type.
    bool setData (const juce::String& format, const juce::MemoryBlock& data);
    // Reads the item of the type; false (and data left alone) when the clipboard holds no
    // valid item of it.
    bool getData (const juce::String& format, juce::MemoryBlock& data) const;

    // The text form of an item, and its reading: false for text of another type, bad Base64
    // or an item larger than MaximumItemSize.
    static juce::String encode (const juce::String& format, const juce::MemoryBlock& data);
    static bool decode (const juce::String& format, const juce::String& text, juce::MemoryBlock& data);
};
