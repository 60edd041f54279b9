#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace file
{
// Write result codes of replaceFileSafely.
enum SafeWriteResult
{
    SafeWriteOk = 0,
    SafeWriteCannotReplace = 1, // the existing file could not be replaced
    SafeWriteCannotOpen = 2,    // no file could be created beside the target
    SafeWriteFailed = 3         // writing the data failed
};

// A temporary file of a write that was killed (".NAME.tmp-" and 16 hex digits) is removed by the
// next write of the same file once it has been left alone this long and no writer holds it.
constexpr int temporaryFileAbandonedAfterSeconds = 60;

// Writes a file without ever destroying the previous one: the data goes to a fresh
// file in the target's folder, which is renamed over the target only after a complete
// write. On any failure the target is left exactly as it was and the temporary file
// is removed. The writer function gets the temporary file's stream.
int replaceFileSafely (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer);
int replaceFileSafely (const juce::File& target, const juce::MemoryBlock& data);
} // namespace file
