#include "application/FileChooserService.h"

#include "ui/dialogs/ModalDialogState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_application
{
namespace
{
// The platform's native dialog, starting where it is asked to; while it shows, the modal-dialog
// state says so, which keeps menus and drops disabled.
class PlatformFileChooser final : public FileChooserService
{
public:
    juce::File chooseFileToOpen (const juce::String& title, const juce::String& pattern) override
    {
        return run (title, pattern, false);
    }

    juce::File chooseFileToOpenIn (const juce::File& folder, const juce::String& title,
                                   const juce::String& pattern) override
    {
        folder.createDirectory();
        return run (title, pattern, false, folder);
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::String& pattern) override
    {
        return run (title, pattern, true);
    }

    juce::File chooseFileToSaveWithName (const juce::String& title, const juce::String& pattern,
                                         const juce::String& defaultName) override
    {
        return run (title, pattern, true,
                    juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (defaultName));
    }

    juce::File chooseFileToSaveIn (const juce::File& folder, const juce::String& title, const juce::String& pattern,
                                   const juce::String& defaultName) override
    {
        // The desktop's dialog starts in the folder of the file it is given, with its name in the
        // name box; given the folder alone, it starts there with an empty box.
        return run (title, pattern, true, defaultName.isEmpty() ? folder : folder.getChildFile (defaultName));
    }

private:
    static juce::File run (const juce::String& title, const juce::String& pattern, bool save,
                           const juce::File& folder = {})
    {
        auto& state = ui::ModalDialogState::instance();
        state.setShowing (true);
        juce::FileChooser chooser (title, folder, pattern, true);
        const bool chosen = save ? chooser.browseForFileToSave (true) : chooser.browseForFileToOpen();
        state.setShowing (false);
        return chosen ? chooser.getResult() : juce::File();
    }
};

std::unique_ptr<FileChooserService>& current()
{
    static std::unique_ptr<FileChooserService> chooser;
    return chooser;
}
} // namespace

FileChooserService& FileChooserService::get()
{
    if (current() == nullptr)
        current() = std::make_unique<PlatformFileChooser>();
    return *current();
}

void FileChooserService::set (std::unique_ptr<FileChooserService> chooser)
{
    current() = std::move (chooser);
}
} // namespace x38200_application
