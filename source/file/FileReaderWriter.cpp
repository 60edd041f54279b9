/*
 * Normalizes the extension to a leading dot, so "tolib" and ".tolib" both store ".tolib", and
 * replaces a file's last extension with it.
 */
#include "file/FileReaderWriter.h"

namespace file
{
FileExtensionChecker::FileExtensionChecker (const juce::String& extensionToUse)
    : extension (extensionToUse.startsWithChar ('.') ? extensionToUse : "." + extensionToUse)
{
}

bool FileExtensionChecker::hasExtension (const juce::File& file) const
{
    return file.hasFileExtension (extension);
}

juce::File FileExtensionChecker::getFileWithExtension (const juce::File& file) const
{
    return file.getParentDirectory().getChildFile (file.getFileNameWithoutExtension() + extension);
}
} // namespace file
