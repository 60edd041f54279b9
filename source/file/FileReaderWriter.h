#pragma once

#include "common/SafeFileReplacement.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace file
{
// Moves one object from a file; returns a read result code (0 for success).
class FileReader
{
public:
    virtual ~FileReader() = default;
    virtual int readFromFile (const juce::File& file) = 0;
};

// Moves one object to a file; returns a write result code (0 for success).
class FileWriter
{
public:
    virtual ~FileWriter() = default;
    virtual int writeToFile (const juce::File& file) = 0;
};

// Checks and forces one file extension (stored with its leading dot).
class FileExtensionChecker
{
public:
    explicit FileExtensionChecker (const juce::String& extension);
    virtual ~FileExtensionChecker() = default;

    // Compared ignoring case.
    bool hasExtension (const juce::File& file) const;
    // The file in the same folder with its extension replaced by (or extended with) ours.
    juce::File getFileWithExtension (const juce::File& file) const;

    const juce::String& getExtension() const noexcept { return extension; }

private:
    juce::String extension;
};
} // namespace file
