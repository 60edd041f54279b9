#pragma once

#include <juce_core/juce_core.h>

namespace x38200_application
{
// Files dropped on the main window.
class FileDropProcessor
{
public:
    virtual ~FileDropProcessor() = default;

    // The save prompt, then the library opens; a read error is shown.
    void droppedLibraryFile (const juce::File& file);
    // Loaded into the selected program when exactly one is selected; otherwise ignored.
    void droppedProgramFile (const juce::File& file);

    enum class DropKind
    {
        none,
        library,
        program
    };

    struct Choice
    {
        DropKind kind = DropKind::none;
        juce::File file;
    };

    // Which of the dropped files is taken: the first library or program file, whichever comes
    // first (extensions in any case); presets and other files are not taken by dropping.
    static Choice chooseDroppedFile (const juce::StringArray& files);
    static bool isInterestedIn (const juce::StringArray& files)
    {
        return chooseDroppedFile (files).kind != DropKind::none;
    }

    // Handles the choice on the next turn of the message loop, so that the file manager's drag
    // has ended before a save prompt shows. Does nothing while a modal dialog shows.
    static void handleDropLater (const juce::StringArray& files);
    // Handles it now (what handleDropLater does on the next turn).
    static void handleDrop (const juce::StringArray& files);
};
} // namespace x38200_application
