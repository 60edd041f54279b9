#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace x38200_application
{
// How the file commands ask the user for a file. The program uses the platform's file
// dialog; tests install a chooser of their own that hands in a file instead of a person.
class FileChooserService
{
public:
    virtual ~FileChooserService() = default;

    // The chosen file, or the non-existent file when the dialog was cancelled. The
    // pattern is "*" and the extension of the file kind.
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::String& pattern) = 0;
    // The same, starting in the folder (made when it does not exist yet).
    virtual juce::File chooseFileToOpenIn (const juce::File& folder, const juce::String& title,
                                           const juce::String& pattern)
    {
        juce::ignoreUnused (folder);
        return chooseFileToOpen (title, pattern);
    }
    // Warns before an existing file is overwritten.
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::String& pattern) = 0;
    // The same, with the dialog starting at a file name of its own (in the home folder). A
    // chooser that cannot offer a name asks as chooseFileToSave does.
    virtual juce::File chooseFileToSaveWithName (const juce::String& title, const juce::String& pattern,
                                                 const juce::String& defaultName)
    {
        juce::ignoreUnused (defaultName);
        return chooseFileToSave (title, pattern);
    }
    // The same, starting in the folder with the name in the name box (no name: an empty box).
    virtual juce::File chooseFileToSaveIn (const juce::File& folder, const juce::String& title,
                                           const juce::String& pattern, const juce::String& defaultName)
    {
        juce::ignoreUnused (folder);
        return defaultName.isEmpty() ? chooseFileToSave (title, pattern)
                                     : chooseFileToSaveWithName (title, pattern, defaultName);
    }

    // The chooser in use.
    static FileChooserService& get();
    // Installs another chooser; nullptr goes back to the platform's dialog.
    static void set (std::unique_ptr<FileChooserService> chooser);
};

} // namespace x38200_application
