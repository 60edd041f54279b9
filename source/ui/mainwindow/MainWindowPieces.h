#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace x38200_ui
{
// The views that other parts of the window supply, plugged in at start-up before the main
// window opens. Until a piece is set its place stays empty.
struct MainWindowPieces
{
    // The program list of the left pane; it fills the pane. The pane calls
    // rowHeightChanged (when set) after the list row height preference changed.
    std::function<std::unique_ptr<juce::Component>()> createProgramList;
    std::function<void (juce::Component& programList)> rowHeightChanged;
    // The favorites editor (page 0) and the program information page (page 2), made fresh
    // every time the page is shown.
    std::function<std::unique_ptr<juce::Component>()> createFavoritesPage;
    std::function<std::unique_ptr<juce::Component>()> createInformationPage;
    // The Twitter page (page 1), made once and kept.
    std::function<std::unique_ptr<juce::Component>()> createTwitterPage;
    // The header's program name display and how it takes its two lines.
    std::function<std::unique_ptr<juce::Component>()> createProgramNameDisplay;
    std::function<void (juce::Component& display, const juce::String& line1, const juce::String& line2)>
        setDisplayString;

    // The lamp that shows whether the instrument is connected.
    std::function<std::unique_ptr<juce::Component>()> createConnectionLamp;

    // The commands: the menu bar, the key mappings, where the window's commands go, and the
    // command of the header's "Write" button.
    juce::MenuBarModel* menuBarModel = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::ApplicationCommandTarget* commandTarget = nullptr;
    int writeCommandID = 0;
    // The commands of a program list row's context menu (the sound editor, rename).
    std::vector<int> rowMenuCommandIDs;
    // The program list's tweet button: the tweet dialog about that program of the library
    // (a program number from 0).
    std::function<void (int programNumber)> tweetAboutProgram;
    // Files dragged over and dropped on the window (not asked while a modal dialog shows).
    std::function<bool (const juce::StringArray& files)> isInterestedInFiles;
    std::function<void (const juce::StringArray& files)> filesDropped;

    // The sound editor's window; it asks to close through the function it is given.
    std::function<std::unique_ptr<juce::DocumentWindow> (std::function<void()> closeRequested)>
        createProgramEditorWindow;

    static MainWindowPieces& get();
};

// A picture of resources/embedded, through the image cache; an invalid image when missing.
juce::Image getEmbeddedImage (const juce::String& fileName);
} // namespace x38200_ui
